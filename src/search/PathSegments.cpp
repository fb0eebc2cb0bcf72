/*
 * Turns the format and subformat segments of a document path back into text by replacing
 * underscore tokens with the characters they stand for. DecodeDocumentPath cuts the path with
 * cutDocumentPath, gives empty segments when the cut is not decodable, and passes each segment to
 * RestoreSpecialCharacters, which replaces the tokens under a Guard.
 */
#include "search/PathSegments.h"

#include "platform/Reports.h"

namespace orvane {

namespace {

struct Token {
    QStringView token;
    QChar character;
};

// The order is part of the meaning: where the closing underscore of one token can open the
// next, the earlier step takes the shared underscore.
constexpr Token kTokens[] = {
    {u"_backslash_", QChar(0x005C)}, {u"_slash_", QChar(0x002F)}, {u"_TM_", QChar(0x2122)},
    {u"_RC_", QChar(0x00AE)},        {u"_more_", QChar(0x003E)},  {u"_less_", QChar(0x003C)},
    {u"_voskl_", QChar(0x0021)},     {u"_pound_", QChar(0x0023)}, {u"_dollar_", QChar(0x0024)},
    {u"_percent_", QChar(0x0025)},   {u"_and_", QChar(0x0026)},   {u"_star_", QChar(0x002A)},
    {u"_quote_", QChar(0x0022)},
};

}  // namespace

PathSegments DecodeDocumentPath(const QString& path) {
    const PathCut<QStringView> cut = cutDocumentPath(QStringView(path));
    if (!cut.decodable) {
        return {};
    }
    PathSegments segments;
    segments.format = RestoreSpecialCharacters(cut.format.toString());
    segments.subformat = RestoreSpecialCharacters(cut.subformat.toString());
    return segments;
}

QString RestoreSpecialCharacters(const QString& text) {
    // Texts that mayHoldToken rules out come back unchanged, with no guard.
    if (!mayHoldToken(QStringView(text))) {
        return text;
    }
    Guard guard(ReportForm::ReportError, QStringLiteral("RestoreSpecialCharacters"));
    QString result = text;
    const bool done = guard.attempt([&] {
        int step = 0;
        for (const Token& token : kTokens) {
            ++step;
            // Steps 130 to 250, one per token, place a failure at the token in hand; 255 marks the
            // end.
            guard.at(120 + 10 * step);
            if (result.contains(token.token)) {
                result.replace(token.token.data(), token.token.size(), &token.character, 1);
            }
        }
        guard.at(255);
    });
    // A failure gives an empty string, not the partly restored text.
    return done ? result : QString();
}

}  // namespace orvane
