#pragma once
// The membership window (frm班组人员设置, "班组人员设置"): post holders of a department join
// and leave its teams, with their rosters kept in step; leaders are marked. Rules and SQL live
// in scheduling/shifts/MembershipRules.

#include "scheduling/shifts/MembershipRules.h"
#include "ui/MdiChild.h"

#include <vector>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q::organisation {
class DepartmentTreeList;
}
namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::scheduling {

class frm班组人员设置 : public MdiChild
{
public:
    explicit frm班组人员设置(QWidget* parent = nullptr);
    ~frm班组人员设置() override;

    void onLoad() override;
    void 员工列表();

    void TreeView1_DblClick();
    void TreeView2_DblClick();
    void Text1_Change();
    void refreshMembers(); // Command2, Check1 and a change of the team box
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void say(const QString& text);
    void addListEntry(const PostHolding& h);

    QLineEdit *Text1, *Text2;
    QPushButton *Command7, *Command6, *Command1, *Command3, *Command2, *Command4, *Command5;
    KeyedTree *TreeView1, *TreeView2;
    QDateEdit* DTPicker1;
    QListWidget* List1;
    FlexGrid* MSFlexGrid1;
    QCheckBox* Check1;

    bool hasRight_ = false;
    int teamId_ = 0;
    std::vector<PostHolding> holders_; // DepartmentPostHolders
    organisation::DepartmentTreeList* departments_;
};

} // namespace q::scheduling
