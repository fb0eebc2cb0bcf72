// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "formats/RtfReader.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QTextDocument>

#include "formats/RtfInterpreter.h"

namespace orvane::rtf {

struct DocumentBuild::State {
    QByteArray bytes;
    QPointer<QTextDocument> document;
    bool undo = false;
    std::unique_ptr<Interpreter> interpreter;  // none when the bytes are no RTF

    State(QByteArray input, QTextDocument* target) : bytes(std::move(input)), document(target) {
        document->clear();
        undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        if (looksLikeRtf(bytes)) {
            interpreter = std::make_unique<Interpreter>(
                QByteArrayView(bytes).sliced(bytes.indexOf('{')), document);
        }
    }
    // The document as it was asked for once the build ends, or is left unfinished.
    void end() {
        interpreter.reset();
        if (document) {
            document->setUndoRedoEnabled(undo);
        }
    }
};

DocumentBuild::DocumentBuild(QByteArray bytes, QTextDocument* document)
    : state_(std::make_unique<State>(std::move(bytes), document)) {
    if (!state_->interpreter) {
        state_->end();
    }
}

DocumentBuild::~DocumentBuild() {
    state_->end();
}

bool DocumentBuild::finished() const {
    return !state_->interpreter;
}

bool DocumentBuild::step(const QDeadlineTimer& deadline, bool shortSteps) {
    if (finished() || !state_->document) {
        state_->end();
        return true;
    }
    // One edit block around each step: outside one, every insertion lays out its paragraph
    // again to place the cursor, which costs the paragraph's length each time.
    QTextCursor edit(state_->document);
    edit.beginEditBlock();
    const bool done = state_->interpreter->run(deadline, shortSteps);
    edit.endEditBlock();
    if (done) {
        state_->end();
    }
    return done;
}

double DocumentBuild::progress() const {
    return state_->interpreter ? state_->interpreter->progress() : 1;
}

qint64 DocumentBuild::tableBlocksWritten() const {
    return state_->interpreter ? state_->interpreter->tableBlocksWritten() : 0;
}

qint64 DocumentBuild::paragraphsEnded() const {
    return state_->interpreter ? state_->interpreter->paragraphsEnded() : 0;
}

void DocumentBuild::finish() {
    step(QDeadlineTimer(QDeadlineTimer::Forever));
}

void readRtf(QByteArrayView bytes, QTextDocument* document) {
    document->clear();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    if (looksLikeRtf(bytes)) {
        // One edit block around the whole build (as in DocumentBuild::step).
        QTextCursor edit(document);
        edit.beginEditBlock();
        Interpreter interpreter(bytes.sliced(bytes.indexOf('{')), document);
        interpreter.run(QDeadlineTimer(QDeadlineTimer::Forever));
        edit.endEditBlock();
    }
    document->setUndoRedoEnabled(undo);
}

std::unique_ptr<QTextDocument> readRtf(QByteArrayView bytes) {
    auto document = std::make_unique<QTextDocument>();
    readRtf(bytes, document.get());
    return document;
}

std::unique_ptr<QTextDocument> readRtfFile(const QString& path) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    return readRtf(bytes);
}

}  // namespace orvane::rtf
