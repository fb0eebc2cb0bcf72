// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QByteArrayView>
#include <QString>

namespace orvane::formats {

// Reading the words out of a catalogue's documents, each format with a reader made for it.
// Every function here may run on any thread; none raises: a document that cannot be read comes
// back as Failed with the reason.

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

Extraction extractFile(const QString& path, DocumentFormat format);

// The pieces, over bytes already read.
// The text a browser would show of an HTML page: the body's text nodes, entities decoded, in the
// charset the page declares (else UTF-8 when every byte is valid UTF-8, else Windows-1252);
// never the contents of script, style, template or the head, never an attribute. Block elements
// end a line. Bytes that are not text at all (NUL bytes, mostly control bytes) fail.
Extraction extractHtml(QByteArrayView bytes);
Extraction extractRtf(QByteArrayView bytes);
Extraction extractPlainText(QByteArrayView bytes);
Extraction extractPdf(const QString& path);

// True when the bytes look like binary data rather than text (a NUL byte without a UTF-16
// byte-order mark, or more than one byte in ten a control byte other than white space).
bool looksBinary(QByteArrayView bytes);

// Call once on the main thread before extracting on several threads.
void prepareExtraction();

}  // namespace orvane::formats
