#pragma once
// The enquiry of posts and their holders (frm部门员工岗位): a department's active posts
// with their current holder, the department's and the company's vacant posts, the
// holder history of one post, heading sort and spreadsheet export. Read only; the
// rules and SQL live in organisation/PostEnquiry.

#include "organisation/DepartmentTree.h"
#include "ui/MdiChild.h"

#include <QStringList>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::organisation {

class frm部门员工岗位 : public MdiChild
{
public:
    explicit frm部门员工岗位(QWidget* parent = nullptr);

    void onLoad() override;

    // Whether the operator may list every department (decided at opening; empty before).
    std::optional<bool> fullScope() const { return fullScope_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Handlers, named after the control and event. Controls are found by their object names.
    void TreeView1_NodeClick(const QString& key);
    void Check1_Click();
    void Check2_Click();
    void Command1_Click();
    // A mouse press on the main listing at x (twips from its left edge) in its heading row.
    void MSFlexGrid1_MouseDown(int xTwips);
    void cmdExcel_Click();

    QGroupBox* Frame1;
    KeyedTree* TreeView1;
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    FlexGrid* MSFlexGrid3;
    QWidget* Picture1;
    QCheckBox *Check1, *Check2;
    QPushButton *Command1, *cmdExcel, *cmdExit;
    QStatusBar* StatusBar1;

    void departmentListing(const QString& deptCode);
    void fillListing(FlexGrid* grid, std::vector<QStringList> rows);
    void placeOverGrid(FlexGrid* overlay);
    void layoutControls();
    void resetListing(FlexGrid* grid);

    DepartmentTreeList departments_;
    std::optional<bool> fullScope_;
};

} // namespace q::organisation
