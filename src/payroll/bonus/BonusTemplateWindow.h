#pragma once
// The base template window (frm奖金补贴发放基数设置, "奖金、补贴发放基数设置"): the stored base
// templates of any department, edited through the template editor, and the workbook of every
// department's templates. Rules: BonusTemplates.h, BonusWorkbooks.h.

#include "organisation/DepartmentTreeList.h"
#include "ui/MdiChild.h"

class QLineEdit;
class QPushButton;
class QStatusBar;

namespace q {
class KeyedTree;
}

namespace q::payroll {

class BonusTemplateEditor;

class frm奖金补贴发放基数设置 : public MdiChild
{
public:
    frm奖金补贴发放基数设置();
    void onLoad() override;

    void ChooseTemplateDepartment(const QString& nodeKey);
    // Writes the templates of every department of the tree into the workbook.
    QString 导出清单(const QString& file);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Command3_Click();

    organisation::DepartmentTreeList departments_;
    QLineEdit* Text1;
    QPushButton *Command1, *Command3, *Command16;
    KeyedTree* TreeView1;
    QStatusBar* StatusBar1;
    BonusTemplateEditor* editor_;
};

} // namespace q::payroll
