#pragma once
// The contract approval paths: the list of named paths, the header of the one picked (code,
// name, single-level flag, remark), the employee categories that follow it, and its steps in the
// step pane.

#include "ui/MdiChild.h"
#include "workflow/approval_paths/ContractPathRules.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
template <class Row> class GridRows;
}

namespace q::workflow {

class StepPane;

class frm员工合同审批路径设置 : public MdiChild
{
public:
    frm员工合同审批路径设置();
    void onLoad() override;
    // Marks the categories of a path in List1 and shows the picker.
    void 显示对应员工类别(const QString& pathCode);

private:
    void LoadCategories();
    void LoadPaths();
    void MSFlexGrid1_Click(int row, int col);
    void comAdd_Click();
    void comSave_Click();
    void comDel_Click();
    void Command1_Click();
    bool adding() const;
    const ContractPath* currentPath() const;

    std::vector<CodeName> categories_;
    QString pickerPath_; // the path the picker shows

    FlexGrid* MSFlexGrid1;
    GridRows<ContractPath>* paths_;
    QLineEdit *Text1_0, *Text1_1;
    QPlainTextEdit* Text1_2;
    QCheckBox *Check1, *Check2;
    QPushButton *comAdd, *comSave, *comDel, *Command3;
    QFrame* Picture2;
    QListWidget* List1;
    QPushButton *Command1, *Image2;
    StepPane* Frame2;
    QStatusBar* StatusBar1;
};

} // namespace q::workflow
