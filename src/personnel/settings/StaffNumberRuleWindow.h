#pragma once
// The staff-number rules: rule categories (TreeView3) with their code, name, zeros
// mask and employee categories (TreeView4), the composition option (Option1) with
// its example diagram, and the counter rows of options 2 to 6 (MSFlexGrid1), edited
// in place with a cell editor, a department picker and a post-category list.

#include "organisation/DepartmentTree.h"
#include "personnel/settings/StaffNumberRules.h"
#include "ui/MdiChild.h"

#include <array>
#include <map>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::personnel {

class frm工号规则设置 : public MdiChild
{
public:
    frm工号规则设置();
    void onLoad() override;
    // Public procedures of the window.
    void 员工类别列表();
    void 列表(const QString& code);
    QString 获取部门名称(const QString& deptCode) const;
    QString 获取岗位名称(const QString& postCategoryCode) const;

private:
    void buildRuleCategoryTree();
    void buildRuleCategoryFrame();
    void buildCounterFrame();
    void buildEmployeeCategoryPicker();
    void buildDepartmentPicker();

    // Handlers.
    void TreeView3_NodeClick(const QString& key);
    void Command10_Click(); // 添加 a rule category
    void Command11_Click(); // 删除 the rule category
    void Command12_Click(); // 确定: save the rule category
    void Command13_Click(); // 添加 members: shows the category picker
    void Command14_Click(); // 删除 the selected member
    void TreeView1_NodeClick();
    void TreeView4_NodeClick();
    void Command9_Click(); // 添加确定 in the category picker
    void Command8_Click(); // 取消 the category picker
    void Option1_Click(int index);
    void MSFlexGrid1_Click();
    void Command1_Click(); // the department button of a cell
    void Command5_Click(); // 选择确定 in the department picker
    void Command7_Click(); // 取消 the department picker
    void Command6_Click(); // the post-category button of a cell
    void List1_Click();
    void Command2_Click(); // 添加 a counter row
    void Command3_Click(); // 删除 the counter row
    void Command4_Click(); // 确定: save the counter row
    // A key typed into the cell editor: Enter (13) stores the cell and moves on; other keys
    // are accepted (true) or dropped (false) by the column and the option.
    bool Text4_KeyPress(int keyAscii);
    // The rule category shown, or nullptr.
    const personnel::RuleCategory* currentRule() const;
    // The index of the selected option button (0 when none is).
    int selectedOption() const;
    KeyedTree* TreeView3;
    QGroupBox* Frame1; // 编码类别
    QLineEdit* Text2;  // name
    QLineEdit* Text3;  // code
    QLineEdit* Text1;  // zeros mask
    QLabel* lblMaskLength;
    QPushButton* Command10;
    QPushButton* Command11;
    QPushButton* Command12;
    KeyedTree* TreeView4;
    QPushButton* Command13;
    QPushButton* Command14;
    QGroupBox* Frame2; // 编号规则明细
    std::array<QRadioButton*, 7> Option1{};
    QLabel* lblDeptHeading;
    QLabel* lblRuleHeading;
    QLabel* lblPostHeading;
    QLabel* lblSerialHeading;
    QLabel* lblDept;
    QLabel* lblRule;
    QLabel* lblPost;
    QLabel* lblSerial;
    QLabel* lblExample;
    FlexGrid* MSFlexGrid1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QLineEdit* Text4;
    QPushButton* Command1;
    QPushButton* Command6;
    QListWidget* List1;
    QFrame* fraCategoryPicker;
    KeyedTree* TreeView1;
    QPushButton* Command9;
    QPushButton* Command8;
    QFrame* fraDepartmentPicker;
    KeyedTree* TreeView2;
    QPushButton* Command5;
    QPushButton* Command7;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadRuleCategories();
    void addRuleNode(const personnel::RuleCategory& rule);
    // Reads the shown rule category again; one that another user deleted is taken off the tree.
    void reloadCurrentRule();
    // No rule category shown: the state after opening, "添加" and deleting one.
    void clearRuleDetails();
    void applyOptionDisplay(int option);
    void selectOptionQuietly(int option);
    void showExample(const personnel::StaffNumberExample& e);
    void emptyGrid();
    void hideCellTools(bool pickers);
    void placeOverCell(QWidget* w, int row, int col, bool rightEdge);
    int dataRows() const;
    QString code() const;
    // The counter row of grid row r as its cells say.
    personnel::CounterRow counterRowAt(int r) const;
    // Selects the grid row of the counter row with this ID; false when none has it.
    bool selectCounterRow(qint64 id);

    std::map<QString, personnel::RuleCategory> held_; // by node key, as the tree was read
    QString currentKey_;
    std::optional<personnel::LoadedRuleCategory> current_; // the rule category shown
    std::map<qint64, RowStamp> counterStamps_;             // of the counter rows shown, by ID
    bool quietOption_ = false;
    organisation::DepartmentTreeList departments_;
};

} // namespace q::personnel
