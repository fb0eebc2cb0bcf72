// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// What every fuzz target needs around the program's code: an application object on the
// offscreen platform, a private configuration folder (so the settings store never touches a
// real user's file), and a desktop that answers every message box at once and remembers it.
namespace orvane::fuzz {

// Once per process, from LLVMFuzzerInitialize.
void initialise(int* argc, char*** argv);

// A private folder for the files a target writes; it lives as long as the process.
const QString& scratchFolder();

// Replaces the file at `path` with the bytes.
void writeBytes(const QString& path, QByteArrayView bytes);

// The messages the program showed since the last clearMessages().
const QStringList& messages();
void clearMessages();

// A property the code under test broke: prints what and why, then aborts so that libFuzzer
// keeps the input as a crash.
[[noreturn]] void broken(const char* what, const QString& detail);

inline QByteArrayView bytesOf(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace orvane::fuzz
