// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// Format and subformat out of a document path, held to the cut read straight from its rules:
// the text between the third and second dash from the end (or from the start), and between the
// second and the last; fewer than two dashes carry neither. Each segment then has its thirteen
// tokens replaced, one token after the other. No input may bring up a report.

#include "FuzzSupport.h"

#include "search/PathSegments.h"

using namespace orvane;

namespace {

const std::pair<const char16_t*, char16_t> kTokens[] = {
    {u"_backslash_", u'\\'}, {u"_slash_", u'/'},   {u"_TM_", u'\u2122'}, {u"_RC_", u'\u00AE'},
    {u"_more_", u'>'},       {u"_less_", u'<'},    {u"_voskl_", u'!'},   {u"_pound_", u'#'},
    {u"_dollar_", u'$'},     {u"_percent_", u'%'}, {u"_and_", u'&'},     {u"_star_", u'*'},
    {u"_quote_", u'"'},
};

QString restore(QString text) {
    for (const auto& [token, character] : kTokens) {
        text.replace(QString::fromUtf16(token), QString(QChar(character)));
    }
    return text;
}

PathSegments cut(const QString& path) {
    const QStringList parts = path.split(u'-');
    if (parts.size() < 3) {
        return {};
    }
    const qsizetype n = parts.size();
    // With exactly two dashes the format is everything before the first one.
    return {restore(parts[n - 3]), restore(parts[n - 2])};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = QString::fromUtf8(fuzz::bytesOf(data, size));
    fuzz::clearMessages();

    const QString restored = RestoreSpecialCharacters(path);
    if (restored != restore(path)) {
        fuzz::broken("RestoreSpecialCharacters", path + u"\ngave " + restored);
    }
    const PathSegments segments = DecodeDocumentPath(path);
    const PathSegments expected = cut(path);
    if (segments.format != expected.format || segments.subformat != expected.subformat) {
        fuzz::broken("DecodeDocumentPath", path + u"\ngave " + segments.format + u" / " +
                                               segments.subformat + u"\nexpected " +
                                               expected.format + u" / " + expected.subformat);
    }
    if (!fuzz::messages().isEmpty()) {
        fuzz::broken("a path brought up a report", fuzz::messages().join(u" / "));
    }
    return 0;
}
