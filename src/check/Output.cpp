// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QStringList>

#include "check/CatalogueCheck.h"
#include "check/CheckParts.h"
#include "platform/Json.h"

namespace orvane::check {

using namespace Qt::StringLiterals;

// Gives the name shown in brackets at the end of a text line and in the JSON "kind" field. Each of
// the seventeen kinds has a case; the empty result comes only from a value outside the enum.
QString kindName(Kind kind) {
    switch (kind) {
        case Kind::BadVolume:
            return QStringLiteral("bad-volume");
        case Kind::Overflow:
            return QStringLiteral("overflow");
        case Kind::MissingSeparator:
            return QStringLiteral("missing-separator");
        case Kind::PathUndecodable:
            return QStringLiteral("path-undecodable");
        case Kind::PathOutside:
            return QStringLiteral("path-outside");
        case Kind::MissingDocument:
            return QStringLiteral("missing-document");
        case Kind::CaseMismatch:
            return QStringLiteral("case-mismatch");
        case Kind::OsType:
            return QStringLiteral("os-type");
        case Kind::EmptyRtf:
            return QStringLiteral("empty-rtf");
        case Kind::NotHtml:
            return QStringLiteral("not-html");
        case Kind::UnknownCode:
            return QStringLiteral("unknown-code");
        case Kind::UnusedCode:
            return QStringLiteral("unused-code");
        case Kind::SectionOverflow:
            return QStringLiteral("section-overflow");
        case Kind::RowWithoutBar:
            return QStringLiteral("row-without-bar");
        case Kind::Duplicate:
            return QStringLiteral("duplicate");
        case Kind::Encoding:
            return QStringLiteral("encoding");
        case Kind::NoText:
            return QStringLiteral("no-text");
    }
    return {};
}

// With only two severities, anything other than Error prints as "warning".
QString severityName(Severity severity) {
    return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

// Errors are what keeps the viewer from loading a line or a row, from finding or showing a
// document, or from finding it by its list entry. Warnings are what the viewer copes with but a
// publisher would not ship on purpose.
Severity severityOf(Kind kind) {
    // These six kinds are warnings; every other kind falls through default to an error.
    switch (kind) {
        case Kind::CaseMismatch:
        case Kind::OsType:
        case Kind::UnusedCode:
        case Kind::Duplicate:
        case Kind::Encoding:
        case Kind::NoText:
            return Severity::Warning;
        default:
            return Severity::Error;
    }
}

// The severity is always taken from severityOf, so a problem's severity cannot disagree with its
// kind.
Problem makeProblem(const QString& file, qint64 line, Kind kind, const QString& message) {
    return Problem{file, line, severityOf(kind), kind, message};
}

// An unreadable file or home folder wins, giving 2 even with no problems listed. Otherwise any
// problem, even a lone warning, gives 1.
int Result::exitCode() const {
    if (!summary.unreadable.isEmpty()) {
        return 2;
    }
    return problems.empty() ? 0 : 1;
}

namespace {

// Writes a map as a JSON object in the map's ascending key order, with keyText producing each key
// string. Volumes {3: 10, 12: 4} become {"3":10,"12":4}, and an empty map becomes {}.
template <typename Map, typename KeyText>
void appendCountObject(QByteArray& out, const Map& counts, KeyText keyText) {
    out += '{';
    bool first = true;
    for (const auto& [key, count] : counts) {
        if (!first) {
            out += ',';
        }
        first = false;
        appendJsonString(out, keyText(key));
        out += ':';
        out += QByteArray::number(count);
    }
    out += '}';
}

// Joins "key: count" pairs with ", " in key order: types {"PDF": 5, "RTF": 2} give "PDF: 5, RTF:
// 2". An empty map gives "none".
template <typename Map, typename KeyText>
QString countList(const Map& counts, KeyText keyText) {
    QStringList parts;
    for (const auto& [key, count] : counts) {
        parts.append(keyText(key) + u": " + QString::number(count));
    }
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(u", ");
}

// Only a count of exactly 1 takes the singular, so 0 gives "0 errors".
QString plural(qint64 count, const QString& one, const QString& many) {
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

}  // namespace

// Produces the form "file:line: severity: message [kind]", with the line as a plain decimal.
QString problemText(const Problem& problem) {
    return problem.file + u':' + QString::number(problem.line) + u": " +
           severityName(problem.severity) + u": " + problem.message + u" [" +
           kindName(problem.kind) + u']';
}

// Built by hand so the keys always come in the order file, line, severity, kind, message. Strings
// go through appendJsonString, and the line is a bare number.
QByteArray problemJson(const Problem& problem) {
    QByteArray out = "{\"file\":";
    appendJsonString(out, problem.file);
    out += ",\"line\":" + QByteArray::number(problem.line) + ",\"severity\":";
    appendJsonString(out, severityName(problem.severity));
    out += ",\"kind\":";
    appendJsonString(out, kindName(problem.kind));
    out += ",\"message\":";
    appendJsonString(out, problem.message);
    out += '}';
    return out;
}

// Lines are joined with '\n' and no trailing newline. An empty type or language key shows as
// "(empty)" so it does not vanish, and volumes print as signed decimals.
QString summaryText(const Summary& summary) {
    const auto same = [](const QString& key) { return key.isEmpty() ? u"(empty)"_s : key; };
    const auto number = [](qint16 volume) { return QString::number(volume); };
    QStringList lines;
    lines.append(u"Catalogue " + summary.home + u": " +
                 plural(summary.records, u"record"_s, u"records"_s));
    for (const auto& [file, encoding] : summary.encodings) {
        lines.append(u"  " + file + u" read as " + encoding);
    }
    lines.append(u"  volumes: " + countList(summary.volumes, number));
    lines.append(u"  types: " + countList(summary.types, same));
    lines.append(u"  languages: " + countList(summary.languages, same));
    // The wording when documents were not looked up names the --no-documents option, whatever
    // cleared documentsLookedUp.
    lines.append(summary.documentsLookedUp ? u"  documents: looked up"_s
                                           : u"  documents: not looked up (--no-documents)"_s);
    lines.append(u"  " + plural(summary.errors, u"error"_s, u"errors"_s) + u", " +
                 plural(summary.warnings, u"warning"_s, u"warnings"_s));
    return lines.join(u'\n');
}

// The whole summary is written as one line, nested under "summary". Unlike the text form, empty
// keys stay as "" here.
QByteArray summaryJson(const Summary& summary) {
    const auto same = [](const QString& key) { return key; };
    const auto number = [](qint16 volume) { return QString::number(volume); };
    QByteArray out = "{\"summary\":{\"home\":";
    appendJsonString(out, summary.home);
    out += ",\"records\":" + QByteArray::number(summary.records);
    out += ",\"volumes\":";
    appendCountObject(out, summary.volumes, number);
    out += ",\"types\":";
    appendCountObject(out, summary.types, same);
    out += ",\"languages\":";
    appendCountObject(out, summary.languages, same);
    // Encodings are written inline rather than through appendCountObject because their values are
    // strings, not counts.
    out += ",\"encodings\":{";
    bool first = true;
    for (const auto& [file, encoding] : summary.encodings) {
        if (!first) {
            out += ',';
        }
        first = false;
        appendJsonString(out, file);
        out += ':';
        appendJsonString(out, encoding);
    }
    out += "},\"unreadable\":[";
    for (qsizetype k = 0; k < summary.unreadable.size(); ++k) {
        if (k > 0) {
            out += ',';
        }
        appendJsonString(out, summary.unreadable[k]);
    }
    out += "],\"documents\":";
    // The JSON key is "documents", a boolean, not the field's own name.
    out += summary.documentsLookedUp ? "true" : "false";
    out += ",\"errors\":" + QByteArray::number(summary.errors);
    out += ",\"warnings\":" + QByteArray::number(summary.warnings);
    out += "}}";
    return out;
}

}  // namespace orvane::check
