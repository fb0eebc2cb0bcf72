#pragma once

#include <QString>

#include <new>
#include <utility>

#include "platform/Failure.h"

class QWidget;

namespace orvane {

// The window that failure reports and messages are shown over (the main window once it exists),
// or nullptr before there is one. The window itself is kept by the UI part (setReportWindow in
// platform/ui/ReportWindow.h), which installs the source this asks.
QWidget* reportWindow();
void setReportWindowSource(QWidget* (*source)());

// An OK-only message box over the report window, titled with the program's short name.
void showMessage(const QString& text);

// The shared report form: number, separator, label, separator, detail, the separators coming
// from the display-text service.
void ReportError(qint32 number, const QString& label, const QString& detail);

// The inline report form: description, label and statement number run together.
void showInlineReport(const Failure& failure, const QString& label, int statement);

enum class ReportForm { ReportError, Inline };

// Statement numbers. Every step of a procedure that can fail has a fixed number of its own
// (106, 110, 112, ...), chosen once and never renumbered: it names that step for good. When a
// step fails, the report the user sees carries the procedure's label and the number of the
// step (for example "75 in  tbar_ButtonClick  Path/File access error 174"); the user quotes it
// to support, who find the step by its number without a debugger or a log. A step notes its
// number with at() before it runs, so that whatever fails inside it, even deep in a called
// routine with no guard of its own, is reported under the step that was running. Numbers are
// not line numbers: moving or reformatting code keeps them, and a new step takes a new number.
//
// The failure handling of one procedure: its report form and label, and the statement number
// noted last. A procedure runs its steps inside attempt(); a failure stops the steps, is
// reported, and attempt() returns false. The procedure then leaves or runs its continuation
// steps in another attempt(), so a failing continuation is reported once more and never loops.
class Guard {
public:
    Guard(ReportForm form, QString label) : form_(form), label_(std::move(label)) {}

    // Notes the step about to run.
    void at(int statement) { statement_ = statement; }
    int statement() const { return statement_; }

    template <typename Steps>
    bool attempt(Steps&& steps) {
        try {
            std::forward<Steps>(steps)();
            return true;
        } catch (const Failure& failure) {
            report(failure);
        } catch (const std::bad_alloc&) {
            report(makeFailure(failures::OutOfMemory));
        }
        return false;
    }

    // Shows the report of this guard for a failure at the current statement.
    void report(const Failure& failure) const;

private:
    ReportForm form_;
    QString label_;
    int statement_ = 0;
};

}  // namespace orvane
