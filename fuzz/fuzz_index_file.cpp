// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// A whole index file through LoadRecs: the file layer (reading, encoding, line ends), the loader
// and its report. The result must be what reading the file line by line with TextLines and
// handing each line to AddIndexLine gives: the same records, and a report exactly when a line
// fails, carrying that failure's number.

#include "FuzzSupport.h"

#include "catalogue/DocumentIndex.h"
#include "catalogue/HomeFolder.h"
#include "catalogue/IndexLineReader.h"
#include "catalogue/LoadRecs.h"
#include "platform/Failure.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"

#include <QDir>

using namespace orvane;

namespace {

QString home() {
    return fuzz::scratchFolder() + u"/home";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    QDir().mkpath(home());
    SettingsStore().write(QStringLiteral("Settings"), QStringLiteral("HomeFolder"), home() + u'/');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = home() + u"/norvaviewer.txt";
    fuzz::writeBytes(path, fuzz::bytesOf(data, size));

    fuzz::clearMessages();
    DocumentIndex loaded;
    bool searching = false;
    LoadRecs(loaded, {[&] { searching = true; }, {}, {}});
    if (!searching || !loaded.isLoaded()) {
        fuzz::broken("LoadRecs must show its status and load the store", QString());
    }

    DocumentIndex expected;
    expected.clear();
    qint32 failure = 0;
    try {
        TextLines lines(path);
        QString line;
        while (lines.next(line)) {
            AddIndexLine(expected, line);
        }
    } catch (const Failure& f) {
        failure = f.number;
    }

    if (loaded.count() != expected.count()) {
        fuzz::broken("record count", QStringLiteral("LoadRecs %1, line by line %2")
                                         .arg(loaded.count())
                                         .arg(expected.count()));
    }
    for (qint32 n = 1; n <= loaded.count(); ++n) {
        if (!(loaded.record(n) == expected.record(n))) {
            fuzz::broken("record differs", QStringLiteral("record %1").arg(n));
        }
    }
    const QStringList& shown = fuzz::messages();
    if (failure == 0 ? !shown.isEmpty()
                     : shown.size() != 1 || !shown.front().startsWith(QString::number(failure) +
                                                                      u" in  LoadRecs ")) {
        fuzz::broken("report",
                     QStringLiteral("failure %1, shown: ").arg(failure) + shown.join(u" / "));
    }
    return 0;
}
