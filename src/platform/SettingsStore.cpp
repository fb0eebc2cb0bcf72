// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/Failure.h"
#include "platform/TextFile.h"

namespace orvane {

namespace {

// The trimmed line must start with "[" and end with "]"; the name inside is trimmed too, so "[
// Settings ]" names "Settings". name may be null when only the test is wanted.
bool isSectionHeader(QStringView line, QString* name) {
    const QStringView t = line.trimmed();
    if (t.size() < 2 || t.front() != u'[' || t.back() != u']') {
        return false;
    }
    if (name) {
        *name = t.sliced(1, t.size() - 2).trimmed().toString();
    }
    return true;
}

// Splits "key = value"; false for lines that are no assignment (comments, blanks, junk).
bool splitAssignment(QStringView line, QStringView& key, QStringView& rawValue) {
    const QStringView t = line.trimmed();
    // A line starting with ";" or "#" after trimming is a comment.
    if (t.isEmpty() || t.front() == u';' || t.front() == u'#') {
        return false;
    }
    const qsizetype eq = t.indexOf(u'=');
    // -1 means no "=", 0 means the line starts with "=" and has no key; both make the line no
    // assignment.
    if (eq <= 0) {
        return false;
    }
    key = t.first(eq).trimmed();
    // The split is at the first "=", so "a=b=c" gives key "a" and value "b=c"; both sides are
    // trimmed, which is why outer white space in a value has to be quoted.
    rawValue = t.sliced(eq + 1).trimmed();
    return !key.isEmpty();
}

// A value is written as it is unless that would not read back the same; then it is quoted.
bool needsQuotes(const QString& value) {
    if (value.isEmpty()) {
        return false;
    }
    // Reading trims the value, so leading or trailing white space would be lost, and a leading
    // quote could make it read as a quoted text; an empty value is written bare as "key=".
    if (value.front().isSpace() || value.back().isSpace() || value.front() == u'"') {
        return true;
    }
    for (const QChar c : value) {
        // Controls, below 0x20 and DEL, cannot stand on one line as themselves, so they force
        // quoting and escaping.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

// Appends the escape that stands for `c` wherever it cannot stand as itself: "\xHH;".
void appendCodeEscape(QString& out, QChar c) {
    // At least two lowercase hex digits, then ";" to mark where the digits end: U+001F gives
    // "\x1f;".
    out += QStringLiteral("\\x%1;").arg(c.unicode(), 2, 16, QLatin1Char('0'));
}

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Reads the character of a "\xHH;" escape whose "x" is at `x`; gives the position of its ";",
// or -1 when no such escape stands there.
qsizetype readCodeEscape(QStringView text, qsizetype x, QChar& c) {
    // The hex runs from after the "x" to the next ";"; an empty or non-hex run, or no ";" at all,
    // fails toUInt, and codes from 0x10000 up are refused because one QChar holds sixteen bits.
    const qsizetype semi = text.indexOf(u';', x + 1);
    bool ok = false;
    const uint code = semi > x ? text.sliced(x + 1, semi - x - 1).toUInt(&ok, 16) : 0;
    if (!ok || code >= 0x10000) {
        return -1;
    }
    c = QChar(char16_t(code));
    return semi;
}

QString encodeValue(const QString& value) {
    if (!needsQuotes(value)) {
        return value;
    }
    // Inside quotes, backslash and quote are escaped so decodeValue reads them back; line feed,
    // carriage return and tab get letter escapes and other controls "\xHH;".
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            case u'"':
                out += QStringLiteral("\\\"");
                break;
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (isControl(c)) {
                    appendCodeEscape(out, c);
                } else {
                    out += c;
                }
        }
    }
    out += u'"';
    return out;
}

bool isQuoted(QStringView raw) {
    return raw.size() >= 2 && raw.front() == u'"' && raw.back() == u'"';
}

QString decodeValue(QStringView raw) {
    // An unquoted value is taken literally, backslashes included, which matches encodeValue
    // writing any value bare when needsQuotes is false.
    if (!isQuoted(raw)) {
        return raw.toString();
    }
    const QStringView inner = raw.sliced(1, raw.size() - 2);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        // A backslash as the last character inside the quotes is kept as itself.
        if (c != u'\\' || i + 1 >= inner.size()) {
            out += c;
            continue;
        }
        const QChar e = inner[++i];
        switch (e.unicode()) {
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            case u'x': {
                QChar code;
                const qsizetype semi = readCodeEscape(inner, i, code);
                if (semi >= 0) {
                    out += code;
                    i = semi;
                } else {
                    // When no valid "\xHH;" follows, the escape yields a plain "x" and the
                    // characters after it are read as ordinary text.
                    out += e;
                }
                break;
            }
            // Any other escaped character stands for itself, which covers "\\" and "\"".
            default:
                out += e;
        }
    }
    return out;
}

// A table is kept bare on one line: fields are separated by the two characters "\t" and each row
// ends with "\n", so rows [["a","b"]] become a\tb\n.
QString encodeTable(const QList<QStringList>& rows) {
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype k = 0; k < row.size(); ++k) {
            if (k > 0) {
                out += QStringLiteral("\\t");
            }
            for (const QChar c : row[k]) {
                if (c == u'\\') {
                    out += QStringLiteral("\\\\");
                } else if (isControl(c) || (out.isEmpty() && (c.isSpace() || c == u'"'))) {
                    // The value's first character is read past when it is white space, and a
                    // quote there would make the value a quoted text.
                    appendCodeEscape(out, c);
                } else {
                    out += c;
                }
            }
        }
        // A row with no fields writes only "\n", which decodeTable reads as a row holding one
        // empty field.
        out += QStringLiteral("\\n");
    }
    return out;
}

QList<QStringList> decodeTable(QStringView raw) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // As in decodeValue, a backslash at the very end is kept as itself.
        if (c != u'\\' || i + 1 >= raw.size()) {
            field += c;
            continue;
        }
        const QChar e = raw[++i];
        switch (e.unicode()) {
            case u't':
                row.append(field);
                field.clear();
                break;
            case u'n':
                row.append(field);
                field.clear();
                rows.append(row);
                row.clear();
                break;
            case u'x': {
                QChar code;
                const qsizetype semi = readCodeEscape(raw, i, code);
                if (semi >= 0) {
                    field += code;
                    i = semi;
                } else {
                    field += e;
                }
                break;
            }
            default:
                field += e;
        }
    }
    // Text after the last "\n" makes one more row; an empty text gives no rows at all.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);  // a last row without its end, as a hand may leave it
        rows.append(row);
    }
    return rows;
}

bool sameName(QStringView a, QStringView b) {
    // Section and key names match regardless of case, so "settings" finds "[Settings]".
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString SettingsStore::defaultPath() {
    // Without an application name "orvane" is used; the path is <config>/<app>/<app>.ini, e.g.
    // ending in "orvane/orvane.ini".
    const QString app = QCoreApplication::applicationName().isEmpty()
                            ? QStringLiteral("orvane")
                            : QCoreApplication::applicationName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + app +
           u'/' + app + QStringLiteral(".ini");
}

SettingsStore::SettingsStore(QString filePath) : path_(std::move(filePath)) {}

QStringList SettingsStore::readLines(bool& crlf) const {
    crlf = false;
    const QFileInfo info(path_);
    // A missing file reads as no lines, so every read finds nothing and the first write creates
    // the file; a path that exists but is no file raises 75.
    if (!info.exists()) {
        return {};
    }
    if (!info.isFile()) {
        raise(failures::PathFileAccessError);
    }
    const QByteArray bytes = readFileBytes(path_);
    // Whether the file used CRLF is passed back so writeRaw can keep that line ending.
    crlf = bytes.contains("\r\n");
    QStringList lines;
    // Any byte order mark is skipped before splitting, while the encoding is detected from the
    // whole byte array.
    LineSplitter splitter(QByteArrayView(bytes).sliced(byteOrderMarkLength(bytes)));
    const TextEncoding encoding = detectEncoding(bytes);
    QByteArrayView raw;
    while (splitter.next(raw)) {
        lines.append(decodeText(raw, encoding));
    }
    return lines;
}

std::optional<QString> SettingsStore::readRaw(const QString& section, const QString& key) const {
    bool crlf = false;
    // Each read parses the whole file again; nothing is kept between calls.
    const QStringList lines = readLines(crlf);
    bool inSection = false;
    std::optional<QString> found;
    for (const QString& line : lines) {
        QString name;
        if (isSectionHeader(line, &name)) {
            // A section that appears twice is reopened by its second header, so keys in both parts
            // are seen.
            inSection = sameName(name, section);
            continue;
        }
        QStringView k;
        QStringView v;
        if (inSection && splitAssignment(line, k, v) && sameName(k, key)) {
            found = v.toString();  // the last spelling in the file wins, as a write leaves one
        }
    }
    return found;
}

std::optional<QString> SettingsStore::read(const QString& section, const QString& key) const {
    const std::optional<QString> raw = readRaw(section, key);
    if (!raw) {
        return std::nullopt;
    }
    return decodeValue(*raw);
}

std::optional<QList<QStringList>> SettingsStore::readTable(const QString& section,
                                                           const QString& key) const {
    const std::optional<QString> raw = readRaw(section, key);
    // A quoted value is an ordinary value, not a table, and reads here as absent.
    if (!raw || isQuoted(*raw)) {
        return std::nullopt;
    }
    return decodeTable(*raw);
}

void SettingsStore::write(const QString& section, const QString& key, const QString& value) {
    // The check compares decoded text, so a stored spelling that decodes to the same value, such
    // as "abc" in quotes for abc, leaves the file untouched.
    writeRaw(section, key, encodeValue(value),
             [&value](QStringView stored) { return decodeValue(stored) == value; });
}

void SettingsStore::writeTable(const QString& section, const QString& key,
                               const QList<QStringList>& rows) {
    const QString raw = encodeTable(rows);
    // Tables are compared as their encoded text.
    writeRaw(section, key, raw, [&raw](QStringView stored) { return stored == raw; });
}

void SettingsStore::writeRaw(const QString& section, const QString& key, const QString& raw,
                             const std::function<bool(QStringView stored)>& holds) {
    bool crlf = false;
    const QStringList lines = readLines(crlf);
    // Written as "key=raw" with no spaces, the key in the caller's spelling, which replaces
    // whatever spelling the file had.
    const QString newLine = key + u'=' + raw;

    bool inSection = false;
    // sectionEnd advances only past header and non-blank lines, so a new key goes after the
    // section's last such line and before blank lines that separate the next section.
    qsizetype sectionEnd = -1;  // index after the last line of the matching section
    qsizetype firstMatch = -1;
    QList<qsizetype> matches;
    QStringView stored;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSectionHeader(lines[i], &name)) {
            inSection = sameName(name, section);
            if (inSection) {
                sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        QStringView k;
        QStringView v;
        if (splitAssignment(lines[i], k, v)) {
            sectionEnd = i + 1;
            if (sameName(k, key)) {
                if (firstMatch < 0) {
                    // The new line takes the place of the first match, keeping the key where it
                    // was in the file.
                    firstMatch = i;
                }
                stored = v;
                matches.append(i);
            }
        } else if (!lines[i].trimmed().isEmpty()) {
            sectionEnd = i + 1;
        }
    }

    QStringList updated = lines;
    if (firstMatch >= 0) {
        // With more than one match the file is always rewritten, leaving the key on one line only;
        // stored is consulted only when there is a single match.
        if (matches.size() == 1 && holds(stored)) {
            return;  // already stored exactly so: leave the file alone
        }
        // Removing from the back keeps the earlier indices valid; firstMatch is the smallest, so
        // it still points where the first match stood.
        for (qsizetype m = matches.size() - 1; m >= 0; --m) {
            updated.removeAt(matches[m]);
        }
        updated.insert(firstMatch, newLine);
    } else if (sectionEnd >= 0) {
        // A section with only its header gets the key right after the header, as sectionEnd is
        // then the header's index plus one.
        updated.insert(sectionEnd, newLine);
    } else {
        // A new section goes at the end, after a blank line unless the file is empty or already
        // ends in one.
        if (!updated.isEmpty() && !updated.back().trimmed().isEmpty()) {
            updated.append(QString());
        }
        updated.append(u'[' + section + u']');
        updated.append(newLine);
    }

    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // The file is always written as UTF-8 without a byte order mark, whatever encoding it was read
    // in, with an end of line after the last line.
    QByteArray bytes = updated.join(eol).toUtf8();
    bytes += eol.toUtf8();

    // mkpath also succeeds when the folders already exist.
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        raise(failures::PathFileAccessError);
    }
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the old settings in place.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        // QSaveFile tells a refused open only as an open error: ask the folder itself.
        const QFileInfo folder(QFileInfo(path_).absolutePath());
        // 70 only when the folder exists and cannot be written to; any other refusal raises 75.
        raise(folder.isDir() && !folder.isWritable() ? failures::PermissionDenied
                                                     : failures::PathFileAccessError);
    }
    // A short write or a failed commit raises 75 and the file is not replaced.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        raise(failures::PathFileAccessError);
    }
}

const QString& programSettingsSection() {
    // A function-local static, built on the first call; every caller gets the same string.
    static const QString name = QStringLiteral("Settings");
    return name;
}

}  // namespace orvane
