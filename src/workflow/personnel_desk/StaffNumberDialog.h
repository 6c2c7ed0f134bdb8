#pragma once
// The staff-number dialog (frm请确定新录用员工工号): the approver types the definitive staff number
// of an approved hire (or the formal number of a confirmed employee), or ticks 自动获取 to have it
// composed by the rule of the employee's category. 确定 checks a typed number against the staff
// numbers in use; the counter of a drawn number is advanced only when the agreement is written.
// Closed without 确定 the dialog gives no number, and the agreement is not made.

#include "workflow/personnel_desk/DeskRules.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q::workflow {

class frm请确定新录用员工工号 : public QDialog
{
public:
    frm请确定新录用员工工号(QWidget* parent, const desk::StaffNumberAsk& ask);
    // The number accepted with 确定; none when the dialog was closed otherwise.
    const std::optional<desk::StaffNumberChoice>& choice() const { return choice_; }

    // Shows the dialog modally for the ask; the number accepted, if any.
    static std::optional<desk::StaffNumberChoice> AskStaffNumber(QWidget* parent,
                                                                 const desk::StaffNumberAsk& ask);

private:
    void Check1_Click();
    void Command1_Click();

    desk::StaffNumberAsk ask_;
    std::optional<desk::StaffNumberChoice> choice_;
    QLineEdit* Text1;
    QCheckBox* Check1;
    QLabel *Label1, *Label2;
    QPushButton* Command1;
};

} // namespace q::workflow
