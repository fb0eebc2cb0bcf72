// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace orvane {

// The per-user settings store: a small INI file in the user's configuration folder, named after
// the application. Section and key names match without regard to case, on reading and on
// writing, so "HomeFolder" and "Homefolder" are one value.
//
// Writing changes only the one line it is about: every other line of the file (other keys,
// other sections, comments, lines it cannot parse) stays as it was. The file is replaced
// atomically, and not at all when the value is already stored.
class SettingsStore {
public:
    // <XDG config>/<application name>/<application name>.ini
    static QString defaultPath();

    explicit SettingsStore(QString filePath = defaultPath());

    const QString& filePath() const { return path_; }

    // The stored value, or nothing when the file, the section or the key is absent.
    // Raises 75 when the file exists but cannot be read.
    std::optional<QString> read(const QString& section, const QString& key) const;

    // Stores the value. Raises 75 (70 when permission is denied) when the file cannot be
    // written; the file then keeps its old content.
    void write(const QString& section, const QString& key, const QString& value);

    // A table of texts (rows of fields) under one key, for settings that are lists of records,
    // on the key's one line: the fields of a row separated by "\t", each row ended by "\n". In
    // a field a backslash is written "\\", and a control character, or white space or a quote
    // as the value's first character, as "\xHH;" (its code in hex); nothing else is escaped.
    // An empty table is an empty value; a row without fields reads back as one empty field. A
    // table is never written in quotes: a quoted value is a text (as write() stores one), which
    // reads as no table.
    std::optional<QList<QStringList>> readTable(const QString& section, const QString& key) const;
    // Stores the table; raises as write() does.
    void writeTable(const QString& section, const QString& key, const QList<QStringList>& rows);

private:
    QStringList readLines(bool& crlf) const;
    // The value as the file holds it (the last line of the key), or nothing.
    std::optional<QString> readRaw(const QString& section, const QString& key) const;
    // Stores the line "key=raw", unless the file holds the key once already and `holds` tells
    // that the value it has there (as written in the file) is the one to store.
    void writeRaw(const QString& section, const QString& key, const QString& raw,
                  const std::function<bool(QStringView stored)>& holds);

    QString path_;
};

// The section of the settings file that holds the program's own settings (the home folder,
// the reading aids' settings, the web server's address).
const QString& programSettingsSection();

}  // namespace orvane
