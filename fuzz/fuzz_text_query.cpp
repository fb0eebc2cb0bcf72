// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// What a user types into "Text in Document", as any text: cut into words and phrases, turned
// into a database query, matched and offered a near spelling over a small index built once.
// Besides crashes, hangs and leaks: every part holds a word, a part that is no phrase holds
// one, every word is folded already (folding it again gives it back) and fits the index, and a
// match gives one answer per document.

#include "FuzzSupport.h"

#include <QDir>

#include <memory>

#include "catalogue/DocumentIndex.h"
#include "fulltext/CatalogueFiles.h"
#include "fulltext/IndexWriter.h"
#include "fulltext/Terms.h"
#include "fulltext/TextSearcher.h"

using namespace orvane;
using namespace orvane::fulltext;

namespace {

std::shared_ptr<const DocumentSet> documents;
TextSearcher* searcher = nullptr;

void buildSmallIndex() {
    const QString home = fuzz::scratchFolder() + u"/home";
    QDir().mkpath(home + u"/1/SDS");
    fuzz::writeBytes(home + u"/norvaviewer.txt",
                     "A;::;Acetone;::;SDS\\A-EN-SDS-GHS-01.txt;::;EN;::;TXT;::;1;::;1;::;\r\n"
                     "B;::;Benzin;::;SDS\\B-DE-SDS-CLP-01.txt;::;DE;::;TXT;::;1;::;2;::;\r\n");
    fuzz::writeBytes(home + u"/1/SDS/A-EN-SDS-GHS-01.txt",
                     "Acetone: highly flammable liquid. CAS 67-64-1, EC 200-662-2, UN 1090, H225.");
    fuzz::writeBytes(home + u"/1/SDS/B-DE-SDS-CLP-01.txt",
                     "Fl\xC3\xBCssigkeit und Dampf leicht entz\xC3\xBCndbar. \xC3\x96labscheider.");
    DocumentIndex index;
    (void)loadCatalogueIndex(home, index);
    documents = std::make_shared<const DocumentSet>(
        scanDocuments(index, catalogueLocator(home + u'/', QString())));
    BuildOptions options;
    options.indexFolder = fuzz::scratchFolder() + u"/index";
    options.jobs = 1;
    if (buildIndex(*documents, options).state != BuildState::Done) {
        fuzz::broken("the small index was not built", options.indexFolder);
    }
    searcher = new TextSearcher(options.indexFolder, QString());
    searcher->refresh(documents);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    buildSmallIndex();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString typed = QString::fromUtf8(fuzz::bytesOf(data, size));
    for (const QueryPart& part : parseQuery(typed)) {
        if (part.words.empty() || (!part.phrase && part.words.size() != 1)) {
            fuzz::broken("a part without its words", typed);
        }
        for (const std::string& word : part.words) {
            if (word.empty() || word.size() > MaxTermBytes) {
                fuzz::broken("a word the index cannot hold", QString::fromStdString(word));
            }
            const QString again = foldText(QString::fromStdString(word));
            if (again.toStdString() != word) {
                fuzz::broken("a word that folds again into another", QString::fromStdString(word));
            }
        }
    }
    if (searcher->match(typed).size() != size_t(documents->count())) {
        fuzz::broken("one answer per document", typed);
    }
    (void)searcher->suggestion(typed);
    return 0;
}
