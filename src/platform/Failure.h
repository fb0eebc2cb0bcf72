// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QString>

namespace orvane {

// A failure as the runtime raises it: a number and the runtime's description of it.
// Procedures throw it; the guard of the nearest guarded procedure catches and reports it.
struct Failure {
    qint32 number = 0;
    QString description;
};

// The failure numbers the program raises, with the runtime's own descriptions.
namespace failures {
inline constexpr qint32 InvalidArgument = 5;
inline constexpr qint32 Overflow = 6;
inline constexpr qint32 OutOfMemory = 7;
inline constexpr qint32 SubscriptOutOfRange = 9;
inline constexpr qint32 TypeMismatch = 13;
inline constexpr qint32 FileNotFound = 53;
inline constexpr qint32 FileAlreadyOpen = 55;
inline constexpr qint32 DeviceIoError = 57;
inline constexpr qint32 DiskFull = 61;
inline constexpr qint32 PermissionDenied = 70;
inline constexpr qint32 PathFileAccessError = 75;
inline constexpr qint32 PathNotFound = 76;
inline constexpr qint32 CannotCreateObject = 429;
}  // namespace failures

// The runtime's description for a failure number ("Overflow" for 6), or a generic text.
QString failureDescription(qint32 number);

// A Failure with the number and its standard description.
Failure makeFailure(qint32 number);

// Throws makeFailure(number).
[[noreturn]] void raise(qint32 number);

}  // namespace orvane
