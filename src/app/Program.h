// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QObject>

#include <memory>

namespace orvane {

class Commands;
class MainWindow;
class ReadingAids;
struct CodeTables;
class DocumentIndex;
class SearchIndex;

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

    // Runs the Load event and shows the window; the start-up proper follows its first showing.
    void start();

    // The window's two start-up events.
    void Form_Load();
    void Form_Activate();

private:
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<DocumentIndex> index_;
    std::unique_ptr<CodeTables> tables_;
    std::unique_ptr<SearchIndex> keys_;  // the records' search keys, built after the load
    bool sortedDescending_ = false;
    Commands* commands_ = nullptr;
    ReadingAids* aids_ = nullptr;
};

}  // namespace orvane
