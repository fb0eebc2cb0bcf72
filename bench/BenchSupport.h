// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

// What the benchmark programs share: JSON lines on standard output, a desktop that answers
// every question the way a hurried user would and says what it was asked, a private settings
// folder that names the catalogue, and the process's peak resident size.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Json.h"
#include "platform/SettingsStore.h"

namespace orvane::bench {

// The sixteen sections of a safety data sheet, for the generated sheets.
inline const char* const kSheetSections[] = {"Identification",
                                             "Hazard identification",
                                             "Composition/information on ingredients",
                                             "First-aid measures",
                                             "Fire-fighting measures",
                                             "Accidental release measures",
                                             "Handling and storage",
                                             "Exposure controls/personal protection",
                                             "Physical and chemical properties",
                                             "Stability and reactivity",
                                             "Toxicological information",
                                             "Ecological information",
                                             "Disposal considerations",
                                             "Transport information",
                                             "Regulatory information",
                                             "Other information"};

inline QByteArray jsonNumber(double value) {
    return QByteArray::number(value, 'f', 1);
}
inline QByteArray jsonNumber(qint64 value) {
    return QByteArray::number(value);
}

// One line of output: {"what":..., key: value, ...}. Values are already JSON.
template <typename Fields>
void printFields(const char* what, const Fields& fields) {
    QByteArray line = "{\"what\":\"" + QByteArray(what) + '"';
    for (const auto& [key, value] : fields) {
        line += ",\"" + QByteArray(key) + "\":" + value;
    }
    line += "}\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}
inline void printLine(const char* what,
                      std::initializer_list<std::pair<const char*, QByteArray>> fields) {
    printFields(what, fields);
}
inline void printLine(const char* what,
                      const std::vector<std::pair<const char*, QByteArray>>& fields) {
    printFields(what, fields);
}

// Wall time, and the CPU time of the process over the same span: on a busy machine the wall
// time also counts the time other programs had the processor, the CPU time does not.
class Stopwatch {
public:
    Stopwatch() { start(); }
    void start() {
        cpuStart_ = cpuNow();
        wall_.start();
    }
    double wallMs() const { return double(wall_.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return double(cpuNow() - cpuStart_) / 1e6; }

private:
    static qint64 cpuNow() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    QElapsedTimer wall_;
    qint64 cpuStart_ = 0;
};

// Answers OK to every message box, Cancel to every Yes/No/Cancel prompt, cancel to the folder
// picker and the print dialog, and prints each where it was shown.
class AnsweringDesktop : public Desktop {
public:
    void showMessage(QWidget*, const QString& text) override { print(programTitle(), text); }
    Answer askYesNoCancel(QWidget*, const QString& title, const QString& text) override {
        print(title, text);
        return Answer::Cancel;
    }
    QString pickFolder(QWidget*, const QString& title, const QString&) override {
        print(title, QString());
        return QString();
    }
    bool choosePrinter(QWidget*, QPrinter&) override {
        print(QStringLiteral("Print"), QString());
        return false;
    }
    void openWithDesktop(const QString&) override {}

private:
    static void print(const QString& title, const QString& text) {
        printLine("message", {{"title", jsonString(title)}, {"text", jsonString(text)}});
    }
};

// Points the settings store at a private folder, so the user's own settings are never read or
// written, and the full-text index into it as well. Must be made before the application object.
class PrivateSettings {
public:
    PrivateSettings() {
        qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", (folder_.path() + u"/cache").toUtf8());
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // Private to the user, as the folder must be; saves Qt's warning.
            qputenv("XDG_RUNTIME_DIR", folder_.path().toUtf8());
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    bool isValid() const { return folder_.isValid(); }

    // Stores the catalogue folder as the home folder, the way the folder picker would (with
    // one trailing separator). Needs the application object (the store is named after it).
    static void setHomeFolder(const QString& home) {
        QString folder = QDir::cleanPath(QFileInfo(home).absoluteFilePath());
        if (!folder.endsWith(u'/')) {
            folder += u'/';
        }
        SettingsStore().write(QStringLiteral("Settings"), QStringLiteral("HomeFolder"), folder);
    }

private:
    QTemporaryDir folder_;
};

// A line of /proc/self/status in megabytes ("VmHWM:", "VmRSS:"), or -1.
inline double statusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(field)) {
            const QByteArray kb = line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0);
            return kb.toDouble() / 1024.0;
        }
    }
    return -1;
}

// The resident set size of this process now, in megabytes (VmRSS), or -1.
inline double residentMb() {
    return statusMb("VmRSS:");
}

// The highest resident set size of this process so far, in megabytes (VmHWM), or -1.
inline double peakResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmHWM:")) {
            const QByteArray kb = line.mid(6).trimmed().split(' ').value(0);
            return kb.toDouble() / 1024.0;
        }
    }
    return -1;
}

}  // namespace orvane::bench
