// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "catalogue/LoadRecs.h"

#include <QString>

#include <new>

#include "catalogue/HomeFolder.h"
#include "catalogue/IndexFileLoad.h"
#include "platform/Reports.h"
#include "platform/TextFile.h"

namespace orvane {

void LoadRecs(DocumentIndex& index, const SearchingShown& shown) {
    Guard guard(ReportForm::ReportError, QStringLiteral("in  LoadRecs "));
    const auto show = [](const std::function<void()>& step) {
        if (step) {
            step();
        }
    };
    guard.attempt([&] {
        guard.at(110);
        show(shown.statusText);
        guard.at(112);
        show(shown.message);
        guard.at(114);
        show(shown.repaint);
        const QString folder = GetHomeFolder();
        guard.at(118);
        const QString path = folder + u"/norvaviewer.txt";
        if (!FileExists(path)) {
            showMessage(u"Index file (norvaviewer.txt) not found. Looking for it in " + folder +
                        u". The Application is not properly installed.");
            return;
        }
        guard.at(200);
        index.clear();
        guard.at(210);
        LoadIndexFile(index, path, kIndexBlockSize, [&](int statement) { guard.at(statement); });
        guard.at(280);
    });
    // The last block is gone by now, so trimming the store's spare room cannot raise the peak.
    try {
        index.squeeze();
    } catch (const std::bad_alloc&) {
        // Keeping the spare room is harmless.
    }
}

}  // namespace orvane
