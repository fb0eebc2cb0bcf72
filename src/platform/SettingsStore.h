// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QString>
#include <QStringList>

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

private:
    QStringList readLines(bool& crlf) const;

    QString path_;
};

}  // namespace orvane
