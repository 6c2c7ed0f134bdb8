/*
 * Lets the operator pick an attendance type in the upper grid and edit its fields, clerks,
 * approval steps and coverage. chooseTypeRow is the hub: it sets SelectedTypeId, by which clerks,
 * steps and coverage are loaded and saved, and fills the editors. Saving a type, clerk or step
 * hands the typed texts to the rule functions, shows a refusal if one comes back, and otherwise
 * reads the list again and finds the row by its id. Stamps taken when a row is shown go back with
 * a change to it. The caption of each add button doubles as its add-mode flag.
 */
#include "attendance/setup/AttendanceTypeWindow.h"

#include "attendance/setup/ApprovalStepRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/setup/CoverageRules.h"
#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/ScopeChooser.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace q::attendance {

namespace {

// The opening and the coverage panel tell a failure as its number, a blank and its description.
FailureReport numberedFailure(MsgIcon icon)
{
    return {
        .title = Messages::programTitle(), .text = QStringLiteral("{number} {description}"), .icon = icon};
}

// Types list columns.
enum TypeCol { tNumber = 1, tName, tDept, tStart, tEnd, tCutOff, tId };

// These captions are state, not only text: a button reading 取消 means that its editor is adding,
// and the save handlers compare against these constants. A caption set to any other text would
// break that test.
const QString kAdd = QStringLiteral("添加");
const QString kCancel = QStringLiteral("取消");
const QString kNew = QStringLiteral("新增");

TypeViewer viewer()
{
    return viewerOf(login());
}

// Prepares an empty grid: headings centred, cells left, the last column hidden by zero width
// because it holds the row's id. setRows(1) leaves only the heading row, so this must run before a
// list is filled.
void headings(FlexGrid* g)
{
    for (int c = 0; c < g->cols(); ++c) {
        g->setFixedAlignment(c, flexAlignCenterCenter);
        g->setColAlignment(c, flexAlignLeftCenter);
    }
    g->setColWidth(g->cols() - 1, 0);
    g->setRows(1);
}

// Shows a refusal; a row changed by another user offers to read it again. True when the
// user wants it read again.
bool refuse(const QString& refusal)
{
    if (refusal == kRowChangedByOtherUser || refusal == kRowDeletedByOtherUser) {
        Messages::exclamation(refusal);
        return refusal == kRowChangedByOtherUser && Messages::ask(kReloadQuestion);
    }
    Messages::plain(refusal);
    return false;
}

// Pairs list item i with ids[i], ticked or not, so that the tick and the stored row's id travel
// together, the id being 0 where none was stored. ids must be at least as long as the list: at()
// throws otherwise.
std::vector<CoverageItem> categoryChoice(QListWidget* list, const std::vector<qint64>& ids)
{
    std::vector<CoverageItem> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back({list->item(i)->data(Qt::UserRole).toString(), ids.at(static_cast<size_t>(i)),
                       list->item(i)->checkState() == Qt::Checked});
    return out;
}

// Sets every id to 0 and clears the ticks, then ticks the items whose codes are stored. With items
// A, B, C and one stored row of code B and id 8, B is ticked and ids becomes {0, 8, 0}, the form
// categoryChoice expects.
void showCategoryRows(QListWidget* list, std::vector<qint64>& ids, const std::vector<CoverageRow>& rows)
{
    ids.assign(static_cast<size_t>(list->count()), 0);
    tickAll(list, false);
    for (const CoverageRow& r : rows)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == r.code) {
                list->item(i)->setCheckState(Qt::Checked);
                ids[static_cast<size_t>(i)] = r.id;
                break;
            }
}

} // namespace

// The build order matters: buildTypeFields creates Picture2_0, the parent of both frames built
// after it. The geometries are recorded last, once the controls stand at their designed places;
// layoutWindow starts from them each time.
frm考勤部门及负责考勤部门范围设置::frm考勤部门及负责考勤部门范围设置()
    : MdiChild(ids::frm考勤部门及负责考勤部门范围设置)
{
    setWindowTitle(QStringLiteral("考勤部门及负责考勤部门范围设置"));
    setOpensMaximised(true);
    resizeTwips(this, 17400, 10500);
    buildTypeList();
    // The bottom panel: the chosen type's fields, its clerks and its approval steps.
    buildTypeFields();
    buildClerksFrame();
    buildApprovalPathFrame();
    buildDepartmentPickers();
    buildCoveragePanel();
    for (QWidget* c : std::initializer_list<QWidget*>{
             Text7, Text1, Label7, Command1, Frame1, MSFlexGrid1, Text2, Command2, Text3, DTPicker1Caption,
             DTPicker1, Check1, Frame2, MSFlexGrid2, Text4, Text5, Command7, Command8, Command12[0], Command12[1]})
        designedPlaces_.emplace_back(c, c->geometry());
}

// The bar titled 考勤部门列表 with its commands, and the grid of the types.
void frm考勤部门及负责考勤部门范围设置::buildTypeList()
{
    using namespace kit;
    Picture2_1 = panel(this, "Picture2_1", 0, 0, 17400, 480);
    label(Picture2_1, QStringLiteral("考勤部门列表"), 120, 100, 0, "Label6");
    Check6 = checkBox(Picture2_1, "Check6", QStringLiteral("显示已终止考勤类型"), 1800, 90);
    Command20 = button(Picture2_1, "Command20", QStringLiteral("批量设置考勤截止日"), 4600, 45, 2200, 390);
    Command15 = button(Picture2_1, "Command15", QStringLiteral("退出"), 16000, 45, 1095, 390);
    MSFlexGrid3 = grid(this, "MSFlexGrid3", 60, 500, 17295, 5500,
                       QStringLiteral("序|考勤类型编号|考勤类型名称|考勤部门|开始日期|终止日期|考勤截止日|"),
                       {500, 1600, 3000, 3600, 1400, 1400, 1200, 0});
    headings(MSFlexGrid3);
    on(Check6, &QCheckBox::clicked, this, &frm考勤部门及负责考勤部门范围设置::loadGridKQLX);
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm考勤部门及负责考勤部门范围设置::MSFlexGrid3_Click);
    on(Command20, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command20_Click);
    on(Command15, &QPushButton::clicked, this, [this] { unload(); });
}

// 类型编号, 类型名称, 考勤截止日, 考勤部门, 开始执行日期 and the type's commands.
void frm考勤部门及负责考勤部门范围设置::buildTypeFields()
{
    using namespace kit;
    Picture2_0 = panel(this, "Picture2_0", 0, 6050, 17400, 4450);
    Text6 =
        textBox(Picture2_0, "Text6", 1500, 120, 2000,
                columnLength(Db::shared(), QStringLiteral("考勤部门设置"), QStringLiteral("考勤类型编号")));
    captioned(Picture2_0, QStringLiteral("类型编号"), Text6, 120);
    Text7 =
        textBox(Picture2_0, "Text7", 1500, 520, 3200,
                columnLength(Db::shared(), QStringLiteral("考勤部门设置"), QStringLiteral("考勤类型名称")));
    captioned(Picture2_0, QStringLiteral("类型名称"), Text7, 120);
    Text8 = textBox(Picture2_0, "Text8", 1500, 920, 800, 2);
    Text8->setText(QStringLiteral("0"));
    captioned(Picture2_0, QStringLiteral("考勤截止日"), Text8, 120);
    Text1 = textBox(Picture2_0, "Text1", 1500, 1320, 2880);
    Text1->setReadOnly(true);
    captioned(Picture2_0, QStringLiteral("考勤部门"), Text1, 120);
    Command1 = button(Picture2_0, "Command1", QStringLiteral("…"), 4400, 1320, 300, 300);
    DTPicker2 = dateBox(Picture2_0, "DTPicker2", 1500, 1720, 1700);
    captioned(Picture2_0, QStringLiteral("开始执行日期"), DTPicker2, 120);
    Label7 = note(Picture2_0, QStringLiteral("【注】如按自然月考勤，截止日期请设置为0"), 120, 2150, 4600, 500,
                  "Label7");
    Command17 = button(Picture2_0, "Command17", kNew, 120, 2800, 1000);
    Command13 = button(Picture2_0, "Command13", QStringLiteral("保存"), 1250, 2800, 1000);
    Command14 = button(Picture2_0, "Command14", QStringLiteral("删除"), 2380, 2800, 1000);
    Command18 = button(Picture2_0, "Command18", QStringLiteral("考勤范围设置"), 120, 3300, 1800);
    on(Command1, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command1_Click);
    on(Command17, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command17_Click);
    on(Command13, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command13_Click);
    on(Command14, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command14_Click);
    on(Command18, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command18_Click);
}

// The frame 考勤人员设置: the clerk posts of the type and the editor of one, with its post list.
void frm考勤部门及负责考勤部门范围设置::buildClerksFrame()
{
    using namespace kit;
    Frame1 = kit::frame(Picture2_0, "Frame1", QStringLiteral("考勤人员设置"), 4900, 30, 6300, 4330);
    MSFlexGrid1 = grid(Frame1, "MSFlexGrid1", 120, 300, 6060, 2100,
                       QStringLiteral("序|岗位|姓名|开始日期|终止日期|"), {400, 1600, 1600, 1150, 1150, 0});
    headings(MSFlexGrid1);
    Text2 = textBox(Frame1, "Text2", 1300, 2520, 3300);
    Text2->setReadOnly(true);
    captioned(Frame1, QStringLiteral("考勤员岗位"), Text2, 120);
    Command2 = button(Frame1, "Command2", QStringLiteral("…"), 4620, 2520, 300, 300);
    Text3 = textBox(Frame1, "Text3", 1300, 2920, 1800);
    Text3->setReadOnly(true);
    captioned(Frame1, QStringLiteral("考勤员姓名"), Text3, 120);
    DTPicker1 = dateBox(Frame1, "DTPicker1", 4000, 2920, 1600);
    DTPicker1Caption = captioned(Frame1, QStringLiteral("开始日期"), DTPicker1, 3180);
    Command3 = button(Frame1, "Command3", kAdd, 0, 0, 800);
    Command4 = button(Frame1, "Command4", QStringLiteral("确定"), 0, 0, 800);
    Command5 = button(Frame1, "Command5", QStringLiteral("终止"), 0, 0, 800);
    Command6 = button(Frame1, "Command6", QStringLiteral("删除"), 0, 0, 800);
    Check1 = checkBox(Frame1, "Check1", QStringLiteral("显示已终止的人员"), 0, 0);
    flow(Frame1, 120, 3420, {Command3, Command4, Command5, Command6, Check1}, 90);
    // The post list opens upwards over the clerk grid: its top 820 plus its height 1700 is 2520,
    // the top of Text2, and 1300 plus 3620 reaches 4920, the right edge of Command2.
    List1 = placed<QListWidget>(Frame1, "List1", 1300, 820, 3620, 1700);
    overlay(List1);
    List1->hide();
    on(Command2, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command2_Click);
    on(List1, &QListWidget::itemClicked, this, &frm考勤部门及负责考勤部门范围设置::List1_Click);
    on(Command3, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command3_Click);
    // The clerk list follows the box at once.
    on(Check1, &QCheckBox::clicked, this, [this] {
        if (SelectedTypeId != 0)
            考勤人员();
    });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm考勤部门及负责考勤部门范围设置::MSFlexGrid1_Click);
    on(Command4, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command5_Click);
    on(Command6, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command6_Click);
}

// The frame 考勤表审批路径设置: the approval steps of the type's sheets and the editor of one,
// with its post list.
void frm考勤部门及负责考勤部门范围设置::buildApprovalPathFrame()
{
    using namespace kit;
    Frame2 = kit::frame(Picture2_0, "Frame2", QStringLiteral("考勤表审批路径设置"), 11300, 30, 6000, 4330);
    MSFlexGrid2 = grid(Frame2, "MSFlexGrid2", 120, 300, 5760, 2100, QStringLiteral("序|部门|岗位|"),
                       {450, 2300, 2900, 0});
    headings(MSFlexGrid2);
    Text4 = textBox(Frame2, "Text4", 700, 2520, 3400);
    captioned(Frame2, QStringLiteral("部门"), Text4, 120);
    Command7 = button(Frame2, "Command7", QStringLiteral("…"), 4120, 2520, 300, 300);
    Text5 = textBox(Frame2, "Text5", 700, 2920, 3400);
    captioned(Frame2, QStringLiteral("岗位"), Text5, 120);
    Command8 = button(Frame2, "Command8", QStringLiteral("…"), 4120, 2920, 300, 300);
    Check2 = checkBox(Frame2, "Check2", QStringLiteral("部门主管审批"), 120, 3900);
    Label1_5 = label(Frame2, QStringLiteral("序号：1"), 0, 0, 900, "Label1_5");
    Command9 = button(Frame2, "Command9", kAdd, 0, 0, 800);
    Command10 = button(Frame2, "Command10", QStringLiteral("确定"), 0, 0, 800);
    Command11 = button(Frame2, "Command11", QStringLiteral("删除"), 0, 0, 800);
    Command12[0] = button(Frame2, "Command12_0", QStringLiteral("↑"), 0, 0, 500);
    Command12[1] = button(Frame2, "Command12_1", QStringLiteral("↓"), 0, 0, 500);
    flow(Frame2, 120, 3420, {Label1_5, Command9, Command10, Command11, Command12[0], Command12[1]}, 90);
    List2 = placed<QListWidget>(Frame2, "List2", 700, 1220, 3720, 1700);
    overlay(List2);
    List2->hide();
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm考勤部门及负责考勤部门范围设置::MSFlexGrid2_Click);
    on(Command9, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command9_Click);
    on(Command7, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command7_Click);
    on(Command8, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command8_Click);
    on(List2, &QListWidget::itemClicked, this, &frm考勤部门及负责考勤部门范围设置::List2_Click);
    on(Command10, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command10_Click);
    on(Command11, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command11_Click);
    // Index 0 moves the step up and 1 moves it down; Command12_Click turns the index into
    // moveApprovalStep's direction flag.
    on(Command12[0], &QPushButton::clicked, this, [this] { Command12_Click(0); });
    on(Command12[1], &QPushButton::clicked, this, [this] { Command12_Click(1); });
}

// The department trees the type's 考勤部门 (TreeView1) and a step's 部门 (TreeView3) are
// picked from, over the types list.
void frm考勤部门及负责考勤部门范围设置::buildDepartmentPickers()
{
    using namespace kit;
    TreeView1 = tree(this, "TreeView1", 60, 500, 4500, 6800);
    overlay(TreeView1);
    TreeView1->hide();
    TreeView3 = tree(this, "TreeView3", 60, 500, 5000, 6800);
    overlay(TreeView3);
    TreeView3->hide();
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm考勤部门及负责考勤部门范围设置::TreeView1_NodeClick);
    on(TreeView3, &KeyedTree::nodeClicked, this, &frm考勤部门及负责考勤部门范围设置::TreeView3_NodeClick);
}

// The panel 考勤部门范围: the departments, post categories and employee categories the type
// covers, ticked, each with its 全选.
void frm考勤部门及负责考勤部门范围设置::buildCoveragePanel()
{
    using namespace kit;
    Picture1 = panel(this, "Picture1", 3000, 600, 10200, 5300, true);
    overlay(Picture1);
    const QString all = QStringLiteral("全选");
    TreeView2 = scopeTreeColumn(Picture1, {"TreeView2", 120, 420, 3800, 4200, "Label8",
                                           QStringLiteral("考勤部门范围"), 120, 100, "Check3", all, 2700, 90})
                    .entries;
    List3 = scopeListColumn(Picture1, {"List3", 4100, 420, 2900, 4200, "Label9", QStringLiteral("岗位类别"),
                                       4100, 100, "Check4", all, 6000, 90})
                .entries;
    List4 = scopeListColumn(Picture1, {"List4", 7150, 420, 2900, 4200, "Label10", QStringLiteral("员工类别"),
                                       7150, 100, "Check5", all, 9000, 90})
                .entries;
    Command16 = button(Picture1, "Command16", QStringLiteral("考勤范围确定"), 120, 4750, 1800);
    Image1_0 = button(Picture1, "Image1_0", QStringLiteral("关闭"), 8950, 4750, 1095);
    Picture1->hide();
    on(Command16, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Command16_Click);
    on(Image1_0, &QPushButton::clicked, this, &frm考勤部门及负责考勤部门范围设置::Image1_Click);
}

// The buttons that need a chosen row are switched off outside the guard, so they are off even when
// a load fails. Inside it, an exception in one step skips the steps after it.
void frm考勤部门及负责考勤部门范围设置::onLoad()
{
    Command13->setEnabled(false);
    Command14->setEnabled(false);
    Command18->setEnabled(false);
    Command5->setEnabled(false);
    Command11->setEnabled(false);
    guard(this, numberedFailure(MsgIcon::Information), [this] {
        headings(MSFlexGrid1);
        headings(MSFlexGrid2);
        headings(MSFlexGrid3);
        loadWindowDepartmentTrees();
        loadGridKQLX();
        岗位类别列表();
        员工类别列表();
        DTPicker1->setDate(QDate::currentDate());
        DTPicker2->setDate(QDate::currentDate());
        // The department right is asked without the post. A viewer without it gets TreeView1
        // rebuilt with his own department as the one node, so he can pick no other there; this
        // must follow loadWindowDepartmentTrees, which fills the tree. Hiding Check1 also makes
        // 考勤人员 treat it as unticked.
        const bool deptRight = hasDepartmentPersonnelRight(Db::shared(), viewer());
        Check1->setVisible(deptRight);
        if (!deptRight) {
            TreeView1->clearNodes();
            TreeView1->addNode(QString(), organisation::departmentNodeKey(login().OperatorDeptCode),
                               organisation::departmentNodeText(login().OperatorDeptCode, login().OperatorDeptName));
        }
    });
}

void frm考勤部门及负责考勤部门范围设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

// Order matters: the bottom panel is set against the lower edge first, then the grid takes the
// height above it and the coverage panel is placed over the grid. The panel stops 60 pixels below
// the grid's top, so the grid keeps that much height.
void frm考勤部门及负责考勤部门范围设置::layoutWindow()
{
    const int w = width();
    const int h = height();
    Picture2_1->resize(w, Picture2_1->height());
    Command15->move(std::max(Command20->geometry().right() + 10, w - Command15->width() - twipsToPx(210)),
                    Command15->y());
    Picture2_0->setGeometry(0, std::max(MSFlexGrid3->y() + 60, h - Picture2_0->height()), w,
                            Picture2_0->height());
    MSFlexGrid3->resize(std::max(100, w - MSFlexGrid3->x() - twipsToPx(45)),
                        Picture2_0->y() - MSFlexGrid3->y());
    Picture1->move(std::max(0, (w - Picture1->width()) / 2),
                   std::max(0, Picture2_0->y() - Picture1->height() - 2));
    // Back to the designed places first: narrowBottomPanel subtracts from the present geometry, so
    // without this each resize would shrink the controls further, and a widened window would not
    // give them their width back.
    for (const auto& [c, place] : designedPlaces_)
        c->setGeometry(place);
    // right() is x plus width minus 1, hence the 1. At 15 twips to the pixel Frame2 ends at about
    // 1153 and a margin of 4 follows, so a window 1024 wide lacks about 133.
    const int lack = Frame2->geometry().right() + 1 + twipsToPx(60) - w;
    if (lack > 0)
        narrowBottomPanel(lack);
}

// The bottom panel as designed is about 1,160 px wide. A narrower window (a maximised one on a
// 1024-px screen) keeps the fields column and the two frames side by side, each giving up part of
// the width it lacks: the fields column's wide boxes and the frames' grids and text boxes shrink,
// their … buttons follow, and a frame whose row of commands no longer fits takes its last pieces
// onto the free line beneath it.
void frm考勤部门及负责考勤部门范围设置::narrowBottomPanel(int lack)
{
    const auto narrower = [](QWidget* c, int by) { c->resize(c->width() - by, c->height()); };
    const auto left = [](QWidget* c, int by) { c->move(c->x() - by, c->y()); };
    // The three shares add up to lack: the fields column gives up to 600 twips, the clerks frame
    // half of the rest rounded up but at most 1000, the approval frame whatever remains. With lack
    // 133 at 15 twips to the pixel that is 40, then (133 - 40 + 1) / 2 = 47, then 46.
    const int fields = std::min(lack, twipsToPx(600));
    const int clerks = std::min((lack - fields + 1) / 2, twipsToPx(1000));
    const int steps = lack - fields - clerks;
    const int inset = twipsToPx(120);

    for (QWidget* c : std::initializer_list<QWidget*>{Text7, Text1, Label7})
        narrower(c, fields);
    left(Command1, fields);
    // Controls inside a frame move with it, so only the frames shift here; Frame2 shifts by what
    // both columns to its left gave up.
    left(Frame1, fields);
    left(Frame2, fields + clerks);

    narrower(Frame1, clerks);
    for (QWidget* c : std::initializer_list<QWidget*>{MSFlexGrid1, Text2})
        narrower(c, clerks);
    left(Command2, clerks);
    // Measured after Frame1 has its new width. What the date box would overhang is taken from
    // Text3, and the caption and the box move left by the same amount.
    const int dateLack = DTPicker1->geometry().right() + inset - Frame1->width();
    if (dateLack > 0) { // the name box gives its room to the date beside it
        narrower(Text3, dateLack);
        left(DTPicker1Caption, dateLack);
        left(DTPicker1, dateLack);
    }
    // Check2 stands in the other frame, but both frames start at the same height in Picture2_0, so
    // its y also marks the free line in Frame1.
    if (Check1->geometry().right() + inset > Frame1->width())
        Check1->move(Command3->x(), Check2->y());

    narrower(Frame2, steps);
    for (QWidget* c : std::initializer_list<QWidget*>{MSFlexGrid2, Text4, Text5})
        narrower(c, steps);
    left(Command7, steps);
    left(Command8, steps);
    if (Command12[1]->geometry().right() + inset > Frame2->width()) { // ↑ ↓ beside 部门主管审批
        const int gap = Command12[1]->x() - Command12[0]->geometry().right();
        Command12[1]->move(Frame2->width() - inset - Command12[1]->width(), Check2->y());
        Command12[0]->move(Command12[1]->x() - gap - Command12[0]->width(), Check2->y());
    }
}

void frm考勤部门及负责考勤部门范围设置::loadWindowDepartmentTrees()
{
    organisation::LoadDepartmentTree(QList<KeyedTree*>{TreeView1, TreeView2, TreeView3}, LoadedDepartments);
    // Adding the node and clearing the ticks must not set off the tree's signals, by which a tick
    // passes down to the nodes below. The pseudo department is its own key and text, and is added
    // before coverageNodeIds_ is sized so that it has a slot too.
    const QSignalBlocker quiet(TreeView2);
    TreeView2->addNode(QString(), kNoPostPseudoDepartment, kNoPostPseudoDepartment);
    tickAll(TreeView2, false);
    coverageNodeIds_.assign(static_cast<size_t>(allNodes(TreeView2).size()), 0);
}

void frm考勤部门及负责考勤部门范围设置::岗位类别列表()
{
    fillCheckList(List3, postCategoryList(Db::shared()));
    postCategoryIds_.assign(static_cast<size_t>(List3->count()), 0);
}

void frm考勤部门及负责考勤部门范围设置::员工类别列表()
{
    fillCheckList(List4, employeeCategoryList(Db::shared()));
    employeeCategoryIds_.assign(static_cast<size_t>(List4->count()), 0);
}

// ---------------------------------------------------------------- types

void frm考勤部门及负责考勤部门范围设置::loadGridKQLX()
{
    // typeRows_ and the grid are filled together: entry i stands in grid row i + 1, below the
    // heading row, and chooseTypeRow and Command14_Click rely on that. The viewer and Check6 are
    // read afresh, so a reload applies the present filter.
    typeRows_ = loadTypeGrid(Db::shared(), viewer(), Check6->isChecked());
    MSFlexGrid3->setRedraw(false);
    MSFlexGrid3->setRows(static_cast<int>(typeRows_.size()) + 1);
    int r = 0;
    for (const AttendanceTypeRow& t : typeRows_) {
        ++r;
        MSFlexGrid3->setRowTexts(r, {QString::number(r), t.number, t.name, t.deptText, isoDate(t.start),
                                     isoDate(t.ended), QString::number(t.cutOffDay), QString::number(t.id)});
        MSFlexGrid3->setRowData(r, t.id);
    }
    MSFlexGrid3->setColWidth(tId, 0);
    MSFlexGrid3->setRedraw(true);
}

void frm考勤部门及负责考勤部门范围设置::MSFlexGrid3_Click()
{
    chooseTypeRow(MSFlexGrid3->row());
}

// Makes the type in that row the current one and fills the editors from it; also used to leave add
// mode and to show a saved type. SelectedTypeId must be set before 考勤人员 and 审批路径, which load by
// it, and Text1 before 岗位列表, which takes the department from it. A row outside typeRows_, such as
// the heading, changes nothing but the head approval tick.
void frm考勤部门及负责考勤部门范围设置::chooseTypeRow(int row)
{
    Check2->setChecked(false);
    if (row < 1 || row > static_cast<int>(typeRows_.size()))
        return;
    const AttendanceTypeRow& t = typeRows_[static_cast<size_t>(row - 1)];
    Command17->setText(kNew);
    Command14->setEnabled(true);
    Command18->setEnabled(true);
    Command13->setEnabled(true);
    Text1->setText(t.deptText);
    Text6->setText(t.number);
    typeTag_ = QString::number(t.id);
    Text7->setText(t.name.trimmed());
    Text8->setText(QString::number(t.cutOffDay));
    Text6->setReadOnly(true);
    DTPicker2->setDate(t.start);
    SelectedTypeId = t.id;
    // Taken when the type is shown; Command13_Click sends it back so that saveAttendanceType can
    // refuse if another user has changed the row since.
    typeStamp_ = stampAttendanceType(Db::shared(), SelectedTypeId);
    // The grid rows do not carry 部门主管审批, so the type is read by its id; if it is gone the box
    // stays unticked.
    if (const auto t = readAttendanceType(Db::shared(), SelectedTypeId))
        Check2->setChecked(t->headApproval);
    考勤人员();
    // The clerk editor shows the chosen type's row, or nothing: never the clerk of the type chosen
    // before, which 确定 would write over this type's row.
    if (clerks_.empty()) {
        Text2->clear();
        Text3->clear();
        clerkName_.clear();
        clerkStamp_ = RowStamp();
        DTPicker1->setDate(QDate::currentDate());
    } else {
        MSFlexGrid1_Click();
    }
    审批路径();
    岗位列表();
    // An open coverage panel would still show the ticks of the type chosen before.
    Picture1->hide();
}

void frm考勤部门及负责考勤部门范围设置::Command1_Click()
{
    if (TreeView1->isVisible()) {
        TreeView1->hide();
        return;
    }
    TreeView1->move(MSFlexGrid3->pos());
    // Text1's y counts from Picture2_0, so the panel's y is added; the tree ends just above Text1
    // but is at least 60 pixels high.
    const int bottom = Picture2_0->y() + Text1->y() - 1;
    TreeView1->resize(TreeView1->width(), std::max(60, bottom - TreeView1->y()));
    TreeView1->show();
    TreeView1->raise();
}

void frm考勤部门及负责考勤部门范围设置::TreeView1_NodeClick(const QString& key)
{
    const QTreeWidgetItem* node = TreeView1->node(key);
    if (!node)
        return;
    Text1->setText(node->text(0));
    // The department's code is proposed as the type number only while the number box is empty, so
    // it never replaces a typed or loaded number.
    if (Text6->text().isEmpty())
        Text6->setText(codeOf(node->text(0)));
    TreeView1->hide();
}

// The caption decides: 新增 empties the fields and switches to add mode, 取消 goes back to the type in
// the grid's current row through chooseTypeRow, which resets the caption and the buttons. With no
// type row to go back to, add mode stays. SelectedTypeId is not cleared; in add mode
// Command13_Click sends id 0 in its place.
void frm考勤部门及负责考勤部门范围设置::Command17_Click()
{
    if (Command17->text() == kNew) {
        Text1->clear();
        Text6->clear();
        typeTag_.clear();
        Text7->clear();
        Text8->setText(QStringLiteral("0"));
        Command17->setText(kCancel);
        Command13->setEnabled(true);
        Command14->setEnabled(false);
        Command18->setEnabled(false);
        Text6->setReadOnly(false);
        Text6->setFocus();
    } else {
        chooseTypeRow(MSFlexGrid3->row());
    }
}

void frm考勤部门及负责考勤部门范围设置::Command13_Click()
{
    const WaitCursor wait;
    AttendanceTypeForm f;
    f.adding = Command17->text() == kCancel;
    f.id = f.adding ? 0 : SelectedTypeId;
    f.stamp = f.adding ? RowStamp() : typeStamp_;
    f.number = Text6->text();
    f.name = Text7->text();
    f.deptText = Text1->text();
    f.cutOffText = Text8->text();
    f.start = DTPicker2->date();
    f.headApproval = Check2->isChecked();
    const SaveTypeResult r = saveAttendanceType(Db::shared(), f);
    if (!r.refusal.isEmpty()) {
        if (refuse(r.refusal)) {
            // Choosing the row again also takes a fresh stamp, so the next save is checked against
            // what is now shown. What was typed is replaced by the stored values.
            loadGridKQLX();
            for (int row = 1; row < MSFlexGrid3->rows(); ++row)
                if (MSFlexGrid3->rowData(row) == SelectedTypeId)
                    chooseTypeRow(row);
        }
        return;
    }
    SelectedTypeId = r.id;
    loadGridKQLX();
    Command17->setText(kNew);
    // The saved type is shown chosen, with its own clerks and approval steps.
    for (int row = 1; row < MSFlexGrid3->rows(); ++row)
        if (MSFlexGrid3->rowData(row) == r.id) {
            // A new type may stand anywhere in the sorted list, so it is sought by id; the grid's
            // row must be set as well, since Command17_Click goes back to it on 取消.
            MSFlexGrid3->setRow(row);
            chooseTypeRow(row);
        }
}

void frm考勤部门及负责考勤部门范围设置::Command14_Click()
{
    if (typeTag_.isEmpty()) {
        Messages::plain(QStringLiteral("未选择相应的考勤类型！"));
        return;
    }
    if (!Messages::ask(QStringLiteral("确认要删除名称为 %1 的考勤类型吗?").arg(Text7->text())))
        return;
    const WaitCursor wait;
    const QDate today = QDate::currentDate();
    // The type is not deleted but given an end date. Only when the database changed a row are
    // typeRows_ and the grid patched, together and without a reload, so the ended type stays in
    // view until the next loadGridKQLX applies the filter. Entry i belongs to grid row i + 1.
    if (endAttendanceType(Db::shared(), typeTag_.toLongLong(), today))
        for (size_t i = 0; i < typeRows_.size(); ++i)
            if (typeRows_[i].id == typeTag_.toLongLong()) {
                typeRows_[i].ended = today;
                MSFlexGrid3->setTextMatrix(static_cast<int>(i) + 1, tEnd, isoDate(today));
            }
    TreeView1->clearSelection();
}

void frm考勤部门及负责考勤部门范围设置::Command20_Click()
{
    if (Text8->text().isEmpty()) {
        Messages::plain(QStringLiteral("请输入考勤截止日期！"));
        return;
    }
    const std::optional<int> day = parseCutOffDay(Text8->text());
    if (!day) {
        Messages::plain(kBadCutOffDay);
        return;
    }
    if (!Messages::ask(QStringLiteral("确定要进行统一设置吗？"), QStringLiteral("提醒"),
                       MsgIcon::Information))
        return;
    if (typeRows_.empty())
        return;
    // The day goes to every type the grid was last loaded with, ended ones included when Check6
    // was ticked at that load, not only to the chosen one. It is typed in Text8, the same box the
    // single type uses.
    std::vector<qint64> ids;
    for (const AttendanceTypeRow& t : typeRows_)
        ids.push_back(t.id);
    setCutOffDays(Db::shared(), ids, *day, QDate::currentDate());
    loadGridKQLX();
}

// ---------------------------------------------------------------- clerks

void frm考勤部门及负责考勤部门范围设置::考勤人员()
{
    // isHidden is asked rather than isVisible because it looks at the box's own flag; isVisible
    // would also be false while a parent is not shown. A box hidden for lack of the department
    // right counts as unticked.
    clerks_ = loadClerks(Db::shared(), SelectedTypeId, !Check1->isHidden() && Check1->isChecked());
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(static_cast<int>(clerks_.size()) + 1);
    int r = 0;
    for (const ClerkRow& c : clerks_) {
        ++r;
        MSFlexGrid1->setRowTexts(r, {QString::number(r), c.postText(), c.shownName(), isoDate(c.start),
                                     isoDate(c.ended), QString::number(c.id)});
        MSFlexGrid1->setRowData(r, c.id);
    }
    MSFlexGrid1->setRedraw(true);
    if (clerks_.empty()) {
        // With no clerk to edit, the editor goes straight to add mode, so 确定 saves a new one.
        Command3->setText(kCancel);
        Command5->setEnabled(false);
        Command6->setEnabled(false);
    } else {
        Command3->setText(kAdd);
        MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
    }
}

// Takes the department from Text1 rather than from the database, so Text1 must already hold the
// chosen type's "code name".
void frm考勤部门及负责考勤部门范围设置::岗位列表()
{
    List1->clear();
    for (const DepartmentPost& p : currentPostsOf(Db::shared(), codeOf(Text1->text().trimmed())))
        List1->addItem(p.itemText());
}

void frm考勤部门及负责考勤部门范围设置::Command2_Click()
{
    List1->setVisible(!List1->isVisible());
    List1->raise();
}

// An item reads as a post with its holder in brackets: "0102 文员(甲)" is cut at the first bracket
// into "0102 文员" for Text2 and "甲" for Text3, chopped(1) taking off the closing bracket. Without a
// bracket nobody holds the post; it is still taken, with an empty name.
void frm考勤部门及负责考勤部门范围设置::List1_Click(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString text = item->text();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open >= 0) {
        Text2->setText(text.left(open));
        Text3->setText(text.mid(open + 1).chopped(1));
    } else {
        Messages::plain(QStringLiteral("目前无人员入岗"));
        Text2->setText(text);
        Text3->clear();
    }
    clerkName_ = Text3->text();
    List1->hide();
}

// Add mode starts with empty fields, no stamp and today's date, so nothing of the clerk shown
// before gets into the new row. 取消 shows the current grid row again; while the grid is empty
// MSFlexGrid1_Click returns at once and the editor stays in add mode.
void frm考勤部门及负责考勤部门范围设置::Command3_Click()
{
    if (Command3->text() == kAdd) {
        Command3->setText(kCancel);
        Text2->clear();
        Text3->clear();
        clerkName_.clear();
        clerkStamp_ = RowStamp();
        DTPicker1->setDate(QDate::currentDate());
        Command5->setEnabled(false);
        Command6->setEnabled(false);
    } else {
        MSFlexGrid1_Click();
    }
}

// Shows the current grid row in the clerk editor and ends add mode. It is called after loads and
// saves as well as on a click, so it checks the row itself: the heading row or a row beyond
// clerks_ leaves everything as it is.
void frm考勤部门及负责考勤部门范围设置::MSFlexGrid1_Click()
{
    const int row = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() < 2 || row < 1 || row > static_cast<int>(clerks_.size()))
        return;
    const ClerkRow& c = clerks_[static_cast<size_t>(row - 1)];
    Text2->setText(MSFlexGrid1->textMatrix(row, 1));
    Text3->setText(MSFlexGrid1->textMatrix(row, 2));
    clerkName_ = c.storedName; // the row keeps its plain name, not the texts shown beside it
    clerkStamp_ = stampClerk(Db::shared(), c.id);
    DTPicker1->setDate(c.start.isValid() ? c.start : QDate::currentDate());
    Command5->setEnabled(true);
    Command6->setEnabled(true);
    Command3->setText(kAdd);
}

// Saves what the clerk editor holds, as a new clerk in add mode, otherwise over the grid's current
// row, whose id and stamp go along. A refusal leaves the typed fields standing, and the list is
// read again only if the user agrees.
void frm考勤部门及负责考勤部门范围设置::Command4_Click()
{
    if (SelectedTypeId == 0)
        return;
    const WaitCursor wait;
    const bool adding = Command3->text() == kCancel;
    const int row = MSFlexGrid1->row();
    ClerkForm f;
    f.typeId = SelectedTypeId;
    if (!adding && row >= 1 && row <= static_cast<int>(clerks_.size())) {
        f.id = clerks_[static_cast<size_t>(row - 1)].id;
        f.stamp = clerkStamp_;
    }
    f.postText = Text2->text();
    f.holderName = clerkName_;
    f.start = DTPicker1->date();
    const ClerkResult r = saveClerk(Db::shared(), f);
    if (!r.refusal.isEmpty()) {
        if (refuse(r.refusal))
            考勤人员();
        return;
    }
    考勤人员();
    // 考勤人员 leaves the last row current; the saved clerk is sought by id so that the editor shows
    // it with a new stamp.
    for (int i = 1; i < MSFlexGrid1->rows(); ++i)
        if (MSFlexGrid1->rowData(i) == r.id) {
            MSFlexGrid1->setRow(i);
            MSFlexGrid1_Click();
        }
}

void frm考勤部门及负责考勤部门范围设置::Command5_Click()
{
    const int row = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() < 2 || row < 1)
        return;
    endClerk(Db::shared(), MSFlexGrid1->rowData(row), QDate::currentDate());
    考勤人员();
}

void frm考勤部门及负责考勤部门范围设置::Command6_Click()
{
    const int row = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() < 2 || row < 1)
        return;
    if (!Messages::ask(QStringLiteral("确定要删除考勤人员 %1 吗？").arg(MSFlexGrid1->textMatrix(row, 2)),
                       QStringLiteral("提示"), MsgIcon::Information))
        return;
    deleteClerk(Db::shared(), MSFlexGrid1->rowData(row));
    考勤人员();
}

// ---------------------------------------------------------------- approval steps

void frm考勤部门及负责考勤部门范围设置::审批路径()
{
    // Rebuilds the grid and stepIds_ together, so entry i of stepIds_ is grid row i + 1. The
    // current row ends on the last step; callers that want another one set it afterwards. With no
    // steps the editor is put in add mode for step 1.
    const auto steps = loadApprovalSteps(Db::shared(), SelectedTypeId);
    MSFlexGrid2->setRedraw(false);
    MSFlexGrid2->setRows(static_cast<int>(steps.size()) + 1);
    stepIds_.clear();
    int r = 0;
    for (const ApprovalStep& s : steps) {
        ++r;
        MSFlexGrid2->setRowTexts(
            r, {QString::number(s.number), s.deptText(), s.postText(), QString::number(s.id)});
        MSFlexGrid2->setRowData(r, s.id);
        stepIds_.push_back(s.id);
    }
    MSFlexGrid2->setRedraw(true);
    if (steps.empty()) {
        Command9->setText(kCancel);
        Command11->setEnabled(false);
        Label1_5->setText(QStringLiteral("序号：1"));
    } else {
        Command9->setText(kAdd);
        MSFlexGrid2->setRow(MSFlexGrid2->rows() - 1);
    }
}

// Loads the grid's current step into the editor and takes a new stamp, which change, delete and
// move all send along. After a reload it has to run before the next of these, or they would send
// the stamp of the step shown before.
void frm考勤部门及负责考勤部门范围设置::MSFlexGrid2_Click()
{
    const int row = MSFlexGrid2->row();
    if (MSFlexGrid2->rows() < 2 || row < 1)
        return;
    Text4->setText(MSFlexGrid2->textMatrix(row, 1));
    Text5->setText(MSFlexGrid2->textMatrix(row, 2));
    stepStamp_ = stampApprovalStep(Db::shared(), MSFlexGrid2->rowData(row));
    Command11->setEnabled(true);
    Command9->setText(kAdd);
    Label1_5->setText(QStringLiteral("序号：%1").arg(row));
    MSFlexGrid2->setCol(0);
    MSFlexGrid2->setRowSel(row);
    MSFlexGrid2->setColSel(MSFlexGrid2->cols() - 1);
}

// Adding leads through two picks: this opens TreeView3, a click there fills Text4 and opens List2,
// and a click in List2 fills Text5. 确定 then saves. With the caption 取消 the current step is shown
// again instead.
void frm考勤部门及负责考勤部门范围设置::Command9_Click()
{
    if (SelectedTypeId == 0)
        return; // the steps belong to a chosen type
    if (Command9->text() == kAdd) {
        Command9->setText(kCancel);
        Text4->clear();
        Text5->clear();
        TreeView3->move(MSFlexGrid3->pos());
        TreeView3->resize(TreeView3->width(), std::max(60, MSFlexGrid3->height() - 1));
        TreeView3->show();
        TreeView3->raise();
        Command11->setEnabled(false);
        // rows() counts the heading too, so it is the next step's number: two steps make three
        // rows, and the new one is 3.
        Label1_5->setText(QStringLiteral("序号：%1").arg(MSFlexGrid2->rows()));
    } else {
        MSFlexGrid2_Click();
    }
}

void frm考勤部门及负责考勤部门范围设置::Command7_Click()
{
    if (TreeView3->isVisible()) {
        TreeView3->hide();
        return;
    }
    TreeView3->move(MSFlexGrid3->pos());
    const int bottom = Picture2_0->y() + Frame2->y() + Text4->y();
    TreeView3->resize(TreeView3->width(), std::max(60, bottom - TreeView3->y()));
    TreeView3->show();
    TreeView3->raise();
    if (!Text4->text().isEmpty())
        for (QTreeWidgetItem* it : allNodes(TreeView3))
            if (it->text(0) == Text4->text()) {
                TreeView3->setCurrentItem(it);
                if (it->parent())
                    it->parent()->setExpanded(true);
                break;
            }
}

// Fills List2 before showing it, so the posts offered belong to the department now in Text4. A key
// without a node is ignored.
void frm考勤部门及负责考勤部门范围设置::TreeView3_NodeClick(const QString& key)
{
    const QTreeWidgetItem* node = TreeView3->node(key);
    if (!node)
        return;
    List2->clear();
    for (const DepartmentPost& p : currentPostsOf(Db::shared(), organisation::departmentCodeFromKey(key)))
        List2->addItem(p.itemText());
    Text4->setText(node->text(0));
    TreeView3->hide();
    List2->show();
    List2->raise();
}

void frm考勤部门及负责考勤部门范围设置::Command8_Click()
{
    if (List2->isVisible()) {
        List2->hide();
        return;
    }
    List2->show();
    List2->raise();
    if (!Text5->text().isEmpty())
        for (int i = 0; i < List2->count(); ++i)
            if (List2->item(i)->text() == Text5->text()) {
                List2->setCurrentRow(i);
                break;
            }
}

void frm考勤部门及负责考勤部门范围设置::List2_Click(QListWidgetItem* item)
{
    if (!item)
        return;
    Text5->setText(postTextOfItem(item->text()));
    List2->hide();
}

// A new step needs no stamp; a change goes with the stamp of the step shown and the id in the
// current grid row. In edit mode without a step row the handler leaves without a message.
void frm考勤部门及负责考勤部门范围设置::Command10_Click()
{
    if (SelectedTypeId == 0)
        return;
    const WaitCursor wait;
    const bool adding = Command9->text() == kCancel;
    const int row = MSFlexGrid2->row();
    StepResult r;
    if (adding)
        r = addApprovalStep(Db::shared(), SelectedTypeId, Text4->text(), Text5->text());
    else if (MSFlexGrid2->rows() >= 2 && row >= 1)
        r = changeApprovalStep(Db::shared(), stepStamp_, MSFlexGrid2->rowData(row), Text4->text(),
                               Text5->text());
    else
        return;
    if (!r.refusal.isEmpty()) {
        if (refuse(r.refusal))
            审批路径();
        return;
    }
    审批路径();
    for (int i = 1; i < MSFlexGrid2->rows(); ++i)
        if (MSFlexGrid2->rowData(i) == r.id) {
            MSFlexGrid2->setRow(i);
            MSFlexGrid2_Click();
        }
}

void frm考勤部门及负责考勤部门范围设置::Command11_Click()
{
    const int row = MSFlexGrid2->row();
    if (SelectedTypeId == 0 || MSFlexGrid2->rows() < 2 || row < 1)
        return;
    if (!Messages::ask(QStringLiteral("确认要删除第 %1 审批环节?").arg(row), QStringLiteral("提示"),
                       MsgIcon::Information))
        return;
    // Only the step as it was loaded: another user may have changed or moved it meanwhile.
    if (const StepResult r = deleteApprovalStep(Db::shared(), SelectedTypeId, stepStamp_);
        !r.refusal.isEmpty())
        Messages::info(r.refusal);
    审批路径();
    if (MSFlexGrid2->rows() >= 2) {
        // Stays at the same place in the list, or on the last step when that one was deleted: of
        // four steps, deleting row 4 leaves rows() at 4 and min(4, 3) is 3, while deleting row 2
        // shows the step that followed it.
        MSFlexGrid2->setRow(std::min(row, MSFlexGrid2->rows() - 1));
        MSFlexGrid2_Click();
    } else {
        Command11->setEnabled(false);
    }
}

void frm考勤部门及负责考勤部门范围设置::Command12_Click(int index)
{
    const int row = MSFlexGrid2->row();
    if (SelectedTypeId == 0 || MSFlexGrid2->rows() < 2 || row < 1)
        return;
    // Kept before the reload: the move changes the step's row, and the id finds it again.
    // MSFlexGrid2_Click then takes a new stamp, so ↑ or ↓ can be pressed again at once.
    const qint64 id = MSFlexGrid2->rowData(row);
    if (const StepResult r = moveApprovalStep(Db::shared(), SelectedTypeId, stepStamp_, index == 0);
        !r.refusal.isEmpty())
        Messages::info(r.refusal);
    审批路径();
    for (int i = 1; i < MSFlexGrid2->rows(); ++i)
        if (MSFlexGrid2->rowData(i) == id)
            MSFlexGrid2->setRow(i);
    MSFlexGrid2_Click();
}

// ---------------------------------------------------------------- coverage

void frm考勤部门及负责考勤部门范围设置::考勤范围()
{
    const Coverage c = loadCoverage(Db::shared(), SelectedTypeId);
    // Node order is the link: coverageNodeIds_[i] belongs to nodes[i], and Command16_Click walks
    // allNodes in the same way. The tree must not gain, lose or reorder nodes between this and the
    // save.
    const QList<QTreeWidgetItem*> nodes = allNodes(TreeView2);
    // The stored ticks stay where they are put: none passes down to the nodes below it.
    QSignalBlocker quiet(TreeView2);
    coverageNodeIds_.assign(static_cast<size_t>(nodes.size()), 0);
    for (QTreeWidgetItem* it : nodes)
        it->setCheckState(0, Qt::Unchecked);
    for (const CoverageRow& r : c.departments) {
        // Stored rows hold department codes while the tree is searched by node key, so the code is
        // converted; the pseudo department is the exception, its code being its key.
        const QString key = r.code == kNoPostPseudoDepartment ? r.code : organisation::departmentNodeKey(r.code);
        for (int i = 0; i < nodes.size(); ++i)
            if (TreeView2->keyOf(nodes[i]) == key) {
                if (nodes[i]->parent())
                    nodes[i]->parent()->setExpanded(true);
                nodes[i]->setCheckState(0, Qt::Checked);
                coverageNodeIds_[static_cast<size_t>(i)] = r.id;
                break;
            }
    }
    quiet.unblock();
    showCategoryRows(List3, postCategoryIds_, c.postCategories);
    showCategoryRows(List4, employeeCategoryIds_, c.employeeCategories);
}

// Loads the stored ticks each time, so ticks left unsaved from an earlier opening are replaced.
// Command16_Click calls it too after saving, so that newly written rows bring their ids.
void frm考勤部门及负责考勤部门范围设置::Command18_Click()
{
    Picture1->show();
    Picture1->raise();
    guard(this, numberedFailure(MsgIcon::None), [this] { 考勤范围(); });
    Picture1->raise();
}

void frm考勤部门及负责考勤部门范围设置::Command16_Click()
{
    if (SelectedTypeId == 0)
        return;
    {
        // The inner block ends the wait cursor before the message box waits for the user.
        const WaitCursor wait;
        CoverageChoice choice;
        const QList<QTreeWidgetItem*> nodes = allNodes(TreeView2);
        for (int i = 0; i < nodes.size(); ++i) {
            const QString key = TreeView2->keyOf(nodes[i]);
            // Every node is passed on, unticked ones too, because id and tick are read as a pair:
            // a tick with id 0 is newly chosen, an id without a tick was stored and has been
            // cleared.
            choice.departments.push_back({key == kNoPostPseudoDepartment ? key : organisation::departmentCodeFromKey(key),
                                          coverageNodeIds_.at(static_cast<size_t>(i)),
                                          nodes[i]->checkState(0) == Qt::Checked});
        }
        choice.postCategories = categoryChoice(List3, postCategoryIds_);
        choice.employeeCategories = categoryChoice(List4, employeeCategoryIds_);
        saveCoverage(Db::shared(), SelectedTypeId, choice, login().OperatorNo, QDate::currentDate());
        Command18_Click();
    }
    // The panel now shows what is stored; the clerk is told that it was kept.
    Messages::plain(QStringLiteral("保存成功！"));
}

void frm考勤部门及负责考勤部门范围设置::Image1_Click()
{
    // Closes without saving. The tree keeps its ticks, which the next successful load by
    // Command18_Click sets anew.
    for (QListWidget* list : {List3, List4})
        tickAll(list, false);
    Picture1->hide();
}

} // namespace q::attendance
