/*
 * Runs the window that maintains pay-sheet types: a grid of current types above, the chosen type's
 * fields, handlers and approval path below, and floating panels for picking departments, posts,
 * dates and scope. Clicking a type sets typeCode_ and typeStamp_, from which the handler list, the
 * path and the scope panel are loaded. Writes go to rule functions that answer with a refusal
 * text, and the grids are then patched or reloaded. The handler and path editors share one
 * department tree and one post list, with a tag recording which editor opened them. Whether a save
 * adds or changes is read from button captions, so captions are part of the state.
 */
#include "payroll/sheettypes/PaySheetTypeWindow.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "organisation/DepartmentTree.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/ScopeChooser.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

namespace q::payroll {

namespace {

// Type grid columns.
enum TypeCol { tNo = 0, tCode, tName, tNotes, tStart, tId };
// Handler grid columns.
enum HandlerCol { hNo = 0, hDeptPost, hName, hStart, hEnd, hDept, hPost, hId };

// The click methods compare button texts with these constants to learn the current mode. A caption
// set from some other string would send the next click down the wrong branch.
const QString kNew = QStringLiteral("新增");
const QString kCancelNewType = QStringLiteral("取消");
const QString kAddHandler = QStringLiteral("新增人员");
const QString kCancelAddHandler = QStringLiteral("取消新增");
const QString kCancelChange = QStringLiteral("取消变更");
const QString kAddStep = QStringLiteral("添加环节");
const QString kCancelAddStep = QStringLiteral("取消添加");
// Tags that record which editor opened a shared picker. The confirm methods compare with the
// handler's tag and treat any other value as the path's.
const QString kTreeForHandler = QStringLiteral("12");
const QString kTreeForPath = QStringLiteral("14");
const QString kPostsForHandler = QStringLiteral("13");
const QString kPostsForPath = QStringLiteral("15");
// Key of the extra scope node added in onLoad. scopeCodeOf recognises the node by this key because
// its stored code is the whole caption, not a code cut from the node text.
const QString kNoPostKey = QStringLiteral("$未入岗");
// Marks the departments that were stored when the scope panel was opened, so they stay
// recognisable after the clerk changes ticks.
const QColor kStoredScopeColor(249, 213, 227);

// Empties a grid to its heading row, headings centred, the last (id) column hidden.
void emptyGrid(FlexGrid* g, int hiddenColumns = 1)
{
    for (int c = 0; c < g->cols(); ++c)
        g->setFixedAlignment(c, flexAlignCenterCenter);
    // Width 0 hides a column but keeps its text readable, so codes and ids can travel with the
    // row.
    for (int c = g->cols() - hiddenColumns; c < g->cols(); ++c)
        g->setColWidth(c, 0);
    g->setRows(1);
}

// Anchors the selection at column 0 and stretches it to the last column, so the whole row shows as
// marked and also stays the current row that later clicks read.
void highlightRow(FlexGrid* g, int row)
{
    g->setRow(row);
    g->setCol(0);
    g->setRowSel(row);
    g->setColSel(g->cols() - 1);
}

// Selects the grid row whose data is id; false when none holds it.
bool selectRowOf(FlexGrid* g, qint64 id)
{
    // Row 0 is the heading. When no row matches, the current row stays where it was, so callers
    // test the result before acting on the row.
    for (int r = 1; r < g->rows(); ++r)
        if (g->rowData(r) == id) {
            g->setRow(r);
            return true;
        }
    return false;
}

// The scope code a node of the scope tree stands for.
QString scopeCodeOf(const KeyedTree* tree, const QTreeWidgetItem* node)
{
    const QString key = tree->keyOf(node);
    return key == kNoPostKey ? kStaffWithoutPost : codeOf(node->text(0));
}

// Unticked items go into offered as well. replaceAxis deletes a stored code just when it was
// offered and not ticked, so an item left out here could never be removed from the scope.
ScopeAxisChoice listChoice(const QListWidget* list)
{
    ScopeAxisChoice c;
    for (int i = 0; i < list->count(); ++i) {
        const QString code = list->item(i)->data(Qt::UserRole).toString();
        c.offered << code;
        if (list->item(i)->checkState() == Qt::Checked)
            c.ticked << code;
    }
    return c;
}

} // namespace

frm工资单类别设置::frm工资单类别设置() : MdiChild(ids::frm工资单类别设置)
{
    setWindowTitle(QStringLiteral("工资单类别设置"));
    setOpensMaximised(true);
    resizeTwips(this, 17400, 10200);
    buildTypeList();
    // The bottom panel: the chosen type's fields, its handlers, its approval path and the hint.
    buildTypeFields();
    // Needs buildTypeFields to have run: that creates Picture4_1, the parent of this frame, the
    // path frame and the hint.
    buildHandlersFrame();
    buildApprovalPathFrame();
    buildSetupHint();
    StatusBar1 = kit::operatorStatusBar(this, "StatusBar1");
    buildPickers();
    buildScopePanel();
}

// The strip titled 工资单类别设置 with 退出, and the grid of the current types.
void frm工资单类别设置::buildTypeList()
{
    using namespace kit;
    Picture4_0 = panel(this, "Picture4_0", 0, 0, 17400, 495);
    label(Picture4_0, QStringLiteral("工资单类别设置"), 120, 110, 0, "Label1");
    Command20 = button(Picture4_0, "Command20", QStringLiteral("退出"), 16100, 50, 1095, 390);
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 0, 495, 17400, 5300,
             QStringLiteral(
                 "^序 |<类别编号       |<类别名称                      |<说明                            "
                 "          |<开始日期      |"));
    emptyGrid(MSFlexGrid1);
    on(Command20, &QPushButton::clicked, this, [this] { unload(); });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm工资单类别设置::MSFlexGrid1_Click);
}

// 工资单类别编号, 名称, 说明, 开始执行日期 and the type's commands, on the bottom panel.
void frm工资单类别设置::buildTypeFields()
{
    using namespace kit;
    Picture4_1 = panel(this, "Picture4_1", 0, 5800, 17400, 3825);
    // The box is given the length of the database column it fills, so the limit is not repeated
    // here as a number.
    Text1 = textBox(Picture4_1, "Text1", 1500, 120, 3200,
                    columnLength(Db::shared(), QStringLiteral("工资单类型"), QStringLiteral("类型编号")));
    captioned(Picture4_1, QStringLiteral("工资单类别编号"), Text1, 120);
    Text2 = textBox(Picture4_1, "Text2", 1500, 520, 3200,
                    columnLength(Db::shared(), QStringLiteral("工资单类型"), QStringLiteral("类型名称")));
    captioned(Picture4_1, QStringLiteral("工资单类别名称"), Text2, 120);
    Text3 = memoBox(Picture4_1, "Text3", 1500, 920, 3200, 900);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    captioned(Picture4_1, QStringLiteral("工资单类别说明"), Text3, 120);
    DTPicker1 = dateBox(Picture4_1, "DTPicker1", 1500, 1900, 1700);
    captioned(Picture4_1, QStringLiteral("开始执行日期"), DTPicker1, 120);
    Command21 =
        button(Picture4_1, "Command21", QStringLiteral("覆盖部门范围及员工类别设置"), 120, 2400, 4580);
    Command1 = button(Picture4_1, "Command1", kNew, 120, 2950, 1050);
    Command2 = button(Picture4_1, "Command2", QStringLiteral("保存"), 1297, 2950, 1050);
    Command3 = button(Picture4_1, "Command3", QStringLiteral("终止"), 2474, 2950, 1050);
    Command4 = button(Picture4_1, "Command4", QStringLiteral("删除"), 3651, 2950, 1050);
    on(Command1, &QPushButton::clicked, this, &frm工资单类别设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm工资单类别设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm工资单类别设置::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm工资单类别设置::Command4_Click);
    on(Command21, &QPushButton::clicked, this, &frm工资单类别设置::Command21_Click);
}

// The frame 对应工资事务处理人设置: the type's handlers and the editor of one.
void frm工资单类别设置::buildHandlersFrame()
{
    using namespace kit;
    Frame2 = kit::frame(Picture4_1, "Frame2", QStringLiteral("对应工资事务处理人设置"), 4850, 30, 5900, 3700);
    // The zero-width columns carry the department code, post code and id of the row.
    // MSFlexGrid3_Click reads the two codes back through hDept and hPost.
    MSFlexGrid3 = grid(Frame2, "MSFlexGrid3", 120, 300, 5660, 1450,
                       QStringLiteral("^序 |<部门|<姓名|<开始日期|<终止日期||||"),
                       {450, 1950, 850, 1180, 1180, 0, 0, 0});
    emptyGrid(MSFlexGrid3, 3);
    Text4 = textBox(Frame2, "Text4", 1100, 1830, 4300);
    Text4->setReadOnly(true);
    captioned(Frame2, QStringLiteral("对应部门"), Text4, 120);
    Command12 = button(Frame2, "Command12", QStringLiteral("…"), 5440, 1830, 300, 300);
    Text5 = textBox(Frame2, "Text5", 1100, 2210, 4300);
    Text5->setReadOnly(true);
    captioned(Frame2, QStringLiteral("对应岗位"), Text5, 120);
    Command13 = button(Frame2, "Command13", QStringLiteral("…"), 5440, 2210, 300, 300);
    Text6 = textBox(Frame2, "Text6", 1100, 2590, 1500);
    Text6->setReadOnly(true);
    captioned(Frame2, QStringLiteral("人员姓名"), Text6, 120);
    Text7 = textBox(Frame2, "Text7", 3800, 2590, 1600);
    Text7->setReadOnly(true);
    captioned(Frame2, QStringLiteral("开始日期"), Text7, 2750);
    Command24 = button(Frame2, "Command24", QStringLiteral("…"), 5440, 2590, 300, 300);
    Command5 = button(Frame2, "Command5", kAddHandler, 120, 3120, 1300);
    Command6 = button(Frame2, "Command6", QStringLiteral("保存"), 1550, 3120, 1000);
    Command25 = button(Frame2, "Command25", QStringLiteral("终止"), 2680, 3120, 1000);
    Command7 = button(Frame2, "Command7", QStringLiteral("删除"), 3810, 3120, 1000);
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm工资单类别设置::MSFlexGrid3_Click);
    on(Command5, &QPushButton::clicked, this, &frm工资单类别设置::Command5_Click);
    on(Command6, &QPushButton::clicked, this, &frm工资单类别设置::Command6_Click);
    on(Command25, &QPushButton::clicked, this, &frm工资单类别设置::Command25_Click);
    on(Command7, &QPushButton::clicked, this, &frm工资单类别设置::Command7_Click);
    // The tag sends the choice back to the handler's department box; the path's button opens the
    // same tree with its own tag.
    on(Command12, &QPushButton::clicked, this,
       [this] { openDepartmentTree(Command12, kTreeForHandler, Text4->text()); });
    on(Command13, &QPushButton::clicked, this, &frm工资单类别设置::Command13_Click);
    on(Command24, &QPushButton::clicked, this, &frm工资单类别设置::Command24_Click);
}

// The frame 对应工资审批路径设置: the steps of the type's approval path and the editor of one.
void frm工资单类别设置::buildApprovalPathFrame()
{
    using namespace kit;
    Frame3 = kit::frame(Picture4_1, "Frame3", QStringLiteral("对应工资审批路径设置"), 10850, 30, 4750, 3700);
    MSFlexGrid2 = grid(Frame3, "MSFlexGrid2", 120, 300, 4510, 1830, QStringLiteral("^序 |<部门|<岗位|"),
                       {450, 1950, 1900, 0});
    emptyGrid(MSFlexGrid2);
    Text9 = textBox(Frame3, "Text9", 1100, 2210, 3150);
    Text9->setReadOnly(true);
    captioned(Frame3, QStringLiteral("对应部门"), Text9, 120);
    Command14 = button(Frame3, "Command14", QStringLiteral("…"), 4300, 2210, 300, 300);
    Text8 = textBox(Frame3, "Text8", 1100, 2590, 3150);
    Text8->setReadOnly(true);
    captioned(Frame3, QStringLiteral("对应岗位"), Text8, 120);
    Command15 = button(Frame3, "Command15", QStringLiteral("…"), 4300, 2590, 300, 300);
    Command10 = button(Frame3, "Command10", kAddStep, 120, 3120, 1000);
    Command9 = button(Frame3, "Command9", QStringLiteral("保存"), 1180, 3120, 800);
    Command8 = button(Frame3, "Command8", QStringLiteral("删除环节"), 2040, 3120, 1000);
    // Index 0 is up and index 1 is down. Command11_Click turns the index into the direction of the
    // move, so the two must not be swapped.
    Command11[0] = button(Frame3, "Command11_0", QStringLiteral("↑"), 3100, 3120, 700);
    Command11[1] = button(Frame3, "Command11_1", QStringLiteral("↓"), 3880, 3120, 700);
    on(Command14, &QPushButton::clicked, this,
       [this] { openDepartmentTree(Command14, kTreeForPath, Text9->text()); });
    on(Command15, &QPushButton::clicked, this, &frm工资单类别设置::Command15_Click);
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm工资单类别设置::MSFlexGrid2_Click);
    on(Command10, &QPushButton::clicked, this, &frm工资单类别设置::Command10_Click);
    on(Command9, &QPushButton::clicked, this, &frm工资单类别设置::Command9_Click);
    on(Command8, &QPushButton::clicked, this, &frm工资单类别设置::Command8_Click);
    on(Command11[0], &QPushButton::clicked, this, [this] { Command11_Click(0); });
    on(Command11[1], &QPushButton::clicked, this, [this] { Command11_Click(1); });
}

// The hint at the right of the bottom panel: set up one type for each payroll handler.
void frm工资单类别设置::buildSetupHint()
{
    Label2 = kit::note(
        Picture4_1,
        QStringLiteral("工资类别设置请按对应工资处理人进行设置。如某个服务中心的人员只做该服务中心的人员"
                       "工资，则就要设置一个工资单类别。"),
        15700, 150, 1600, 3500, "Label2");
}

// The pickers the handler and path editors share, placed when opened: the department tree
// with 确定 / 取消, the post list with 确定 / 取消, and the calendar of the start date.
void frm工资单类别设置::buildPickers()
{
    using namespace kit;
    // The pickers are children of the window, not of the frames whose buttons open them, so a
    // frame's edge does not clip them. placePicker therefore works in window coordinates.
    Picture1 = panel(this, "Picture1", 0, 0, 4200, 4400, true);
    overlay(Picture1);
    TreeView1 = tree(Picture1, "TreeView1", 60, 60, 4080, 3800);
    Command16 = button(Picture1, "Command16", QStringLiteral("确定"), 1900, 3940, 1000);
    Command17 = button(Picture1, "Command17", QStringLiteral("取消"), 3000, 3940, 1000);
    Picture1->hide();
    Picture2 = panel(this, "Picture2", 0, 0, 4700, 3400, true);
    overlay(Picture2);
    List1 = placed<QListWidget>(Picture2, "List1", 60, 60, 4580, 2800);
    Command18 = button(Picture2, "Command18", QStringLiteral("确定"), 2400, 2940, 1000);
    Command19 = button(Picture2, "Command19", QStringLiteral("取消"), 3500, 2940, 1000);
    Picture2->hide();
    MonthView1 = placed<QCalendarWidget>(this, "MonthView1", 0, 0, 4200, 3000);
    overlay(MonthView1);
    MonthView1->hide();
    on(Command16, &QPushButton::clicked, this, &frm工资单类别设置::Command16_Click);
    on(Command17, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    on(Command18, &QPushButton::clicked, this, &frm工资单类别设置::Command18_Click);
    on(Command19, &QPushButton::clicked, this, [this] { Picture2->hide(); });
    // One click on a day takes the date and closes the calendar; there is no confirm button as on
    // the other two pickers.
    on(MonthView1, &QCalendarWidget::clicked, this, [this](QDate d) {
        Text7->setText(isoDate(d));
        MonthView1->hide();
    });
}

// The panel 覆盖部门范围及员工类别设置: the departments, employee categories and post
// categories of the type, ticked.
void frm工资单类别设置::buildScopePanel()
{
    using namespace kit;
    Picture3 = panel(this, "Picture3", 0, 0, 10245, 6375, true);
    overlay(Picture3);
    QFrame* header = panel(Picture3, "Picture5", 0, 0, 10245, 420);
    header->setStyleSheet(QStringLiteral("background-color: #3a6ea5; color: white;"));
    label(header, QStringLiteral("覆盖部门范围及员工类别设置"), 120, 80, 0, "Label3");
    Image1 = button(header, "Image1", QStringLiteral("×"), 9800, 45, 360, 330);
    const QString all = QStringLiteral("全部");
    TreeView2 = scopeTreeColumn(Picture3, {"TreeView2", 120, 840, 4300, 4900, "Label4",
                                           QStringLiteral("职能部门"), 120, 520})
                    .entries;
    List2 = scopeListColumn(Picture3, {"List2", 4560, 840, 2700, 4900, "Label5", QStringLiteral("员工类别"),
                                       4560, 520, "Check1", all, 6500, 500})
                .entries;
    List3 = scopeListColumn(Picture3, {"List3", 7400, 840, 2700, 4900, "Label6", QStringLiteral("岗位类别"),
                                       7400, 520, "Check2", all, 9300, 500})
                .entries;
    Command22 = button(Picture3, "Command22", QStringLiteral("确定"), 7800, 5880, 1000);
    Command23 = button(Picture3, "Command23", QStringLiteral("关闭"), 9000, 5880, 1000);
    Picture3->hide();
    on(Command22, &QPushButton::clicked, this, &frm工资单类别设置::Command22_Click);
    // Closing just hides the panel. Unsaved ticks are dropped because Command21_Click loads the
    // stored scope again when it opens a hidden panel.
    on(Command23, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    on(Image1, &QPushButton::clicked, this, [this] { Picture3->hide(); });
}

void frm工资单类别设置::onLoad()
{
    DTPicker1->setDate(QDate::currentDate());
    Text1->setReadOnly(true);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    Command21->setEnabled(false);
    Command6->setEnabled(false);
    Command25->setEnabled(false);
    Command7->setEnabled(false);
    Command9->setEnabled(false);
    Command8->setEnabled(false);
    for (QPushButton* b : {Command12, Command13, Command24})
        b->hide();
    // One tree for the pickers and one with check boxes for the scope, node for node.
    organisation::LoadDepartmentTree(QList<KeyedTree*>{TreeView1, TreeView2}, departments_);
    {
        // Signals are held back so that adding and unticking nodes does not set off the tree's own
        // response to ticks.
        const QSignalBlocker quiet(TreeView2);
        TreeView2->addNode(QString(), kNoPostKey, kStaffWithoutPost);
        tickAll(TreeView2, false);
    }
    // The two category lists are filled here at load; opening the scope panel later changes their
    // ticks, not their items.
    员工类别列表();
    岗位类别列表();
    emptyGrid(MSFlexGrid1);
    emptyGrid(MSFlexGrid2);
    emptyGrid(MSFlexGrid3, 3);
    // Runs last because, with no types stored, it opens Text1 and enables Command2, which the
    // lines at the top of this method would otherwise switch off again.
    ShouLx();
}

void frm工资单类别设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

void frm工资单类别设置::layoutWindow()
{
    const int w = width();
    const int bottom = height() - (StatusBar1 ? StatusBar1->height() : 0);
    Picture4_0->resize(w, Picture4_0->height());
    Command20->move(std::max(twipsToPx(3000), w - Command20->width() - twipsToPx(180)), Command20->y());
    // The bottom panel keeps its height and sits on the status bar, but starts no higher than 600
    // twips below the top of the type grid. In a very low window the grid keeps that strip and the
    // panel runs past the bottom instead.
    Picture4_1->setGeometry(0, std::max(MSFlexGrid1->y() + twipsToPx(600), bottom - Picture4_1->height()), w,
                            Picture4_1->height());
    // Uses the panel's new position, so it has to follow the line that moves the panel.
    MSFlexGrid1->resize(std::max(twipsToPx(600), w - MSFlexGrid1->x()), Picture4_1->y() - MSFlexGrid1->y());
    // The description column takes what the others leave, never less than 3000 twips.
    const int others = MSFlexGrid1->colWidth(tNo) + MSFlexGrid1->colWidth(tCode) +
                       MSFlexGrid1->colWidth(tName) + MSFlexGrid1->colWidth(tStart);
    // Column widths are in twips while width() is in pixels, hence the conversion. For a grid
    // 17400 twips wide with 5000 taken by the others, the column gets 17400 - 5000 - 300 = 12100;
    // with 15000 taken the result would be 2100, so it gets 3000.
    MSFlexGrid1->setColWidth(tNotes, std::max(3000, pxToTwips(MSFlexGrid1->width()) - others - 300));
}

void frm工资单类别设置::员工类别列表()
{
    fillCheckList(List2, employeeCategoriesByCode(Db::shared()));
}

void frm工资单类别设置::岗位类别列表()
{
    fillCheckList(List3, postCategoriesByCode(Db::shared()));
}

// Shows the refusal, if there is one, and returns true for it. Callers either stop on true or
// ignore the result because they reload from the database in both cases.
bool frm工资单类别设置::refused(const QString& refusal)
{
    if (refusal.isEmpty())
        return false;
    Messages::plain(refusal);
    return true;
}

// ---------------------------------------------------------------- types

void frm工资单类别设置::ShouLx()
{
    const WaitCursor wait;
    const auto types = currentPaySheetTypes(Db::shared());
    // This map holds the listed types by id. MSFlexGrid1_Click fills the fields from it, so a
    // saved type must be put into it as well as into the grid.
    shownTypes_.clear();
    for (const PaySheetType& t : types)
        shownTypes_[t.id] = t;
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    for (const PaySheetType& t : types) {
        const int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setRowTexts(
            r, {QString::number(r), t.code, t.name, t.notes, isoDate(t.start), QString::number(t.id)});
        MSFlexGrid1->setRowData(r, t.id);
        // Makes the new row current, so the last type is current after the loop. That is the row a
        // cancelled 新增 returns to until another one is clicked.
        MSFlexGrid1->setRow(r);
    }
    MSFlexGrid1->setRedraw(true);
    // With no type to choose, the window starts in adding mode. The caption has to change too,
    // because Command2_Click takes its mode from it.
    if (types.empty()) {
        Text1->setReadOnly(false);
        Command1->setText(kCancelNewType);
        Command2->setEnabled(true);
    }
    // Both frames work on the chosen type, so they stay disabled until a row is clicked or a new
    // type is saved.
    Frame2->setEnabled(false);
    Frame3->setEnabled(false);
    Command3->setEnabled(false);
    Command4->setEnabled(false);
}

void frm工资单类别设置::MSFlexGrid1_Click()
{
    // Takes the path editor out of adding mode for the type about to load. ShouLJ further down
    // turns adding on again if that type has no steps.
    Command10->setText(kAddStep);
    Command9->setEnabled(false);
    Command8->setEnabled(false);
    const int row = MSFlexGrid1->row();
    // Fewer than two rows means the heading alone, and row 0 is the heading, so in both cases
    // there is no type to show.
    if (MSFlexGrid1->rows() < 2 || row < 1)
        return;
    const auto shown = shownTypes_.find(MSFlexGrid1->rowData(row));
    if (shown == shownTypes_.end())
        return;
    const PaySheetType& t = shown->second;
    Text1->setReadOnly(true);
    Text1->setText(t.code);
    Text2->setText(t.name);
    Text3->setPlainText(t.notes);
    if (t.start.isValid())
        DTPicker1->setDate(t.start);
    // Must be set before 显示历史, which loads the handlers by this code and takes no argument.
    typeCode_ = t.code;
    // Saving and ending send this stamp back, so a change another user stores after this click is
    // refused there rather than overwritten.
    typeStamp_ = stampPaySheetType(Db::shared(), t.id);
    Command3->setEnabled(true);
    Command4->setEnabled(true);
    Command21->setEnabled(true);
    Command2->setEnabled(true);
    Command1->setText(kNew);
    显示历史();
    Frame2->setEnabled(true);
    ShouLJ(typeCode_);
    Frame3->setEnabled(true);
    highlightRow(MSFlexGrid1, row);
}

// Switches the mode and leaves the fields and Command2 to the caller. Command1_Click empties the
// fields afterwards; Command3_Click, having ended the last type, leaves them as they are.
void frm工资单类别设置::enterNewTypeMode()
{
    Command1->setText(kCancelNewType);
    Text1->setReadOnly(false);
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    Frame2->setEnabled(false);
    Frame3->setEnabled(false);
}

void frm工资单类别设置::Command1_Click()
{
    // Any caption but 新增 means cancel: the current row is loaded again, which also restores the
    // caption. In an empty grid the click method returns early, so the window stays in adding
    // mode.
    if (Command1->text() != kNew) {
        MSFlexGrid1_Click();
        return;
    }
    enterNewTypeMode();
    Command2->setEnabled(true);
    // A type that is not saved yet has no stored code for scope rows to refer to.
    Command21->setEnabled(false);
    emptyGrid(MSFlexGrid3, 3);
    handlers_.clear();
    emptyGrid(MSFlexGrid2);
    steps_.clear();
    Text1->clear();
    Text2->clear();
    Text3->clear();
    DTPicker1->setDate(QDate::currentDate());
    // Dropped together with the stamp, so that nothing done while adding can reach the type shown
    // before.
    typeCode_.clear();
    typeStamp_ = RowStamp();
    Text1->setFocus();
}

void frm工资单类别设置::Command2_Click()
{
    PaySheetTypeForm f;
    // When adding, an empty stamp goes along, because no stored row belongs to the form yet.
    f.adding = Command1->text() == kCancelNewType;
    f.stamp = f.adding ? RowStamp() : typeStamp_;
    f.code = Text1->text();
    f.name = Text2->text();
    f.notes = Text3->toPlainText();
    f.start = DTPicker1->date();
    const TypeSaveResult r = savePaySheetType(Db::shared(), f);
    if (!r.refusal.isEmpty()) {
        // Refusals are told apart by their text, so these comparisons need the very constants the
        // rule functions return.
        if (r.refusal == kRowChangedByOtherUser || r.refusal == kRowDeletedByOtherUser) {
            Messages::exclamation(r.refusal);
            // A reload is offered for a changed row alone; for a deleted row there is nothing to
            // show again.
            if (r.refusal == kRowChangedByOtherUser && Messages::ask(kReloadQuestion)) {
                const qint64 id =
                    typeStamp_.keyValues.empty() ? 0 : typeStamp_.keyValues.front().toLongLong();
                ShouLx();
                // The row is found by id because the reload may have shifted it. If the type has
                // ended in the meantime it is not found, and ShouLx has already disabled both
                // frames.
                if (selectRowOf(MSFlexGrid1, id))
                    MSFlexGrid1_Click();
            }
            return;
        }
        Messages::plain(r.refusal);
        if (r.refusal == kEnterTypeCode)
            Text1->setFocus();
        else if (r.refusal == kEnterTypeName)
            Text2->setFocus();
        return;
    }
    // The new type goes at the bottom, whatever its code, and takes its sorted place at the next
    // ShouLx. With the heading and 3 types, rows() is 4, so the new row is row 4 and is numbered
    // 4.
    if (f.adding) {
        const int row = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setTextMatrix(row, tNo, QString::number(row));
        MSFlexGrid1->setRow(row);
    }
    const int row = MSFlexGrid1->row();
    // The grid takes the values as stored, not as typed, since the save may have converted the
    // code.
    const PaySheetType& t = r.saved;
    shownTypes_[t.id] = t;
    MSFlexGrid1->setTextMatrix(row, tCode, t.code);
    MSFlexGrid1->setTextMatrix(row, tName, t.name);
    MSFlexGrid1->setTextMatrix(row, tNotes, t.notes);
    MSFlexGrid1->setTextMatrix(row, tStart, isoDate(t.start));
    MSFlexGrid1->setTextMatrix(row, tId, QString::number(t.id));
    MSFlexGrid1->setRowData(row, t.id);
    highlightRow(MSFlexGrid1, row);
    typeCode_ = t.code;
    // The save itself changed the row, so a fresh stamp is needed or the next save would be
    // refused as another user's change.
    typeStamp_ = stampPaySheetType(Db::shared(), t.id);
    Command21->setEnabled(true);
    if (f.adding) {
        // The code is stored now and never changes: the box no longer takes one.
        Text1->setText(t.code);
        Text1->setReadOnly(true);
        Command1->setText(kNew);
        // Follows the assignment of typeCode_, by which it loads. From here on the new type's
        // handlers and path can be edited.
        显示历史();
        Frame2->setEnabled(true);
        ShouLJ(typeCode_);
        Frame3->setEnabled(true);
    }
}

void frm工资单类别设置::Command3_Click()
{
    const QString code = Text1->text();
    if (!Messages::ask(QStringLiteral("是否要终止") + code + QStringLiteral("工资单类型？")))
        return;
    if (refused(endPaySheetType(Db::shared(), typeStamp_, QDate::currentDate())))
        return;
    typeStamp_ = RowStamp();
    // The ended type takes no scope any more.
    typeCode_.clear();
    Command21->setEnabled(false);
    // Two rows are the heading and one type, so the type just ended was the last one and the
    // window goes over to adding.
    if (MSFlexGrid1->rows() == 2) {
        MSFlexGrid1->setRows(1);
        enterNewTypeMode();
    } else {
        const int row = MSFlexGrid1->row();
        MSFlexGrid1->removeItem(row);
        // The rows below have moved up by one and need new numbers. Ending row 2 of 4 types moves
        // rows 3 and 4 to 2 and 3, and the loop writes those numbers.
        for (int r = row; r < MSFlexGrid1->rows(); ++r)
            MSFlexGrid1->setTextMatrix(r, tNo, QString::number(r));
        // The fields still show the ended type; it can be neither ended nor saved again.
        Command3->setEnabled(false);
        Command4->setEnabled(false);
        Command2->setEnabled(false);
    }
}

void frm工资单类别设置::Command4_Click()
{
    const QString code = Text1->text();
    if (!Messages::ask(QStringLiteral("是否要删除") + code + QStringLiteral("工资单类型？")))
        return;
    if (是否已经使用())
        Messages::plain(code + kTypeInUse);
}

// ---------------------------------------------------------------- scope

void frm工资单类别设置::Command21_Click()
{
    // Centres the panel over the type grid. If the panel is wider or higher than the grid, the
    // offset is 0 and it starts at the grid's own corner.
    Picture3->move(MSFlexGrid1->x() + std::max(0, (MSFlexGrid1->width() - Picture3->width()) / 2),
                   MSFlexGrid1->y() + std::max(0, (MSFlexGrid1->height() - Picture3->height()) / 2));
    Picture3->raise();
    if (Picture3->isVisible())
        return; // the marks stay as the clerk left them
    if (typeCode_.isEmpty())
        return;
    const PayScope scope = loadPayScope(Db::shared(), typeCode_);
    // Remembers which type the ticks belong to. The clerk can click another type while the panel
    // is open, which changes typeCode_, so the save uses this copy.
    scopeTypeCode_ = typeCode_;
    Picture3->show();
    // The stored ticks stay where they are put: none passes down to the nodes below it.
    QSignalBlocker quiet(TreeView2);
    const QList<QTreeWidgetItem*> nodes = allNodes(TreeView2);
    // The tree is reused for all types, so ticks, colours and open branches of the type shown
    // before are cleared first.
    for (QTreeWidgetItem* it : nodes) {
        it->setCheckState(0, Qt::Unchecked);
        it->setBackground(0, Qt::white);
        it->setExpanded(false);
    }
    // A stored code that no node stands for is passed over here. It is then missing from the
    // offered codes as well, so saving keeps it.
    for (const QString& code : scope.departments)
        for (QTreeWidgetItem* it : nodes)
            if (scopeCodeOf(TreeView2, it) == code) {
                if (it->parent())
                    it->parent()->setExpanded(true);
                it->setBackground(0, kStoredScopeColor);
                it->setCheckState(0, Qt::Checked);
                TreeView2->scrollToItem(it);
                break;
            }
    // From here the clerk's own ticks are answered by the tree again.
    quiet.unblock();
    tickCodes(List2, scope.employeeCategories);
    tickCodes(List3, scope.postCategories);
}

void frm工资单类别设置::Command22_Click()
{
    PayScopeChoice choice;
    // Splits the nodes as listChoice splits a list: each one is offered, and the checked ones are
    // ticked as well.
    for (QTreeWidgetItem* it : allNodes(TreeView2)) {
        const QString code = scopeCodeOf(TreeView2, it);
        choice.departments.offered << code;
        if (it->checkState(0) == Qt::Checked)
            choice.departments.ticked << code;
    }
    choice.employeeCategories = listChoice(List2);
    choice.postCategories = listChoice(List3);
    {
        const WaitCursor wait;
        // On a refusal the panel stays open with its ticks, so the clerk's work is not lost.
        if (refused(replacePayScope(Db::shared(), scopeTypeCode_, choice)))
            return;
    }
    Picture3->hide();
}

// ---------------------------------------------------------------- handlers

void frm工资单类别设置::显示历史()
{
    // Without a chosen type the list is simply empty and no query runs.
    handlers_ = typeCode_.isEmpty() ? std::vector<PayHandler>() : currentPayHandlers(Db::shared(), typeCode_);
    MSFlexGrid3->setRedraw(false);
    MSFlexGrid3->setRows(1);
    for (const PayHandler& h : handlers_) {
        const int r = MSFlexGrid3->rows();
        MSFlexGrid3->setRows(r + 1);
        MSFlexGrid3->setRowTexts(r, {QString::number(r), h.deptName + QLatin1Char(' ') + h.postName, h.name,
                                     isoDate(h.start), isoDate(h.end), h.deptCode, h.postCode,
                                     QString::number(h.id)});
        MSFlexGrid3->setRowData(r, h.id);
    }
    MSFlexGrid3->setRedraw(true);
    if (!handlers_.empty())
        MSFlexGrid3->setRow(1); // what "取消" goes back to until a row is clicked
    // Puts the handler editor back to rest: the picker buttons are hidden, and ending and deleting
    // wait for a row click.
    Command5->setText(kAddHandler);
    Command6->setEnabled(false);
    Command25->setEnabled(false);
    Command7->setEnabled(false);
    for (QPushButton* b : {Command12, Command13, Command24})
        b->hide();
    for (QLineEdit* b : {Text4, Text5, Text6, Text7})
        b->clear();
    staffNo_.clear();
    // Cleared with the person's fields, so no stamp outlives the row it was taken from.
    handlerStamp_ = RowStamp();
}

void frm工资单类别设置::MSFlexGrid3_Click()
{
    const int row = MSFlexGrid3->row();
    if (MSFlexGrid3->rows() < 2 || row < 1)
        return;
    // The picker buttons belong to adding a handler; a row that is merely shown gets none.
    for (QPushButton* b : {Command12, Command13, Command24})
        b->hide();
    Picture1->hide();
    Picture2->hide();
    MonthView1->hide();
    Command6->setEnabled(false);
    Command25->setEnabled(true);
    Command7->setEnabled(true);
    Command5->setText(kAddHandler);
    const QString dept = MSFlexGrid3->textMatrix(row, hDept);
    if (const QTreeWidgetItem* node = TreeView1->node(organisation::departmentNodeKey(dept))) {
        Text4->setText(node->text(0));
        // Mode 0 just loads the department's posts. The loop below searches them for the post of
        // this row, so the call has to come first.
        ShouGW(dept, 0);
    }
    for (const PostHolder& p : posts_)
        if (p.code == MSFlexGrid3->textMatrix(row, hPost)) {
            Text5->setText(p.postText());
            Text6->setText(p.holderName); // who holds the post now
            break;
        }
    Text7->setText(MSFlexGrid3->textMatrix(row, hStart));
    // Ending and deleting a handler both rely on this stamp, so it is taken at each row click.
    handlerStamp_ = stampPayHandler(Db::shared(), MSFlexGrid3->rowData(row));
    highlightRow(MSFlexGrid3, row);
}

void frm工资单类别设置::Command5_Click()
{
    // Both 取消新增 and 取消变更 end up here, since anything but 新增人员 counts as cancel. The current row's
    // details are then shown again.
    if (Command5->text() != kAddHandler) {
        MSFlexGrid3_Click();
        return;
    }
    Command5->setText(kCancelAddHandler);
    for (QPushButton* b : {Command12, Command13, Command24})
        b->show();
    Command6->setEnabled(true);
    Command25->setEnabled(false);
    Command7->setEnabled(false);
    // The department stays as a starting point. Post, name and staff number are cleared together
    // because they are filled together when a post is picked.
    Text5->clear();
    Text6->clear();
    staffNo_.clear();
    Text7->setText(isoDate(QDate::currentDate()));
}

void frm工资单类别设置::Command6_Click()
{
    PayHandlerForm f;
    f.typeCode = typeCode_;
    f.deptText = Text4->text();
    f.postText = Text5->text();
    f.personName = Text6->text();
    // The staff number has no box on the window. Command18_Click sets it along with the name, so
    // it belongs to the post last picked for a handler.
    f.staffNo = staffNo_;
    f.start = parseDate(Text7->text());
    // After a refusal the boxes and any open picker stay as they are, ready for correction.
    if (refused(addPayHandler(Db::shared(), f).refusal))
        return;
    Picture1->hide();
    Picture2->hide();
    MonthView1->hide();
    显示历史();
}

void frm工资单类别设置::Command25_Click()
{
    if (!Messages::ask(QStringLiteral("确认要终止") + Text6->text() +
                       QStringLiteral("这个工资事务处理人的处理权限?")))
        return;
    // The result is not needed: a refusal is shown, and the list is reloaded either way so that it
    // matches what is stored.
    refused(endPayHandler(Db::shared(), handlerStamp_, QDate::currentDate()));
    显示历史();
}

void frm工资单类别设置::Command7_Click()
{
    if (!Messages::ask(QStringLiteral("确认要删除") + Text6->text() + QStringLiteral("这个工资事务处理人?")))
        return;
    refused(deletePayHandler(Db::shared(), handlerStamp_));
    显示历史();
}

// ---------------------------------------------------------------- pickers

void frm工资单类别设置::ShouGW(const QString& deptCode, int checkMode)
{
    // Loads a department's posts into the shared list. Mode 4 then looks for the handler's post
    // and mode 15 for the path's post, selecting it or warning that it is gone; the other values
    // passed, 0 and 8, load without looking.
    const WaitCursor wait;
    posts_ = postsWithHolders(Db::shared(), deptCode, QDate::currentDate());
    // List1 is filled in the order of posts_, so list row n is posts_[n]. Command18_Click depends
    // on that.
    List1->clear();
    for (const PostHolder& p : posts_)
        List1->addItem(p.itemText());
    // Lets Command15_Click and Command16_Click see whether the list already belongs to the
    // department they need.
    postListDept_ = deptCode;
    if (checkMode == 4 && !Text5->text().trimmed().isEmpty()) {
        const int at = findPost(posts_, Text5->text());
        if (at >= 0) {
            List1->setCurrentRow(at);
        } else {
            Messages::plain(postGoneWarning(Text4->text(), Text5->text()));
            // Command5_Click treats this caption as cancel, so the next click brings the stored
            // row back.
            Command5->setText(kCancelChange);
        }
    } else if (checkMode == 15 && !Text8->text().isEmpty()) {
        const int at = findPost(posts_, Text8->text());
        if (at >= 0)
            List1->setCurrentRow(at);
        else
            Messages::plain(postGoneWarning(Text9->text(), Text8->text()));
    }
}

// Just above the button, its right edge on the button's right edge.
void frm工资单类别设置::placePicker(QWidget* picker, QWidget* opener)
{
    // The mapped point is the button's top right corner in window coordinates. For a corner at
    // (900, 300) and a picker of 280 by 290 the picker goes to (620, 10); with the corner at y 200
    // it would start at -90 and is held at 0.
    const QPoint at = opener->mapTo(this, QPoint(opener->width(), 0));
    picker->move(std::max(0, at.x() - picker->width()), std::max(0, at.y() - picker->height()));
}

void frm工资单类别设置::togglePicker(QWidget* picker, QWidget* opener)
{
    // Placed again at each click, because the same picker opens from different buttons and the
    // window may have been resized. A second click on the button closes it.
    placePicker(picker, opener);
    picker->setVisible(!picker->isVisible());
    picker->raise();
}

void frm工资单类别设置::openDepartmentTree(QPushButton* opener, const QString& tag, const QString& deptText)
{
    togglePicker(Picture1, opener);
    picture1Tag_ = tag;
    // The box holds the text of the node chosen earlier, so comparing texts finds that node again.
    // If none matches, the tree keeps its present selection.
    for (QTreeWidgetItem* it : allNodes(TreeView1))
        if (it->text(0) == deptText) {
            TreeView1->setCurrentItem(it);
            TreeView1->scrollToItem(it);
            break;
        }
}

void frm工资单类别设置::Command16_Click()
{
    const QString key = TreeView1->selectedKey();
    const QTreeWidgetItem* node = key.isEmpty() ? nullptr : TreeView1->node(key);
    if (!node)
        return; // nothing chosen yet: the tree stays open
    const bool forHandler = picture1Tag_ == kTreeForHandler;
    (forHandler ? Text4 : Text9)->setText(node->text(0));
    const QString code = organisation::departmentCodeFromKey(key);
    // Another department needs its own posts. For a handler, mode 4 also looks for the post
    // already entered and warns if the new department lacks it.
    if (code != postListDept_)
        ShouGW(code, forHandler ? 4 : 8);
    // An open post list is closed too, since it was opened before this choice.
    Picture2->hide();
    Picture1->hide();
}

void frm工资单类别设置::Command13_Click()
{
    placePicker(Picture2, Command13);
    if (Text4->text().isEmpty()) {
        Messages::plain(kChooseDepartmentFirst);
        Picture2->hide();
        return;
    }
    // Loads the posts at each click, so the holders offered are those of now; the name and staff
    // number of the new handler come from here.
    ShouGW(codeOf(Text4->text()), 4);
    togglePicker(Picture2, Command13);
    picture2Tag_ = kPostsForHandler;
}

void frm工资单类别设置::Command15_Click()
{
    placePicker(Picture2, Command15);
    if (Text9->text().isEmpty()) {
        Messages::plain(kChooseDepartmentFirst);
        Picture2->hide();
        return;
    }
    togglePicker(Picture2, Command15);
    picture2Tag_ = kPostsForPath;
    const QString code = codeOf(Text9->text());
    // The list may still hold the posts of the handler editor's department. It is loaded again if
    // it is about to be shown and belongs to another department.
    if (Picture2->isVisible() && code != postListDept_)
        ShouGW(code, 15);
}

void frm工资单类别设置::Command18_Click()
{
    const int at = List1->currentRow();
    // With nothing selected the row is -1; the list then stays open.
    if (at < 0 || at >= static_cast<int>(posts_.size()))
        return;
    const PostHolder& p = posts_[static_cast<size_t>(at)];
    // A path step needs the post alone, while a handler also takes the holder's name and staff
    // number from the same entry, so the three always match.
    if (picture2Tag_ != kPostsForHandler) {
        Text8->setText(p.postText());
    } else {
        Text5->setText(p.postText());
        Text6->setText(p.holderName);
        staffNo_ = p.staffNo;
    }
    Picture2->hide();
}

void frm工资单类别设置::Command24_Click()
{
    // Text that is not a date leaves the calendar on the day it had.
    if (const QDate d = parseDate(Text7->text()); d.isValid())
        MonthView1->setSelectedDate(d);
    togglePicker(MonthView1, Command24);
}

// ---------------------------------------------------------------- approval path

void frm工资单类别设置::fillPathGrid()
{
    steps_ = typeCode_.isEmpty() ? std::vector<PayPathStep>() : listedPathSteps(Db::shared(), typeCode_);
    MSFlexGrid2->setRedraw(false);
    MSFlexGrid2->setRows(1);
    for (const PayPathStep& s : steps_) {
        const int r = MSFlexGrid2->rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setRowTexts(r, {QString::number(r), s.deptText(), s.postText(), QString::number(s.id)});
        MSFlexGrid2->setRowData(r, s.id);
    }
    MSFlexGrid2->setRedraw(true);
    // Keeps the current row if it still lies within the refilled grid and otherwise goes to row 1,
    // so the buttons have a step to work on.
    if (!steps_.empty() && (MSFlexGrid2->row() < 1 || MSFlexGrid2->row() >= MSFlexGrid2->rows()))
        MSFlexGrid2->setRow(1);
}

void frm工资单类别设置::ShouLJ(const QString& typeCode)
{
    const WaitCursor wait;
    typeCode_ = typeCode;
    fillPathGrid();
    // An empty path starts in adding mode. The caption matters here, because Command9_Click adds a
    // step only when it reads 取消添加.
    if (steps_.empty()) {
        Command10->setText(kCancelAddStep);
        Command8->setEnabled(false);
        Command9->setEnabled(true);
    }
    // No step has been clicked for this type yet, so a stamp from the type shown before must not
    // remain.
    stepStamp_ = RowStamp();
    Frame3->setEnabled(true);
}

void frm工资单类别设置::MSFlexGrid2_Click()
{
    const int row = MSFlexGrid2->row();
    if (MSFlexGrid2->rows() < 2 || row < 1)
        return;
    Text9->setText(MSFlexGrid2->textMatrix(row, 1));
    Text8->setText(MSFlexGrid2->textMatrix(row, 2));
    // Changing, deleting and moving a step all send this stamp, so it must be that of the row now
    // shown in the boxes.
    stepStamp_ = stampPathStep(Db::shared(), MSFlexGrid2->rowData(row));
    Command10->setText(kAddStep);
    Command8->setEnabled(true);
    highlightRow(MSFlexGrid2, row);
}

void frm工资单类别设置::Command10_Click()
{
    if (Command10->text() == kAddStep) {
        Command10->setText(kCancelAddStep);
        Command8->setEnabled(false);
        Text9->clear();
        Text8->clear();
        Command9->setEnabled(true);
        return;
    }
    // With no steps there is no row to return to, so the editor stays in adding mode.
    if (MSFlexGrid2->rows() < 2)
        return;
    MSFlexGrid2_Click();
    Command9->setEnabled(false);
}

void frm工资单类别设置::Command9_Click()
{
    StepWrite w;
    // The caption decides between adding and changing. A change goes to the step behind
    // stepStamp_, not to one looked up from the grid row.
    if (Command10->text() == kCancelAddStep)
        w = addPathStep(Db::shared(), typeCode_, Text9->text(), Text8->text(), QDate::currentDate());
    else if (MSFlexGrid2->rows() >= 2 && MSFlexGrid2->row() >= 1)
        w = changePathStep(Db::shared(), stepStamp_, Text9->text(), Text8->text());
    else
        return;
    // After a conflict with another user the grid is refilled. For other refusals it is left
    // alone, and the boxes keep their text in both cases.
    if (refused(w.refusal)) {
        if (w.refusal == kRowChangedByOtherUser || w.refusal == kRowDeletedByOtherUser)
            fillPathGrid(); // show the path as it stands now
        return;
    }
    fillPathGrid();
    // The step is found by id after the refill. The click then takes a new stamp, without which
    // the next change would be refused because of this one.
    if (selectRowOf(MSFlexGrid2, w.id))
        MSFlexGrid2_Click();
    Command10->setText(kAddStep);
    Command8->setEnabled(true);
}

void frm工资单类别设置::Command8_Click()
{
    const int row = MSFlexGrid2->row();
    if (MSFlexGrid2->rows() < 2 || row < 1)
        return;
    if (!Messages::ask(QStringLiteral("是否要删除第") + QString::number(row) + QStringLiteral("审批环节？")))
        return;
    const StepWrite w = deletePathStep(Db::shared(), typeCode_, stepStamp_);
    // A refusal is shown, and the grid is then refilled whether or not the step was deleted.
    refused(w.refusal);
    fillPathGrid();
    // The step now in the deleted one's place is the one the buttons act on.
    if (MSFlexGrid2->rows() >= 2) {
        // Deleting row 1 of 3 steps leaves row 1 selected, now the former second step. Deleting
        // row 3 leaves rows() at 3, so min(3, 2) selects row 2.
        MSFlexGrid2->setRow(std::min(row, MSFlexGrid2->rows() - 1));
        MSFlexGrid2_Click();
    } else {
        stepStamp_ = RowStamp();
    }
}

void frm工资单类别设置::Command11_Click(int index)
{
    const int row = MSFlexGrid2->row();
    if (MSFlexGrid2->rows() < 2 || row < 1)
        return;
    // Kept before the refill, because a move changes the step's row while its id stays the same.
    const qint64 id = MSFlexGrid2->rowData(row);
    const StepWrite w = movePathStep(Db::shared(), typeCode_, stepStamp_, index == 0);
    refused(w.refusal);
    fillPathGrid();
    // If the step is no longer in the path, the row at the old position is taken, or the last one
    // if the path has become shorter.
    if (!selectRowOf(MSFlexGrid2, id) && MSFlexGrid2->rows() >= 2)
        MSFlexGrid2->setRow(std::min(row, MSFlexGrid2->rows() - 1));
    // Shows the selected step and takes a new stamp, so the arrow can be clicked again at once to
    // move the same step further.
    MSFlexGrid2_Click();
}

} // namespace q::payroll
