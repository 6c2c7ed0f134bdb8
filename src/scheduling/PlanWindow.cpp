/*
 * Lets an operator plan the shifts of one team category for a month, and edit the time slots, team
 * members, swaps, leave and cover duty that go with the plan. Choosing a category or month loads
 * plan_, which two grids show as days 1 to 15 and 16 to the month's end; a click changes plan_
 * first and the cell is then repainted from it. Changes made by clicks reach the database with
 * Command8. The other work sits in overlaid panels that depend on earlier choices: category, then
 * team, then member row. Hidden grid columns carry the ids that the handlers read back, so column
 * positions are part of the contract between filling and saving.
 */
#include "scheduling/PlanWindow.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "scheduling/MembershipRules.h"
#include "scheduling/PlanRules.h"
#include "scheduling/ShiftRules.h"
#include "scheduling/WindowBits.h"
#include "shell/SpecialRights.h"
#include "ui/Dressing.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimeEdit>

namespace q {

namespace {

// Monday comes first because the list is indexed with QDate::dayOfWeek() - 1, and Qt counts Monday
// as 1 and Sunday as 7.
const QStringList kWeekdays = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                               QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                               QStringLiteral("周日")};
// These two captions are also the state of the slot panel: Command7_Click adds a slot while
// Command2 shows kCancelNew and edits the current row otherwise. Changing the caption anywhere
// else would change what a save does.
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
using kit::kTicked;
using kit::kUnticked;
constexpr int kDayWidth = 650;

// Pads with a leading zero, so 7 becomes "07". planGridClick turns this heading text back into the
// day number, so it must stay a plain number.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Sets up a plan grid: two heading rows, three heading columns.
void setupPlanGrid(FlexGrid* g)
{
    g->setCols(3);
    g->setRows(2);
    g->setFixedRows(2);
    g->setFixedCols(3);
    const QStringList heads = {QStringLiteral("序"), QStringLiteral("班组"), QStringLiteral("时段")};
    // Both heading rows get the same text so that free merging joins them into one tall heading
    // cell per column. Merging the three columns also joins equal neighbours below, for example
    // the team name over its several slots.
    for (int c = 0; c < 3; ++c) {
        g->setTextMatrix(0, c, heads[c]);
        g->setTextMatrix(1, c, heads[c]);
        g->setFixedAlignment(c, flexAlignCenterCenter);
    }
    g->setColWidth(0, 450);
    g->setColWidth(1, 1500);
    g->setColWidth(2, 1300);
    g->setMergeCells(FlexMerge::Free);
    for (int c = 0; c < 3; ++c)
        g->setMergeCol(c, true);
    g->setMergeRow(0, true);
    g->setMergeRow(1, true);
}

} // namespace

// Creates the controls with positions in twips, then hides the panels, disables what needs a
// selection first, and connects the events last. With the connections at the end, filling and
// presetting the boxes above cannot run a handler on controls that don't exist yet.
frm排班设置::frm排班设置(QWidget* parent) : MdiChild(ids::frm排班设置, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("排班设置"));
    resizeTwips(this, 15600, 9600);

    Combo1 = combo(this, "Combo1", 1080, 150, 3600);
    captioned(this, QStringLiteral("班组类型"), Combo1, 120);
    DTPicker1 = dateBox(this, "DTPicker1", 5580, 150, 1400, QStringLiteral("yyyy/MM"));
    captioned(this, QStringLiteral("年月："), DTPicker1, 4860);
    Command9 = button(this, "Command9", QStringLiteral("清空排班/刷新"), 7200, 120, 1700);
    Label2_1 = label(this, QStringLiteral("上半月排班情况"), 120, 540, 0, "Label2_1");
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 120, 840, 15330, 3500, QString());
    Label2_2 = label(this, QStringLiteral("下半月排班情况"), 120, 4440, 0, "Label2_2");
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 120, 4740, 15330, 3450, QString());
    setupPlanGrid(MSFlexGrid1);
    setupPlanGrid(MSFlexGrid2);
    Command4 = button(this, "Command4", QStringLiteral("上下班时间段设置"), 120, 8340, 1900);
    Command8 = button(this, "Command8", QStringLiteral("排班保存"), 2140, 8340, 1300);
    Command11 = button(this, "Command11", QStringLiteral("班组成员"), 3560, 8340, 1300);
    Command13 = button(this, "Command13", QStringLiteral("延续上月"), 4980, 8340, 1300);
    Command5 = button(this, "Command5", QStringLiteral("退出"), 14000, 8340, 1200);

    // ---- time slots
    Picture1 = panel(this, "Picture1", 2800, 1600, 10000, 5600);
    captionPanel(Picture1, QStringLiteral("时间段设置"));
    // The trailing bar in the format adds a ninth column without a heading, index 8. It holds the
    // slot id and onLoad sets its width to 0.
    MSFlexGrid3 =
        grid(Picture1, "MSFlexGrid3", 120, 360, 9760, 3300,
             QStringLiteral("^序|<班组类型|>上班时间|>下班时间|>间隔天数|>组数|>起始日期|<终止日期|"));
    DTPicker2 = placed<QTimeEdit>(Picture1, "DTPicker2", 1100, 3800, 1300, 300);
    DTPicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    captioned(Picture1, QStringLiteral("上班时间"), DTPicker2, 120);
    DTPicker3 = placed<QTimeEdit>(Picture1, "DTPicker3", 3600, 3800, 1300, 300);
    DTPicker3->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    captioned(Picture1, QStringLiteral("下班时间"), DTPicker3, 2600);
    Combo3 = combo(Picture1, "Combo3", 6100, 3800, 800);
    Combo3->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    captioned(Picture1, QStringLiteral("间隔天数"), Combo3, 5100);
    Text1 = textBox(Picture1, "Text1", 7900, 3800, 800);
    captioned(Picture1, QStringLiteral("组数"), Text1, 7200);
    DTPicker4 = dateTimeBox(Picture1, "DTPicker4", 1100, 4300, 2400, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    captioned(Picture1, QStringLiteral("起始日期"), DTPicker4, 120);
    Command2 = button(Picture1, "Command2", kNew, 4800, 5000);
    Command7 = button(Picture1, "Command7", QStringLiteral("保存"), 6000, 5000);
    Command1 = button(Picture1, "Command1", QStringLiteral("终止"), 7200, 5000);
    Command6 = button(Picture1, "Command6", QStringLiteral("关闭"), 8400, 5000);
    Picture1->hide();

    // ---- members
    Picture2 = panel(this, "Picture2", 2300, 1300, 11000, 6600);
    captionPanel(Picture2, QStringLiteral("班组成员"));
    Combo2 = combo(Picture2, "Combo2", 720, 360, 3000);
    captioned(Picture2, QStringLiteral("班组"), Combo2, 120);
    Check1 = checkBox(Picture2, "Check1", QStringLiteral("显示已离开的成员"), 4000, 380);
    // Column 6, the leaving date, decides whether a member counts as current. The unnamed column 7
    // after it is left empty and hidden in onLoad.
    MSFlexGrid4 = grid(
        Picture2, "MSFlexGrid4", 120, 780, 10760, 5100,
        QStringLiteral(
            "^序  |<工号      |<姓名      |<岗位             |<班长|<加入日期       |<离开日期       |"));
    Command3 = button(Picture2, "Command3", QStringLiteral("调班"), 120, 6060);
    Command12 = button(Picture2, "Command12", QStringLiteral("休假/请假"), 1340, 6060, 1200);
    Command14 = button(Picture2, "Command14", QStringLiteral("顶班"), 2660, 6060);
    Command10 = button(Picture2, "Command10", QStringLiteral("关闭"), 9780, 6060);

    // swap
    Picture3 = panel(Picture2, "Picture3", 3000, 700, 5000, 5200, true);
    captionPanel(Picture3, QStringLiteral("请输入调班信息"));
    // One array serves three date ranges: 0 and 1 for a swap, 2 and 3 for leave, 4 and 5 for cover
    // duty. The handlers use these fixed indexes, so the order can't be changed here alone.
    const char* pickerNames[6] = {"DTPicker5_0", "DTPicker5_1", "DTPicker5_2",
                                  "DTPicker5_3", "DTPicker5_4", "DTPicker5_5"};
    DTPicker5[0] = dateBox(Picture3, pickerNames[0], 480, 360, 1700);
    captioned(Picture3, QStringLiteral("从"), DTPicker5[0], 120);
    DTPicker5[1] = dateBox(Picture3, pickerNames[1], 2760, 360, 1700);
    captioned(Picture3, QStringLiteral("到"), DTPicker5[1], 2400);
    TreeView1 = tree(Picture3, "TreeView1", 120, 760, 4760, 3800);
    Command15 = button(Picture3, "Command15", QStringLiteral("确定"), 2500, 4700);
    Command16 = button(Picture3, "Command16", QStringLiteral("关闭"), 3720, 4700);

    // leave
    Picture4 = panel(Picture2, "Picture4", 3000, 900, 5000, 3600, true);
    captionPanel(Picture4, QStringLiteral("请输入休假信息"));
    label(Picture4, QStringLiteral("请选择休假类型"), 120, 380);
    Combo4 = combo(Picture4, "Combo4", 1800, 360, 1600);
    Combo4->addItems(kLeaveTypes);
    Combo4->setCurrentIndex(-1);
    DTPicker5[2] = dateBox(Picture4, pickerNames[2], 480, 860, 1700);
    captioned(Picture4, QStringLiteral("从"), DTPicker5[2], 120);
    DTPicker5[3] = dateBox(Picture4, pickerNames[3], 2760, 860, 1700);
    captioned(Picture4, QStringLiteral("到"), DTPicker5[3], 2400);
    Check2 = checkBox(Picture4, "Check2", QStringLiteral("是否有人顶班"), 120, 1360);
    Command19 = button(Picture4, "Command19", QStringLiteral("顶班设置"), 2000, 1320, 1200);
    Command23 = button(Picture4, "Command23", QStringLiteral("查看调休单"), 3320, 1320, 1400);
    Label2_11 = note(Picture4, QStringLiteral("提醒:"), 120, 1860, 4760, 700, "Label2_11");
    Label2_11->setStyleSheet(QStringLiteral("color: red"));
    Label2_11->hide();
    Command17 = button(Picture4, "Command17", QStringLiteral("确定"), 2500, 3000);
    Command18 = button(Picture4, "Command18", QStringLiteral("关闭"), 3720, 3000);

    // cover range
    Picture7 = panel(Picture2, "Picture7", 3000, 1200, 5000, 1800, true);
    captionPanel(Picture7, QStringLiteral("顶班信息"));
    DTPicker5[4] = dateBox(Picture7, pickerNames[4], 480, 400, 1700);
    captioned(Picture7, QStringLiteral("从"), DTPicker5[4], 120);
    DTPicker5[5] = dateBox(Picture7, pickerNames[5], 2760, 400, 1700);
    captioned(Picture7, QStringLiteral("到"), DTPicker5[5], 2400);
    Command27 = button(Picture7, "Command27", QStringLiteral("顶班设置"), 2340, 1200, 1200);
    Command26 = button(Picture7, "Command26", QStringLiteral("关闭"), 3660, 1200);

    // cover editor
    Picture5 = panel(Picture2, "Picture5", 1200, 500, 8600, 5500, true);
    captionPanel(Picture5, QStringLiteral("顶班人设置"));
    // Columns 4 and 5 are hidden and hold the covering person's staff number and the roster id.
    // Command21_Click reads both back when saving.
    MSFlexGrid5 = grid(
        Picture5, "MSFlexGrid5", 120, 360, 8360, 4400,
        QStringLiteral("<日期                |<上班时间                          |<顶班人      |^调休||"));
    MSFlexGrid5->setColWidth(4, 0);
    MSFlexGrid5->setColWidth(5, 0);
    // The position is a placeholder: MSFlexGrid5_Click moves this button onto the chosen cell of
    // the cover column before showing it.
    Command20 = button(Picture5, "Command20", QStringLiteral("▼"), 0, 0, 300, 285);
    overlay(Command20);
    Command20->hide();
    TreeView2 = tree(Picture5, "TreeView2", 4000, 900, 3000, 2800);
    overlay(TreeView2);
    TreeView2->hide();
    Command21 = button(Picture5, "Command21", QStringLiteral("确定"), 6100, 4950);
    Command22 = button(Picture5, "Command22", QStringLiteral("关闭"), 7320, 4950);

    // vouchers
    Picture6 = panel(Picture2, "Picture6", 2500, 500, 6000, 5300, true);
    kit::overlay(Picture6);
    auto* title = label(Picture6, QStringLiteral("调 休 单"), 2300, 150, 0, "Label1_13");
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPointSize(14);
    title->setFont(titleFont);
    title->adjustSize();
    // Adds a caption and, 1300 twips to its right, an empty blue label which is returned for
    // showVoucher to fill.
    auto value = [&](const char* name, const QString& caption, int x, int y, int w) {
        label(Picture6, caption, x, y);
        QLabel* l = label(Picture6, QString(), x + 1300, y, w, name);
        l->setStyleSheet(QStringLiteral("color: blue"));
        return l;
    };
    voucherNumber = value("Label1_15", QStringLiteral("编号"), 240, 800, 3800);
    voucherName = value("Label1_19", QStringLiteral("姓名"), 240, 1200, 3800);
    voucherDay = value("Label1_18", QStringLiteral("加班日期"), 240, 1600, 3800);
    voucherStart = value("Label1_21", QStringLiteral("加班时间"), 240, 2000, 900);
    label(Picture6, QStringLiteral("-"), 2500, 2000);
    voucherEnd = label(Picture6, QString(), 2700, 2000, 900, "Label1_23");
    voucherEnd->setStyleSheet(QStringLiteral("color: blue"));
    voucherHours = value("Label1_31", QStringLiteral("调休小时数"), 240, 2400, 1200);
    voucherKind = label(Picture6, QString(), 3600, 2400, 1200, "Label1_29");
    voucherKind->setStyleSheet(QStringLiteral("color: blue"));
    label(Picture6, QStringLiteral("加班原因："), 240, 2800);
    voucherReason = note(Picture6, QString(), 240, 3100, 5500, 600, "Label1_0");
    voucherReason->setStyleSheet(QStringLiteral("color: blue"));
    voucherIssued = value("Label1_27", QStringLiteral("签发日期"), 240, 3800, 2400);
    voucherIssuer = value("Label1_28", QStringLiteral("签发人"), 240, 4200, 2400);
    Command25_0 = button(Picture6, "Command25_0", QStringLiteral("<"), 240, 4750, 450);
    Label1_2 = label(Picture6, QStringLiteral("第1张 共1张"), 800, 4800, 1800, "Label1_2");
    Command25_1 = button(Picture6, "Command25_1", QStringLiteral(">"), 2700, 4750, 450);
    Command24 = button(Picture6, "Command24", QStringLiteral("关闭"), 4700, 4750);

    // These panels are children of Picture2, so they have to be hidden on their own. Otherwise
    // they would appear together with it the first time Command11 opens the member panel.
    for (QFrame* p : {Picture3, Picture4, Picture7, Picture5, Picture6})
        p->hide();
    Picture2->hide();

    // Each of these waits for a choice: Command4, Command8 and Command11 for a category, Command3,
    // Command12 and Command14 for a current member, Command19 for the tick in Check2, and
    // Command23 for the last leave type.
    for (QPushButton* b :
         {Command4, Command8, Command11, Command12, Command14, Command3, Command19, Command23})
        b->setEnabled(false);

    // ---- events
    on(Combo1, &QComboBox::activated, this, &frm排班设置::Combo1_Click);
    on(DTPicker1, &QDateEdit::dateChanged, this, &frm排班设置::DTPicker1_Change);
    on(Command9, &QPushButton::clicked, this, [this] { RebuildPlanGrids(); });
    on(Command5, &QPushButton::clicked, this, [this] { unload(); });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int c) { planGridClick(MSFlexGrid1, r, c); });
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int r, int c) { planGridClick(MSFlexGrid2, r, c); });
    on(Command8, &QPushButton::clicked, this, &frm排班设置::Command8_Click);
    on(Command13, &QPushButton::clicked, this, &frm排班设置::Command13_Click);
    on(Command4, &QPushButton::clicked, this, &frm排班设置::Command4_Click);
    on(Command2, &QPushButton::clicked, this, &frm排班设置::Command2_Click);
    on(Command7, &QPushButton::clicked, this, &frm排班设置::Command7_Click);
    on(Command1, &QPushButton::clicked, this, &frm排班设置::Command1_Click);
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm排班设置::MSFlexGrid3_Click);
    on(Command6, &QPushButton::clicked, this, &frm排班设置::Command6_Click);
    on(Command11, &QPushButton::clicked, this, &frm排班设置::Command11_Click);
    on(Combo2, &QComboBox::activated, this, &frm排班设置::LoadTeamMembers);
    on(Check1, &QCheckBox::clicked, this, &frm排班设置::LoadTeamMembers);
    on(MSFlexGrid4, &FlexGrid::cellClicked, this, &frm排班设置::MSFlexGrid4_Click);
    on(Command10, &QPushButton::clicked, this, [this] { Picture2->hide(); });
    on(Command3, &QPushButton::clicked, this, &frm排班设置::Command3_Click);
    on(Command15, &QPushButton::clicked, this, &frm排班设置::Command15_Click);
    on(Command16, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    on(Command12, &QPushButton::clicked, this, &frm排班设置::Command12_Click);
    on(DTPicker5[2], &QDateEdit::dateChanged, this, &frm排班设置::休假列表);
    on(DTPicker5[3], &QDateEdit::dateChanged, this, &frm排班设置::休假列表);
    // The voucher button belongs to the last entry of kLeaveTypes, found by position and not by
    // text. Appending a type to that list would move the button to the new one.
    on(Combo4, &QComboBox::activated, this,
       [this] { Command23->setEnabled(Combo4->currentIndex() == Combo4->count() - 1); });
    // Connected to toggled and not to clicked, so the button also follows when 休假列表 sets or clears
    // the tick from code.
    on(Check2, &QCheckBox::toggled, this, [this](bool on) { Command19->setEnabled(on); });
    on(Command17, &QPushButton::clicked, this, &frm排班设置::Command17_Click);
    on(Command18, &QPushButton::clicked, this, [this] { Picture4->hide(); });
    on(Command14, &QPushButton::clicked, this, [this] {
        Picture7->show();
        Picture7->raise();
    });
    on(Command26, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    // The cover editor is shared: here it takes the range of the cover panel, while Command19
    // below passes the range of the leave panel.
    on(Command27, &QPushButton::clicked, this,
       [this] { openCoverEditor(DTPicker5[4]->date(), DTPicker5[5]->date()); });
    on(Command19, &QPushButton::clicked, this,
       [this] { openCoverEditor(DTPicker5[2]->date(), DTPicker5[3]->date()); });
    on(MSFlexGrid5, &FlexGrid::cellClicked, this, &frm排班设置::MSFlexGrid5_Click);
    on(Command20, &QPushButton::clicked, this, &frm排班设置::Command20_Click);
    on(TreeView2, &KeyedTree::nodeClicked, this, &frm排班设置::TreeView2_NodeClick);
    on(Command21, &QPushButton::clicked, this, &frm排班设置::Command21_Click);
    on(Command22, &QPushButton::clicked, this, [this] { Picture5->hide(); });
    on(Command23, &QPushButton::clicked, this, &frm排班设置::Command23_Click);
    on(Command25_0, &QPushButton::clicked, this, [this] { Command25_Click(0); });
    on(Command25_1, &QPushButton::clicked, this, [this] { Command25_Click(1); });
    on(Command24, &QPushButton::clicked, this, [this] { Picture6->hide(); });
    setFailureTitle(this, schedulingTitle());
}

void frm排班设置::say(const QString& text)
{
    Messages::plain(text, QString());
}

// Returns an empty string while no category is chosen. The save, continue and slot handlers test
// for that and stop before touching the database.
QString frm排班设置::categoryCode() const
{
    return Combo1->currentIndex() < 0 ? QString() : codeOf(Combo1->currentText());
}

void frm排班设置::onLoad()
{
    ApplyPanelStyle(this);
    guard(this, [&] {
        // The right is read before the list is filled because planCategories takes it, together
        // with the operator's department, to decide which categories are offered.
        hasRight_ = HasSpecialRight(QStringLiteral("排班设置"), SpecialRightScope::DepartmentAndPost);
        Combo1->clear();
        for (const CategoryEntry& c : planCategories(Db::shared(), hasRight_, login().OperatorDeptCode))
            Combo1->addItem(c.text());
        // Starts without a category, so the rebuild further down leaves bare headings and loads no
        // plan until the operator picks one.
        Combo1->setCurrentIndex(-1);
    });
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : DTPicker5)
        d->setDate(today);
    DTPicker2->setTime(QTime(12, 0));
    DTPicker3->setTime(QTime(12, 0));
    DTPicker4->setDateTime(QDateTime::currentDateTime());
    DTPicker1->setDate(QDate(today.year(), today.month(), 1));
    // Called directly because setDate emits dateChanged only when the date really changes. If the
    // picker already stood on the first of this month, Command13 would not get its state.
    DTPicker1_Change();
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setColWidth(8, 0);
    MSFlexGrid4->setRows(1);
    MSFlexGrid4->setColWidth(7, 0);
    MSFlexGrid5->setRows(1);
}

void frm排班设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int w = pxToTwips(width()), h = pxToTwips(height());
    // The layout is computed in twips from the window height upwards: first the button row, then
    // the split between the two grids above it.
    const int buttonTop = h - pxToTwips(Command5->height()) - 90;
    // Below this size the controls stay where they are. At the limit of 3000 the grids would still
    // get heights of about 810 and 870 twips; much less would drive them towards zero or negative
    // heights.
    if (buttonTop < 3000 || w < 6000)
        return;
    for (QPushButton* b : {Command5, Command4, Command8, Command11, Command13})
        b->move(b->x(), twipsToPx(buttonTop));
    Command5->move(twipsToPx(w - pxToTwips(Command5->width()) - 360), Command5->y());
    // Splits the space between the first label and the buttons. With Label2_1 at 540 and buttonTop
    // at 8340 this gives 4380, so the upper grid, starting at 840, is 3480 high and the lower one,
    // starting at 4680, is 3540 high.
    const int label2Top = (buttonTop - pxToTwips(Label2_1->y())) / 2 + 480;
    Label2_2->move(Label2_2->x(), twipsToPx(label2Top));
    // The two panels are centred in pixels, unlike the twips used around them. Their child panels
    // move along with Picture2.
    for (QFrame* p : {Picture1, Picture2})
        p->move((width() - p->width()) / 2, (height() - p->height()) / 2);
    const int gridWidth = w - 2 * pxToTwips(MSFlexGrid1->x()) - 30;
    placeTwips(MSFlexGrid1, pxToTwips(MSFlexGrid1->x()), pxToTwips(MSFlexGrid1->y()), gridWidth,
               label2Top - pxToTwips(MSFlexGrid1->y()) - 60);
    const int grid2Top = label2Top + 300;
    placeTwips(MSFlexGrid2, pxToTwips(MSFlexGrid2->x()), grid2Top, gridWidth, buttonTop - grid2Top - 120);
}

// ---------------------------------------------------------------- month grids

FlexGrid* frm排班设置::gridOfDay(int day) const
{
    return day <= 15 ? MSFlexGrid1 : MSFlexGrid2;
}

// Maps a day to its column after the three heading columns in the grid that gridOfDay picks: day 1
// gives 3, day 15 gives 17, day 16 gives 3 again and day 31 gives 18. Both methods must split the
// month at the same day.
int frm排班设置::columnOfDay(int day) const
{
    return day <= 15 ? day + 2 : day - 13;
}

// Takes a row of plan_, which lies two rows lower in the grid because of the heading rows. A
// colour of 0 means the cell has none, and an invalid QColor is passed in its place.
void frm排班设置::paintCell(int r, int day)
{
    const quint32 c = plan_.cellColour(r, day);
    gridOfDay(day)->setCellBackColor(r + 2, columnOfDay(day), c == 0 ? QColor() : storedColour(c));
}

// Recolours the day cells from plan_ without touching rows, columns or texts. The grids must
// already have been built for the same plan.
void frm排班设置::paintPlan()
{
    for (int r = 0; r < plan_.rowCount(); ++r)
        for (int d = 1; d <= plan_.days(); ++d)
            paintCell(r, d);
}

// Clears both grids and loads the plan again from the database, so clicks that were not saved are
// dropped. That is why the refresh button, a change of category or month and closing the slot
// panel all end up here.
void frm排班设置::RebuildPlanGrids()
{
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setRows(2);
        g->setCols(3);
    }
    // Empties the model along with the grids, before the early return and before loading. If no
    // category is chosen or loading throws, no rows of the previous plan remain behind the bare
    // headings.
    plan_ = PlanModel();
    if (Combo1->currentIndex() < 0)
        return;
    // The picker shows year and month but its date still has a day, so the first of the month is
    // built explicitly. The weekday headings below count from it.
    const QDate month(DTPicker1->date().year(), DTPicker1->date().month(), 1);
    plan_ = loadMonthPlan(Db::shared(), categoryCode(), month);

    const int dateWidth = pxToTwips(fontMetrics().horizontalAdvance(QStringLiteral("时段设置日期"))) + 90;
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setRedraw(false);
        const int first = g == MSFlexGrid1 ? 1 : 16;
        const int last = g == MSFlexGrid1 ? 15 : month.daysInMonth();
        // Three heading columns, the days, then three trailing columns. The first grid has 21
        // columns; the second has 22 in a month of 31 days and 19 in one of 28.
        g->setCols(3 + (last - first + 1) + 3);
        for (int d = first; d <= last; ++d) {
            const int c = columnOfDay(d);
            // Steps from the first of the month to day d. If the first is a Wednesday, day 5 is a
            // Sunday, dayOfWeek() gives 7 and index 6 picks 周日.
            g->setTextMatrix(0, c, kWeekdays[month.addDays(d - 1).dayOfWeek() - 1]);
            g->setCellForeColor(0, c, storedColour(0xFF));
            g->setTextMatrix(1, c, twoDigits(d));
            g->setColWidth(c, kDayWidth);
        }
        const int n = g->cols();
        // The two date columns follow the last day. Their heading is written in both heading rows
        // so that the column merge joins it.
        for (int c : {n - 3, n - 2}) {
            const QString head = c == n - 3 ? QStringLiteral("时段设置日期") : QStringLiteral("时段撤销日期");
            g->setTextMatrix(0, c, head);
            g->setTextMatrix(1, c, head);
            g->setColWidth(c, dateWidth);
            g->setMergeCol(c, true);
        }
        // The last column keeps the team id for the row and is made invisible by a width of 0.
        g->setColWidth(n - 1, 0);
        for (int c = 0; c < n; ++c)
            g->setFixedAlignment(c, flexAlignCenterCenter);
        // Both grids get one row per plan row in the same order, so a plan row has the same grid
        // row in either half. paintCell and planGridClick rely on this offset of 2.
        g->setRows(2 + plan_.rowCount());
        for (int r = 0; r < plan_.rowCount(); ++r) {
            const PlanRow& p = plan_.row(r);
            g->setTextMatrix(r + 2, 0, QString::number(r + 2));
            g->setTextMatrix(r + 2, 1, p.teamText());
            g->setTextMatrix(r + 2, 2, p.slotText());
            g->setTextMatrix(r + 2, n - 3, isoDate(p.slotFrom));
            g->setTextMatrix(r + 2, n - 2, isoDate(p.slotTo));
            g->setTextMatrix(r + 2, n - 1, QString::number(p.teamId));
            g->setRowData(r + 2, p.slotId);
        }
    }
    // Painted while redrawing is still off for both grids, so the finished month appears at once
    // and not cell by cell.
    paintPlan();
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        g->setRedraw(true);
}

void frm排班设置::Combo1_Click()
{
    // The panels show slots and members of the category chosen before, so they are closed before
    // the new plan is loaded.
    Picture1->hide();
    Picture2->hide();
    RebuildPlanGrids();
    Command4->setEnabled(true);
    Command8->setEnabled(true);
    Command11->setEnabled(true);
}

void frm排班设置::DTPicker1_Change()
{
    RebuildPlanGrids();
    const QDate month = DTPicker1->date();
    // Continuing the previous month is offered for the current month and later ones; for a past
    // month the button is disabled.
    Command13->setEnabled(monthKey(month) >= monthKey(QDate::currentDate()));
}

void frm排班设置::planGridClick(FlexGrid* g, int row, int col)
{
    // Accepts clicks on day cells alone: not the two heading rows, the three heading columns or
    // the three trailing columns. With 21 columns the valid range is 3 to 17.
    if (row < 2 || col < 3 || col > g->cols() - 4)
        return;
    const int day = g->textMatrix(1, col).toInt();
    // The model decides what the click does and returns a reason when it refuses. The cell is
    // repainted in either case, so it shows what plan_ holds, and the message comes after that.
    const QString refusal = plan_.click(row - 2, day);
    paintCell(row - 2, day);
    if (!refusal.isEmpty())
        say(refusal);
}

void frm排班设置::Command8_Click()
{
    if (categoryCode().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString refusal;
    // The refusal is kept in a variable and shown after the cursor is restored, so the message
    // does not appear under the wait cursor. The cursor is restored whether or not the save went
    // through.
    const bool ran = guard(this, [&] { refusal = saveMonthPlan(Db::shared(), categoryCode(), plan_); });
    QApplication::restoreOverrideCursor();
    // A completed save says nothing and leaves the grids as they are; only a refusal is shown.
    if (ran && !refusal.isEmpty())
        say(refusal);
}

void frm排班设置::Command13_Click()
{
    // Without a category there is nothing to continue.
    if (categoryCode().isEmpty())
        return;
    // Works on plan_ and is followed by a repaint, not a rebuild. A rebuild would load the stored
    // plan and throw away what was just carried over.
    continueLastMonth(Db::shared(), categoryCode(), plan_);
    paintPlan();
}

// ---------------------------------------------------------------- time slots

void frm排班设置::fillSlotRow(int r, const SlotRecord& s)
{
    MSFlexGrid3->setRowTexts(r, {QString::number(r), Combo1->currentText(), s.start, s.end, s.dayOffset,
                                 s.capacity, isoDate(s.from.date()),
                                 s.to.isValid() ? isoDate(s.to.date()) : QString(), QString::number(s.id)});
    // Records the state of the slot at the moment it is shown. Command7_Click hands this stamp to
    // saveSlot when the row is edited.
    slotStamps_.insert(s.id, stampSlot(Db::shared(), s.id));
    widenColumnsToRow(MSFlexGrid3, r, 0, 7, fontMetrics());
}

void frm排班设置::Command4_Click()
{
    if (categoryCode().isEmpty())
        return;
    const auto slots = categorySlots(Db::shared(), categoryCode());
    MSFlexGrid3->setRows(1);
    for (const SlotRecord& s : slots) {
        const int r = MSFlexGrid3->rows();
        MSFlexGrid3->setRows(r + 1);
        fillSlotRow(r, s);
    }
    // Row 0 is the heading, so a last row is selected only when at least one slot was loaded.
    if (MSFlexGrid3->rows() > 1)
        MSFlexGrid3->setRow(MSFlexGrid3->rows() - 1);
    Combo3->setCurrentIndex(0);
    DTPicker4->setDateTime(QDateTime::currentDateTime());
    Picture1->show();
    Picture1->raise();
    // Stays disabled while the slot panel is open. Command6_Click, or choosing a category, enables
    // it again.
    Command4->setEnabled(false);
}

// Switches between adding and editing. Both directions first reset the times, start date and day
// offset; cancelling then selects the last slot and loads its values back into the boxes through
// MSFlexGrid3_Click.
void frm排班设置::Command2_Click()
{
    DTPicker2->setTime(QTime(12, 0));
    DTPicker3->setTime(QTime(12, 0));
    DTPicker4->setDateTime(QDateTime::currentDateTime());
    Combo3->setCurrentIndex(0);
    if (Command2->text() == kNew) {
        Command2->setText(kCancelNew);
    } else {
        Command2->setText(kNew);
        if (MSFlexGrid3->rows() > 1) {
            MSFlexGrid3->setRow(MSFlexGrid3->rows() - 1);
            MSFlexGrid3_Click();
        }
    }
}

void frm排班设置::MSFlexGrid3_Click()
{
    const int r = MSFlexGrid3->row();
    bool numeric = false;
    MSFlexGrid3->textMatrix(r, 8).toInt(&numeric);
    // A row counts as a slot when its hidden id column holds a number, which rules out the
    // heading.
    if (r < 1 || !numeric)
        return;
    DTPicker2->setTime(parseTime(MSFlexGrid3->textMatrix(r, 2)));
    DTPicker3->setTime(parseTime(MSFlexGrid3->textMatrix(r, 3)));
    const int i = Combo3->findText(MSFlexGrid3->textMatrix(r, 4));
    if (i >= 0)
        Combo3->setCurrentIndex(i);
    Text1->setText(MSFlexGrid3->textMatrix(r, 5));
    DTPicker4->setDate(parseDate(MSFlexGrid3->textMatrix(r, 6)));
    // Stretches the selection from the first to the last column so that the whole row is marked.
    MSFlexGrid3->setCol(0);
    MSFlexGrid3->setColSel(MSFlexGrid3->cols() - 1);
}

void frm排班设置::Command7_Click()
{
    const bool adding = Command2->text() == kCancelNew;
    // Left empty when adding; an id tells saveSlot which slot to change.
    std::optional<int> id;
    const int current = MSFlexGrid3->row();
    if (!adding) {
        bool numeric = false;
        const int v = MSFlexGrid3->textMatrix(current, 8).toInt(&numeric);
        if (current < 1 || !numeric)
            return Messages::info(QStringLiteral("请选择需要修改的时间段！"), schedulingTitle());
        id = v;
    }
    const SlotForm f{DTPicker2->time(), DTPicker3->time(), Combo3->currentText(), Text1->text(),
                     DTPicker4->dateTime()};
    // An edit passes the stamp taken when the row was last shown or saved, a new slot passes a
    // default one.
    const SlotSave s =
        saveSlot(Db::shared(), categoryCode(), f, id, id ? slotStamps_.value(*id) : RowStamp());
    if (!s.ok())
        return Messages::info(s.refusal, schedulingTitle());
    int r = current;
    // The new row is appended after saveSlot has accepted the slot, so a refusal leaves the grid
    // unchanged and the panel still in adding mode.
    if (adding) {
        r = MSFlexGrid3->rows();
        MSFlexGrid3->setRows(r + 1);
        MSFlexGrid3->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid3->setTextMatrix(r, 1, Combo1->currentText());
    }
    MSFlexGrid3->setTextMatrix(r, 2, timeText(f.start));
    MSFlexGrid3->setTextMatrix(r, 3, timeText(f.end));
    MSFlexGrid3->setTextMatrix(r, 4, f.dayOffset);
    // Shows the capacity that saveSlot returned, not the text that was typed.
    MSFlexGrid3->setTextMatrix(r, 5, QString::number(s.capacity));
    MSFlexGrid3->setTextMatrix(r, 6, isoDate(f.from.date()));
    MSFlexGrid3->setTextMatrix(r, 8, QString::number(s.id));
    // The save changed the stored row, so the stamp is taken again. With the old one, a second
    // edit of the same slot would pass an outdated state.
    slotStamps_.insert(s.id, stampSlot(Db::shared(), s.id));
    MSFlexGrid3->setRow(r);
    widenColumnsToRow(MSFlexGrid3, r, 0, 7, fontMetrics());
    Command2->setText(kNew);
}

void frm排班设置::Command1_Click()
{
    const int r = MSFlexGrid3->row();
    bool numeric = false;
    const int id = MSFlexGrid3->textMatrix(r, 8).toInt(&numeric);
    // Stops when no slot row is current or when column 7 already holds an end date, so a slot
    // shown as ended is not ended again.
    if (r < 1 || !numeric || !MSFlexGrid3->textMatrix(r, 7).isEmpty())
        return;
    if (!Messages::ask(QStringLiteral("确定终止此项吗？"), schedulingTitle(), MsgIcon::Exclamation))
        return;
    // The end date is entered in the grid when endSlot reports success. The stamp below is renewed
    // either way.
    if (endSlot(Db::shared(), id, QDateTime::currentDateTime()))
        MSFlexGrid3->setTextMatrix(r, 7, isoDate(QDate::currentDate()));
    slotStamps_.insert(id, stampSlot(Db::shared(), id));
}

void frm排班设置::Command6_Click()
{
    // Slots may have been added or ended in the panel, and the plan has rows per slot, so the
    // month is loaded again. Clicks that were not saved are lost here.
    RebuildPlanGrids();
    Picture1->hide();
    Command4->setEnabled(true);
}

// ---------------------------------------------------------------- members and swap

QString frm排班设置::selectedTeamCode() const
{
    return Combo2->currentIndex() < 0 ? QString() : codeOf(Combo2->currentText());
}

// Returns 0 when no team is chosen; LoadTeamMembers takes that as a reason to do nothing.
int frm排班设置::selectedTeamId() const
{
    return Combo2->currentIndex() < 0 ? 0 : Combo2->currentData().toInt();
}

// Gives the staff number of the current member row, or an empty string on the heading or outside
// the rows. Leave, cover duty and vouchers all use it to know whom they are about.
QString frm排班设置::memberStaff() const
{
    const int r = MSFlexGrid4->row();
    return r >= 1 && r < MSFlexGrid4->rows() ? MSFlexGrid4->textMatrix(r, 1) : QString();
}

void frm排班设置::Command11_Click()
{
    Combo2->clear();
    // teams_ and the entries of Combo2 are filled in the same order, and fillOtherTeams uses the
    // combo index to look into teams_. Sorting or filtering one without the other would attach the
    // wrong id and colour to a team.
    teams_ = teamsValidOn(Db::shared(), categoryCode(), QDate::currentDate());
    for (const TeamEntry& t : teams_)
        Combo2->addItem(t.text(), t.id);
    Combo2->setCurrentIndex(-1);
    MSFlexGrid4->setRows(1);
    Picture2->show();
    Picture2->raise();
}

void frm排班设置::LoadTeamMembers()
{
    if (selectedTeamId() == 0)
        return;
    // The last argument is the reverse of the tick: with Check1 clear, members who have left are
    // not asked for.
    const auto members = teamMembers(Db::shared(), selectedTeamId(), !Check1->isChecked());
    MSFlexGrid4->setRedraw(false);
    MSFlexGrid4->setRows(1);
    int r = 0;
    for (const MemberRow& m : members) {
        // Increments r first and then sizes the grid to r + 1, so the first member lands in row 1
        // of 2, below the heading.
        MSFlexGrid4->setRows(++r + 1);
        MSFlexGrid4->setRowTexts(
            r, {QString::number(r), m.staffNo, m.name, m.postCode + QLatin1Char(' ') + m.postName,
                m.leader ? QStringLiteral("是") : QString(), isoDate(m.start), isoDate(m.end), QString()});
        widenColumnsToRow(MSFlexGrid4, r, 0, 6, fontMetrics());
    }
    MSFlexGrid4->setRedraw(true);
}

void frm排班设置::MSFlexGrid4_Click()
{
    const int r = MSFlexGrid4->row();
    if (r < 1 || r >= MSFlexGrid4->rows())
        return;
    // An empty leaving date means the person is still in the team. Swap, leave and cover are
    // switched off for a row with a date.
    const bool current = MSFlexGrid4->textMatrix(r, 6).isEmpty();
    for (QPushButton* b : {Command3, Command12, Command14})
        b->setEnabled(current);
    MSFlexGrid4->setCol(0);
    MSFlexGrid4->setColSel(MSFlexGrid4->cols() - 1);
}

// Fills a tree with the category's other teams and their current members, for both the swap and
// the cover editor. Keys carry the kind in their first letter: "B12" is team 12 and "Y0457" the
// colleague with staff number 0457. Returns false, after a message, when there is no other team.
bool frm排班设置::fillOtherTeams(KeyedTree* tree)
{
    tree->clearNodes();
    std::vector<int> ids;
    for (int i = 0; i < Combo2->count(); ++i) {
        if (i == Combo2->currentIndex())
            continue;
        const TeamEntry& t = teams_[static_cast<size_t>(i)];
        QTreeWidgetItem* n = tree->addNode(QString(), QStringLiteral("B%1").arg(t.id), t.text());
        n->setBackground(0, storedColour(t.colour));
        ids.push_back(t.id);
    }
    if (ids.empty()) {
        Messages::plain(QStringLiteral("只能在同一个班组类别中调班"), QString());
        return false;
    }
    // Runs after the team nodes exist, since each colleague is added under the key of his team.
    for (const Colleague& c : currentMembersOf(Db::shared(), ids)) {
        const QString key = QStringLiteral("Y") + c.staffNo;
        if (tree->contains(key)) // one node per colleague: the first team that lists him
            continue;
        QTreeWidgetItem* n = tree->addNode(QStringLiteral("B%1").arg(c.teamId), key, c.name);
        // The post code travels in the tag so that Command15_Click can put it into the swap
        // request without another query.
        tree->setTag(n, c.postCode);
    }
    tree->expandAll();
    return true;
}

void frm排班设置::Command3_Click()
{
    if (!fillOtherTeams(TreeView1))
        return;
    Picture3->show();
    Picture3->raise();
}

void frm排班设置::Command15_Click()
{
    const QString key = TreeView1->selectedKey();
    const int r = MSFlexGrid4->row();
    // A team node starts with B and is turned away here, as is having no node or no member row
    // selected.
    if (!key.startsWith(QLatin1Char('Y')) || r < 1 || r >= MSFlexGrid4->rows())
        return Messages::plain(kSwapNeedsMember, QString());
    SwapRequest s;
    s.aStaff = MSFlexGrid4->textMatrix(r, 1);
    // Column 3 holds post code and name separated by a space, as LoadTeamMembers wrote it, and
    // codeOf takes the code from it.
    s.aPost = codeOf(MSFlexGrid4->textMatrix(r, 3));
    s.aTeam = selectedTeamId();
    s.bStaff = key.mid(1);
    QTreeWidgetItem* n = TreeView1->node(key);
    s.bName = n->text(0);
    s.bPost = TreeView1->tagOf(n);
    // The parent of a colleague is his team node, so a parent key of "B12" gives team 12.
    s.bTeam = TreeView1->parentKey(key).mid(1).toInt();
    s.from = DTPicker5[0]->date();
    s.to = DTPicker5[1]->date();
    if (const QString refusal = swapMembers(Db::shared(), s); !refusal.isEmpty())
        return Messages::plain(refusal, QString());
    // Reached after a successful swap: the list is read again to show the new memberships. A
    // refusal returns earlier and leaves the panel open with its entries.
    LoadTeamMembers();
    Picture3->hide();
}

// ---------------------------------------------------------------- leave

void frm排班设置::Command12_Click()
{
    // Without the blockers each setDate could run 休假列表 by itself, the first time with a range that
    // is only half set. The list is loaded once, below, when both dates are in place.
    const QSignalBlocker b2(DTPicker5[2]), b3(DTPicker5[3]);
    DTPicker5[2]->setDate(QDate::currentDate());
    DTPicker5[3]->setDate(QDate::currentDate());
    休假列表();
    Picture4->show();
    Picture4->raise();
}

void frm排班设置::休假列表()
{
    // Clears the reminder and the cover tick before looking, so nothing from another member or
    // range remains when no leave is stored.
    Label2_11->hide();
    Check2->setChecked(false);
    const auto stored = storedLeave(Db::shared(), selectedTeamCode(), memberStaff(), DTPicker5[2]->date(),
                                    DTPicker5[3]->date());
    if (!stored)
        return;
    Label2_11->setText(QStringLiteral("[提醒] 已经输入了休假信息，休假日期：") + stored->range);
    Label2_11->show();
    const int i = Combo4->findText(stored->type);
    if (i >= 0)
        Combo4->setCurrentIndex(i);
    // Choosing an entry from code does not emit activated, so the rule for the voucher button has
    // to be applied again here.
    Command23->setEnabled(Combo4->currentIndex() == Combo4->count() - 1);
    // Setting the tick emits toggled, which in turn enables the cover button.
    if (stored->covered)
        Check2->setChecked(true);
}

void frm排班设置::Command17_Click()
{
    if (Combo4->currentIndex() < 0)
        return Messages::plain(QStringLiteral("请确定休假的类别"));
    // Passes on whether the leave is covered. Who covers which day is stored separately by the
    // cover editor in Command21_Click.
    enterLeave(Db::shared(), selectedTeamCode(), memberStaff(), DTPicker5[2]->date(), DTPicker5[3]->date(),
               Combo4->currentText(), Check2->isChecked());
    Picture4->hide();
}

// ---------------------------------------------------------------- cover duty

void frm排班设置::openCoverEditor(const QDate& from, const QDate& to)
{
    TreeView2->hide();
    // Gives up before the grid is changed when the category has no other team to provide cover.
    if (!fillOtherTeams(TreeView2))
        return;
    coverFrom_ = from;
    coverTo_ = to;
    const auto days = coverDays(Db::shared(), selectedTeamCode(), memberStaff(), from, to);
    MSFlexGrid5->setRows(1);
    for (const CoverDay& d : days) {
        const int r = MSFlexGrid5->rows();
        MSFlexGrid5->setRows(r + 1);
        // The two times are joined with " - " and split at the same separator in Command21_Click,
        // so both places must agree on it.
        MSFlexGrid5->setRowTexts(r, {工作日期(d.day), d.on + QStringLiteral(" - ") + d.off, d.coverName,
                                     d.compensatory ? kTicked : kUnticked, d.coverStaff,
                                     QString::number(d.rosterId)});
        MSFlexGrid5->setCellAlignment(r, 3, flexAlignCenterCenter);
        widenColumnsToRow(MSFlexGrid5, r, 0, 2, fontMetrics());
    }
    Command20->hide();
    // Selects the cover cell of the first day and runs the click handler by hand, which puts the
    // drop-down button in place before the panel is shown.
    if (MSFlexGrid5->rows() > 1) {
        MSFlexGrid5->setRow(1);
        MSFlexGrid5->setCol(2);
        MSFlexGrid5_Click();
    }
    Picture5->show();
    Picture5->raise();
}

void frm排班设置::MSFlexGrid5_Click()
{
    Command20->hide();
    TreeView2->hide();
    const int r = MSFlexGrid5->row();
    if (MSFlexGrid5->rows() <= 1 || r < 1)
        return;
    if (MSFlexGrid5->col() == 2) {
        // The cell rectangle is relative to the grid's viewport but the button is a child of
        // Picture5, so the corner is mapped into the panel first.
        const QRect cell = MSFlexGrid5->visualRect(MSFlexGrid5->model()->index(r, 2));
        const QPoint corner = MSFlexGrid5->viewport()->mapTo(Picture5, cell.topRight());
        // The + 1 is needed because QRect's right edge is its last pixel. For a cell ending at 179
        // and a button 20 wide, x becomes 160 and the button covers 160 to 179.
        Command20->move(corner.x() - Command20->width() + 1, corner.y());
        Command20->show();
        Command20->raise();
    } else if (MSFlexGrid5->col() == 3) {
        MSFlexGrid5->setTextMatrix(r, 3, MSFlexGrid5->textMatrix(r, 3) == kUnticked ? kTicked : kUnticked);
    }
}

void frm排班设置::Command20_Click()
{
    const int x = Command20->x() + Command20->width() - TreeView2->width();
    const int below = Command20->y() + Command20->height();
    const int gridBottom = MSFlexGrid5->y() + MSFlexGrid5->height();
    // Lines up the right edges and opens below the button if the tree ends within the grid,
    // otherwise above. With the grid ending at 320, a button from 220 to 240 and a tree 190 high,
    // 240 + 190 passes 320, so the tree goes to 30.
    TreeView2->move(x,
                    gridBottom >= below + TreeView2->height() ? below : Command20->y() - TreeView2->height());
    TreeView2->show();
    TreeView2->raise();
}

void frm排班设置::TreeView2_NodeClick(const QString& key)
{
    if (!key.startsWith(QLatin1Char('Y')))
        return;
    const int r = MSFlexGrid5->row();
    if (r < 1 || r >= MSFlexGrid5->rows())
        return;
    // Name and staff number are written together: column 2 is what the operator sees, the hidden
    // column 4 is what gets saved.
    MSFlexGrid5->setTextMatrix(r, 2, TreeView2->node(key)->text(0));
    MSFlexGrid5->setTextMatrix(r, 4, key.mid(1));
    TreeView2->hide();
}

void frm排班设置::Command21_Click()
{
    std::vector<CoverDay> days;
    for (int r = 1; r < MSFlexGrid5->rows(); ++r) {
        CoverDay d;
        // Takes the first eight characters as the day, so the text from 工作日期() must keep the day
        // in front; whatever follows is for display.
        d.day = MSFlexGrid5->textMatrix(r, 0).left(8);
        const QString times = MSFlexGrid5->textMatrix(r, 1);
        // Undoes the joining in openCoverEditor: "08:00 - 16:00" gives "08:00" here and "16:00" on
        // the next line.
        d.on = times.section(QStringLiteral(" - "), 0, 0);
        d.off = times.section(QStringLiteral(" - "), 1);
        d.coverName = MSFlexGrid5->textMatrix(r, 2);
        d.compensatory = MSFlexGrid5->textMatrix(r, 3) == kTicked;
        d.coverStaff = MSFlexGrid5->textMatrix(r, 4);
        d.rosterId = MSFlexGrid5->textMatrix(r, 5).toLongLong();
        days.push_back(d);
    }
    // Hands over the whole list, including days for which no covering person was picked; their
    // staff number is empty.
    saveCovers(Db::shared(), selectedTeamCode(), memberStaff(), days);
    Picture5->hide();
}

// ---------------------------------------------------------------- vouchers

void frm排班设置::showVoucher()
{
    // voucherPos_ counts from 1 as in the label, hence the - 1. Callers must make sure that
    // vouchers_ is not empty.
    const Voucher& v = vouchers_[static_cast<size_t>(voucherPos_ - 1)];
    voucherNumber->setText(v.number);
    // The name comes from the selected member row, whose staff number was used to load the
    // vouchers.
    voucherName->setText(MSFlexGrid4->textMatrix(MSFlexGrid4->row(), 2));
    voucherDay->setText(v.day);
    voucherStart->setText(v.start);
    voucherEnd->setText(v.end);
    // The q:: is required because the label voucherHours, a member of this class, hides the
    // function of the same name. If no hours can be worked out, the label is left blank.
    const auto hours = q::voucherHours(v.start, v.end);
    voucherHours->setText(hours ? QString::number(*hours) : QString());
    voucherReason->setText(v.reason);
    voucherIssued->setText(v.issued.isValid() ? v.issued.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                              : QString());
    voucherIssuer->setText(v.issuedBy);
    voucherKind->setText(v.holiday ? QStringLiteral("国定假") : QStringLiteral("双休日"));
}

void frm排班设置::Command23_Click()
{
    // Cleared before loading, so a member without vouchers does not see the details of the one
    // viewed before.
    for (QLabel* l : {voucherNumber, voucherName, voucherDay, voucherStart, voucherEnd, voucherReason,
                      voucherIssued, voucherIssuer, voucherKind, voucherHours})
        l->clear();
    vouchers_ = openVouchers(Db::shared(), memberStaff());
    if (vouchers_.empty()) {
        voucherPos_ = 0;
        Label1_2->setText(QStringLiteral("第 0 张 共 0 张"));
        Command25_0->setEnabled(false);
        Command25_1->setEnabled(false);
    } else {
        voucherPos_ = 1;
        Label1_2->setText(QStringLiteral("第 1 张 共 %1 张").arg(vouchers_.size()));
        showVoucher();
        Command25_0->setEnabled(true);
        Command25_1->setEnabled(true);
    }
    Picture6->show();
    Picture6->raise();
}

void frm排班设置::Command25_Click(int index)
{
    const int count = static_cast<int>(vouchers_.size());
    if (count == 0)
        return;
    // Index 1 goes forward and 0 goes back. At either end the position stays, so a further step
    // from 3 of 3 shows the third voucher again.
    if (index == 1 && count > voucherPos_)
        ++voucherPos_;
    else if (index == 0 && voucherPos_ > 1)
        --voucherPos_;
    Label1_2->setText(QStringLiteral("第 %1 张 共 %2 张").arg(voucherPos_).arg(count));
    showVoucher();
}

} // namespace q
