// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include "check/CatalogueCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "catalogue/DocumentLocation.h"
#include "check/CheckParts.h"
#include "formats/ExtractionWorker.h"
#include "formats/RtfReader.h"
#include "formats/TextExtraction.h"
#include "platform/Failure.h"
#include "search/PathSegments.h"

namespace orvane::check {

using namespace Qt::StringLiterals;

namespace {

// How often a code occurs in the index, and its first line.
struct CodeUse {
    // firstLine is the 1-based index line of the code's first use, set when count goes from 0 to
    // 1.
    qint64 firstLine = 0;
    qint64 count = 0;
};

// What the look-up of one document file found.
struct Lookup {
    QString file;  // the file found, empty when none
    // True when the file exists under the exact name asked for, false when it was found only
    // ignoring letter case.
    bool exact = false;
};

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// Field texts are counted by views into the index's text, which outlives the counts; the
// standard hashes are several times faster than Qt's on the million short keys of a large index.
std::string_view rawKey(QByteArrayView bytes) {
    // The view borrows the index's bytes and stays valid only while that text lives.
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

QString fromRaw(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

struct TextHash {
    // Hashes the string's UTF-16 code units directly, so QString can key a std::unordered_map.
    size_t operator()(const QString& text) const {
        return std::hash<std::u16string_view>()(std::u16string_view(
            reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
    }
};

template <typename Value>
using RawCounts = std::unordered_map<std::string_view, Value>;
using CodeUses = std::unordered_map<QString, CodeUse, TextHash>;

bool isAbsolute(const QString& path) {
    // Used only to word the message: "/x", "\x" and "C:x" count as absolute.
    return path.startsWith(u'/') || path.startsWith(u'\\') ||
           (path.size() >= 2 && path[1] == u':' && path[0].isLetter());
}

// A file whose first bytes are recognisably HTML (or XHTML).
bool looksLikeHtml(const QString& path, QString& seenAs) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        seenAs = u"unreadable"_s;
        return false;
    }
    // Only the first 4096 bytes are examined, for the MIME guess and the tag search alike.
    const QByteArray head = file.read(4096);
    const QMimeType type = QMimeDatabase().mimeTypeForData(head);
    if (type.inherits(u"text/html"_s) || type.inherits(u"application/xhtml+xml"_s)) {
        return true;
    }
    const QByteArray lower = head.toLower();
    // The head is lowercased, so the tags match in any letter case and anywhere in the head, not
    // only at its start.
    for (const char* tag : {"<html", "<!doctype html", "<head", "<body"}) {
        if (lower.contains(tag)) {
            return true;
        }
    }
    // A head of only whitespace reads as "empty"; anything else is described by its guessed MIME
    // name, such as "text/plain".
    seenAs = head.trimmed().isEmpty() ? u"empty"_s : type.name();
    return false;
}

class RecordChecker {
public:
    // The home path always gets one trailing slash so relative() can strip it exactly.
    RecordChecker(const QString& home, const IndexScan& scan, const Options& options,
                  std::vector<Problem>& problems, Summary& summary)
        : homeSlash_(home.endsWith(u'/') ? home : home + u'/'),
          scan_(scan),
          index_(scan.index),
          options_(options),
          problems_(problems),
          summary_(summary) {}

    void run() {
        RawCounts<qint64> types;
        RawCounts<qint64> languageCounts;
        // Records to compare for duplicates, by a hash of their fields.
        std::vector<std::pair<quint64, qsizetype>> hashes;
        // At most one entry per record, since only records that loaded and have at least one
        // separator are added.
        hashes.reserve(size_t(index_.count()));
        for (qsizetype i = 0; i < index_.count(); ++i) {
            const qint64 line = i + 1;
            const quint8 flags = scan_.lines[size_t(i)];
            // Each check below needs its field present: the path from 3 separators, the language
            // code's first use from 4, the type from 5, and the document look-up from 6.
            const int separators = flags & SeparatorCountMask;
            // Volumes, types and languages are counted for every record, loaded or not and however
            // many fields it had.
            ++summary_.volumes[index_.volumeAt(i)];
            ++types[rawKey(index_.utf8At(i, RecordField::DocumentType))];
            const std::string_view language = rawKey(index_.utf8At(i, RecordField::LanguageCode));
            ++languageCounts[language];
            // A line the load stops at is checked for the fields it kept, but neither looked
            // up nor compared with others: its volume and SKU are not what the line says.
            const bool failed = (flags & LoadFailed) != 0;
            if (separators >= 4) {
                CodeUse& use = languages_[language];
                // Post-increment: the first use finds count 0, so its line is the one kept.
                if (use.count++ == 0) {
                    use.firstLine = line;
                }
            }
            if (!failed && separators >= 1) {
                hashes.emplace_back(recordHash(i), i);
            }
            bool safePath = false;
            QString path;
            if (separators >= 3) {
                path = QString::fromUtf8(index_.utf8At(i, RecordField::DocumentPath));
                // safePath stays false without a path field, so no look-up runs for such a line.
                safePath = checkPath(line, path);
            }
            if (separators >= 5) {
                checkType(line, QString::fromUtf8(index_.utf8At(i, RecordField::DocumentType)));
            }
            // The look-up also needs a path that stays inside its volume folder and the option to
            // look documents up.
            if (!failed && separators >= 6 && safePath && options_.lookUpDocuments) {
                checkDocument(line, path, index_.volumeAt(i),
                              QString::fromUtf8(index_.utf8At(i, RecordField::DocumentType)));
            }
        }
        // Runs after the loop, since any record may equal a later one.
        checkDuplicates(hashes);
        for (const auto& [type, count] : types) {
            // Raw keys become QString only here, once per distinct value.
            summary_.types[fromRaw(type)] = count;
        }
        for (const auto& [language, count] : languageCounts) {
            summary_.languages[fromRaw(language)] = count;
        }
    }

    // Codes of the index that no row names, and rows whose choice finds no document, by the
    // viewer's search rules: both sides uppercased; a language criterion matches a language
    // code that contains it; a format (or subformat) criterion matches an equal segment, or a
    // path that holds it between two dashes.
    void checkCodes(const ParameterScan& params, std::vector<Problem>& parameterProblems) {
        const QString parameterFile = QString::fromUtf16(ParameterFileName);
        std::array<std::vector<bool>, TableKindCount> used;
        std::array<std::vector<QString>, TableKindCount> upperCodes;
        for (int k = 0; k < TableKindCount; ++k) {
            // One used flag per row of each table, cleared before any index code is matched.
            used[size_t(k)].assign(params.tables[size_t(k)].size(), false);
            for (const ParameterRow& row : params.tables[size_t(k)]) {
                // Row codes are uppercased once here instead of on every comparison.
                upperCodes[size_t(k)].push_back(row.code.toUpper());
            }
        }

        const auto noteCodes = [&](TableKind kind, const QString& what, const QString& code,
                                   const CodeUse& use, bool byContainment) {
            const QString upper = code.toUpper();
            const auto& codes = upperCodes[size_t(kind)];
            bool named = false;
            // No break: every matching row is marked used, while named needs an exact match even
            // for languages. Index language "ENUS" with rows "EN" and "ENUS" marks both used; with
            // only "EN" that row is used yet "ENUS" is still reported unknown.
            for (size_t r = 0; r < codes.size(); ++r) {
                if (codes[r] == upper) {
                    named = true;
                }
                // An empty row code would be contained in every language, so it never counts as
                // used; such rows get their own report below.
                if (!codes[r].isEmpty() &&
                    (byContainment ? upper.contains(codes[r]) : upper == codes[r])) {
                    used[size_t(kind)][r] = true;
                }
            }
            if (!named) {
                // Reported once per distinct code, on its first line, with the number of lines
                // using it.
                add(use.firstLine, Kind::UnknownCode,
                    what + u' ' + quoted(code) + u" is named by no row of the " + sectionTag(kind) +
                        u" section" +
                        (use.count == 1
                             ? u" (on this line only)"_s
                             : u" (" + QString::number(use.count) + u" lines, this the first)"));
            }
        };
        for (const auto& [language, use] : languages_) {
            noteCodes(TableKind::Language, u"language code"_s, fromRaw(language), use, true);
        }
        for (const auto& [format, use] : formats_) {
            noteCodes(TableKind::Format, u"format"_s, format, use, false);
        }
        for (const auto& [subformat, use] : subformats_) {
            noteCodes(TableKind::Subformat, u"subformat"_s, subformat, use, false);
        }

        for (int k = 0; k < TableKindCount; ++k) {
            const TableKind kind = TableKind(k);
            const auto& rows = params.tables[size_t(k)];
            for (size_t r = 0; r < rows.size(); ++r) {
                const ParameterRow& row = rows[r];
                const QString entry = u"the " + sectionTag(kind) + u" row " + quoted(row.code) +
                                      u" (" + quoted(row.description) + u')';
                // An empty code restricts nothing whatever else holds, so it is reported and no
                // usage check follows.
                if (row.code.isEmpty()) {
                    parameterProblems.push_back(
                        makeProblem(parameterFile, row.line, Kind::UnusedCode,
                                    entry + u" has an empty code: choosing it restricts nothing"));
                    continue;
                }
                // A format or subformat row unused as an exact segment still counts when some
                // stored path holds it between two dashes; language rows rely on containment
                // alone.
                if (used[size_t(k)][r] ||
                    (kind != TableKind::Language && pathHolds(upperCodes[size_t(k)][r]))) {
                    continue;
                }
                const QString why =
                    kind == TableKind::Language
                        ? u"no document's language code contains it"_s
                        : u"no document's path has it as its " +
                              (kind == TableKind::Format ? u"format"_s : u"subformat"_s) +
                              u" segment or between two dashes";
                parameterProblems.push_back(makeProblem(parameterFile, row.line, Kind::UnusedCode,
                                                        entry + u" finds no document: " + why));
            }
        }
    }

private:
    // Two records are equal when their six texts and their volumes are.
    bool sameRecord(qsizetype a, qsizetype b) const {
        // Texts are compared byte for byte, so letter case and blanks count.
        if (index_.volumeAt(a) != index_.volumeAt(b)) {
            return false;
        }
        for (int k = 0; k < RecordTextFieldCount; ++k) {
            if (index_.utf8At(a, RecordField(k)) != index_.utf8At(b, RecordField(k))) {
                return false;
            }
        }
        return true;
    }

    quint64 recordHash(qsizetype i) const {
        // Each field's hash is folded into the running value by multiplying and adding, so the
        // same text in another field gives another hash; the volume goes in last, through quint16,
        // so the added value is never negative.
        quint64 h = 0;
        for (int k = 0; k < RecordTextFieldCount; ++k) {
            const QByteArrayView text = index_.utf8At(i, RecordField(k));
            h = h * 0x100000001B3ull +
                std::hash<std::string_view>()(std::string_view(text.data(), size_t(text.size())));
        }
        return h * 0x100000001B3ull + quint64(quint16(index_.volumeAt(i)));
    }

    // Each record equal to an earlier one is reported with the first of its equals. Sorting by
    // hash puts equal records together, in line order within a hash.
    void checkDuplicates(std::vector<std::pair<quint64, qsizetype>>& hashes) {
        // Pairs sort by hash, then by record index, so each hash group is contiguous and in line
        // order.
        std::sort(hashes.begin(), hashes.end());
        for (size_t g = 0; g < hashes.size();) {
            size_t end = g + 1;
            while (end < hashes.size() && hashes[end].first == hashes[g].first) {
                ++end;
            }
            for (size_t k = g + 1; k < end; ++k) {
                for (size_t e = g; e < k; ++e) {
                    if (sameRecord(hashes[e].second, hashes[k].second)) {
                        add(hashes[k].second + 1, Kind::Duplicate,
                            u"same record as line " + QString::number(hashes[e].second + 1) +
                                u" (all seven fields are equal)");
                        break;
                    }
                }
            }
            g = end;
        }
    }

    void add(qint64 line, Kind kind, const QString& message) {
        // Every problem found here belongs to the index file; the parameter file's go to a
        // separate list.
        problems_.push_back(makeProblem(QString::fromUtf16(IndexFileName), line, kind, message));
    }

    // The path's dashes, its format and subformat, and whether it stays inside its volume
    // folder (which a look-up needs).
    bool checkPath(qint64 line, const QString& path) {
        const PathCut<QStringView> cut = cutDocumentPath(QStringView(path));
        const qsizetype dashes = path.count(u'-');
        // A path problem here does not stop the safety check below, so one line can get both
        // kinds.
        if (path.isEmpty()) {
            add(line, Kind::PathUndecodable, u"empty path: no format or subformat"_s);
        } else if (!cut.decodable) {
            add(line, Kind::PathUndecodable,
                u"path " + quoted(path) + u" has " + QString::number(dashes) +
                    (dashes == 1 ? u" dash"_s : u" dashes"_s) +
                    u": the format and subformat are the two segments before its last dash, so "
                    u"no format or subformat choice finds it");
        } else {
            const PathSegments segments = DecodeDocumentPath(path);
            // Only decodable paths contribute formats and subformats to checkCodes.
            note(formats_, segments.format, line);
            note(subformats_, segments.subformat, line);
        }
        if (!isSafeRelativePath(path)) {
            add(line, Kind::PathOutside,
                u"path " + quoted(path) +
                    (isAbsolute(path) ? u" is absolute"_s : u" climbs out of its volume folder"_s) +
                    u": the viewer refuses it and reports the file missing");
            // Returning false keeps checkDocument from joining this path to the home folder.
            return false;
        }
        return true;
    }

    static void note(CodeUses& uses, const QString& code, qint64 line) {
        CodeUse& use = uses[code];
        if (use.count++ == 0) {
            use.firstLine = line;
        }
    }

    void checkType(qint64 line, const QString& type) {
        // Exact, case-sensitive names; anything else, "pdf" included, is reported.
        if (type == u"PDF" || type == u"RTF" || type == u"HTML") {
            return;
        }
        QString message = u"type " + quoted(type) +
                          u" is not \"PDF\", \"RTF\" or \"HTML\": the viewer hands the file to "
                          u"the desktop's application for it";
        const QString upper = type.toUpper();
        // Only RTF and HTML written in another case get the extra note; "pdf" gets the plain
        // message.
        if (upper == u"RTF" || upper == u"HTML") {
            message += u" instead of showing it (letter case counts)";
        }
        add(line, Kind::OsType, message);
    }

    // The document looked for as the viewer looks for a volume's documents: under the volume's
    // folder of the home folder.
    void checkDocument(qint64 line, const QString& path, qint16 volume, const QString& type) {
        const QString volumeText = QString::number(volume);
        // The program folder is passed as empty text.
        const QString location = lowVolumeLocation(homeSlash_, QString(), volumeText);
        const QString full = joinFullPath(location, path);
        // Results are cached by full path, so records that share a document look it up only once.
        auto cached = lookups_.constFind(full);
        if (cached == lookups_.cend()) {
            Lookup found;
            // The exact name wins; otherwise resolveFileWithoutCase's result is kept and reported
            // below as a case mismatch, with empty text meaning the document is missing.
            if (FileExists(full)) {
                found = Lookup{full, true};
            } else {
                found = Lookup{resolveFileWithoutCase(full), false};
            }
            cached = lookups_.insert(full, found);
        }
        const Lookup& found = *cached;
        const QString wanted = relative(full);
        if (found.file.isEmpty()) {
            QString message = u"document " + quoted(wanted) + u" not found";
            // The hint tells a missing volume folder apart from a missing file inside one.
            if (!QFileInfo(location).isDir()) {
                message += u" (there is no volume folder " + quoted(volumeText) + u')';
            }
            add(line, Kind::MissingDocument, message);
            return;
        }
        // A case mismatch is reported, but the found file is still checked below.
        if (!found.exact) {
            add(line, Kind::CaseMismatch,
                u"document " + quoted(wanted) + u" is found only as " +
                    quoted(relative(found.file)) + u", ignoring letter case");
        }
        bool reported = false;
        if (type == u"RTF") {
            reported = checkRtf(line, found.file);
        } else if (type == u"HTML") {
            reported = checkHtml(line, found.file);
        }
        // When the RTF or HTML check has already reported the file, the text check is skipped, so
        // one document gets one content problem.
        if (!reported) {
            checkText(line, found.file, type);
        }
    }

    // Read as the full-text index reads it, in a text reader process: a document whose text
    // holds no word, or that breaks the reader (crashes it, say), is never found by "Text in
    // Document".
    void checkText(qint64 line, const QString& file, const QString& type) {
        auto verdict = noText_.constFind(file);
        // Each file is read at most once; the verdict, a reason or empty text, is cached.
        if (verdict == noText_.cend()) {
            const QFileInfo info(file);
            reader_.submit(file, formats::formatOf(type, file), info.size());
            // Each submit is followed at once by its take, so documents are read one at a time.
            const formats::Extraction extraction = reader_.take();
            // A Failed outcome counts only when processFailed() also holds; other failed
            // extractions are not reported.
            const bool unread =
                extraction.outcome == formats::Outcome::NoText ||
                (extraction.outcome == formats::Outcome::Failed && reader_.processFailed());
            verdict = noText_.insert(file, unread ? extraction.reason : QString());
        }
        if (!verdict->isEmpty()) {
            add(line, Kind::NoText,
                u"document " + quoted(relative(file)) +
                    u" holds no text that a search of the text could find (" + *verdict + u')');
        }
    }

    bool checkRtf(qint64 line, const QString& file) {
        auto verdict = emptyRtf_.constFind(file);
        if (verdict == emptyRtf_.cend()) {
            const auto document = rtf::readRtfFile(file);
            // A file whose plain text is blank counts as empty; the result is cached per file.
            verdict = emptyRtf_.insert(file, isBlank(rtf::plainText(*document)));
        }
        if (*verdict) {
            add(line, Kind::EmptyRtf,
                u"document " + quoted(relative(file)) +
                    u" loads as empty text in the RTF viewer, which then reports it missing");
        }
        // The return value tells checkDocument whether a content problem was already reported.
        return *verdict;
    }

    bool checkHtml(qint64 line, const QString& file) {
        auto verdict = notHtml_.constFind(file);
        if (verdict == notHtml_.cend()) {
            QString seenAs;
            // Empty text caches a file that looks like HTML; otherwise the text says what it
            // looked like instead.
            verdict = notHtml_.insert(file, looksLikeHtml(file, seenAs) ? QString() : seenAs);
        }
        if (!verdict->isEmpty()) {
            add(line, Kind::NotHtml,
                u"document " + quoted(relative(file)) + u" is typed \"HTML\" but holds no HTML (" +
                    *verdict + u')');
        }
        return !verdict->isEmpty();
    }

    // A path below the home folder as the catalogue names it.
    QString relative(const QString& full) const {
        // A file outside the home folder is shown with its full path.
        return full.startsWith(homeSlash_) ? full.mid(homeSlash_.size()) : full;
    }

    const QString homeSlash_;
    const IndexScan& scan_;
    const DocumentIndex& index_;
    const Options& options_;
    std::vector<Problem>& problems_;
    Summary& summary_;
    // Keyed by views into the index text, which the checker only references.
    RawCounts<CodeUse> languages_;
    CodeUses formats_;
    CodeUses subformats_;
    // Keyed by the full path joined from the home folder, volume and document path.
    QHash<QString, Lookup> lookups_;
    QHash<QString, bool> emptyRtf_;
    QHash<QString, QString> notHtml_;
    QHash<QString, QString> noText_;  // why a document holds no text, "" when it does
    // One text reader serves every document of the run.
    formats::ExtractionWorker reader_;

    // True when some document's path, as stored, holds the uppercased code between two dashes.
    bool pathHolds(const QString& upperCode) const {
        return !RecordsWithPathCode(index_, upperCode.toUtf8(), true).empty();
    }
};

QString unreadableMessage(const QString& path, const Failure& failure) {
    return u"cannot read " + path + u": " + failure.description + u" (failure " +
           QString::number(failure.number) + u')';
}

int fileRank(const QString& file) {
    // The parameter file ranks 0 and the index 1, so its problems sort first.
    return file == QString::fromUtf16(ParameterFileName) ? 0 : 1;
}

}  // namespace

Result checkCatalogue(const QString& homeArgument, const Options& options) {
    Result result;
    Summary& summary = result.summary;
    // A relative argument is resolved against the current folder and the result cleaned, so
    // summaries and messages show one absolute path.
    const QString home = QDir::cleanPath(QDir(homeArgument).absolutePath());
    summary.home = home;
    summary.documentsLookedUp = options.lookUpDocuments;
    // A missing or non-folder home gives no problems, only this entry in unreadable.
    if (!QFileInfo(home).isDir()) {
        summary.unreadable.append(home + u" is not a folder");
        return result;
    }
    const QString homeSlash = home.endsWith(u'/') ? home : home + u'/';

    std::vector<Problem> parameterProblems;
    ParameterScan params;
    bool haveParams = false;
    const QString parameterPath = homeSlash + QString::fromUtf16(ParameterFileName);
    // A parameter file that cannot be read does not stop the index check; it only leaves
    // haveParams false, so the code check is skipped.
    try {
        scanParameterFile(parameterPath, params, parameterProblems);
        summary.encodings[QString::fromUtf16(ParameterFileName)] = encodingName(params.encoding);
        haveParams = true;
    } catch (const Failure& failure) {
        summary.unreadable.append(unreadableMessage(parameterPath, failure));
    }

    std::vector<Problem> indexProblems;
    IndexScan index;
    const QString indexPath = homeSlash + QString::fromUtf16(IndexFileName);
    // A Failure anywhere in this block is caught; problems already added to indexProblems stay and
    // are reported.
    try {
        scanIndexFile(indexPath, index, indexProblems);
        summary.encodings[QString::fromUtf16(IndexFileName)] = encodingName(index.encoding);
        summary.records = index.index.count();
        RecordChecker records(home, index, options, indexProblems, summary);
        // run must come before checkCodes, since it gathers the language, format and subformat
        // uses that checkCodes compares.
        records.run();
        if (haveParams) {
            records.checkCodes(params, parameterProblems);
        }
    } catch (const Failure& failure) {
        summary.unreadable.append(unreadableMessage(indexPath, failure));
    }

    result.problems = std::move(parameterProblems);
    result.problems.insert(result.problems.end(), std::make_move_iterator(indexProblems.begin()),
                           std::make_move_iterator(indexProblems.end()));
    // The stable sort puts the parameter file before the index and orders by line, keeping
    // insertion order for problems on the same line.
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) {
                         const int ra = fileRank(a.file);
                         const int rb = fileRank(b.file);
                         return ra != rb ? ra < rb : a.line < b.line;
                     });
    for (const Problem& problem : result.problems) {
        // Every severity other than Error counts as a warning.
        ++(problem.severity == Severity::Error ? summary.errors : summary.warnings);
    }
    return result;
}

}  // namespace orvane::check
