// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#include <QtTest>

#include "platform/DisplayTextService.h"
#include "platform/Reports.h"
#include "support/ScriptedDesktop.h"
#include "support/TestMain.h"

using namespace orvane;
using namespace Qt::StringLiterals;

namespace {
// A service that maps the separator to another text, to show where it is used.
class MappingService : public DisplayTextService {
public:
    // What a lone blank separator is mapped to; every other text passes through as given.
    QString result;
    // Counts every MapText call, whether the text was the separator or not.
    int calls = 0;
    QString MapText(QString& text) override {
        ++calls;
        // Only a text equal to a single blank is replaced, so the label's own doubled blanks stay
        // in the message.
        return text == u" "_s ? result : text;
    }
};
}  // namespace

class TestReports : public QObject {
    Q_OBJECT
private slots:
    // ReportError builds number, separator, label, separator, description, where the separator is
    // whatever the service maps " " to. For "index load" that is "13" + " " + "in  LoadRecs " + "
    // " + "Type mismatch 260". An empty separator makes it "13in  LoadRecs Type mismatch 260".
    void reportErrorForm_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("index load")
            << 13 << u"in  LoadRecs "_s << u" "_s << u"13 in  LoadRecs  Type mismatch 260"_s;
        QTest::newRow("negative number")
            << -2147 << u"Sort Grid"_s << u" "_s << u"-2147 Sort Grid Type mismatch 260"_s;
        QTest::newRow("empty separator")
            << 13 << u"in  LoadRecs "_s << QString() << u"13in  LoadRecs Type mismatch 260"_s;
        QTest::newRow("other separator") << 9 << u"RestoreSpecialCharacters"_s << u" | "_s
                                         << u"9 | RestoreSpecialCharacters | Type mismatch 260"_s;
    }
    void reportErrorForm() {
        QFETCH(int, number);
        QFETCH(QString, label);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // desktop.messages() gives the texts of the reports shown while this object lives, so the
        // test reads what the user would see.
        test::ScriptedDesktop desktop;
        MappingService service;
        service.result = separator;
        // The service is installed only around the one call and removed right after, so later
        // tests format without any mapping.
        setDisplayTextService(&service);
        ReportError(number, label, u"Type mismatch 260"_s);
        setDisplayTextService(nullptr);
        QCOMPARE(desktop.messages(), QStringList{expected});
        // Two calls, one for each separator in the message.
        QCOMPARE(service.calls, 2);
        QCOMPARE(desktop.shown.front().title, u"Orvane"_s);
    }

    // The inline form is description, label, then line number, as in "Invalid procedure call or
    // argument" + " in  lblRun_Click Line: " + "106". It never calls the service, so the count
    // stays 0.
    void inlineFormBypassesTheService() {
        test::ScriptedDesktop desktop;
        MappingService service;
        service.result = u"#"_s;
        setDisplayTextService(&service);
        showInlineReport(makeFailure(5), u" in  lblRun_Click Line: "_s, 106);
        setDisplayTextService(nullptr);
        QCOMPARE(desktop.messages(),
                 QStringList{u"Invalid procedure call or argument in  lblRun_Click Line: 106"_s});
        QCOMPARE(service.calls, 0);
    }

    // The guard reports the number passed to at() last before the failure, here 220 and not 210.
    // The raise leaves the body, so after stays false and attempt returns false.
    void guardReportsTheStatementNotedLast() {
        test::ScriptedDesktop desktop;
        Guard guard(ReportForm::ReportError, u"in  LoadItems "_s);
        bool after = false;
        const bool ok = guard.attempt([&] {
            guard.at(210);
            guard.at(220);
            raise(9);
            after = true;
        });
        QVERIFY(!ok);
        QVERIFY(!after);
        QCOMPARE(desktop.messages(), QStringList{u"9 in  LoadItems  Subscript out of range 220"_s});
    }

    // With no at() before the failure, the reported line is 0.
    void guardBeforeAnyStatementReportsZero() {
        test::ScriptedDesktop desktop;
        Guard guard(ReportForm::Inline, u" in  Form_Activate Line: "_s);
        guard.attempt([] { raise(6); });
        QCOMPARE(desktop.messages(), QStringList{u"Overflow in  Form_Activate Line: 0"_s});
    }

    // One guard serves two attempts. The second body runs once after the first failure, and its
    // own failure is reported with its own line, 208, so two messages are shown in order.
    void continuationThatFailsIsReportedOnceMore() {
        test::ScriptedDesktop desktop;
        Guard guard(ReportForm::Inline, u" in  ShowFile Line: "_s);
        int continuations = 0;
        if (!guard.attempt([&] {
                guard.at(170);
                raise(53);
            })) {
            // Goes on at its continuation step; a second failure there is reported and ends it.
        }
        guard.attempt([&] {
            ++continuations;
            guard.at(208);
            raise(5);
        });
        QCOMPARE(continuations, 1);
        QCOMPARE(desktop.messages(),
                 (QStringList{u"File not found in  ShowFile Line: 170"_s,
                              u"Invalid procedure call or argument in  ShowFile Line: 208"_s}));
    }

    // A std::bad_alloc from the body is reported as failure 7, "Out of memory", with the last
    // noted line.
    void lackOfMemoryIsReportedLikeAnyFailure() {
        test::ScriptedDesktop desktop;
        Guard guard(ReportForm::ReportError, u"in  LoadRecs "_s);
        guard.attempt([&] {
            guard.at(260);
            throw std::bad_alloc();
        });
        QCOMPARE(desktop.messages(), QStringList{u"7 in  LoadRecs  Out of memory 260"_s});
    }

    // Even when the service throws while the message is being formatted, exactly one message is
    // shown, and it still holds the description and the line.
    void failingServiceStillTellsTheFailure() {
        class Broken : public DisplayTextService {
        public:
            QString MapText(QString&) override { raise(429); }
        } broken;
        test::ScriptedDesktop desktop;
        setDisplayTextService(&broken);
        Guard guard(ReportForm::ReportError, u"in  LoadRecs "_s);
        guard.attempt([&] {
            guard.at(260);
            raise(13);
        });
        setDisplayTextService(nullptr);
        QCOMPARE(desktop.messages().size(), 1);
        QVERIFY(desktop.messages().front().contains(u"Type mismatch 260"_s));
    }
};

ORVANE_TEST_MAIN(TestReports)
#include "test_reports.moc"
