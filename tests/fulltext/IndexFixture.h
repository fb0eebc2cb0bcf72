// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/DocumentIndex.h"
#include "fulltext/CatalogueFiles.h"
#include "fulltext/IndexWriter.h"
#include "fulltext/TextSearcher.h"
#include "support/Fixtures.h"

namespace orvane::test {

// A catalogue in a temporary folder with its documents, and an index folder of its own.
class IndexedCatalogue {
public:
    // One record and its file. A null bytes array means no file is written for it, while an empty
    // but non-null array still writes an empty file, because writeDocument checks isNull and not
    // isEmpty.
    struct Doc {
        QByteArray code;
        QByteArray path;  // under volume 1, with backslashes as the index writes them
        QByteArray language;
        QByteArray type;
        QByteArray bytes;
    };

    // Writes each document's file first and the index file last, so a scan or build right after
    // construction sees the whole catalogue. dir_ is declared before docs_, so home() already
    // names a real folder here.
    explicit IndexedCatalogue(std::vector<Doc> docs) : docs_(std::move(docs)) {
        for (const Doc& doc : docs_) {
            writeDocument(doc);
        }
        writeIndex();
    }

    QString home() const { return dir_.path() + u"/home"; }
    QString indexFolder() const { return dir_.path() + u"/cache/index"; }

    // Turns the record's backslash path into a slash path under folder "1" of home, matching the
    // volume 1 that writeIndex puts in every line. For example, "SDS\\ACE.txt" becomes
    // home/1/SDS/ACE.txt.
    void writeDocument(const Doc& doc) const {
        if (!doc.bytes.isNull()) {
            QString relative = QString::fromLatin1(doc.path);
            relative.replace(u'\\', u'/');
            writeFile(home(), u"1/" + relative, doc.bytes);
        }
    }

    // Rewrites the whole index file from docs_: one CRLF-ended line per record, with fields joined
    // by ";::;" and the volume always 1. Call it again after adding or removing entries in docs(),
    // or the next scan still sees the old records.
    void writeIndex() const {
        QByteArray lines;
        for (const Doc& doc : docs_) {
            lines += doc.code + ";::;Name of " + doc.code + ";::;" + doc.path + ";::;" +
                     doc.language + ";::;" + doc.type + ";::;1;::;SKU-" + doc.code + ";::;\r\n";
        }
        writeFile(home(), QStringLiteral("norvaviewer.txt"), lines);
    }

    // Tests change records through this reference, but a change reaches disk only through
    // writeDocument or writeIndex.
    std::vector<Doc>& docs() { return docs_; }

    // Loads the index file written by writeIndex and locates each record's file under home. Any
    // load failure ends the test program through qFatal instead of returning an empty set.
    std::shared_ptr<const fulltext::DocumentSet> scan() {
        DocumentIndex index;
        const QString failure = fulltext::loadCatalogueIndex(home(), index);
        if (!failure.isEmpty()) {
            qFatal("index: %s", qPrintable(failure));
        }
        return std::make_shared<const fulltext::DocumentSet>(
            fulltext::scanDocuments(index, fulltext::catalogueLocator(home() + u'/', QString())));
    }

    // `adjust` may set further options.
    fulltext::BuildResult build(
        const QString& prebuilt = QString(), int jobs = 2,
        const std::function<void(fulltext::BuildOptions&)>& adjust = nullptr) {
        // Scans again before every build and keeps the result, so documents() and search() refer
        // to the set this build indexed.
        documents_ = scan();
        fulltext::BuildOptions options;
        options.indexFolder = indexFolder();
        options.prebuiltFolder = prebuilt;
        options.jobs = jobs;
        if (adjust) {
            adjust(options);
        }
        return fulltext::buildIndex(*documents_, options);
    }

    std::shared_ptr<const fulltext::DocumentSet> documents() const { return documents_; }

    // The codes of the records whose documents match, in index order.
    QStringList search(fulltext::TextSearcher& searcher, const QString& typed) const {
        // match gives one flag per document of the set. A record with a negative document number
        // has no document and is skipped. A code is taken from docs_ at the same position as the
        // record, so docs_ must still be in the order writeIndex wrote them.
        const std::vector<char> matches = searcher.match(typed);
        QStringList codes;
        const std::vector<qint32>& recordDocuments = documents_->recordDocuments();
        for (size_t r = 0; r < recordDocuments.size(); ++r) {
            const qint32 doc = recordDocuments[r];
            if (doc >= 0 && matches[size_t(doc)]) {
                codes << QString::fromLatin1(docs_[r].code);
            }
        }
        return codes;
    }

private:
    QTemporaryDir dir_;
    std::vector<Doc> docs_;
    std::shared_ptr<const fulltext::DocumentSet> documents_;
};

}  // namespace orvane::test
