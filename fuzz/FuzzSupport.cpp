// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "FuzzSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/Desktop.h"

namespace orvane::fuzz {

namespace {

// Stands in for the real desktop so no dialog ever waits for a person: each message or question
// text is appended to shown, every question is answered Cancel, and no folder or printer is ever
// chosen.
class SilentDesktop final : public Desktop {
public:
    void showMessage(QWidget*, const QString& text) override { shown.append(text); }
    Answer askYesNoCancel(QWidget*, const QString&, const QString& text) override {
        shown.append(text);
        return Answer::Cancel;
    }
    QString pickFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    void openWithDesktop(const QString&) override {}

    QStringList shown;
};

// Both are set once by initialise and never freed; scratchFolder, messages and clearMessages
// dereference them, so they need initialise to have run first.
SilentDesktop* silent = nullptr;
QTemporaryDir* scratch = nullptr;

}  // namespace

void initialise(int* argc, char*** argv) {
    // Makes a second call a no-op, so the process keeps one scratch folder, one application object
    // and one desktop.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    scratch = new QTemporaryDir();  // lives until the process ends, like the fuzzer
    if (!scratch->isValid()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        std::abort();
    }
    // The XDG folders are pointed into the scratch folder before the application object is
    // created, so anything resolved from them stays inside it.
    const QByteArray config = (scratch->path() + u"/config").toUtf8();
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_CACHE_HOME", (scratch->path() + u"/cache").toUtf8());
    // Offscreen is only a default; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Broken pictures and the like make Qt warn on every input; only fatal messages matter.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Every other message type is dropped without output.
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            std::abort();
        }
    });
    // Qt keeps the argument count by reference.
    static int count = argc != nullptr ? *argc : 0;
    // The application object is never deleted and lives until the process ends.
    new QGuiApplication(count, argv != nullptr ? *argv : nullptr);
    QCoreApplication::setApplicationName(QStringLiteral("orvane"));
    silent = new SilentDesktop();
    setDesktop(silent);
}

const QString& scratchFolder() {
    // The path is copied on the first call and the same string is returned after that.
    static const QString path = scratch->path();
    return path;
}

void writeBytes(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

const QStringList& messages() {
    return silent->shown;
}

void clearMessages() {
    silent->shown.clear();
}

void broken(const char* what, const QString& detail) {
    // Flushing before abort keeps the report from being lost with the process.
    std::fprintf(stderr, "\n*** %s\n%s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

}  // namespace orvane::fuzz
