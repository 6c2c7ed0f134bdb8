#pragma once
// The base template editor: a department's template list, the editor grid of the open template
// with its base amounts, the staff picker that fills a row, and the name panel that creates,
// renames and deletes templates. The base template window edits the stored templates of any
// department (Stored: every open fetches from the table, every save stores into it); the bonus
// sheet window's panel edits the local files of the operator's department only (LocalFiles:
// the folder is rebuilt from the table when the window loads, and nothing is stored back).
// Rules: BonusTemplates.h, BonusListRules.h (the staff).

#include "organisation/DepartmentTreeList.h"
#include "payroll/bonus/BonusListRules.h"
#include "payroll/bonus/BonusTemplates.h"
#include "ui/GridModel.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

class BonusTemplateEditor : public QFrame
{
public:
    enum Source { Stored, LocalFiles };
    BonusTemplateEditor(QWidget* parent, Source source, int left, int top, int width, int height);

    // Loads the picker's department tree (once) and lists the department's templates; LocalFiles
    // first rebuilds the folder from the table.
    void load(const QString& deptCode, const QString& deptName);
    // The department whose templates are edited, as "code name".
    QString department() const { return dept_; }
    const organisation::DepartmentTreeList& departments() const { return departments_; }

    // Public procedures.
    void 模板列表();
    void ListDepartmentStaff(const QString& nodeText);

protected:
    // The list and the editor grid take the frame's height, the editor grid its width; the row of
    // commands and the name panel keep to its bottom.
    void resizeEvent(QResizeEvent* e) override;

private:
    void MSFlexGrid1_Click(int row);
    void MSFlexGrid4_Click(int row, int col);
    void Text5_Enter();
    void Command13_Click();
    void Command14_Click();
    void Command15_Click();
    void Command17_Click();
    void MSFlexGrid5_Click(int row);
    void Command12_Click();
    void Command2_Click();
    void Command19_Click();
    void Command20_Click();
    void showTotal();
    QString openName() const;
    qint64 openId() const;

    Source source_;
    QString dept_;
    bool treeLoaded_ = false;
    organisation::DepartmentTreeList departments_;
    GridRows<StoredTemplate>* list_ = nullptr;
    GridRows<TemplateRow>* editor_ = nullptr;
    GridRows<BonusStaffRow>* staff_ = nullptr;
    int openRow_ = -1;    // the template open in the editor (row of the list)
    QString importFile_;  // chosen with 查找
    qint64 renaming_ = 0; // the template the name panel renames; 0: it creates one

    FlexGrid *MSFlexGrid1, *MSFlexGrid4, *MSFlexGrid5;
    QLabel* LabelTotal;
    QLineEdit *Text5, *Text12;
    QPushButton *Command12, *Command13, *Command14, *Command15, *Command17;
    QPushButton *Command18, *Command19, *Command20, *Command21, *Image3;
    QPushButton* Command2 = nullptr; // 查找: the stored templates only
    QFrame *Picture4, *Picture5;
    KeyedTree* TreeView3;
    QCheckBox* Check1 = nullptr;
};

} // namespace q::payroll
