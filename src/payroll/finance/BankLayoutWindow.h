#pragma once
// The bank file layout window (frm银行入卡文件格式设置, "银行入卡文件格式设置"): adds banks and edits
// the layout of a bank's transfer file. Rules: BankLayoutRules.h.

#include "core/RowCheck.h"
#include "payroll/finance/BankLayoutRules.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace q::payroll {

class frm银行入卡文件格式设置 : public MdiChild
{
public:
    frm银行入卡文件格式设置();
    void onLoad() override;

private:
    void Form_Activate();
    void fillBanks();
    void Combo1_Click();
    void Command1_Click(); // opens the new-bank panel
    void Command2_Click(); // saves the layout
    void Command4_Click(); // adds the bank
    BankLayout typedLayout() const;
    qint64 selectedBank() const;

    QComboBox* Combo1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10, *Text11;
    QCheckBox *Check1, *Check2, *Check3;
    QRadioButton *Option1_0, *Option1_1;
    QFrame* Picture1;
    RowStamp loaded_;
};

} // namespace q::payroll
