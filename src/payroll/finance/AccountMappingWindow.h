#pragma once
// The mapping of pay items to finance accounts (frm工资项目对应财务科目设置,
// "工资项目对应财务科目设置"): one mapping a grid row, its cells filled from the account tree, the
// pay-item picker, the post-attribute list and the employee-category picker, saved and deleted
// through AccountMappingRules.h.

#include "ui/MdiChild.h"

#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

class frm工资项目对应财务科目设置 : public MdiChild
{
public:
    frm工资项目对应财务科目设置();
    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void 财务科目列表();
    void 工资项目列表();
    void loadGrid();
    void MSFlexGrid1_Click();
    void Command1_Click();  // 新增 / 取消新增
    void Command2_Click();  // 保存
    void Command3_Click();  // 删除
    void Command5_Click();  // the account tree
    void Command6_Click();  // the pay-item picker
    void Command7_Click();  // the post-attribute list
    void Command8_Click();  // the category picker
    void Command12_Click(); // pay items chosen
    void Command9_Click();  // categories chosen
    void selectCell(int row, int col);
    void closePopups(bool marker = false);
    void placeDropDown(QPushButton* button, QWidget* dropDown);
    void raiseRowHeight(int row, int lines);
    void setRowHeightFor(int row, int lines);
    void setEditMode(bool stored);
    void appendEmptyRow(const QString& number);
    static QStringList linesOf(const QString& cell);

    QFrame *Picture1_0, *Picture1_1;
    QLabel* Picture2;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;
    QPlainTextEdit *Text2, *Text3;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8;
    KeyedTree *TreeView1, *TreeView2;
    QListWidget *List1, *List2;
    QFrame *Picture3, *Picture4;
    QCheckBox *Check1, *Check2;
    QPushButton *Command9, *Command10, *Command11, *Command12, *Image1, *Image2;

    std::vector<QTreeWidgetItem*> payItemNodes_; // the pay items of the picker, in the order added
    int editRow_ = -1, editCol_ = -1;            // the cell the editors write into
};

} // namespace q::payroll
