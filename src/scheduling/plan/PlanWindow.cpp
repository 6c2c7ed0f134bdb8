/*
 * Runs the month planning window. A chosen category and month are loaded into plan_, clicks and
 * the continuation of last month change plan_ in memory only, and Command8_Click writes it back
 * through saveMonthPlan. PlanGridModel shows that one plan in two grids, days 1 to 15 and 16 to
 * the month's end. Slots, members, swaps, leave, covers and vouchers have panels over the grids,
 * and what is saved there goes to the database at once, apart from the plan. The build methods
 * create the widgets before onLoad fills them; swap, leave and cover work on the team picked in
 * Combo2 and the member row picked below it.
 */
#include "scheduling/plan/PlanWindow.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "scheduling/plan/PlanRules.h"
#include "scheduling/shifts/MembershipRules.h"
#include "scheduling/shifts/ShiftRules.h"
#include "scheduling/shifts/WindowBits.h"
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

namespace q::scheduling {

using scheduling::MemberRow;

namespace {

// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday; the
// heading code subtracts 1 to index this list.
const QStringList kWeekdays = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                               QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                               QStringLiteral("周日")};
// These two captions are also the state of the slot panel: Command7_Click adds a slot while
// Command2 shows kCancelNew and changes the selected one otherwise. Setting any other text on that
// button would change what a save does.
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
using kit::kTicked;
using kit::kUnticked;
// In twips, like the other column widths here; at 15 twips a pixel (96 dpi) this is about 43
// pixels.
constexpr int kDayWidth = 650;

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
    // Each heading is written into both heading rows, so that the column merging set below can
    // show it as one tall cell.
    const QStringList heads = {QStringLiteral("序"), QStringLiteral("班组"), QStringLiteral("时段")};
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

// One column list of a panel's rows: the text each column shows of a record.
template <class Row>
std::vector<typename GridRows<Row>::Column>
textColumns(std::initializer_list<std::function<QString(const Row&)>> texts)
{
    // The number column goes in first, so the text at position i of the list becomes source column
    // i + 1. The column lists given to setSourceModel count on this shift.
    std::vector<typename GridRows<Row>::Column> columns{GridRows<Row>::number()};
    for (const auto& t : texts)
        columns.push_back(GridRows<Row>::text(t));
    return columns;
}

} // namespace

// The month plan as both half-month grids show it: 序, 班组, 时段, one column per day of the
// month, 时段设置日期, 时段撤销日期 and the team's id; a day cell has the colour the plan gives it.
class PlanGridModel : public QAbstractTableModel
{
public:
    static constexpr int kFirstDay = 3; // the column of day 1

    // The model keeps a reference, not a copy: the window must assign new plans into the same
    // PlanModel object, which has to outlive the model's use.
    PlanGridModel(const PlanModel& plan, QObject* parent) : QAbstractTableModel(parent), plan_(plan) {}

    // Needed after the plan is replaced, because rows and day columns may both have changed in
    // number; dayChanged and daysChanged only announce new colours in an unchanged layout.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    void dayChanged(int row, int day)
    {
        Q_EMIT dataChanged(index(row, columnOf(day)), index(row, columnOf(day)));
    }
    void daysChanged()
    {
        // Without rows or days there is no last cell to name, and index() would give an invalid
        // one. The range spans the whole month, so both half-month grids are reached by one
        // signal.
        if (plan_.rowCount() > 0 && plan_.days() > 0)
            Q_EMIT dataChanged(index(0, kFirstDay), index(plan_.rowCount() - 1, columnOf(plan_.days())));
    }
    // Day 1 is column 3 and day 31 is column 33. Given days() + 1, it yields the first column
    // after the days, which columnsFor uses.
    static int columnOf(int day) { return kFirstDay + day - 1; }
    // The day a column shows, or 0 when it shows none.
    int dayOf(int column) const
    {
        // Columns left of the days give 0 or less and those right of them more than days(), so
        // both fall to 0. In a 30-day month, column 32 is day 30 and column 33, the slot's start
        // date, gives 0.
        const int day = column - kFirstDay + 1;
        return day >= 1 && day <= plan_.days() ? day : 0;
    }
    // The grid columns that show days first to last, with the name columns before them and
    // the date and id columns after.
    std::vector<int> columnsFor(int first, int last) const
    {
        // The order here is the grid's column order and its length must equal the column count
        // RebuildPlanGrids sets. For days 16 to 31 it is 0, 1, 2, then 18 to 33, then 34, 35 and
        // 36: 22 columns.
        std::vector<int> cols{0, 1, 2};
        for (int d = first; d <= last; ++d)
            cols.push_back(columnOf(d));
        for (int c = 0; c < 3; ++c)
            cols.push_back(columnOf(plan_.days() + 1) + c);
        return cols;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table has no child rows, so a valid parent must report none, as QAbstractTableModel
        // requires.
        return parent.isValid() ? 0 : plan_.rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : kFirstDay + plan_.days() + 3;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const int r = index.row(), c = index.column();
        const PlanRow& p = plan_.row(r);
        // A day cell carries no text: it answers the background role alone, and a colour of 0 from
        // the plan means the cell keeps the grid's own background.
        if (const int day = dayOf(c)) {
            if (role != Qt::BackgroundRole)
                return {};
            const quint32 colour = plan_.cellColour(r, day);
            return colour == 0 ? QVariant() : QVariant(storedColour(colour));
        }
        if (role != Qt::DisplayRole)
            return {};
        // Taking off the number of days folds the trailing columns onto fixed cases whatever the
        // month's length. With 31 days, column 34 becomes 3 (slot start), 35 becomes 4 (slot end)
        // and 36 becomes the team id.
        switch (c - (c < kFirstDay ? 0 : plan_.days())) {
        case 0:
            // Counts the two heading rows in, so the first plan row shows 2.
            return QString::number(r + 2);
        case 1:
            return p.teamText();
        case 2:
            return p.slotText();
        case 3:
            return isoDate(p.slotFrom);
        case 4:
            return isoDate(p.slotTo);
        default:
            return QString::number(p.teamId);
        }
    }

private:
    const PlanModel& plan_;
};

frm排班设置::frm排班设置(QWidget* parent) : MdiChild(ids::frm排班设置, parent)
{
    setWindowTitle(QStringLiteral("排班设置"));
    resizeTwips(this, 15600, 9600);
    // Built in this order: a later panel lies over an earlier one.
    buildMonthGrids();
    buildSlotPanel();
    // This has to run before the five builders below it, since they create their panels as
    // children of Picture2, which is made here. Hiding Picture2 therefore hides them as well.
    buildMemberPanel();
    buildSwapPanel();
    buildLeavePanel();
    buildCoverRangePanel();
    buildCoverEditor();
    buildVoucherPanel();
    setFailureTitle(this, schedulingTitle());
}

// The month in two grids, one a half, with the category and month above them and the
// actions below.
void frm排班设置::buildMonthGrids()
{
    using namespace kit;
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
    // Bound once to the member plan_; later loads assign into plan_ and call reload() instead of
    // making a new model.
    planRows_ = new PlanGridModel(plan_, this);
    // These need a category and stay off until Combo1_Click. Command13 is left out because
    // DTPicker1_Change switches it by the month.
    for (QPushButton* b : {Command4, Command8, Command11})
        b->setEnabled(false);

    // activated comes from a choice by the user, not from setCurrentIndex, so clearing the
    // selection in onLoad does not enable the category's buttons.
    on(Combo1, &QComboBox::activated, this, &frm排班设置::Combo1_Click);
    on(DTPicker1, &QDateEdit::dateChanged, this, &frm排班设置::DTPicker1_Change);
    // Reads the stored month again, which drops cells placed since the last save.
    on(Command9, &QPushButton::clicked, this, [this] { RebuildPlanGrids(); });
    on(Command5, &QPushButton::clicked, this, [this] { unload(); });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int c) { planGridClick(MSFlexGrid1, r, c); });
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int r, int c) { planGridClick(MSFlexGrid2, r, c); });
    on(Command8, &QPushButton::clicked, this, &frm排班设置::Command8_Click);
    on(Command13, &QPushButton::clicked, this, &frm排班设置::Command13_Click);
    on(Command4, &QPushButton::clicked, this, &frm排班设置::Command4_Click);
    on(Command11, &QPushButton::clicked, this, &frm排班设置::Command11_Click);
}

// The time slots of the category.
void frm排班设置::buildSlotPanel()
{
    using namespace kit;
    Picture1 = panel(this, "Picture1", 2800, 1600, 10000, 5600);
    captionPanel(Picture1, QStringLiteral("时间段设置"));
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
    // A SlotRecord holds no category, so the first text column reads Combo1 when the cell is
    // drawn. That stays right because Combo1_Click hides this panel when another category is
    // chosen.
    slotRows_ = new GridRows<SlotRecord>(
        textColumns<SlotRecord>(
            {[this](const SlotRecord&) { return Combo1->currentText(); },
             [](const SlotRecord& s) { return s.start; }, [](const SlotRecord& s) { return s.end; },
             [](const SlotRecord& s) { return s.dayOffset; }, [](const SlotRecord& s) { return s.capacity; },
             [](const SlotRecord& s) { return isoDate(s.from.date()); },
             [](const SlotRecord& s) { return s.to.isValid() ? isoDate(s.to.date()) : QString(); }}),
        this);
    // One entry per heading: source columns 0 to 7 under the eight named ones, and -1 for the
    // unnamed ninth, which has no source and is given width 0 in onLoad.
    MSFlexGrid3->setSourceModel(slotRows_, {0, 1, 2, 3, 4, 5, 6, 7, -1});
    Picture1->hide();

    on(Command2, &QPushButton::clicked, this, &frm排班设置::Command2_Click);
    on(Command7, &QPushButton::clicked, this, &frm排班设置::Command7_Click);
    on(Command1, &QPushButton::clicked, this, &frm排班设置::Command1_Click);
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm排班设置::MSFlexGrid3_Click);
    on(Command6, &QPushButton::clicked, this, &frm排班设置::Command6_Click);
}

// The members of a team, with the swap, leave and cover panels over them.
void frm排班设置::buildMemberPanel()
{
    using namespace kit;
    Picture2 = panel(this, "Picture2", 2300, 1300, 11000, 6600);
    captionPanel(Picture2, QStringLiteral("班组成员"));
    Combo2 = combo(Picture2, "Combo2", 720, 360, 3000);
    captioned(Picture2, QStringLiteral("班组"), Combo2, 120);
    Check1 = checkBox(Picture2, "Check1", QStringLiteral("显示已离开的成员"), 4000, 380);
    MSFlexGrid4 = grid(
        Picture2, "MSFlexGrid4", 120, 780, 10760, 5100,
        QStringLiteral(
            "^序  |<工号      |<姓名      |<岗位             |<班长|<加入日期       |<离开日期       |"));
    Command3 = button(Picture2, "Command3", QStringLiteral("调班"), 120, 6060);
    Command12 = button(Picture2, "Command12", QStringLiteral("休假/请假"), 1340, 6060, 1200);
    Command14 = button(Picture2, "Command14", QStringLiteral("顶班"), 2660, 6060);
    Command10 = button(Picture2, "Command10", QStringLiteral("关闭"), 9780, 6060);
    memberRows_ = new GridRows<MemberRow>(
        textColumns<MemberRow>(
            {[](const MemberRow& m) { return m.staffNo; }, [](const MemberRow& m) { return m.name; },
             [](const MemberRow& m) { return m.postCode + QLatin1Char(' ') + m.postName; },
             [](const MemberRow& m) { return m.leader ? QStringLiteral("是") : QString(); },
             [](const MemberRow& m) { return isoDate(m.start); },
             [](const MemberRow& m) { return isoDate(m.end); }}),
        this);
    MSFlexGrid4->setSourceModel(memberRows_, {0, 1, 2, 3, 4, 5, 6, -1});
    // They act on the picked member, so they wait for MSFlexGrid4_Click, which enables them only
    // for a member without an end date.
    for (QPushButton* b : {Command12, Command14, Command3})
        b->setEnabled(false);
    Picture2->hide();

    // Both signals run the same loader: the team and the tick together decide which members are
    // listed.
    on(Combo2, &QComboBox::activated, this, &frm排班设置::LoadTeamMembers);
    on(Check1, &QCheckBox::clicked, this, &frm排班设置::LoadTeamMembers);
    on(MSFlexGrid4, &FlexGrid::cellClicked, this, &frm排班设置::MSFlexGrid4_Click);
    on(Command10, &QPushButton::clicked, this, [this] { Picture2->hide(); });
    on(Command3, &QPushButton::clicked, this, &frm排班设置::Command3_Click);
    on(Command12, &QPushButton::clicked, this, &frm排班设置::Command12_Click);
    on(Command14, &QPushButton::clicked, this, [this] {
        Picture7->show();
        Picture7->raise();
    });
}

// A swap: the days and the member of another team to swap with.
void frm排班设置::buildSwapPanel()
{
    using namespace kit;
    Picture3 = panel(Picture2, "Picture3", 3000, 700, 5000, 5200, true);
    captionPanel(Picture3, QStringLiteral("请输入调班信息"));
    // The six DTPicker5 editors serve three panels in pairs of first and last day: 0 and 1 for the
    // swap, 2 and 3 for leave, 4 and 5 for a cover without leave.
    DTPicker5[0] = dateBox(Picture3, "DTPicker5_0", 480, 360, 1700);
    captioned(Picture3, QStringLiteral("从"), DTPicker5[0], 120);
    DTPicker5[1] = dateBox(Picture3, "DTPicker5_1", 2760, 360, 1700);
    captioned(Picture3, QStringLiteral("到"), DTPicker5[1], 2400);
    TreeView1 = tree(Picture3, "TreeView1", 120, 760, 4760, 3800);
    Command15 = button(Picture3, "Command15", QStringLiteral("确定"), 2500, 4700);
    Command16 = button(Picture3, "Command16", QStringLiteral("关闭"), 3720, 4700);
    Picture3->hide();

    on(Command15, &QPushButton::clicked, this, &frm排班设置::Command15_Click);
    on(Command16, &QPushButton::clicked, this, [this] { Picture3->hide(); });
}

// Leave of the picked member, with or without someone covering.
void frm排班设置::buildLeavePanel()
{
    using namespace kit;
    Picture4 = panel(Picture2, "Picture4", 3000, 900, 5000, 3600, true);
    captionPanel(Picture4, QStringLiteral("请输入休假信息"));
    label(Picture4, QStringLiteral("请选择休假类型"), 120, 380);
    Combo4 = combo(Picture4, "Combo4", 1800, 360, 1600);
    Combo4->addItems(kLeaveTypes);
    Combo4->setCurrentIndex(-1);
    DTPicker5[2] = dateBox(Picture4, "DTPicker5_2", 480, 860, 1700);
    captioned(Picture4, QStringLiteral("从"), DTPicker5[2], 120);
    DTPicker5[3] = dateBox(Picture4, "DTPicker5_3", 2760, 860, 1700);
    captioned(Picture4, QStringLiteral("到"), DTPicker5[3], 2400);
    Check2 = checkBox(Picture4, "Check2", QStringLiteral("是否有人顶班"), 120, 1360);
    Command19 = button(Picture4, "Command19", QStringLiteral("顶班设置"), 2000, 1320, 1200);
    Command23 = button(Picture4, "Command23", QStringLiteral("查看调休单"), 3320, 1320, 1400);
    Label2_11 = note(Picture4, QStringLiteral("提醒:"), 120, 1860, 4760, 700, "Label2_11");
    Label2_11->setStyleSheet(QStringLiteral("color: red"));
    Label2_11->hide();
    Command17 = button(Picture4, "Command17", QStringLiteral("确定"), 2500, 3000);
    Command18 = button(Picture4, "Command18", QStringLiteral("关闭"), 3720, 3000);
    for (QPushButton* b : {Command19, Command23})
        b->setEnabled(false);
    Picture4->hide();

    // A change of either end of the range looks up the leave already stored for it, so the
    // reminder and the tick follow the dates on screen.
    on(DTPicker5[2], &QDateEdit::dateChanged, this, &frm排班设置::休假列表);
    on(DTPicker5[3], &QDateEdit::dateChanged, this, &frm排班设置::休假列表);
    // The voucher button belongs to the last entry of kLeaveTypes, found by position: adding a
    // type after it would move the button to the new one. 休假列表 repeats this test because a
    // selection made by code does not emit activated.
    on(Combo4, &QComboBox::activated, this,
       [this] { Command23->setEnabled(Combo4->currentIndex() == Combo4->count() - 1); });
    // toggled is emitted for changes made by code too, so when 休假列表 sets or clears the tick the
    // button follows without a further call.
    on(Check2, &QCheckBox::toggled, this, [this](bool on) { Command19->setEnabled(on); });
    on(Command17, &QPushButton::clicked, this, &frm排班设置::Command17_Click);
    on(Command18, &QPushButton::clicked, this, [this] { Picture4->hide(); });
    // Opens the editor over the leave's own dates. The covers are stored by Command21_Click and
    // the leave by Command17_Click, so confirming one does not save the other.
    on(Command19, &QPushButton::clicked, this,
       [this] { openCoverEditor(DTPicker5[2]->date(), DTPicker5[3]->date()); });
    on(Command23, &QPushButton::clicked, this, &frm排班设置::Command23_Click);
}

// The days someone covers for the picked member.
void frm排班设置::buildCoverRangePanel()
{
    using namespace kit;
    Picture7 = panel(Picture2, "Picture7", 3000, 1200, 5000, 1800, true);
    captionPanel(Picture7, QStringLiteral("顶班信息"));
    DTPicker5[4] = dateBox(Picture7, "DTPicker5_4", 480, 400, 1700);
    captioned(Picture7, QStringLiteral("从"), DTPicker5[4], 120);
    DTPicker5[5] = dateBox(Picture7, "DTPicker5_5", 2760, 400, 1700);
    captioned(Picture7, QStringLiteral("到"), DTPicker5[5], 2400);
    Command27 = button(Picture7, "Command27", QStringLiteral("顶班设置"), 2340, 1200, 1200);
    Command26 = button(Picture7, "Command26", QStringLiteral("关闭"), 3660, 1200);
    Picture7->hide();

    on(Command26, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    on(Command27, &QPushButton::clicked, this,
       [this] { openCoverEditor(DTPicker5[4]->date(), DTPicker5[5]->date()); });
}

// Who covers each day.
void frm排班设置::buildCoverEditor()
{
    using namespace kit;
    Picture5 = panel(Picture2, "Picture5", 1200, 500, 8600, 5500, true);
    captionPanel(Picture5, QStringLiteral("顶班人设置"));
    MSFlexGrid5 = grid(
        Picture5, "MSFlexGrid5", 120, 360, 8360, 4400,
        QStringLiteral("<日期                |<上班时间                          |<顶班人      |^调休||"));
    MSFlexGrid5->setColWidth(4, 0);
    MSFlexGrid5->setColWidth(5, 0);
    Command20 = button(Picture5, "Command20", QStringLiteral("▼"), 0, 0, 300, 285);
    overlay(Command20);
    Command20->hide();
    TreeView2 = tree(Picture5, "TreeView2", 4000, 900, 3000, 2800);
    overlay(TreeView2);
    TreeView2->hide();
    Command21 = button(Picture5, "Command21", QStringLiteral("确定"), 6100, 4950);
    Command22 = button(Picture5, "Command22", QStringLiteral("关闭"), 7320, 4950);
    auto coverColumns =
        textColumns<CoverDay>({[](const CoverDay& d) { return 工作日期(d.day); },
                               [](const CoverDay& d) { return d.on + QStringLiteral(" - ") + d.off; },
                               [](const CoverDay& d) { return d.coverName; }});
    // Added by hand since textColumns makes plain text columns, and this one also answers the
    // alignment role to centre its tick mark. It becomes source column 4, after the number and
    // three texts.
    coverColumns.push_back([](const CoverDay& d, int, int role) -> QVariant {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return role == Qt::DisplayRole ? QVariant(d.compensatory ? kTicked : kUnticked) : QVariant();
    });
    coverRows_ = new GridRows<CoverDay>(std::move(coverColumns), this);
    // Source column 0, the row number, is skipped, so the grid shows day, times, cover and 调休 in
    // columns 0 to 3. MSFlexGrid5_Click tests for 2 and 3 by these positions; the last two columns
    // have no source and no width.
    MSFlexGrid5->setSourceModel(coverRows_, {1, 2, 3, 4, -1, -1});
    Picture5->hide();

    on(MSFlexGrid5, &FlexGrid::cellClicked, this, &frm排班设置::MSFlexGrid5_Click);
    on(Command20, &QPushButton::clicked, this, &frm排班设置::Command20_Click);
    on(TreeView2, &KeyedTree::nodeClicked, this, &frm排班设置::TreeView2_NodeClick);
    on(Command21, &QPushButton::clicked, this, &frm排班设置::Command21_Click);
    on(Command22, &QPushButton::clicked, this, [this] { Picture5->hide(); });
}

// The compensatory-leave vouchers of the picked member, one a page.
void frm排班设置::buildVoucherPanel()
{
    using namespace kit;
    Picture6 = panel(Picture2, "Picture6", 2500, 500, 6000, 5300, true);
    kit::overlay(Picture6);
    auto* title = label(Picture6, QStringLiteral("调 休 单"), 2300, 150, 0, "Label1_13");
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPointSize(14);
    title->setFont(titleFont);
    title->adjustSize();
    // Puts a caption at x and an empty blue value label 1300 twips to its right, and returns the
    // value label for showVoucher to fill. The name goes to the value label, not to the caption.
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
    Picture6->hide();

    on(Command25_0, &QPushButton::clicked, this, [this] { Command25_Click(0); });
    on(Command25_1, &QPushButton::clicked, this, [this] { Command25_Click(1); });
    on(Command24, &QPushButton::clicked, this, [this] { Picture6->hide(); });
}

void frm排班设置::say(const QString& text)
{
    Messages::plain(text, QString());
}

// Empty when nothing is selected. The handlers that load or save for a category test for this and
// return before touching the database.
QString frm排班设置::categoryCode() const
{
    return Combo1->currentIndex() < 0 ? QString() : codeOf(Combo1->currentText());
}

void frm排班设置::onLoad()
{
    ApplyPanelStyle(this);
    guard(this, [&] {
        // The right decides the scope of the list: with it planCategories reads the categories of
        // all departments, without it those of the operator's own.
        hasRight_ = shell::HasSpecialRight(QStringLiteral("排班设置"), shell::SpecialRightScope::DepartmentAndPost);
        Combo1->clear();
        for (const scheduling::CategoryEntry& c :
             planCategories(Db::shared(), hasRight_, login().OperatorDeptCode))
            Combo1->addItem(c.text());
        // A QComboBox selects the first item added to an empty list; clearing that makes the user
        // choose a category before a plan is loaded.
        Combo1->setCurrentIndex(-1);
    });
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : DTPicker5)
        d->setDate(today);
    DTPicker2->setTime(QTime(12, 0));
    DTPicker3->setTime(QTime(12, 0));
    DTPicker4->setDateTime(QDateTime::currentDateTime());
    DTPicker1->setDate(QDate(today.year(), today.month(), 1));
    // dateChanged fires only when the date really differs, so setting the month above may not have
    // run this. The direct call makes sure the grids and Command13 are set up once in any case.
    DTPicker1_Change();
    slotRows_->reset({});
    MSFlexGrid3->setColWidth(8, 0);
    memberRows_->reset({});
    MSFlexGrid4->setColWidth(7, 0);
    coverRows_->reset({});
}

// Lays the window out in twips from the bottom up: the button row first, then the two grids
// sharing the space above it. The slot and member panels are centred, in pixels.
void frm排班设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int w = pxToTwips(width()), h = pxToTwips(height());
    const int buttonTop = h - pxToTwips(Command5->height()) - 90;
    // Below this size the old layout is kept, as the heights worked out further down would shrink
    // towards nothing. At the limit of 3000 the upper grid still gets about 810 twips.
    if (buttonTop < 3000 || w < 6000)
        return;
    for (QPushButton* b : {Command5, Command4, Command8, Command11, Command13})
        b->move(b->x(), twipsToPx(buttonTop));
    Command5->move(twipsToPx(w - pxToTwips(Command5->width()) - 360), Command5->y());
    // With buttonTop at 8340 and Label2_1 at 540 this gives 3900 + 480 = 4380. The upper grid,
    // starting at 840, is then 3480 high, and the lower one starts at 4680 and is 3540 high.
    const int label2Top = (buttonTop - pxToTwips(Label2_1->y())) / 2 + 480;
    Label2_2->move(Label2_2->x(), twipsToPx(label2Top));
    for (QFrame* p : {Picture1, Picture2})
        p->move((width() - p->width()) / 2, (height() - p->height()) / 2);
    const int gridWidth = w - 2 * pxToTwips(MSFlexGrid1->x()) - 30;
    placeTwips(MSFlexGrid1, pxToTwips(MSFlexGrid1->x()), pxToTwips(MSFlexGrid1->y()), gridWidth,
               label2Top - pxToTwips(MSFlexGrid1->y()) - 60);
    const int grid2Top = label2Top + 300;
    placeTwips(MSFlexGrid2, pxToTwips(MSFlexGrid2->x()), grid2Top, gridWidth, buttonTop - grid2Top - 120);
}

// ---------------------------------------------------------------- month grids

void frm排班设置::RebuildPlanGrids()
{
    // Both grids are detached from the shared model before plan_ changes, so neither can ask for a
    // row the new plan lacks. The order is detach, load, reload, attach.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setRedraw(false);
        g->setSourceModel(nullptr);
        g->setRows(2);
        g->setCols(3);
    }
    // Emptied first, so without a category the grids end up blank instead of showing the plan
    // loaded before.
    plan_ = PlanModel();
    if (Combo1->currentIndex() >= 0)
        plan_ = loadMonthPlan(Db::shared(), categoryCode(),
                              QDate(DTPicker1->date().year(), DTPicker1->date().month(), 1));
    planRows_->reload();
    const int days = plan_.days();
    const int dateWidth = pxToTwips(fontMetrics().horizontalAdvance(QStringLiteral("时段设置日期"))) + 90;
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        if (days > 0) {
            // The lower grid takes the uneven part: 16 columns in a month of 31 days, 13 in one of
            // 28. The upper one has 15 in any month.
            const int first = g == MSFlexGrid1 ? 1 : 16;
            const int last = g == MSFlexGrid1 ? 15 : days;
            g->setCols(3 + (last - first + 1) + 3);
            for (int d = first; d <= last; ++d) {
                // Grid columns restart in each half, unlike the model's: day 20 is column 7 of the
                // lower grid but source column 22. planGridClick goes back through sourceColumn
                // for this reason.
                const int c = 3 + d - first;
                g->setTextMatrix(0, c, kWeekdays[plan_.date(d).dayOfWeek() - 1]);
                g->setCellForeColor(0, c, storedColour(0xFF));
                g->setTextMatrix(1, c, twoDigits(d));
                g->setColWidth(c, kDayWidth);
            }
            const int n = g->cols();
            // The last three columns match the tail of columnsFor: the slot's two dates, then the
            // team id, which is kept in the grid at width 0.
            for (int c : {n - 3, n - 2}) {
                const QString head =
                    c == n - 3 ? QStringLiteral("时段设置日期") : QStringLiteral("时段撤销日期");
                g->setTextMatrix(0, c, head);
                g->setTextMatrix(1, c, head);
                g->setColWidth(c, dateWidth);
                g->setMergeCol(c, true);
            }
            g->setColWidth(n - 1, 0);
            for (int c = 0; c < n; ++c)
                g->setFixedAlignment(c, flexAlignCenterCenter);
            g->setSourceModel(planRows_, planRows_->columnsFor(first, last));
        }
        g->setRedraw(true);
    }
}

// The open panels show slots and members of the category left behind, so they are closed first.
// Command4 must be enabled here too, since opening the slot panel turned it off and this closes
// the panel without Command6.
void frm排班设置::Combo1_Click()
{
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
    // Last month's cycle can be continued into the current month or a later one, not into a past
    // one: in March the button is off for February and on for March and April.
    Command13->setEnabled(monthKey(month) >= monthKey(QDate::currentDate()));
}

void frm排班设置::planGridClick(FlexGrid* g, int row, int col)
{
    // The grid's row and column are turned into the plan's row and day, which lets one handler
    // serve both halves. Headings, name columns and date columns fail the test below and do
    // nothing.
    const int r = g->sourceRow(row), day = planRows_->dayOf(g->sourceColumn(col));
    if (r < 0 || day == 0)
        return;
    // The plan decides what the click does and returns a text if it objects. The cell is repainted
    // before that text is shown, so the grid is up to date behind the message.
    const QString refusal = plan_.click(r, day);
    planRows_->dayChanged(r, day);
    if (!refusal.isEmpty())
        say(refusal);
}

// The category comes from Combo1 and the month from plan_ itself. They belong together because a
// change of category or month rebuilds plan_ at once; a new way to change either must do the same.
void frm排班设置::Command8_Click()
{
    if (categoryCode().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString refusal;
    const bool ran = guard(this, [&] { refusal = saveMonthPlan(Db::shared(), categoryCode(), plan_); });
    // Restored before a refusal is shown, so that the message does not appear under the wait
    // cursor.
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
    // Works on plan_ in memory and only adds cells, so those already placed stay. Nothing is
    // stored until Command8_Click, and since the rows do not change, a repaint is enough.
    continueLastMonth(Db::shared(), categoryCode(), plan_);
    planRows_->daysChanged();
}

// ---------------------------------------------------------------- time slots

void frm排班设置::Command4_Click()
{
    if (categoryCode().isEmpty())
        return;
    slotRows_->reset(categorySlots(Db::shared(), categoryCode()));
    // Keeps a stamp of each slot as read for display. Command7_Click hands the stamp of the edited
    // slot to saveSlot, so the map must hold one for each slot that can be changed.
    for (const SlotRecord& s : slotRows_->rows())
        slotStamps_.insert(s.id, stampSlot(Db::shared(), s.id));
    for (int r = 1; r < MSFlexGrid3->rows(); ++r)
        widenColumnsToRow(MSFlexGrid3, r, 0, 7, fontMetrics());
    if (MSFlexGrid3->rows() > 1)
        MSFlexGrid3->setRow(MSFlexGrid3->rows() - 1);
    Combo3->setCurrentIndex(0);
    DTPicker4->setDateTime(QDateTime::currentDateTime());
    Picture1->show();
    Picture1->raise();
    // Off while the panel is open; Command6_Click and Combo1_Click turn it on again.
    Command4->setEnabled(false);
}

// Switches between adding and changing a slot. Both ways reset the times, date and day offset;
// leaving the adding mode then loads the last slot into the editors, as a change needs a selected
// row. Text1 is not cleared, so the group count last shown is offered for the new slot.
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
    const SlotRecord* s = slotRows_->find(MSFlexGrid3->currentSourceRow());
    if (!s)
        return;
    DTPicker2->setTime(parseTime(s->start));
    DTPicker3->setTime(parseTime(s->end));
    // The offset is stored as text and matched against the items 0, 1 and 2; any other text leaves
    // the choice as it was.
    const int i = Combo3->findText(s->dayOffset);
    if (i >= 0)
        Combo3->setCurrentIndex(i);
    Text1->setText(s->capacity);
    DTPicker4->setDate(s->from.date());
    // Selects from the first to the last column, so the whole row is highlighted.
    MSFlexGrid3->setCol(0);
    MSFlexGrid3->setColSel(MSFlexGrid3->cols() - 1);
}

void frm排班设置::Command7_Click()
{
    const bool adding = Command2->text() == kCancelNew;
    // An empty id tells saveSlot to add; a set one names the slot to change. It is read from the
    // selected record, so without a selection a change stops here with a message.
    std::optional<int> id;
    const int current = MSFlexGrid3->currentSourceRow();
    if (!adding) {
        const SlotRecord* shown = slotRows_->find(current);
        if (!shown)
            return Messages::info(QStringLiteral("请选择需要修改的时间段！"), schedulingTitle());
        id = shown->id;
    }
    const SlotForm f{DTPicker2->time(), DTPicker3->time(), Combo3->currentText(), Text1->text(),
                     DTPicker4->dateTime()};
    // A new slot has no earlier state and passes an empty stamp. On a refusal the function returns
    // with the panel, its mode and the entered values unchanged, ready for correction.
    const SlotSave s =
        saveSlot(Db::shared(), categoryCode(), f, id, id ? slotStamps_.value(*id) : RowStamp());
    if (!s.ok())
        return Messages::info(s.refusal, schedulingTitle());
    // The shown record is brought up to date from the form instead of reading the list again. The
    // capacity is taken from the result, not from the typed text, and the end date is not touched,
    // so a new slot shows none.
    auto saved = [&](SlotRecord& row) {
        row.id = s.id;
        row.start = timeText(f.start);
        row.end = timeText(f.end);
        row.dayOffset = f.dayOffset;
        row.capacity = QString::number(s.capacity);
        row.from = f.from;
    };
    // Adding appends a blank record first, so that both cases fill a row through the same
    // function.
    const int r = adding ? slotRows_->append({}) : current;
    slotRows_->change(r, saved);
    // Replaces the stamp with the state after this save; otherwise a second change of the same
    // slot would hand over the one from before it.
    slotStamps_.insert(s.id, stampSlot(Db::shared(), s.id));
    MSFlexGrid3->setRow(MSFlexGrid3->gridRow(r));
    widenColumnsToRow(MSFlexGrid3, MSFlexGrid3->gridRow(r), 0, 7, fontMetrics());
    Command2->setText(kNew);
}

void frm排班设置::Command1_Click()
{
    const int r = MSFlexGrid3->currentSourceRow();
    const SlotRecord* shown = slotRows_->find(r);
    // A slot that already has an end date is left alone, so its first end is not overwritten by a
    // later click.
    if (!shown || shown->to.isValid())
        return;
    const int id = shown->id;
    if (!Messages::ask(QStringLiteral("确定终止此项吗？"), schedulingTitle(), MsgIcon::Exclamation))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // The same moment goes to the database and into the row, so the two agree. If endSlot reports
    // false the row keeps showing no end date.
    if (endSlot(Db::shared(), id, now))
        slotRows_->change(r, [&](SlotRecord& row) { row.to = now; });
    slotStamps_.insert(id, stampSlot(Db::shared(), id));
}

// The plan's rows are built from the slots, so closing the panel reads the month again to show
// added, changed or ended ones. Cells placed but not yet saved are lost by this.
void frm排班设置::Command6_Click()
{
    RebuildPlanGrids();
    Picture1->hide();
    Command4->setEnabled(true);
}

// ---------------------------------------------------------------- members and swap

QString frm排班设置::selectedTeamCode() const
{
    return Combo2->currentIndex() < 0 ? QString() : codeOf(Combo2->currentText());
}

// The id was attached to the combo item by Command11_Click; 0 stands for no team, and
// LoadTeamMembers returns on it.
int frm排班设置::selectedTeamId() const
{
    return Combo2->currentIndex() < 0 ? 0 : Combo2->currentData().toInt();
}

// Points into memberRows_ and is null without a picked member. Use it before the next reset of
// those rows, and copy what is needed beyond that.
const MemberRow* frm排班设置::currentMember() const
{
    return memberRows_->find(MSFlexGrid4->currentSourceRow());
}

QString frm排班设置::memberStaff() const
{
    const MemberRow* m = currentMember();
    return m ? m->staffNo : QString();
}

void frm排班设置::Command11_Click()
{
    Combo2->clear();
    // The teams are those valid today, whatever month is planned. teams_ and Combo2 are filled in
    // the same order, and fillOtherTeams relies on it by using a combo index to find the entry in
    // teams_.
    teams_ = teamsValidOn(Db::shared(), categoryCode(), QDate::currentDate());
    for (const TeamEntry& t : teams_)
        Combo2->addItem(t.text(), t.id);
    Combo2->setCurrentIndex(-1);
    memberRows_->reset({});
    Picture2->show();
    Picture2->raise();
}

void frm排班设置::LoadTeamMembers()
{
    if (selectedTeamId() == 0)
        return;
    MSFlexGrid4->setRedraw(false);
    // The last argument asks for current members only, so ticking Check1 brings in those who have
    // left.
    memberRows_->reset(teamMembers(Db::shared(), selectedTeamId(), !Check1->isChecked()));
    for (int r = 1; r < MSFlexGrid4->rows(); ++r)
        widenColumnsToRow(MSFlexGrid4, r, 0, 6, fontMetrics());
    MSFlexGrid4->setRedraw(true);
}

void frm排班设置::MSFlexGrid4_Click()
{
    const MemberRow* m = currentMember();
    if (!m)
        return;
    // Any end date counts as having left, one in the future too: swap, leave and cover are then
    // switched off for that member.
    const bool current = !m->end.isValid();
    for (QPushButton* b : {Command3, Command12, Command14})
        b->setEnabled(current);
    MSFlexGrid4->setCol(0);
    MSFlexGrid4->setColSel(MSFlexGrid4->cols() - 1);
}

// Fills a tree with the other teams of the category and their members, for the swap and the cover
// editor alike. Keys carry the kind in their first letter: team 12 is B12 and staff number 305 is
// Y305. Returns false after a message when there is no other team, and the callers then open
// nothing.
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
    for (const Colleague& c : currentMembersOf(Db::shared(), ids)) {
        const QString key = QStringLiteral("Y") + c.staffNo;
        if (tree->contains(key)) // one node per colleague: the first team that lists him
            continue;
        QTreeWidgetItem* n = tree->addNode(QStringLiteral("B%1").arg(c.teamId), key, c.name);
        // Keeps the post with the node, where Command15_Click reads it for the swap request.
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
    const MemberRow* m = currentMember();
    // A team node has a key starting with B and cannot be swapped with; a colleague's node and a
    // picked member are both required.
    if (!key.startsWith(QLatin1Char('Y')) || !m)
        return Messages::plain(kSwapNeedsMember, QString());
    SwapRequest s;
    s.aStaff = m->staffNo;
    s.aPost = m->postCode;
    s.aTeam = selectedTeamId();
    s.bStaff = key.mid(1);
    QTreeWidgetItem* n = TreeView1->node(key);
    s.bName = n->text(0);
    s.bPost = TreeView1->tagOf(n);
    // The colleague's team is the node he hangs under: a parent key of B12 gives 12.
    s.bTeam = TreeView1->parentKey(key).mid(1).toInt();
    s.from = DTPicker5[0]->date();
    s.to = DTPicker5[1]->date();
    // A refusal leaves the panel open with its dates and selection. After a swap the list is
    // loaded again, which makes m stale; the request holds copies of what it needed.
    if (const QString refusal = swapMembers(Db::shared(), s); !refusal.isEmpty())
        return Messages::plain(refusal, QString());
    LoadTeamMembers();
    Picture3->hide();
}

// ---------------------------------------------------------------- leave

void frm排班设置::Command12_Click()
{
    // Without the blockers each setDate could run the look-up, the first on a mixed range: with 10
    // to 12 left from before and today the 20th, it would ask for 20 to 12. The one call below
    // sees both new dates.
    const QSignalBlocker b2(DTPicker5[2]), b3(DTPicker5[3]);
    DTPicker5[2]->setDate(QDate::currentDate());
    DTPicker5[3]->setDate(QDate::currentDate());
    休假列表();
    Picture4->show();
    Picture4->raise();
}

// Starts from no reminder and no tick, then shows what is stored for the team, member and range.
// When nothing is stored the leave type chosen before stays selected.
void frm排班设置::休假列表()
{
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
    Command23->setEnabled(Combo4->currentIndex() == Combo4->count() - 1);
    if (stored->covered)
        Check2->setChecked(true);
}

void frm排班设置::Command17_Click()
{
    if (Combo4->currentIndex() < 0)
        return Messages::plain(QStringLiteral("请确定休假的类别"));
    if (const QString refusal = enterLeave(Db::shared(), selectedTeamCode(), memberStaff(), DTPicker5[2]->date(),
                                           DTPicker5[3]->date(), Combo4->currentText(), Check2->isChecked());
        !refusal.isEmpty())
        return Messages::plain(refusal, QString());
    Picture4->hide();
}

// ---------------------------------------------------------------- cover duty

void frm排班设置::openCoverEditor(const QDate& from, const QDate& to)
{
    TreeView2->hide();
    // The tree of possible covers is filled before the days are read; in a category with a single
    // team the editor does not open.
    if (!fillOtherTeams(TreeView2))
        return;
    coverFrom_ = from;
    coverTo_ = to;
    coverRows_->reset(coverDays(Db::shared(), selectedTeamCode(), memberStaff(), from, to));
    for (int r = 1; r < MSFlexGrid5->rows(); ++r)
        widenColumnsToRow(MSFlexGrid5, r, 0, 2, fontMetrics());
    Command20->hide();
    if (MSFlexGrid5->rows() > 1) {
        // Puts the cursor on the cover cell of the first day and runs the click handler by hand,
        // so the ▼ button is in place when the panel appears.
        MSFlexGrid5->setRow(1);
        MSFlexGrid5->setCol(2);
        MSFlexGrid5_Click();
    }
    Picture5->show();
    Picture5->raise();
}

// In column 2 the ▼ button is placed on the cell, in column 3 the 调休 mark is flipped, and
// elsewhere the click only puts away the button and tree of the day picked before.
void frm排班设置::MSFlexGrid5_Click()
{
    Command20->hide();
    TreeView2->hide();
    const int r = MSFlexGrid5->row();
    const int day = MSFlexGrid5->sourceRow(r);
    if (!coverRows_->find(day))
        return;
    if (MSFlexGrid5->col() == 2) {
        const QRect cell = MSFlexGrid5->visualRect(MSFlexGrid5->model()->index(r, 2));
        // The button is a child of Picture5, so the cell's corner is converted to that panel's
        // coordinates. topRight() lies on the last pixel, hence the + 1 below: a corner at 500 and
        // a button 20 wide give x = 481, covering 481 to 500.
        const QPoint corner = MSFlexGrid5->viewport()->mapTo(Picture5, cell.topRight());
        Command20->move(corner.x() - Command20->width() + 1, corner.y());
        Command20->show();
        Command20->raise();
    } else if (MSFlexGrid5->col() == 3) {
        coverRows_->change(day, [](CoverDay& d) { d.compensatory = !d.compensatory; });
    }
}

void frm排班设置::Command20_Click()
{
    // Lines the tree up with the button's right edge and opens it downwards if it fits above the
    // grid's bottom, else upwards. With the bottom at 300, a tree 150 high and a button 19 high, a
    // button at 100 opens it at 119 and one at 250 opens it at 100.
    const int x = Command20->x() + Command20->width() - TreeView2->width();
    const int below = Command20->y() + Command20->height();
    const int gridBottom = MSFlexGrid5->y() + MSFlexGrid5->height();
    TreeView2->move(x,
                    gridBottom >= below + TreeView2->height() ? below : Command20->y() - TreeView2->height());
    TreeView2->show();
    TreeView2->raise();
}

void frm排班设置::TreeView2_NodeClick(const QString& key)
{
    // A click on a team node is ignored and leaves the tree open to pick a person in it.
    if (!key.startsWith(QLatin1Char('Y')))
        return;
    const int day = MSFlexGrid5->currentSourceRow();
    if (!coverRows_->find(day))
        return;
    // The name is what the grid shows and the staff number is the key without its Y. Both change
    // in memory only, until Command21_Click saves the rows.
    coverRows_->change(day, [&](CoverDay& d) {
        d.coverName = TreeView2->node(key)->text(0);
        d.coverStaff = key.mid(1);
    });
    TreeView2->hide();
}

void frm排班设置::Command21_Click()
{
    // Passes all the days listed, also those where nobody was picked, and keeps the editor open
    // when the save is refused.
    if (const QString refusal = saveCovers(Db::shared(), selectedTeamCode(), memberStaff(), coverRows_->rows());
        !refusal.isEmpty())
        return Messages::plain(refusal, QString());
    Picture5->hide();
}

// ---------------------------------------------------------------- vouchers

void frm排班设置::showVoucher()
{
    // voucherPos_ counts from 1, as in the page text, so it must lie between 1 and the number of
    // vouchers; callers check that the list is not empty.
    const Voucher& v = vouchers_[static_cast<size_t>(voucherPos_ - 1)];
    voucherNumber->setText(v.number);
    const MemberRow* m = currentMember();
    voucherName->setText(m ? m->name : QString());
    voucherDay->setText(v.day);
    voucherStart->setText(v.start);
    voucherEnd->setText(v.end);
    // The qualified name is needed because the label member voucherHours hides the function of the
    // same name here. Without a result the field stays blank.
    const auto hours = q::scheduling::voucherHours(v.start, v.end);
    voucherHours->setText(hours ? QString::number(*hours) : QString());
    voucherReason->setText(v.reason);
    voucherIssued->setText(v.issued.isValid() ? v.issued.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                              : QString());
    voucherIssuer->setText(v.issuedBy);
    voucherKind->setText(v.holiday ? QStringLiteral("国定假") : QStringLiteral("双休日"));
}

void frm排班设置::Command23_Click()
{
    // With no voucher showVoucher is not called, so clearing here keeps the previous member's data
    // from staying on the panel.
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
    // The position stops at both ends, which is why the two buttons can stay enabled: with 3
    // vouchers, > on the third leaves it at 3 and < on the first leaves it at 1.
    if (index == 1 && count > voucherPos_)
        ++voucherPos_;
    else if (index == 0 && voucherPos_ > 1)
        --voucherPos_;
    Label1_2->setText(QStringLiteral("第 %1 张 共 %2 张").arg(voucherPos_).arg(count));
    showVoucher();
}

} // namespace q::scheduling
