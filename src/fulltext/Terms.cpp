// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "fulltext/Terms.h"

#include <algorithm>
#include <unordered_map>

#include "fulltext/QueryParser.h"

namespace orvane::fulltext {

namespace {

bool isHyphen(QChar c) {
    return c == u'-' || c == QChar(0x2010) || c == QChar(0x2011);
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber();
}

std::string utf8(QStringView text) {
    // Most words are ASCII: copied without a detour through QByteArray.
    std::string out(size_t(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            const QByteArray bytes = text.toUtf8();
            return std::string(bytes.constData(), size_t(bytes.size()));
        }
        out[size_t(i)] = char(c);
    }
    return out;
}

// One character (a code point: one or two QChars) folded on its own: decomposed, marks dropped,
// case folded. Folding character by character gives what folding the whole text gives, since
// the marks that a decomposition would put in order are all dropped.
QString foldOne(QStringView character) {
    const QString decomposed = character.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
            category != QChar::Mark_Enclosing) {
            out += c;
        }
    }
    return out.toCaseFolded();
}

}  // namespace

QString foldText(QStringView text) {
    // ASCII is folded in place; any other character once per thread, then looked up: the text
    // of a sheet uses few distinct characters, and normalizing is slow. Written straight into
    // the result's buffer, grown only when a character folds to more QChars than it had.
    thread_local std::unordered_map<char32_t, QString> known;
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    qsizetype length = 0;
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            to[length++] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            ++i;
            continue;
        }
        char32_t code = c;
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            width = 2;
        }
        auto found = known.find(code);
        if (found == known.end()) {
            if (known.size() >= 65536) {
                known.clear();
            }
            found = known.emplace(code, foldOne(text.sliced(i, width))).first;
        }
        // Room for this one and one QChar each for the rest (none folds to more than its
        // length otherwise).
        const QString& folded = found->second;
        const qsizetype needed = length + folded.size() + (n - i - width);
        if (needed > out.size()) {
            out.resize(qMax(out.size() + out.size() / 2, needed));
            to = reinterpret_cast<char16_t*>(out.data());
        }
        std::copy(folded.utf16(), folded.utf16() + folded.size(), to + length);
        length += folded.size();
        i += width;
    }
    out.truncate(length);
    return out;
}

std::vector<Token> tokenize(QStringView text, unsigned firstPosition) {
    const QString folded = foldText(text);
    std::vector<Token> tokens;
    tokens.reserve(size_t(folded.size() / 6));
    unsigned position = firstPosition;
    unsigned chain = 0;
    const qsizetype n = folded.size();
    qsizetype i = 0;
    struct Run {
        qsizetype begin;
        qsizetype end;
        bool digit;
    };
    std::vector<Run> runs;
    while (i < n) {
        if (!isWordChar(folded[i])) {
            ++i;
            continue;
        }
        // A chain: runs joined by single hyphens.
        runs.clear();
        for (;;) {
            Run run{i, i, false};
            while (i < n && isWordChar(folded[i])) {
                run.digit = run.digit || folded[i].isDigit();
                ++i;
            }
            run.end = i;
            runs.push_back(run);
            if (i + 1 < n && isHyphen(folded[i]) && isWordChar(folded[i + 1])) {
                ++i;
                continue;
            }
            break;
        }
        ++chain;
        bool anyDigit = false;
        for (const Run& run : runs) {
            anyDigit = anyDigit || run.digit;
        }
        if (runs.size() > 1 && anyDigit) {
            QString whole;
            for (const Run& run : runs) {
                if (!whole.isEmpty()) {
                    whole += u'-';
                }
                whole += QStringView(folded).sliced(run.begin, run.end - run.begin);
            }
            Token token{utf8(whole), position, TokenKind::Compound, true, chain};
            if (token.term.size() <= MaxTermBytes) {
                tokens.push_back(std::move(token));
            }
        }
        for (const Run& run : runs) {
            Token token{utf8(QStringView(folded).sliced(run.begin, run.end - run.begin)), position,
                        runs.size() > 1 ? TokenKind::Part : TokenKind::Word, run.digit, chain};
            ++position;
            if (token.term.size() <= MaxTermBytes) {
                tokens.push_back(std::move(token));
            }
        }
    }
    return tokens;
}

std::string stemmerForLanguage(const QString& languageCode) {
    static const struct {
        const char* code;
        const char* stemmer;
    } table[] = {
        {"ar", "arabic"},    {"hy", "armenian"},  {"eu", "basque"},     {"ca", "catalan"},
        {"da", "danish"},    {"nl", "dutch"},     {"en", "english"},    {"fi", "finnish"},
        {"fr", "french"},    {"de", "german"},    {"hu", "hungarian"},  {"id", "indonesian"},
        {"ga", "irish"},     {"it", "italian"},   {"lt", "lithuanian"}, {"ne", "nepali"},
        {"no", "norwegian"}, {"nb", "norwegian"}, {"nn", "norwegian"},  {"pt", "portuguese"},
        {"ro", "romanian"},  {"ru", "russian"},   {"es", "spanish"},    {"sv", "swedish"},
        {"ta", "tamil"},     {"tr", "turkish"}};
    const QString code = languageCode.trimmed().left(2).toLower();
    for (const auto& row : table) {
        if (code == QLatin1StringView(row.code)) {
            return row.stemmer;
        }
    }
    return std::string();
}

std::string stemPrefix(const std::string& stemmer) {
    return "Z" + stemmer + ":";
}

std::string languageTerm(const std::string& stemmer) {
    return "L" + stemmer;
}

QStringList highlightTerms(QStringView typed) {
    return parseTextQuery(typed).highlights;
}

bool queryHasWords(QStringView typed) {
    return parseTextQuery(typed).hasWords();
}

}  // namespace orvane::fulltext
