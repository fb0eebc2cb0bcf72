// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArrayView>
#include <QString>

namespace orvane::formats {

// Reading the words out of a catalogue's documents, each format with a reader made for it
// (HtmlText.h, PdfText.h, PlainText.h; RTF through RtfReader.h). Every function here and there
// may run on any thread; none raises: a document that cannot be read comes back as Failed with
// the reason.

enum class DocumentFormat { Rtf, Html, Pdf, Text, Other };

// The format a document is read as: by its type in the index ("RTF", "HTML", "PDF", "TXT",
// letter case aside) and, for any other type, by the file name's extension.
DocumentFormat formatOf(const QString& documentType, const QString& fileName);

enum class Outcome {
    Text,     // words were read
    NoText,   // the document was read and holds no words (a scanned PDF, an empty RTF)
    LeftOut,  // a format whose words are not read
    Failed,   // the document could not be read
};

struct Extraction {
    Outcome outcome = Outcome::Failed;
    QString text;
    QString reason;  // why, for NoText, LeftOut and Failed
};

// Files larger than this are not read into memory (PDF files are read page by page instead).
inline constexpr qint64 MaxReadBytes = 64LL * 1024 * 1024;
// The text kept of one document; the rest of a longer one is not indexed.
inline constexpr qsizetype MaxTextChars = 8 * 1024 * 1024;

// The words of the file at `path`, read as `format`.
Extraction extractFile(const QString& path, DocumentFormat format);

// The words of an RTF document, over bytes already read.
Extraction extractRtf(QByteArrayView bytes);

// For the readers: a failure and its reason; the text they read, cut to MaxTextChars (NoText
// with `emptyReason` when it holds no word).
Extraction failedExtraction(const QString& reason);
Extraction textExtraction(QString text, const QString& emptyReason);

// Call once on the main thread before extracting on several threads.
void prepareExtraction();

}  // namespace orvane::formats
