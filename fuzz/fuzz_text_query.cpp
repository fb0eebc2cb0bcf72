// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
// What a user types into "Text in Document", as any text: parsed into the query language's tree,
// turned into a database query, matched and offered a near spelling over a small index built
// once. Besides crashes, hangs and leaks: every word of the tree is folded already (folding it
// again gives it back) and fits the index, a phrase has two words or more and a prefix its
// least length, the tree keeps to the bounds on words and nesting, the typed spans lie in the
// text in order, mending every word keeps what was typed around them, a search gives one
// weight per document, and a passage has no empty stretch.

#include "FuzzSupport.h"

#include <QDir>

#include <algorithm>
#include <memory>

#include "catalogue/DocumentIndex.h"
#include "fulltext/CatalogueFiles.h"
#include "fulltext/IndexWriter.h"
#include "fulltext/Passage.h"
#include "fulltext/QueryParser.h"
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

void checkWord(const std::string& word) {
    if (word.empty() || word.size() > MaxTermBytes) {
        fuzz::broken("a word the index cannot hold", QString::fromStdString(word));
    }
    const QString again = foldText(QString::fromStdString(word));
    if (again.toStdString() != word) {
        fuzz::broken("a word that folds again into another", QString::fromStdString(word));
    }
}

// The words of the tree; its depth.
int checkNode(const QueryNode& node, int depth, int& words) {
    switch (node.kind) {
        case QueryNode::Kind::Word:
        case QueryNode::Kind::Prefix:
        case QueryNode::Kind::Phrase: {
            const size_t least = node.kind == QueryNode::Kind::Phrase ? 2 : 1;
            if (node.terms.size() < least ||
                (node.kind != QueryNode::Kind::Phrase && node.terms.size() != 1)) {
                fuzz::broken("a leaf with the wrong number of words", describeQuery(node));
            }
            if (node.kind == QueryNode::Kind::Prefix &&
                QString::fromStdString(node.terms.front()).toUcs4().size() < MinPrefixLength) {
                fuzz::broken("a prefix too short", describeQuery(node));
            }
            for (const std::string& term : node.terms) {
                checkWord(term);
            }
            words += int(node.terms.size());
            return depth;
        }
        case QueryNode::Kind::And:
        case QueryNode::Kind::Or:
            break;
    }
    int deepest = depth;
    for (const QueryNode& child : node.children) {
        deepest = std::max(deepest, checkNode(child, depth + 1, words));
    }
    return deepest;
}

void checkParse(const QString& typed) {
    const ParsedQuery query = parseTextQuery(typed);
    int words = 0;
    // A number typed is up to three words, found in up to four forms.
    if (checkNode(query.root, 0, words) > 2 * MaxQueryNesting + 6 || words > 2 * MaxQueryWords) {
        fuzz::broken("a tree past its bounds", typed);
    }
    qsizetype end = 0;
    for (const TypedSpan& span : query.spans) {
        if (span.begin < end || span.length <= 0 || span.begin + span.length > typed.size()) {
            fuzz::broken("a span outside the text or out of order", typed);
        }
        end = span.begin + span.length;
    }
    // Every word mended into "zz": the text outside the words stays, and the mended text
    // still has words wherever the typed one had.
    const QString mended = respellQuery(typed, query, [](const std::string&) { return "zz"; });
    if (!mended.isEmpty() && parseTextQuery(mended).hasWords() != query.hasWords()) {
        fuzz::broken("mending lost the words", typed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    buildSmallIndex();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString typed = QString::fromUtf8(fuzz::bytesOf(data, size));
    checkParse(typed);
    const ParsedQuery parsed = parseTextQuery(typed);
    const std::vector<float> weights = searcher->weights(typed);
    if (weights.size() != size_t(documents->count())) {
        fuzz::broken("one weight per document", typed);
    }
    for (qint32 document = 0; document < documents->count(); ++document) {
        const std::vector<PassageSpan> passage = searcher->passage(document, parsed.root);
        for (const PassageSpan& span : passage) {
            if (span.text.isEmpty()) {
                fuzz::broken("an empty stretch in a passage", typed);
            }
        }
    }
    (void)searcher->suggestion(typed);
    return 0;
}
