// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// A safety data sheet has sixteen numbered sections. These rules find their headings among the
// paragraphs of a sheet, without any widget: the viewers hand in their paragraphs and get back
// which of them head a section.
//
// A heading is a short paragraph that either names the section with a word of the catalogue's
// languages and its number ("SECTION 4: First-aid measures", "Abschnitt 4", "RUBRIQUE 4 -
// Premiers secours", "Sección 4", "Sezione 4", "Rubriek 4", "Secção 4", "Seção 4"), or starts
// with the bare number and a title ("4. First-aid measures", "4 FIRST AID MEASURES"). Numbers
// run from 1 to 16; "4.1 ..." is a subsection and no heading.
//
// Sheets mention sections in their text too ("see section 8") and number their lists ("1. Move
// to fresh air"), so the headings taken are the longest run of candidates, in paragraph order,
// whose numbers rise; worded headings win over bare numbers, which are taken only when a sheet
// has no worded headings at all, at least five of them rise in order up to 8 or beyond, and
// most of their titles use the words of section titles ("First-aid measures", "Transport").
struct SectionHeading {
    int number = 0;            // 1 to 16
    QString text;              // the heading's own text, spaces collapsed
    qsizetype paragraph = -1;  // index into the paragraphs handed in
};

// The section number a paragraph heads, 0 when it is no heading; worded tells which form.
int sectionHeadingNumber(const QString& paragraph, bool* worded = nullptr);

// The headings of a sheet, in paragraph order, numbers strictly rising.
QList<SectionHeading> findSectionHeadings(const QStringList& paragraphs);

// findSectionHeadings for a sheet whose paragraphs come a part at a time: each paragraph is
// added once, in order, and the headings are the same.
class SectionHeadingScan {
public:
    void add(const QString& paragraph);
    qsizetype count() const { return count_; }
    QList<SectionHeading> headings() const;

private:
    qsizetype count_ = 0;
    QList<SectionHeading> worded_;
    QList<SectionHeading> bare_;
};

}  // namespace orvane
