/*
 * Shows the movement report in a summary grid with two detail lists under it. The first activation
 * decides by the operator's scope which of two overlaid trees is used and whether counting is
 * allowed before a department is clicked. Counting goes from the ticked or selected tree keys
 * through 统计 to the summary grid, whose hidden last column keeps each department's code;
 * MSFlexGrid1_Click reads that code back to fill the two lists. The date pickers are shared by the
 * counts, the lists and the export captions, and layoutControls places everything after a resize
 * or a fold.
 */
#include "workflow/postmoves/StaffMovementWindow.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "organisation/PostEnquiry.h"
#include "output/ToExcelWindow.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"
#include "workflow/postmoves/StaffMovementRules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>

namespace q::workflow {

namespace {

const QColor kBand{245, 245, 255};

QString cellOf(const std::optional<int>& n)
{
    // A blank cell means no holding was counted, or no quota is stored, which keeps it apart from
    // a real 0.
    return n ? QString::number(*n) : QString();
}

void fill(FlexGrid* g, const std::vector<QStringList>& rows)
{
    // Hidden while it is filled, so that the grid is not repainted for each row and colour.
    // Cutting it to one row drops the old data and keeps the header in row 0.
    g->hide();
    g->setRows(1);
    kit::appendBandedRows(g, rows, kBand);
    // appendBandedRows shades the first, third ... rows; this report shades the even ones.
    for (int r = 1; r < g->rows(); ++r)
        for (int c = 1; c < g->cols(); ++c)
            g->setCellBackColor(r, c, r % 2 == 0 ? kBand : QColor(Qt::white));
    g->show();
}

} // namespace

Frm员工变动情况::Frm员工变动情况() : MdiChild(ids::Frm员工变动情况)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工变动情况"));
    setFailureReport(this, {.title = QStringLiteral("系统提示"), .text = QStringLiteral("{description}")});
    resizeTwips(this, 15000, 9000);
    Label1_0 = label(this, QStringLiteral("部门"), 60, 60, 0, "Label1_0");
    TreeView1 = tree(this, "TreeView1", 60, 360, 3300, 7000);
    TreeView2 = tree(this, "TreeView2", 60, 360, 3300, 7000);
    overlay(TreeView2); // lies where TreeView1 does; one of them is shown
    Check1 = checkBox(this, "Check1", QStringLiteral("选择全部"), 1400, 60);
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 3420, 60, 11400, 4000,
                       QStringLiteral("序  |<部门名称     |编制  |初始人数|新增人数|离开人数|当前人数|"));
    // The closing bar of the format string makes an eighth column. It carries the department code
    // for MSFlexGrid1_Click and has no width, so the user does not see it.
    MSFlexGrid1->setColWidth(7, 0);

    Picture2 = panel(this, "Picture2", 3420, 4100, 11400, 3600, true);
    Picture3 = panel(Picture2, "Picture3", 0, 0, 11400, 330);
    Label1_3 = label(Picture3, QStringLiteral("员工变动详细信息"), 90, 30, 0, "Label1_3");
    Image1 = button(Picture3, "Image1", QStringLiteral("▲"), 10900, 0, 400, 330);
    Label1_4 = label(Picture2, QStringLiteral("新增员工"), 90, 400, 0, "Label1_4");
    Label1_5 = label(Picture2, QStringLiteral("离开员工"), 5800, 400, 0, "Label1_5");
    Label2_0 = button(Picture2, "Label2_0", QStringLiteral("导出至Excel"), 4000, 380, 1200, 300);
    Label2_1 = button(Picture2, "Label2_1", QStringLiteral("导出至Excel"), 9800, 380, 1200, 300);
    for (QPushButton* b : {Label2_0, Label2_1})
        b->setFlat(true);
    MSFlexGrid2 =
        grid(Picture2, "MSFlexGrid2", 45, 720, 5600, 2800,
             QStringLiteral("序|<部门名称      |<工号    |<姓名   |<身份证              |<入司日期   "
                            "|<试用期截止日期|<转正日期   |<岗位         "));
    MSFlexGrid3 =
        grid(Picture2, "MSFlexGrid3", 5750, 720, 5600, 2800,
             QStringLiteral("<序|<部门名称      |<工号    |<姓名   |<身份证              |<类别         "
                            "|<离岗日期|<离职日期   "));

    Picture1 = panel(this, "Picture1", 0, 7800, 15000, 600);
    DTPicker1_0 = dateBox(Picture1, "DTPicker1_0", 0, 120, 1600);
    DTPicker1_1 = dateBox(Picture1, "DTPicker1_1", 0, 120, 1600);
    Command1 = button(Picture1, "Command1", QStringLiteral("统计"), 0, 90, 1000, 375);
    Command2 = button(Picture1, "Command2", QStringLiteral("输出至Excel"), 0, 90, 1400, 375);
    Command3 = button(Picture1, "Command3", QStringLiteral("关闭"), 0, 90, 1000, 375);
    flow(Picture1, 3420, 120,
         {QStringLiteral("日期范围  从"), DTPicker1_0, QStringLiteral("至"), DTPicker1_1, Command1, Command2,
          Command3},
         120);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    on(Command1, &QPushButton::clicked, this, &Frm员工变动情况::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &Frm员工变动情况::Command2_Click);
    on(Command3, &QPushButton::clicked, this, [this] { unload(); });
    on(Check1, &QCheckBox::clicked, this, &Frm员工变动情况::Check1_Click);
    on(TreeView2, &KeyedTree::nodeClicked, this, &Frm员工变动情况::TreeView2_NodeClick);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    on(Label2_0, &QPushButton::clicked, this, [this] { exportList(0); });
    on(Label2_1, &QPushButton::clicked, this, [this] { exportList(1); });
    on(Image1, &QPushButton::clicked, this, &Frm员工变动情况::togglePanel);
    setOpensMaximised(true);
}

void Frm员工变动情况::onLoad()
{
    // Inside the MDI area the set-up waits until this window is the one activated, and runs again
    // at each later activation. Without a host area no such signal would come, so it is called
    // directly.
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame())
                Form_Activate();
        });
    } else {
        Form_Activate();
    }
}

void Frm员工变动情况::Form_Activate()
{
    guard(this, [&] {
        // The period goes back to 1 January up to today at each activation. What follows the tag
        // test runs once: the tag is empty only until the scope has been stored in it.
        const QDate today = QDate::currentDate();
        DTPicker1_0->setDate(QDate(today.year(), 1, 1));
        DTPicker1_1->setDate(today);
        if (!tag().isEmpty())
            return;
        const bool personnel = organisation::enquiry::hasFullScope(Db::shared(), login());
        setTag(personnel ? QStringLiteral("1") : QStringLiteral("0"));
        TreeView1->setVisible(personnel);
        Check1->setVisible(personnel);
        TreeView2->setVisible(!personnel);
        // In the department view both buttons start disabled; TreeView2_NodeClick enables them
        // once a department of the operator's own branch is clicked.
        Command1->setEnabled(personnel);
        Command2->setEnabled(personnel);
        organisation::DepartmentTreeList departments;
        organisation::LoadDepartmentTree(QList<KeyedTree*>{TreeView1, TreeView2}, departments);
        // Qt draws a check box on a tree item only once a check state has been set, so this also
        // makes the boxes appear. TreeView2 gets none because it works by selection.
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            (*it)->setCheckState(0, Qt::Unchecked);
        // togglePanel flips this value and then lays out the window. Setting true for the full
        // scope therefore leaves the panel folded, and false leaves it open.
        expanded_ = personnel; // the department view starts expanded
        togglePanel();
    });
}

void Frm员工变动情况::Check1_Click()
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        (*it)->setCheckState(0, Check1->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void Frm员工变动情况::TreeView2_NodeClick(const QString& key)
{
    // Results of the department chosen before are removed first, so they do not stand beside a
    // newly selected name, even when the new department is refused below.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3})
        g->setRows(1);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    // The lambda lets inOwnBranch ask for parent keys in the tree, so the branch test follows the
    // tree as it was loaded. The buttons stay off unless it succeeds, which is why they are
    // disabled before the call.
    if (organisation::enquiry::inOwnBranch(key, login().OperatorDeptCode,
                             [this](const QString& k) { return TreeView2->parentKey(k); })) {
        Command1->setEnabled(true);
        Command2->setEnabled(true);
    } else {
        Messages::plain(QStringLiteral("不属于您的部门，无法显示相关人员信息"));
    }
}

void Frm员工变动情况::Command1_Click()
{
    // Exactly one tree is made visible by Form_Activate, so its visibility tells which way of
    // choosing departments applies: ticks in TreeView1 or the selected node in TreeView2.
    if (TreeView1->isVisible()) {
        QStringList codes;
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            if ((*it)->checkState(0) == Qt::Checked)
                codes << organisation::departmentCodeFromKey(TreeView1->keyOf(*it));
        if (codes.isEmpty()) {
            Messages::plain(QStringLiteral("请选择部门"));
            return;
        }
        统计(codes);
        return;
    }
    const QString key = TreeView2->selectedKey();
    if (key.isEmpty()) {
        Messages::plain(QStringLiteral("请选择部门"));
        return;
    }
    统计({organisation::departmentCodeFromKey(key)});
    // With a single department there is nothing to pick in the summary, so its lists are filled at
    // once. In the ticked view they wait for a click on a row.
    MSFlexGrid1_Click();
}

void Frm员工变动情况::统计(const QStringList& deptCodes)
{
    std::vector<QStringList> rows;
    // The order of these seven values fixes the grid columns 1 to 7, as column 0 is the running
    // number. MSFlexGrid1_Click relies on the name being in 1 and the code in 7.
    for (const workflow::MovementCounts& c :
         workflow::staffMovements(Db::shared(), deptCodes, DTPicker1_0->date(), DTPicker1_1->date()))
        rows.push_back({c.deptName, cellOf(c.quota), cellOf(c.atStart), cellOf(c.entered), cellOf(c.left),
                        cellOf(c.atEnd), c.deptCode});
    fill(MSFlexGrid1, rows);
    // Selects the last department. With no result rows() is 1 and this selects the header, a case
    // MSFlexGrid1_Click leaves at once.
    MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
}

void Frm员工变动情况::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->rows() < 2)
        return;
    // A click on the header gives row 0, which holds captions instead of a code, so the first
    // department is taken.
    const int row = std::max(1, MSFlexGrid1->row());
    const QString dept = MSFlexGrid1->textMatrix(row, 1), code = MSFlexGrid1->textMatrix(row, 7);
    // The rules return rows without a department, while both lists show it in column 1. Putting it
    // in front moves the other values one column to the right.
    auto withDept = [&](std::vector<QStringList> rows) {
        for (QStringList& r : rows)
            r.prepend(dept);
        return rows;
    };
    Db& db = Db::shared();
    fill(MSFlexGrid2, withDept(workflow::newcomers(db, code, DTPicker1_0->date(), DTPicker1_1->date())));
    fill(MSFlexGrid3, withDept(workflow::leavers(db, code, DTPicker1_0->date(), DTPicker1_1->date())));
}

void Frm员工变动情况::Command2_Click()
{
    output::ExportGridToExcel(MSFlexGrid1, QStringLiteral("员工变动情况"),
                      QStringLiteral("员工变动情况 统计时间：") + isoDate(DTPicker1_0->date()) +
                          QLatin1Char('-') + isoDate(DTPicker1_1->date()));
}

void Frm员工变动情况::exportList(int which)
{
    QString dept;
    // In the department view the caption takes the name from the tree, so it is present even when
    // the summary is empty. In the other view it comes from the selected summary row, as the lists
    // do.
    if (TreeView2->isVisible()) {
        const QTreeWidgetItem* n = TreeView2->currentItem();
        dept = n ? n->text(0) : QString();
    } else if (MSFlexGrid1->rows() > 1) {
        dept = MSFlexGrid1->textMatrix(std::max(1, MSFlexGrid1->row()), 1);
    }
    const QString sheet = which == 0 ? QStringLiteral("新增员工名册") : QStringLiteral("离开员工名册");
    output::ExportGridToExcel(which == 0 ? MSFlexGrid2 : MSFlexGrid3, sheet,
                      dept + sheet + QStringLiteral(" 统计时间：") + isoDate(DTPicker1_0->date()) +
                          QLatin1Char('-') + isoDate(DTPicker1_1->date()));
}

void Frm员工变动情况::togglePanel()
{
    expanded_ = !expanded_;
    Image1->setText(expanded_ ? QStringLiteral("▼") : QStringLiteral("▲"));
    layoutControls();
}

void Frm员工变动情况::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

// Needs the controls to exist, so it must not run before the constructor has created them. The max
// calls keep sizes usable when the window is very small, at the price of overlap.
void Frm员工变动情况::layoutControls()
{
    // Pixels: the tree on the left, the summary over the detail panel, the date bar at the foot.
    const int gap = 3, barH = Picture1->height(), statusH = StatusBar1->height();
    const int bottom = height() - statusH - barH;
    Picture1->setGeometry(0, bottom, width(), barH);
    const int treeTop = Label1_0->geometry().bottom() + gap;
    for (KeyedTree* t : {TreeView1, TreeView2})
        t->setGeometry(4, treeTop, 220, std::max(40, bottom - treeTop - gap));
    const int left = 228, w = std::max(200, width() - left - gap);
    const int titleH = Picture3->height();
    // For example, with bottom 540 and titleH 22 the open panel gets max(102, 266) = 266 and the
    // grid 540 - 4 - 266 - 3 = 267. Folded, the panel keeps 24 and the grid grows to 509. In both
    // cases the panel ends at 540.
    const int panelH = expanded_ ? std::max(titleH + 80, (bottom - 8) / 2) : titleH + 2;
    const int gridH = std::max(40, bottom - 4 - panelH - gap);
    MSFlexGrid1->setGeometry(left, 4, w, gridH);
    Picture2->setGeometry(left, 4 + gridH + gap, w, panelH);
    Picture3->setGeometry(0, 0, w, titleH);
    Image1->move(w - Image1->width() - 6, 0);
    // Three gaps of 3 pixels surround the two lists: a width of 609 gives halves of 300, placed at
    // 3 and 306.
    const int half = (w - 9) / 2, listTop = Label2_0->geometry().bottom() + gap;
    const int listH = std::max(20, panelH - listTop - gap);
    MSFlexGrid2->setGeometry(3, listTop, half, listH);
    MSFlexGrid3->setGeometry(6 + half, listTop, half, listH);
    Label1_5->move(MSFlexGrid3->x() + 6, Label1_4->y());
    Label2_0->move(MSFlexGrid2->x() + half - Label2_0->width() - 8, Label2_0->y());
    Label2_1->move(MSFlexGrid3->x() + half - Label2_1->width() - 8, Label2_1->y());
    // Folded, the panel is only as high as its title bar, so the lists, captions and export
    // buttons are hidden.
    for (QWidget* c :
         std::initializer_list<QWidget*>{MSFlexGrid2, MSFlexGrid3, Label1_4, Label1_5, Label2_0, Label2_1})
        c->setVisible(expanded_);
    // The name column takes the width the others leave, but at least 1200 twips. Column widths are
    // in twips and w is in pixels, hence the conversion. Column 7 is left out because its width is
    // 0.
    int fixed = 0;
    for (const int c : {0, 2, 3, 4, 5, 6})
        fixed += MSFlexGrid1->colWidth(c);
    MSFlexGrid1->setColWidth(1, std::max(1200, pxToTwips(w) - fixed - 390));
}

} // namespace q::workflow
