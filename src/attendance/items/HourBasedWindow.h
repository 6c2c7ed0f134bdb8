#pragma once
// The hour-based attendance windows: frm按工时考勤设置 ("按工时考勤设置"), the department and
// post-category pairs attended by working hours, and frm对应考勤项目设置 ("对应考勤项目设置"),
// the hour quantities mapped to attendance items. Rules: HourBasedRules.h.

#include "attendance/items/HourBasedRules.h"
#include "core/RowCheck.h"
#include "organisation/DepartmentTree.h"
#include "ui/MdiChild.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
template <class Row> class GridRows;
}

namespace q::attendance {

class frm按工时考勤设置 : public MdiChild
{
public:
    frm按工时考勤设置();
    void onLoad() override;

private:
    void TreeView1_NodeClick(const QString& key);
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    // Lists the current pairs of one department, or of all (empty code).
    void listPairs(const QString& deptCode);

    // A listed pair: a current one, or one added and not saved yet (pending), which shows its
    // category as "code name".
    struct PairLine
    {
        HourPair pair;
        bool pending = false;
    };
    GridRows<PairLine>* pairRows_ = nullptr;

    KeyedTree* TreeView1;
    QListWidget* List1;
    FlexGrid* MSFlexGrid1;
    QDateEdit* DTPicker1;
    QPushButton *cmdAdd, *cmdSave, *cmdCancel, *cmdExit;
    QStatusBar* StatusBar1;
    organisation::DepartmentTreeList departments_;
    QString deptCode_, deptName_; // the selected department
};

class frm对应考勤项目设置 : public MdiChild
{
public:
    frm对应考勤项目设置();
    void onLoad() override;

private:
    void Combo2_Click();
    void MSFlexGrid1_Click();
    void cmdAdd_Click();
    void cmdOk_Click();
    void cmdDel_Click();
    void listMappings();
    void showRow();
    bool adding() const;

    QComboBox *Combo1, *Combo2, *Combo3;
    QLineEdit* Text3;
    FlexGrid* MSFlexGrid1;
    QPushButton *cmdAdd, *cmdOk, *cmdDel, *Command1;
    GridRows<HourMappingRow>* mappingRows_ = nullptr;
    RowStamp shown_; // the mapping shown, by its name
};

} // namespace q::attendance
