// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/Failure.h"

namespace orvane {

QString failureDescription(qint32 number) {
    // Each number in failures has its own fixed text; any other number, 0 and negatives included,
    // gets the generic text, so 1004 gives "Application-defined or object-defined error".
    switch (number) {
        case failures::InvalidArgument:
            return QStringLiteral("Invalid procedure call or argument");
        case failures::Overflow:
            return QStringLiteral("Overflow");
        case failures::OutOfMemory:
            return QStringLiteral("Out of memory");
        case failures::SubscriptOutOfRange:
            return QStringLiteral("Subscript out of range");
        case failures::TypeMismatch:
            return QStringLiteral("Type mismatch");
        case failures::FileNotFound:
            return QStringLiteral("File not found");
        case failures::FileAlreadyOpen:
            return QStringLiteral("File already open");
        case failures::DeviceIoError:
            return QStringLiteral("Device I/O error");
        case failures::DiskFull:
            return QStringLiteral("Disk full");
        case failures::PermissionDenied:
            return QStringLiteral("Permission denied");
        case failures::PathFileAccessError:
            return QStringLiteral("Path/File access error");
        case failures::PathNotFound:
            return QStringLiteral("Path not found");
        case failures::CannotCreateObject:
            return QStringLiteral("Can't create object");
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

Failure makeFailure(qint32 number) {
    // The description is fixed when the Failure is made, so it travels with the number to
    // whichever guard reports it.
    return Failure{number, failureDescription(number)};
}

void raise(qint32 number) {
    // Guard::attempt catches this by const reference; raise never returns, as the header declares.
    throw makeFailure(number);
}

}  // namespace orvane
