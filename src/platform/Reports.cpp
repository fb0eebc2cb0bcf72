/*
 * Turns failures and messages into OK-only boxes shown through the current desktop over the report
 * window. A guard reports in one of two forms: inline, the description, label and statement run
 * together, or through ReportError, whose separators come from the display-text service. When that
 * service itself throws a Failure, a single plain message tells both failures.
 */
#include "platform/Reports.h"

#include "platform/Desktop.h"
#include "platform/DisplayTextService.h"

namespace orvane {

namespace {
QWidget* (*g_reportWindowSource)() = nullptr;
}

QWidget* reportWindow() {
    return g_reportWindowSource ? g_reportWindowSource() : nullptr;
}

void setReportWindowSource(QWidget* (*source)()) {
    g_reportWindowSource = source;
}

void showMessage(const QString& text) {
    desktop().showMessage(reportWindow(), text);
}

void ReportError(qint32 number, const QString& label, const QString& detail) {
    QString text = QString::number(number);
    // MapText takes a non-const reference and may change its argument, so the blank is set again
    // before its second use.
    QString blank = QStringLiteral(" ");
    text += displayTextService().MapText(blank);
    text += label;
    blank = QStringLiteral(" ");
    text += displayTextService().MapText(blank);
    text += detail;
    showMessage(text);
}

void showInlineReport(const Failure& failure, const QString& label, int statement) {
    // The parts are joined with no separator of their own; any spacing has to come with the label.
    showMessage(failure.description + label + QString::number(statement));
}

void Guard::report(const Failure& failure) const {
    if (form_ == ReportForm::Inline) {
        showInlineReport(failure, label_, statement_);
        return;
    }
    try {
        // The detail is the failure's description and the statement number, e.g. "Path/File access
        // error 174".
        ReportError(failure.number, label_,
                    failure.description + u' ' + QString::number(statement_));
    } catch (const Failure& serviceFailure) {
        // The display-text service itself failed: tell both failures without it, once.
        showMessage(serviceFailure.description + u' ' + label_ + u' ' + failure.description + u' ' +
                    QString::number(statement_));
    }
}

}  // namespace orvane
