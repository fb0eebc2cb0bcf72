// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

// The one HTML escape: what it turns into references, what it replaces, what it leaves.

#include <QTest>

#include "platform/HtmlEscape.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

// A table-driven check of htmlEscaped. The five markup characters become entity references,
// including &, so existing references stay text. Tab, newline and carriage return pass through
// unchanged. Other control characters and unpaired surrogates become U+FFFD, while surrogate pairs
// and other text are kept.
class HtmlEscapeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("markup")
            << u"<script>alert(\"x\") & 'y'</script>"_s
            << u"&lt;script&gt;alert(&quot;x&quot;) &amp; &#39;y&#39;&lt;/script&gt;"_s;
        QTest::newRow("references stay text") << u"&amp; &#60;"_s << u"&amp;amp; &amp;#60;"_s;
        QTest::newRow("white space") << u"a\tb\nc\r\n"_s << u"a\tb\nc\r\n"_s;
        // DEL and the C1 control U+0085 are replaced just like NUL and BEL.
        QTest::newRow("controls") << u"a\u0000b\u0007c\u007fd\u0085"_s
                                  << u"a\ufffdb\ufffdc\ufffdd\ufffd"_s;
        QTest::newRow("lone surrogates")
            << (u"x"_s + QChar(0xD800) + u"y"_s + QChar(0xDC00)) << u"x\ufffdy\ufffd"_s;
        QTest::newRow("a pair stays")
            << u"\U0001F525 \u00e9\u2122"_s << u"\U0001F525 \u00e9\u2122"_s;
    }
    void escapes() {
        QFETCH(QString, text);
        QFETCH(QString, html);
        // The whole output is compared, so any extra or missing character fails the row.
        QCOMPARE(htmlEscaped(text), html);
    }
};

ORVANE_TEST_MAIN(HtmlEscapeTest)
#include "test_htmlescape.moc"
