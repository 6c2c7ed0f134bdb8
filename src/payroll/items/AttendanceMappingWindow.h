#pragma once
// The attendance-to-pay mapping window (frm工资项目对应考勤项目设置): for a pay structure and a
// pay item, the attendance quantities that feed the item, each with its formula F and the
// precision of its amount. Rules: AttendanceMappingRules.h.

#include "core/Codes.h"
#include "core/RowCheck.h"
#include "payroll/items/AttendanceMappingRules.h"
#include "ui/GridModel.h"
#include "ui/MdiChild.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

class FormulaKeypad;

class frm工资项目对应考勤项目设置 : public MdiChild
{
public:
    frm工资项目对应考勤项目设置();
    void onLoad() override;

    const GridRows<AttendanceMapping>& mappingRows() const { return *rows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Command6_Click();
    void TreeView1_NodeClick(const QString& key);
    void Combo1_Click();
    void MSFlexGrid1_Click(int gridRow);
    void showRow(int r);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Combo4_Click();
    void enterAddMode(bool fromEmptyItem);
    void browse();
    bool adding() const;
    QString quantityName(const QString& code) const;
    QString precision() const;

    QLineEdit* Text2;
    QPushButton* Command6;
    KeyedTree* TreeView1;
    QComboBox *Combo1, *Combo2, *Combo4;
    FlexGrid* MSFlexGrid1;
    QPlainTextEdit* Text6;
    QFrame* Picture2;
    FormulaKeypad* keypad_;
    QRadioButton* Option2[3];
    QPushButton *Command1, *Command2, *Command3, *Command4;
    GridRows<AttendanceMapping>* rows_;
    std::vector<CodeName> quantities_; // the entries of Combo2 and Combo4, in their order
    QString structure_;                // the chosen structure's code
    int current_ = -1;                 // the row being edited (model row), -1 none
    RowStamp shown_;                   // that row as loaded
};

} // namespace q::payroll
