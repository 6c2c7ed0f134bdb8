#pragma once
// The pay structure window (frm工资结构设置, "工资结构设置"): the register of structures and the
// header panel above, the chosen structure's lines below: the item grid (one column per line,
// one row per setting), the unassigned items, the display order and the line editor. Adding
// and removing lines write at once; settings and order are written by 工资结构保存.

#include "payroll/structures/StructureRules.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
}

namespace q::payroll {

class frm工资结构设置 : public MdiChild
{
public:
    frm工资结构设置();

    // The displayed form of a stored formula: the codes of the structure's lines in [] become
    // their names in 【】.
    QString 公式转换(const QString& stored) const;

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildStructureRegister();
    void buildItemLists();
    void buildLineEditor();
    void buildHeaderPanel();

    void 工资结构列表();
    void Combo2_Click();
    void Check1_Click();
    void Command7_Click();
    void Combo3_Click();
    void Command8_Click();
    void Command9_Click();
    void Command12_Click();
    void Command13_Click();
    void Command14_Click();
    void Command1_Click();
    void Command2_Click();
    void moveLine(int by);
    void Command5_Click();
    void Command11_Click();
    void selectColumn(int c, bool fromList);
    void Check3_Click(int i);
    void chooseFromPickList(QListWidget* list, int row, QCheckBox* all);

    void resetGrid();
    void loadLines();
    void setLineButtons();
    void putLine(int c, const StructureLine& l);
    StructureLine lineOf(int c) const;
    void swapColumns(int a, int b);
    qint64 chosenId() const;
    QString chosenText() const;

    QFrame *Picture5, *Picture2, *Picture3, *Picture4;
    QStatusBar* StatusBar1;
    QComboBox *Combo2, *Combo3;
    QCheckBox* Check1;
    QPushButton *Command7, *Command6;
    QLabel* Label1_2;
    FlexGrid* MSFlexGrid1;
    QListWidget *List1, *List2, *List3, *List4;
    QPushButton *Command1, *Command2, *Command3, *Command4;
    QFrame* Picture6;
    QCheckBox* Check3[5];
    QLineEdit *Text4_0, *Text4_1, *Text4_3;
    QPlainTextEdit* Text4_2;
    QPushButton *Command16, *Command15, *Command11, *Command12, *Command13, *Command14, *Command5;
    QCheckBox *Check2, *Check4;
    QFrame* Picture1;
    QLineEdit *Text1, *Text2, *Text6;
    QPlainTextEdit* Text3;
    QPushButton *Command8, *Command9, *Command10;

    qint64 copySourceId_ = 0;
    int highlighted_ = 0;
    bool filling_ = false;
    RowStamp headerStamp_;
};

} // namespace q::payroll
