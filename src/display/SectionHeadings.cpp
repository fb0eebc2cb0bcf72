// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#include "display/SectionHeadings.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace orvane {

namespace {

// Headings are short; a longer paragraph that starts like one is running text.
constexpr qsizetype kMaxHeadingLength = 160;
// Bare numbers are headings only in a sheet that numbers most of its sections so, up to the
// protective equipment (8) at least: a numbered list of a few steps is none.
constexpr qsizetype kMaxBareHeadingLength = 80;
constexpr int kMinBareHeadings = 5;
constexpr int kMinBareLastNumber = 8;

bool endsAsSentence(const QString& text) {
    static const QString ends = QStringLiteral(".;,:!?\u3002\uff01\uff1f");
    return ends.contains(text.back());
}

QString collapsed(const QString& paragraph) {
    return paragraph.simplified();
}

const QRegularExpression& wordedPattern() {
    // The word, the number, then the end, a separator or a space and a title; never "4.1".
    static const QRegularExpression pattern(
        QStringLiteral("^(?:section|sektion|abschnitt|rubrique|secci[oó]n|sezione|rubriek|"
                       "sec[cç][aã]o|se[cç][aã]o)\\s*(?:n[o°º]\\.?\\s*)?0?([1-9]|1[0-6])"
                       "(?![0-9]|[.,][0-9])(?:$|\\s*[:.\\-\\x{2013}\\x{2014})]|\\s+\\S)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& barePattern() {
    // The number, a dot or a space (a dot may be followed by a space), then a title that starts
    // with a letter. "4.1 Description" and "4,5 kg" are no headings.
    static const QRegularExpression pattern(
        QStringLiteral("^0?([1-9]|1[0-6])(?:\\.\\s*|\\s+|\\s*[:)\\-\\x{2013}]\\s*)(\\p{L})"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Words that the titles of the sixteen sections use in the catalogue's languages, as the start
// of a word or the word itself, in small letters.
bool hasSectionTitleWord(const QString& title) {
    static const QStringList stems = {
        // identification, hazards, composition
        u"identif"_s, u"bezeichnung"_s, u"hazard"_s, u"danger"_s, u"gefahr"_s, u"peligro"_s,
        u"pericol"_s, u"gevaar"_s, u"perigo"_s, u"composi"_s, u"zusammensetz"_s, u"samenstel"_s,
        u"ingredient"_s,
        // first aid, fire, release, handling and storage
        u"first"_s, u"hilfe"_s, u"secours"_s, u"auxilio"_s, u"soccors"_s, u"hulp"_s, u"socorro"_s,
        u"fire"_s, u"brand"_s, u"incendi"_s, u"feu"_s, u"release"_s, u"accident"_s, u"freisetz"_s,
        u"dispers"_s, u"vertido"_s, u"fuga"_s, u"handling"_s, u"storage"_s, u"handhab"_s,
        u"lagerung"_s, u"stockage"_s, u"manipula"_s, u"almacen"_s, u"stoccaggio"_s, u"opslag"_s,
        u"armazen"_s,
        // exposure, properties, stability, toxicology, ecology
        u"exposure"_s, u"exposi"_s, u"esposizion"_s, u"blootstelling"_s, u"protect"_s,
        u"physical"_s, u"physik"_s, u"physiques"_s, u"fisic"_s, u"físic"_s, u"fysisch"_s,
        u"stabil"_s, u"toxic"_s, u"toxik"_s, u"toxiq"_s, u"tóxic"_s, u"ecolog"_s, u"ökolog"_s,
        u"écolog"_s, u"ecológ"_s,
        // disposal, transport, regulations, other
        u"dispos"_s, u"entsorg"_s, u"élimin"_s, u"elimin"_s, u"verwijder"_s, u"transport"_s,
        u"regulat"_s, u"rechtsvorschrift"_s, u"réglement"_s, u"reglament"_s, u"regelgev"_s,
        u"regulament"_s, u"other"_s, u"sonstig"_s, u"autres"_s, u"otra"_s, u"altre"_s, u"overige"_s,
        u"outras"_s};
    const QString lower = title.toLower();
    return std::any_of(stems.cbegin(), stems.cend(),
                       [&lower](const QString& stem) { return lower.contains(stem); });
}

// The longest run of candidates whose numbers strictly rise; among equally long runs the one
// made of the earliest candidates. Numbers run from 1 to 16, so for each number the best run
// ending in it so far is all there is to keep: one pass, sixteen looks per candidate.
QList<SectionHeading> longestRisingRun(const QList<SectionHeading>& candidates) {
    constexpr int kNumbers = 17;
    std::array<qsizetype, kNumbers> bestLength{};  // 0: no run ends in that number yet
    std::array<qsizetype, kNumbers> bestEnd{};
    QList<qsizetype> previous(candidates.size(), -1);
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const int number = candidates[i].number;
        qsizetype length = 1;
        for (int lower = 1; lower < number; ++lower) {
            if (bestLength[lower] == 0) {
                continue;
            }
            const bool longer = bestLength[lower] + 1 > length;
            const bool earlier =
                bestLength[lower] + 1 == length && previous[i] >= 0 && bestEnd[lower] < previous[i];
            if (longer || earlier) {
                length = bestLength[lower] + 1;
                previous[i] = bestEnd[lower];
            }
        }
        if (length > bestLength[number]) {
            bestLength[number] = length;
            bestEnd[number] = i;
        }
    }
    qsizetype last = -1;
    qsizetype longest = 0;
    for (int number = 1; number < kNumbers; ++number) {
        if (bestLength[number] > longest ||
            (bestLength[number] == longest && longest > 0 && bestEnd[number] < last)) {
            longest = bestLength[number];
            last = bestEnd[number];
        }
    }
    QList<SectionHeading> run;
    for (qsizetype k = last; k >= 0; k = previous[k]) {
        run.prepend(candidates[k]);
    }
    return run;
}

}  // namespace

int sectionHeadingNumber(const QString& paragraph, bool* worded) {
    // Most paragraphs start with neither a digit nor the first letter of a section word; they
    // are passed over before any copy is made.
    const auto first =
        std::find_if_not(paragraph.cbegin(), paragraph.cend(), [](QChar c) { return c.isSpace(); });
    if (first == paragraph.cend() ||
        !(first->isDigit() || QStringView(u"SsAaRr").contains(*first))) {
        return 0;
    }
    const QString text = collapsed(paragraph);
    if (text.isEmpty() || text.size() > kMaxHeadingLength) {
        return 0;
    }
    QRegularExpressionMatch match = wordedPattern().match(text);
    if (match.hasMatch()) {
        if (worded) {
            *worded = true;
        }
        return match.captured(1).toInt();
    }
    match = barePattern().match(text);
    // A bare title reads as a heading, not as a sentence of a numbered list.
    if (match.hasMatch() && text.size() <= kMaxBareHeadingLength && !endsAsSentence(text)) {
        if (worded) {
            *worded = false;
        }
        return match.captured(1).toInt();
    }
    return 0;
}

QList<SectionHeading> findSectionHeadings(const QStringList& paragraphs) {
    SectionHeadingScan scan;
    for (const QString& paragraph : paragraphs) {
        scan.add(paragraph);
    }
    return scan.headings();
}

void SectionHeadingScan::add(const QString& paragraph) {
    bool worded = false;
    const int number = sectionHeadingNumber(paragraph, &worded);
    if (number != 0) {
        (worded ? worded_ : bare_).append(SectionHeading{number, collapsed(paragraph), count_});
    }
    ++count_;
}

QList<SectionHeading> SectionHeadingScan::headings() const {
    if (!worded_.isEmpty()) {
        return longestRisingRun(worded_);
    }
    QList<SectionHeading> bare = longestRisingRun(bare_);
    if (bare.size() < kMinBareHeadings || bare.last().number < kMinBareLastNumber) {
        return {};
    }
    // A numbered list of other things is no list of sections: most titles must read as theirs.
    const auto titled = std::count_if(bare.cbegin(), bare.cend(), [](const SectionHeading& h) {
        return hasSectionTitleWord(h.text);
    });
    if (titled * 2 < bare.size()) {
        return {};
    }
    return bare;
}

}  // namespace orvane
