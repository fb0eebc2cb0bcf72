// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>

#include <memory>

#include "formats/RtfPlainText.h"  // plainText, the export callers use with the reader

class QTextDocument;

namespace orvane::rtf {

// Builds a document from RTF bytes in steps, so that a window can show the first part while
// the rest is still being read. The steps together build the document `readRtf` builds at
// once; nothing else may write into the document before the build has finished, but for the
// char formats of the text in blocks before the last (a zoom: the build writes into the last
// block and after it only). A build dropped before its end leaves the part built so far.
class DocumentBuild {
public:
    // Clears `document`; the build begins with the first step.
    DocumentBuild(QByteArray bytes, QTextDocument* document);
    ~DocumentBuild();
    DocumentBuild(const DocumentBuild&) = delete;
    DocumentBuild& operator=(const DocumentBuild&) = delete;

    // Builds on until the deadline has passed (the clock is read every few tokens, so
    // each step gets on even when the deadline has already passed; a table is written whole
    // at its end); true once the document is complete.
    // With `shortSteps`, a step also ends after a block of table rows is written (the window
    // lays it out before the next).
    bool step(const QDeadlineTimer& deadline, bool shortSteps = false);
    // Builds the rest at once.
    void finish();
    bool finished() const;
    // The share of the input read so far, from 0 to 1.
    double progress() const;
    // The blocks of table rows written so far (a long table is written a block at a time);
    // 0 once the build has finished.
    qint64 tableBlocksWritten() const;
    // The paragraphs outside tables ended so far (a block may hold several).
    qint64 paragraphsEnded() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Builds `document` (cleared first) from RTF bytes. Bytes that are not RTF at all leave it
// empty; anything that starts like RTF is read as far as it goes, whatever its structure.
void readRtf(QByteArrayView bytes, QTextDocument* document);

std::unique_ptr<QTextDocument> readRtf(QByteArrayView bytes);

// Reads an RTF file; a file that cannot be read loads as an empty document.
std::unique_ptr<QTextDocument> readRtfFile(const QString& path);

}  // namespace orvane::rtf
