// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QObject>

#include <memory>

namespace orvane {

namespace fulltext {
class TextIndexService;
}

class Commands;
class MainWindow;
class ReadingAids;
struct CodeTables;
class DocumentIndex;
class SearchIndex;
enum class OpenOutcome;

// The running program: the main window, what it owns for the whole run (the document index,
// the three code tables, the sort direction), and the procedures wired to its events.
class Program : public QObject {
    Q_OBJECT
public:
    Program();
    ~Program() override;

    MainWindow& window() { return *window_; }
    const DocumentIndex& index() const { return *index_; }
    const CodeTables& codeTables() const { return *tables_; }
    Commands& commands() { return *commands_; }
    ReadingAids& readingAids() { return *aids_; }
    // The full-text index behind "Text in Document"; null until start-up has ended.
    fulltext::TextIndexService* textIndex() const { return text_.get(); }

    // Runs the Load event and shows the window; the start-up proper follows its first showing.
    void start();

    // The window's two start-up events.
    void Form_Load();
    void Form_Activate();

protected:
    // While the person works (keys, clicks, the wheel), the full-text indexing steps aside.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds the full-text index in the background once start-up has ended.
    void startTextIndex();
    // After a document was opened from a search with text: the viewer showing it highlights the
    // words.
    void highlightOpened(OpenOutcome outcome);

    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<DocumentIndex> index_;
    std::unique_ptr<CodeTables> tables_;
    std::unique_ptr<SearchIndex> keys_;  // the records' search keys, built after the load
    bool sortedDescending_ = false;
    // Made after the index and gone before it: its thread reads the records.
    std::unique_ptr<fulltext::TextIndexService> text_;
    QString searchedText_;  // "Text in Document" of the search that filled the grid
    Commands* commands_ = nullptr;
    ReadingAids* aids_ = nullptr;
};

}  // namespace orvane
