#pragma once
// Two small settings windows that no menu command opens: frm考勤期设置 ("考勤期设置"), the
// days on which the attendance period starts and ends, and frm迟到早退期限设置 ("时限设置"),
// the lateness and early-leave limits in minutes. Rules: PeriodRules.h.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
}

namespace q::attendance {

class frm考勤期设置 : public MdiChild
{
public:
    frm考勤期设置();
    void onLoad() override;

private:
    void load();
    void Command1_Click();

    QGroupBox* Frame1;
    QLineEdit *Text1, *Text2;
    QPushButton *Command1, *Command2;
    RowStamp loaded_;
};

class frm迟到早退期限设置 : public MdiChild
{
public:
    frm迟到早退期限设置();
    void onLoad() override;

private:
    void fillList();
    void showRow();
    void Command1_Click();
    void Command2_Click();
    bool adding() const;

    FlexGrid* MSFlexGrid1;
    QComboBox* Combo1;
    QLineEdit* Text1;
    QPushButton *Command1, *Command2, *Command3;
    RowStamp shown_; // the limit shown, as loaded
};

} // namespace q::attendance
