/*
 * Shows a department's roster as a calendar, one row per post holding of an employee and one
 * column per day, and edits it through floating panels. A new department, range or category choice
 * ends in 获取排班信息, which refills roster_; the model is handed a pointer to that vector again
 * whenever it changes. A calendar click opens either the single-day or the uniform panel, or sets
 * the continuation point while that mode is on. Saves turn the panel's fields into RosterWrite
 * lists, and a non-empty string from writeRosterDays is a refusal. selRow_ and selDay_ are
 * zero-based indexes shared by these steps, -1 when nothing is chosen.
 */
#include "scheduling/calendar/PersonRosterWindow.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "organisation/DepartmentTree.h"
#include "scheduling/calendar/ClerkGroup.h"
#include "scheduling/calendar/ContinuationRules.h"
#include "scheduling/shifts/WindowBits.h"
#include "shell/SpecialRights.h"
#include "ui/Dressing.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>

namespace q::scheduling {

namespace {

// The caption with 默认 stands after a department's categories are loaded and all selected for the
// user; closing the category panel replaces it with one of the other two captions.
const QString kAllCategoriesDefault = QStringLiteral("【选择全部岗位类别(默认)】");
const QString kAllCategories = QStringLiteral("【选择全部岗位类别】");
const QString kSomeCategories = QStringLiteral("【选择部分岗位类别】");
const QString kChooseCategory = QStringLiteral("请选择岗位类别");
const QString kChoosePoint = QStringLiteral("请先选择延续点，然后按延续排班确定按钮");
using kit::kTicked;
using kit::kUnticked;
// Counts both end days. rangeChanged shortens a longer range to this, and BuildCalendarColumns
// clamps to it again before the model gets its columns.
constexpr int kMaxDays = 365;
// In twips, like the other layout figures here. resizeEvent uses the same value, so the calendar
// keeps its top edge when the window changes size.
constexpr int kGridTop = 1260;

// Monday stands first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday.
const QStringList kWeekdays = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                               QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                               QStringLiteral("周日")};

// Needs a valid date: an invalid one has dayOfWeek() 0 and would index -1. A Saturday gives 6, so
// index 5, 周六.
QString weekday(const QDate& d)
{
    return kWeekdays[d.dayOfWeek() - 1];
}

// "日期：2015年08月08日 周六"
QString dayCaption(const QDate& d)
{
    // The characters 年, 月 and 日 can stand in the format because QDate::toString replaces just its
    // own pattern letters.
    return QStringLiteral("日期：") + d.toString(QStringLiteral("yyyy年MM月dd日")) + QLatin1Char(' ') +
           weekday(d);
}

// The offset of 420 is the button's width of 360 plus a margin of 60: on a panel 6000 wide it runs
// from 5580 to 5940.
QPushButton* closeButton(QWidget* panel, const char* name, int panelWidth)
{
    auto* b = kit::button(panel, name, QStringLiteral("×"), panelWidth - 420, 40, 360, 300);
    kit::overlay(b);
    return b;
}

// A text box edited in place of a value field.
QLineEdit* field(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* box = kit::textBox(parent, name, left, top, width, 8);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

// Framed like a box but not editable: its text comes from code, such as a shift chosen from a
// list. The save methods read it back with text() just as they read the typed fields.
QLabel* valueLabel(QWidget* parent, const char* name, int left, int top, int width)
{
    QLabel* l = kit::label(parent, QString(), left, top, width, name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Splits a stored moment into the date, hour and minute fields; a bare "HH:MM" takes the
// day's own date.
void splitMoment(const QString& moment, const QString& day, QWidget* date, QLineEdit* hour, QLineEdit* minute)
{
    // The function needs its full qualification because the local variable of the same name hides
    // it from its own initialiser on.
    const QString datePart = moment.contains(QLatin1Char(' ')) ? q::scheduling::datePart(moment) : day;
    const QStringList clock = timePart(moment).split(QLatin1Char(':'));
    // The on date of both panels is a QLabel and the off date a QLineEdit, so the widget's real
    // type decides how the text is set.
    if (auto* l = qobject_cast<QLabel*>(date))
        l->setText(datePart);
    else if (auto* e = qobject_cast<QLineEdit*>(date))
        e->setText(datePart);
    // value() returns an empty string for a missing part, so a moment without a clock part leaves
    // the fields empty instead of reading past the list.
    hour->setText(clock.value(0));
    minute->setText(clock.value(1));
}

} // namespace

frm按人员排班调整::frm按人员排班调整(QWidget* parent) : MdiChild(ids::frm按人员排班调整, parent)
{
    setWindowTitle(QStringLiteral("按人员排班"));
    setOpensMaximised(true);
    resizeTwips(this, 15600, 9600);
    // Built in this order: a later panel lies over an earlier one.
    buildChoiceLines();
    buildCalendar();
    buildPickers();
    buildCategoryPanel();
    buildDayPanel();
    buildUniformPanel();
    buildShiftPanel();
    kit::operatorStatusBar(this);
    setFailureTitle(this, schedulingTitle());
}

// The two lines above the calendar: department, range, day count and categories; then the
// display options and the actions.
void frm按人员排班调整::buildChoiceLines()
{
    using namespace kit;
    // Read-only because its text is more than display: department() takes the code for the
    // database calls from it, and an empty box means that no department is chosen.
    Text1 = textBox(this, "Text1", 660, 120, 2700);
    Text1->setReadOnly(true);
    captioned(this, QStringLiteral("部门"), Text1, 120, "Label1_0");
    Command9 = button(this, "Command9", QStringLiteral("…"), 3380, 120, 330, 300);
    Text3[0] = textBox(this, "Text3_0", 5200, 120, 1300);
    Text3[0]->setReadOnly(true);
    captioned(this, QStringLiteral("排班日期范围"), Text3[0], 3900, "Label1_1");
    Command11[0] = button(this, "Command11_0", QStringLiteral("…"), 6520, 120, 330, 300);
    label(this, QStringLiteral("至"), 6950, 150);
    Text3[1] = textBox(this, "Text3_1", 7250, 120, 1300);
    Text3[1]->setReadOnly(true);
    Command11[1] = button(this, "Command11_1", QStringLiteral("…"), 8570, 120, 330, 300);
    // The number here just stands in until rangeChanged writes the real count.
    Label1_2 = label(this, QStringLiteral("排班天数：365天"), 9100, 150, 1700, "Label1_2");
    Label2_0 = button(this, "Label2_0", QStringLiteral("岗位选择"), 10900, 105, 1100, 330);
    Label1_4 = label(this, kAllCategoriesDefault, 12100, 150, 0, "Label1_4");
    Label1_4->setStyleSheet(QStringLiteral("color: blue"));

    Check2 = checkBox(this, "Check2", QStringLiteral("按岗位类别排序"), 120, 560);
    Check3 = checkBox(this, "Check3", QStringLiteral("按按班次颜色显示"), 2000, 560);
    Check7 = checkBox(this, "Check7", QStringLiteral("显示班次编号"), 4000, 560);
    Check4 = checkBox(this, "Check4", QStringLiteral("采用多人统一排班方式"), 5700, 560);
    Image3 = button(this, "Image3", QStringLiteral("部门班次设置"), 8300, 520, 1500, 360);
    Command4 = button(this, "Command4", QStringLiteral("延续排班确定"), 9950, 520, 1500, 360);
    Command1 = button(this, "Command1", QStringLiteral("取消延续排序"), 11600, 520, 1500, 360);
    Command8 = button(this, "Command8", QStringLiteral("退出"), 14300, 520, 1100, 360);
    Label1_3 = label(this, QStringLiteral("排班列表"), 120, 960, 0, "Label1_3");
    // These two buttons show only while a continuation is being set up: 延续排班处理 shows them, and
    // confirming, cancelling or reloading hides them.
    Command4->hide();
    Command1->hide();

    // The tree is created later, in buildPickers. The lambda captures this and reads the member at
    // click time, so connecting it already here works.
    on(Command9, &QPushButton::clicked, this, [this] {
        TreeView1->raise();
        TreeView1->setVisible(!TreeView1->isVisible());
    });
    for (int i = 0; i < 2; ++i)
        on(Command11[i], &QPushButton::clicked, this, [this, i] {
            const QRect box = Text3[i]->geometry();
            // Sets the month view's right edge under the box's right edge. QRect::right() is the
            // last pixel inside, hence the + 1: with right() at 599 and a view 280 wide, x is 320
            // and the view covers 320 to 599.
            MonthView1->move(box.right() - MonthView1->width() + 1, box.bottom() + 3);
            // Selecting a date from code does not emit clicked, so opening the view does not count
            // as a choice and starts no reload.
            if (const QDate d = rangeDate(i); d.isValid())
                MonthView1->setSelectedDate(d);
            // One month view serves both boxes; this index tells its click handler in buildPickers
            // which of them to fill.
            monthViewFor_ = i;
            MonthView1->setVisible(!MonthView1->isVisible());
            MonthView1->raise();
        });
    on(Label2_0, &QPushButton::clicked, this, [this] {
        Picture2->setVisible(!Picture2->isVisible());
        Picture2->raise();
    });
    // Sorting needs a new read because the row order is a parameter of the load. The colour and
    // number options below merely change the display, so they go to 列表, which leaves the database
    // alone.
    on(Check2, &QCheckBox::clicked, this, [this] {
        if (!Text1->text().isEmpty())
            获取排班信息();
    });
    on(Check3, &QCheckBox::clicked, this, &frm按人员排班调整::列表);
    on(Check7, &QCheckBox::clicked, this, &frm按人员排班调整::列表);
    on(Image3, &QPushButton::clicked, this, [this] {
        Picture6->show();
        Picture6->raise();
    });
    on(Command8, &QPushButton::clicked, this, [this] { unload(); });
    on(Command4, &QPushButton::clicked, this, &frm按人员排班调整::Command4_Click);
    on(Command1, &QPushButton::clicked, this, &frm按人员排班调整::Command1_Click);
}

// The calendar with its two markers, the chosen day and the continuation point.
void frm按人员排班调整::buildCalendar()
{
    using namespace kit;
    MSFlexGrid1 = placed<RosterCalendarView>(this, "MSFlexGrid1", 120, kGridTop, 15300, 7700);
    model_ = new RosterCalendarModel(this);
    MSFlexGrid1->setCalendarModel(model_);
    // The markers are children of the viewport, so they are clipped to the cell area, and the
    // rectangles that placeMarker asks for relative to the viewport fit them directly.
    Picture5 = new QLabel(MSFlexGrid1->viewport());
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Picture5->setStyleSheet(QStringLiteral("background: %1; color: white;")
                                .arg(QApplication::palette().color(QPalette::Highlight).name()));
    Picture7 = new QLabel(MSFlexGrid1->viewport());
    Picture7->setObjectName(QStringLiteral("Picture7"));
    Picture7->setStyleSheet(QStringLiteral("background: red;"));
    for (QLabel* m : {Picture5, Picture7}) {
        // Without this a click on a marked day would land on the marker and never reach the
        // calendar as calendarClicked.
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        m->hide();
    }

    on(MSFlexGrid1, &RosterCalendarView::calendarClicked, this, &frm按人员排班调整::MSFlexGrid1_Click);
    on(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &frm按人员排班调整::onScroll);
    on(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &frm按人员排班调整::onScroll);
}

// The department tree and the month view that fill the boxes of the first line.
void frm按人员排班调整::buildPickers()
{
    using namespace kit;
    TreeView1 = tree(this, "TreeView1", 660, 440, 4200, 5200);
    overlay(TreeView1);
    TreeView1->hide();
    MonthView1 = placed<QCalendarWidget>(this, "MonthView1", 4000, 440, 4200, 3000);
    MonthView1->setGridVisible(true);
    overlay(MonthView1);
    MonthView1->hide();

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm按人员排班调整::departmentChosen);
    // The view is closed before the text is set, since setRangeText can lead to a message box and
    // a whole reload.
    on(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        MonthView1->hide();
        setRangeText(monthViewFor_, isoDate(d));
    });
}

// The post categories whose holders the calendar lists.
void frm按人员排班调整::buildCategoryPanel()
{
    using namespace kit;
    Picture2 = panel(this, "Picture2", 10900, 460, 3800, 4400);
    captionPanel(Picture2, QStringLiteral("岗位类别选择"));
    // The selection in this list is the filter itself: 获取排班信息 collects the codes of the selected
    // items. With MultiSelection each click toggles one item and leaves the others alone.
    List7 = placed<QListWidget>(Picture2, "List7", 120, 400, 3560, 3300);
    List7->setSelectionMode(QAbstractItemView::MultiSelection);
    Check1 = checkBox(Picture2, "Check1", QStringLiteral("全选"), 120, 3880);
    Label2_1 = button(Picture2, "Label2_1", QStringLiteral("关闭"), 2600, 3840, 1000, 360);
    Picture2->hide();

    // This button also applies the choice. Clicking categories alone reloads nothing; the roster
    // is read again when the panel closes here.
    on(Label2_1, &QPushButton::clicked, this, &frm按人员排班调整::closeCategoryPanel);
    on(Check1, &QCheckBox::clicked, this, &frm按人员排班调整::Check1_Click);
    on(List7, &QListWidget::itemClicked, this,
       [this](QListWidgetItem* it) { categoryClicked(List7->row(it)); });
}

// One employee's day.
void frm按人员排班调整::buildDayPanel()
{
    using namespace kit;
    Picture4 = panel(this, "Picture4", 3000, 2000, 6000, 6100, true);
    overlay(Picture4);
    Image1_0 = closeButton(Picture4, "Image1_0", 6000);
    Label3_0 = label(Picture4, QString(), 120, 100, 4900, "Label3_0");
    Label3_1 = label(Picture4, QString(), 120, 420, 5300, "Label3_1");
    Label3_2 = label(Picture4, QString(), 120, 740, 5300, "Label3_2");
    Check5 = checkBox(Picture4, "Check5", QStringLiteral("当日休息"), 120, 1100);
    // The on date is a fixed label, always set from code, while the off date below can be typed,
    // as a duty may end on another day than it began.
    Label6_0 = valueLabel(Picture4, "Label6_0", 1100, 1500, 1100);
    label(Picture4, QStringLiteral("上班时间"), 120, 1500, 0, "Label3_3");
    Label6_1 = field(Picture4, "Label6_1", 2300, 1480, 420);
    label(Picture4, QStringLiteral(":"), 2770, 1500, 0, "Label6_2");
    Label6_3 = field(Picture4, "Label6_3", 2900, 1480, 420);
    label(Picture4, QStringLiteral("下班时间"), 120, 1900, 0, "Label3_4");
    Label6_4 = field(Picture4, "Label6_4", 1100, 1880, 1100);
    Label6_5 = field(Picture4, "Label6_5", 2300, 1880, 420);
    label(Picture4, QStringLiteral(":"), 2770, 1900, 0, "Label6_6");
    Label6_7 = field(Picture4, "Label6_7", 2900, 1880, 420);
    kit::note(Picture4, QStringLiteral("上下班时间格式说明\n20150825 08:30\n   日期       时间"), 3600, 1450,
              1900, 800, "Label3_legend");
    label(Picture4, QStringLiteral("班次"), 120, 2320, 0, "Label3_5");
    Label6_8 = valueLabel(Picture4, "Label6_8", 1100, 2300, 2900);
    Image2 = button(Picture4, "Image2", QStringLiteral("▼"), 4020, 2290, 330, 320);
    label(Picture4, QStringLiteral("班组"), 120, 2720, 0, "Label3_10");
    Label6_9 = valueLabel(Picture4, "Label6_9", 1100, 2700, 2900);
    extra_[0] = buildExtraPeriod(0, 3100);
    extra_[1] = buildExtraPeriod(1, 3860);
    // The number of following days that get the same setting. selectDay puts it back to 0 for each
    // day chosen, so a count typed for one day is not carried to the next.
    Label6_28 = field(Picture4, "Label6_28", 1100, 4600, 600);
    label(Picture4, QStringLiteral("此后"), 120, 4620, 0, "Label3_11");
    label(Picture4, QStringLiteral("天相同"), 1800, 4620, 0, "Label3_15");
    Label2_2 = button(Picture4, "Label2_2", QStringLiteral("保存"), 120, 5200, 1100, 360);
    Label2_3 = button(Picture4, "Label2_3", QStringLiteral("延续"), 1350, 5200, 1100, 360);
    Label2_4 = button(Picture4, "Label2_4", QStringLiteral("前一天"), 2580, 5200, 1100, 360);
    Label2_5 = button(Picture4, "Label2_5", QStringLiteral("后一天"), 3810, 5200, 1100, 360);
    // One list serves three fields. shiftListFor_ says which opened it: 0 for the main shift, 1
    // and 2 for the extra periods.
    List1 = placed<QListWidget>(Picture4, "List1", 30, 60, 4300, 2900);
    overlay(List1);
    List1->hide();
    Picture4->hide();

    // The marker goes with the panel, since it shows which day the panel is editing.
    on(Image1_0, &QPushButton::clicked, this, [this] {
        Picture4->hide();
        Picture5->hide();
    });
    // toggled also fires when code changes the box, so filling the panel can run restDayChanged.
    // The display methods therefore set the box first and write the shift, and any stored times,
    // after it.
    on(Check5, &QCheckBox::toggled, this, [this] { restDayChanged(false); });
    on(Image2, &QPushButton::clicked, this, [this] {
        shiftListFor_ = 0;
        List1->move(twipsToPx(30), twipsToPx(60));
        List1->setVisible(!List1->isVisible());
        List1->raise();
    });
    connectListChoice(
        List1, [this](QListWidgetItem* it) { guard(this, [&] { shiftChosen(false, List1->row(it)); }); });
    on(Label2_2, &QPushButton::clicked, this, &frm按人员排班调整::保存工作时间);
    on(Label2_3, &QPushButton::clicked, this, &frm按人员排班调整::延续排班处理);
    on(Label2_4, &QPushButton::clicked, this, [this] { moveDay(-1); });
    on(Label2_5, &QPushButton::clicked, this, [this] { moveDay(1); });
}

// The extra periods of the day panel (连班, 再连班): a shift and an on and off moment each, typed
// while the row's box is ticked. They are entry fields only: no save reads them and no display
// fills them, so what stands there stays from day to day until the box is cleared.
frm按人员排班调整::ExtraPeriod frm按人员排班调整::buildExtraPeriod(int index, int top)
{
    using namespace kit;
    // For index 1 the shift is Label6_17, the on date, hour and minute are 18 to 20, the off date,
    // hour and minute 21 to 23, and the colons 26 and 27.
    const int first = index == 0 ? 10 : 17; // Label6(10) to (16), Label6(17) to (23)
    const int colon = index == 0 ? 24 : 26; // the fixed ":" in Label6(24), (25) and (26), (27)
    // Returns a temporary QByteArray that lives until the end of the full expression, so
    // constData() is valid during the call it is passed to but must not be kept after it.
    const auto name = [](int i) { return QStringLiteral("Label6_%1").arg(i).toLatin1(); };
    ExtraPeriod x;
    x.box = checkBox(Picture4, index == 0 ? "Check8" : "Check9",
                     index == 0 ? QStringLiteral("连班") : QStringLiteral("再连班"), 120, top);
    x.shift = valueLabel(Picture4, name(first).constData(), 1100, top - 20, 2900);
    x.shiftButton =
        button(Picture4, index == 0 ? "Image6" : "Image7", QStringLiteral("▼"), 4020, top - 30, 330, 320);
    const int line = top + 360;
    x.onDate = field(Picture4, name(first + 1).constData(), 1100, line, 1100);
    x.onHour = field(Picture4, name(first + 2).constData(), 2300, line, 420);
    label(Picture4, QStringLiteral(":"), 2770, line + 20, 0, name(colon).constData());
    x.onMinute = field(Picture4, name(first + 3).constData(), 2900, line, 420);
    label(Picture4, QStringLiteral("至"), 3400, line + 20, 0);
    x.offDate = field(Picture4, name(first + 4).constData(), 3650, line, 1100);
    x.offHour = field(Picture4, name(first + 5).constData(), 4850, line, 420);
    label(Picture4, QStringLiteral(":"), 5320, line + 20, 0, name(colon + 1).constData());
    x.offMinute = field(Picture4, name(first + 6).constData(), 5450, line, 420);
    // toggled reports changes alone, so the unticked starting state has to be set by hand here.
    x.shiftButton->hide();
    for (QLineEdit* f : x.fields())
        f->setEnabled(false);

    // The handlers keep the index and look the period up in extra_ when they run. A reference to x
    // would dangle, as x is a local that is returned by value.
    const int which = index;
    on(x.box, &QCheckBox::toggled, this, [this, which](bool ticked) {
        ExtraPeriod& p = extra_[which];
        p.shiftButton->setVisible(ticked);
        for (QLineEdit* f : p.fields()) {
            f->setEnabled(ticked);
            if (!ticked)
                f->clear();
        }
        if (!ticked) {
            p.shift->clear();
            // The shared list closes only if this period opened it; a list open for the main shift
            // or the other period stays.
            if (shiftListFor_ == which + 1)
                List1->hide();
        }
    });
    on(x.shiftButton, &QPushButton::clicked, this, [this, which] {
        shiftListFor_ = which + 1;
        List1->setVisible(!List1->isVisible());
        List1->raise();
    });
    return x;
}

// One day planned alike for several employees.
void frm按人员排班调整::buildUniformPanel()
{
    using namespace kit;
    Picture1 = panel(this, "Picture1", 2000, 2000, 8200, 5400);
    captionPanel(Picture1, QStringLiteral("统一排班处理"));
    Image1_2 = closeButton(Picture1, "Image1_2", 8200);
    Label1_7 = label(Picture1, QString(), 120, 420, 7900, "Label1_7");
    Label1_8 = label(Picture1, QString(), 120, 740, 3600, "Label1_8");
    Check6 = checkBox(Picture1, "Check6", QStringLiteral("当日休息"), 120, 1100);
    label(Picture1, QStringLiteral("上班时间"), 120, 1500, 0, "Label1_9");
    Label7_0 = valueLabel(Picture1, "Label7_0", 1100, 1500, 1100);
    Label7_1 = field(Picture1, "Label7_1", 2300, 1480, 420);
    label(Picture1, QStringLiteral(":"), 2770, 1500, 0, "Label7_6");
    Label7_2 = field(Picture1, "Label7_2", 2900, 1480, 420);
    label(Picture1, QStringLiteral("下班时间"), 120, 1900, 0, "Label1_10");
    Label7_3 = field(Picture1, "Label7_3", 1100, 1880, 1100);
    Label7_4 = field(Picture1, "Label7_4", 2300, 1880, 420);
    label(Picture1, QStringLiteral(":"), 2770, 1900, 0, "Label7_7");
    Label7_5 = field(Picture1, "Label7_5", 2900, 1880, 420);
    label(Picture1, QStringLiteral("班次"), 120, 2320, 0, "Label1_11");
    Label7_8 = valueLabel(Picture1, "Label7_8", 1100, 2300, 2300);
    Image5 = button(Picture1, "Image5", QStringLiteral("▼"), 3420, 2290, 330, 320);
    Label7_9 = field(Picture1, "Label7_9", 1100, 2700, 600);
    label(Picture1, QStringLiteral("此后"), 120, 2720, 0, "Label3_20");
    label(Picture1, QStringLiteral("天相同"), 1800, 2720, 0, "Label3_19");
    label(Picture1, QStringLiteral("可选员工"), 4000, 1100, 0, "Label1_12");
    // List2 holds the colleagues still available and List3 those chosen. Their entries are the
    // staff number, a space and the name, and codeOf gets the number back when a list is
    // evaluated.
    List2 = placed<QListWidget>(Picture1, "List2", 4000, 1420, 1700, 3000);
    Label2_11 = button(Picture1, "Label2_11", QStringLiteral(">"), 5800, 2300, 400, 360);
    Label2_12 = button(Picture1, "Label2_12", QStringLiteral("<"), 5800, 2800, 400, 360);
    label(Picture1, QStringLiteral("已选员工"), 6300, 1100, 0, "Label1_13");
    List3 = placed<QListWidget>(Picture1, "List3", 6300, 1420, 1700, 3000);
    Label2_10 = button(Picture1, "Label2_10", QStringLiteral("保存"), 120, 4650, 900, 360);
    Label2_9 = button(Picture1, "Label2_9", QStringLiteral("延续"), 1080, 4650, 900, 360);
    Label2_8 = button(Picture1, "Label2_8", QStringLiteral("前一天"), 2040, 4650, 900, 360);
    Label2_7 = button(Picture1, "Label2_7", QStringLiteral("后一天"), 3000, 4650, 900, 360);
    // This panel has a shift list of its own, so shiftListFor_ plays no part here.
    List4 = placed<QListWidget>(Picture1, "List4", 120, 420, 3700, 2700);
    overlay(List4);
    List4->hide();
    Picture1->hide();

    on(Image1_2, &QPushButton::clicked, this, [this] {
        Picture1->hide();
        Picture5->hide();
    });
    on(Check6, &QCheckBox::toggled, this, [this] { restDayChanged(true); });
    on(Image5, &QPushButton::clicked, this, [this] {
        List4->setVisible(!List4->isVisible());
        List4->raise();
    });
    connectListChoice(
        List4, [this](QListWidgetItem* it) { guard(this, [&] { shiftChosen(true, List4->row(it)); }); });
    auto moveRight = [this] {
        // A list can have a current item that is not selected, so both are tested. takeItem hands
        // the item over to the caller, who must delete it; its text is copied to List3 before
        // that.
        if (QListWidgetItem* it = List2->currentItem(); it && it->isSelected()) {
            List3->addItem(it->text());
            delete List2->takeItem(List2->row(it));
        }
    };
    auto moveLeft = [this] {
        // The removed entry is not put back by hand. 重新列表 rebuilds List2 from roster_, so the
        // entry returns at its place in roster order and not at the end.
        if (QListWidgetItem* it = List3->currentItem(); it && it->isSelected())
            delete List3->takeItem(List3->row(it));
        重新列表();
    };
    on(Label2_11, &QPushButton::clicked, this, moveRight);
    on(List2, &QListWidget::itemDoubleClicked, this, moveRight);
    on(Label2_12, &QPushButton::clicked, this, moveLeft);
    on(List3, &QListWidget::itemDoubleClicked, this, moveLeft);
    on(Label2_10, &QPushButton::clicked, this, &frm按人员排班调整::统一排班保存);
    // Both panels lead to the same continuation handler. Command4_Click later looks at Check4 to
    // decide whether the colleagues in List3 are included.
    on(Label2_9, &QPushButton::clicked, this, &frm按人员排班调整::延续排班处理);
    on(Label2_8, &QPushButton::clicked, this, [this] { moveDay(-1); });
    on(Label2_7, &QPushButton::clicked, this, [this] { moveDay(1); });
}

// The shifts offered to the department.
void frm按人员排班调整::buildShiftPanel()
{
    using namespace kit;
    Picture6 = panel(this, "Picture6", 2500, 1600, 9800, 5400);
    captionPanel(Picture6, QStringLiteral("部门班次设置"));
    Image1_1 = closeButton(Picture6, "Image1_1", 9800);
    // The closing bar of the heading string leaves room for column 8, which holds the offer's id.
    // onLoad gives it zero width, and 保存部门班次 reads it to tell stored offers from new ones.
    MSFlexGrid3 =
        grid(Picture6, "MSFlexGrid3", 120, 420, 9560, 4200,
             QStringLiteral("^序  |^选 |^班次代号  |^班次名称      |^上班时间|^下班时间|^间隔天数|^颜色 |"));
    Label2_6 = button(Picture6, "Label2_6", QStringLiteral("保存选择"), 8300, 4850, 1300, 360);
    Picture6->hide();

    on(Image1_1, &QPushButton::clicked, this, [this] { Picture6->hide(); });
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm按人员排班调整::MSFlexGrid3_Click);
    on(Label2_6, &QPushButton::clicked, this, &frm按人员排班调整::保存部门班次);
}

QString frm按人员排班调整::department() const
{
    return codeOf(Text1->text());
}

// Taken from the model and not from the date boxes, so it is already clamped to 0 to 365 and
// agrees with the columns on display.
int frm按人员排班调整::dayCount() const
{
    return model_->days();
}

// Callers check isValid() where the date decides the range, and treat an invalid one as a range of
// no days.
QDate frm按人员排班调整::rangeDate(int index) const
{
    return parseDate(Text3[index]->text());
}

// Decides which departments the user may choose. Holders of the special right get the department
// tree; others get the departments of their attendance group, and a user without such a group gets
// a form that does nothing. The dates and categories are filled last, while no department is
// chosen yet, so opening the form reads no roster.
void frm按人员排班调整::onLoad()
{
    ApplyPanelStyle(this);
    QStatusBar* bar = findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    if (bar) {
        setStatusPanelText(bar, 2, QLatin1Char(' ') + login().OperatorDeptName);
        setStatusPanelText(bar, 4, QLatin1Char(' ') + login().OperatorPostName);
    }
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setColWidth(8, 0);
    for (int c = 0; c < 8; ++c)
        MSFlexGrid3->setFixedAlignment(c, flexAlignCenterCenter);
    Image3->setEnabled(false);
    guard(this, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor puts the cursor back on the early return and on an exception too. It
        // lives inside the guarded lambda, so the wait cursor is gone before an exception leaves
        // it.
        struct Restore
        {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        if (shell::HasSpecialRight(QStringLiteral("排班设置"), shell::SpecialRightScope::DepartmentAndPost)) {
            organisation::LoadDepartmentTree(*TreeView1, departments_, {.order = organisation::DepartmentOrder::Code});
        } else if (!获取考勤ID()) {
            // Makes MSFlexGrid1_Click ignore clicks. Together with the hidden pickers and a
            // calendar of zero days, no roster can be loaded or edited.
            inert_ = true;
            Command9->hide();
            Command11[0]->hide();
            Command11[1]->hide();
            Label2_0->setEnabled(false);
            Image3->setEnabled(false);
            model_->setRange({}, 0);
            return;
        } else {
            TreeView1->clearNodes();
            // The empty first argument makes each department a top node. The key is the code with
            // a $ in front, while the node's text is what later goes into Text1.
            for (const auto& [code, name] : attendanceGroupDepartments(Db::shared(), ClerkAttendanceId))
                TreeView1->addNode(QString(), QStringLiteral("$") + code, codeAndName(code, name));
        }
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        Text3[0]->setText(isoDate(first));
        // The last day is the first plus the month's length less one: for February 2015, 1
        // February plus 27 days is 28 February.
        Text3[1]->setText(isoDate(first.addDays(first.daysInMonth() - 1)));
        // The boxes above are filled directly and the list below with its clicks disarmed, so that
        // rangeChanged runs once, at the end, when everything is in place.
        CategoryClicksArmed = false;
        List7->clear();
        for (const auto& [code, name] : allPostCategories(Db::shared()))
            List7->addItem(codeAndName(code, name));
        CategoryClicksArmed = true;
        // setChecked does not emit clicked, so Check1_Click has to be called by hand to select the
        // items.
        Check1->setChecked(true);
        Check1_Click();
        rangeChanged();
    });
}

// Finds the attendance group by the operator's department and post. ClerkAttendanceId is set only
// when one is found, so onLoad may use it only after true; on false the user has already been
// told.
bool frm按人员排班调整::获取考勤ID()
{
    const ClerkGroup g =
        FindClerkAttendanceGroup(Db::shared(), login().OperatorDeptCode, login().OperatorPostCode);
    if (!g.found) {
        Messages::plain(kNotAClerkText);
        return false;
    }
    ClerkAttendanceId = g.考勤ID;
    return true;
}

void frm按人员排班调整::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int w = pxToTwips(width()), h = pxToTwips(height());
    QStatusBar* bar = findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    const int bottom = h - (bar ? pxToTwips(bar->height()) : 0) - 60;
    // Leaves a margin at each side and stops shrinking at 3000 by 1500 twips. With no status bar,
    // a height of 9600 gives a bottom of 9540 and a calendar 8280 high.
    placeTwips(MSFlexGrid1, 120, kGridTop, std::max(w - 120 - 45 - 120, 3000),
               std::max(bottom - kGridTop, 1500));
    // The exit button follows the right edge of the window but stops 8 pixels to the right of
    // Command1, so that a narrow window does not push it over the other buttons. These figures are
    // pixels, not twips.
    Command8->move(std::max(width() - Command8->width() - twipsToPx(120), Command1->geometry().right() + 8),
                   Command8->y());
}

// ---- department, categories and range

void frm按人员排班调整::departmentChosen(const QString& key)
{
    QTreeWidgetItem* node = TreeView1->node(key);
    TreeView1->hide();
    // Choosing the department already shown does nothing, so a stray click in the tree neither
    // reloads the roster nor resets the category selection.
    if (!node || node->text(0) == Text1->text())
        return;
    Text1->setText(node->text(0));
    departmentChanged();
}

// The old rows go first, so a failing read cannot leave them standing under the new department's
// name. The categories must be loaded before 获取排班信息, which takes its filter from their selection,
// and the shifts before a day is opened, as the panels look them up in catalogue_.
void frm按人员排班调整::departmentChanged()
{
    roster_.clear();
    model_->setRoster(&roster_);
    // Enabled again only after both reads have succeeded; if one throws, the shift settings stay
    // out of reach.
    Image3->setEnabled(false);
    if (!Text1->text().isEmpty()) {
        LoadDepartmentShifts();
        获取部门岗位信息();
        Image3->setEnabled(true);
    }
    获取排班信息();
}

// Replaces the list with the categories of this department and selects all of them. A selection
// made for the previous department is lost.
void frm按人员排班调整::获取部门岗位信息()
{
    const CodeNames categories = departmentPostCategories(Db::shared(), department());
    CategoryClicksArmed = false;
    List7->clear();
    Check1->setChecked(false);
    for (const auto& [code, name] : categories)
        List7->addItem(codeAndName(code, name));
    Check1->setChecked(true);
    List7->selectAll();
    CategoryClicksArmed = true;
    Label1_4->setText(kAllCategoriesDefault);
    Label1_4->adjustSize();
}

// Carries the tick over to the whole list. Reached by the user's click and by a direct call from
// onLoad; the change takes effect on the roster when the panel is closed.
void frm按人员排班调整::Check1_Click()
{
    CategoryClicksArmed = false;
    if (Check1->isChecked())
        List7->selectAll();
    else
        List7->clearSelection();
    CategoryClicksArmed = true;
}

// While 全选 is ticked, the list must stay wholly selected. The click has already toggled the item
// when this runs, so an item found unselected was just deselected and is selected again. To choose
// some categories the user unticks 全选 first.
void frm按人员排班调整::categoryClicked(int item)
{
    if (!CategoryClicksArmed || !Check1->isChecked())
        return;
    QListWidgetItem* it = List7->item(item);
    if (it && !it->isSelected()) {
        Messages::plain(QStringLiteral("您选择全部岗位"));
        it->setSelected(true);
    }
}

// With nothing selected the panel stays open, because a load needs at least one category.
// Otherwise the caption records whether all or some are chosen, and the roster is read again if a
// department is set.
void frm按人员排班调整::closeCategoryPanel()
{
    const int selected = static_cast<int>(List7->selectedItems().size());
    if (selected == 0) {
        Messages::plain(kChooseCategory);
        return;
    }
    Label1_4->setText(selected == List7->count() ? kAllCategories : kSomeCategories);
    Label1_4->adjustSize();
    Picture2->hide();
    if (!Text1->text().isEmpty())
        获取排班信息();
}

// An unchanged date stops here and saves the reload; on a new one the whole range is worked out
// again, whichever end was changed.
void frm按人员排班调整::setRangeText(int index, const QString& text)
{
    if (Text3[index]->text() == text)
        return;
    Text3[index]->setText(text);
    rangeChanged();
}

void frm按人员排班调整::rangeChanged()
{
    const QDate first = rangeDate(0), last = rangeDate(1);
    // Both ends count: 1 to 31 August is 30 days apart and gives 31. A last day before the first
    // gives zero or less, which BuildCalendarColumns turns into no columns.
    qint64 n = first.isValid() && last.isValid() ? first.daysTo(last) + 1 : 0;
    if (n > kMaxDays) {
        Messages::plain(QStringLiteral("最多显示365天的排班信息"));
        // The first day plus 364 is the 365th day. The text is set directly and not through
        // setRangeText, which would call this method again.
        Text3[1]->setText(isoDate(first.addDays(kMaxDays - 1)));
        n = kMaxDays;
    }
    Label1_2->setText(QStringLiteral("排班天数：") + QString::number(n) + QStringLiteral("天"));
    BuildCalendarColumns();
    if (!Text1->text().isEmpty())
        获取排班信息();
}

// Lays out the columns for the range without reading any data. The rows go before the new range is
// set, because their days are indexed from the old first day and would appear under wrong dates.
void frm按人员排班调整::BuildCalendarColumns()
{
    Picture4->hide();
    Picture5->hide();
    const QDate first = rangeDate(0), last = rangeDate(1);
    const qint64 n = first.isValid() && last.isValid() ? first.daysTo(last) + 1 : 0;
    roster_.clear();
    model_->setRange(first, static_cast<int>(std::clamp<qint64>(n, 0, kMaxDays)));
    model_->setRoster(&roster_);
}

// ---- loading

void frm按人员排班调整::获取排班信息()
{
    // The casts give the braced list a single element type, which the compiler could not deduce
    // from the mixed widget classes.
    for (QWidget* w :
         {static_cast<QWidget*>(Picture4), static_cast<QWidget*>(Picture5), static_cast<QWidget*>(Picture7),
          static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command4), static_cast<QWidget*>(Picture1)})
        w->hide();
    // A reload ends every pending action, since row and day indexes may mean something else
    // afterwards. Callers that want to keep the selection must save it before and set it again, as
    // 统一排班保存 does.
    continuationMode_ = false;
    pointDay_ = -1;
    uniformRow_ = -1;
    selRow_ = selDay_ = -1;
    RosterRange range;
    range.department = department();
    for (int i = 0; i < List7->count(); ++i)
        if (List7->item(i)->isSelected())
            range.categories << codeOf(List7->item(i)->text());
    range.first = rangeDate(0);
    // Derived from the column count, so data and columns cover the same days: from 1 August with
    // 31 columns the last day is 1 plus 30, the 31st. With no columns the last day equals the
    // first, and the check below stops before the read.
    range.last = range.first.addDays(std::max(dayCount(), 1) - 1);
    range.byCategory = Check2->isChecked();
    // Emptied before the checks, so a refusal or a failing read leaves an empty calendar and not
    // the rows of an earlier choice.
    roster_.clear();
    model_->setRoster(&roster_);
    if (range.categories.isEmpty()) {
        Messages::plain(kChooseCategory);
        return;
    }
    if (dayCount() < 1 || range.department.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Replaces all elements, so any pointer or reference into roster_ taken before this line is no
    // longer valid.
    roster_ = loadRosterDays(Db::shared(), range);
    列表();
}

// Shows the loaded rows again under the current display options. The marker must go because it
// carries a copy of its cell's text, which could differ from the cell once the options change.
void frm按人员排班调整::列表()
{
    Picture4->hide();
    Picture5->hide();
    model_->setDisplay(Check7->isChecked(), Check3->isChecked());
    model_->setRoster(&roster_);
}

// ---- department shifts

void frm按人员排班调整::LoadDepartmentShifts()
{
    // The catalogue holds offered and unoffered shifts. The grid lists both, so that one can be
    // added, while the two pick lists get just the offered ones.
    catalogue_ = loadDepartmentShifts(Db::shared(), department());
    List1->clear();
    List4->clear();
    // The first entry stands for no shift. shiftChosen and extraShiftChosen rely on it being item
    // 0.
    List1->addItem(QStringLiteral("无"));
    List4->addItem(QStringLiteral("无"));
    MSFlexGrid3->setRedraw(false);
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setRows(static_cast<int>(catalogue_.size()) + 1);
    int r = 1;
    for (const OfferedShift& s : catalogue_) {
        // An unoffered shift gets an empty tick and an empty id. The row's text in column 8
        // therefore still tells what is stored after the user has changed the tick in column 1.
        MSFlexGrid3->setRowTexts(r, {QString::number(r), s.offered() ? kTicked : QString(), s.code, s.name,
                                     s.on, s.off, QString::number(s.days), QString(),
                                     s.offered() ? QString::number(s.offerId) : QString()});
        MSFlexGrid3->setCellBackColor(
            r, 7, s.hasColour ? calendarColour(s.colour) : QApplication::palette().color(QPalette::Button));
        if (s.offered()) {
            List1->addItem(s.pickEntry());
            List4->addItem(s.pickEntry());
        }
        ++r;
    }
    for (int c = 0; c < 8; ++c)
        MSFlexGrid3->setColAlignment(c, flexAlignCenterCenter);
    MSFlexGrid3->setRedraw(true);
}

// Changes the tick in the grid alone; nothing is stored before 保存选择. A row that was never ticked
// has empty text rather than kUnticked, so the test is against kTicked and takes both as unticked.
void frm按人员排班调整::MSFlexGrid3_Click(int row, int col)
{
    if (col != 1 || row < 1)
        return;
    MSFlexGrid3->setTextMatrix(row, 1, MSFlexGrid3->textMatrix(row, 1) == kTicked ? kUnticked : kTicked);
}

// Compares each tick with the stored state, which is the id in column 8. Ticked without an id is a
// new offer, sent by shift code; unticked with an id is withdrawn by that id. The other two cases
// are unchanged and left out.
void frm按人员排班调整::保存部门班次()
{
    QStringList offer;
    std::vector<qint64> withdraw;
    for (int r = 1; r < MSFlexGrid3->rows(); ++r) {
        const bool ticked = MSFlexGrid3->textMatrix(r, 1) == kTicked;
        const QString id = MSFlexGrid3->textMatrix(r, 8);
        if (ticked && id.isEmpty())
            offer << MSFlexGrid3->textMatrix(r, 2);
        else if (!ticked && !id.isEmpty())
            withdraw.push_back(id.toLongLong());
    }
    if (offer.isEmpty() && withdraw.empty())
        return;
    try {
        saveDepartmentShifts(Db::shared(), department(), offer, withdraw);
    } catch (const DbError&) {
        LoadDepartmentShifts(); // show what is stored, then report
        throw;
    }
    // Besides filling the pick lists, this read brings in the ids of the new offers. Without it
    // they would still look unstored, and a second save would offer them again.
    LoadDepartmentShifts();
}

// ---- selecting a day

void frm按人员排班调整::MSFlexGrid1_Click(int row, int column)
{
    // moveDay comes through here as well, so both ways to a day share these checks.
    if (inert_ || row < 0 || row >= static_cast<int>(roster_.size()))
        return;
    // The first kNameColumns columns describe the employee, so a click there gives a negative day
    // and is ignored; column kNameColumns itself is day 0.
    const int day = column - RosterCalendarModel::kNameColumns;
    if (day < 0 || day >= dayCount())
        return;
    if (continuationMode_)
        pickContinuationPoint(day);
    else
        selectDay(row, day);
}

// Makes one day the current one and opens the panel that Check4 asks for. Selection and marker are
// set before the display methods run, since those read selRow_ and selDay_ and take no arguments.
void frm按人员排班调整::selectDay(int row, int day)
{
    Picture4->hide();
    Picture5->hide();
    Picture1->hide();
    Label6_28->setText(QStringLiteral("0"));
    Label7_9->setText(QStringLiteral("0"));
    selRow_ = row;
    selDay_ = day;
    MSFlexGrid1->setCurrentCell(row, day + RosterCalendarModel::kNameColumns);
    const EmployeeRosterDays& e = roster_[static_cast<size_t>(row)];
    // The row need not cover the whole range. On a day outside it the cell becomes current, but no
    // marker or panel appears, so it cannot be edited.
    if (!e.covers(day))
        return;
    // Kept apart from selDay_ because the two can differ: after a save with following days selDay_
    // moves to the last day written, while the marker stays on the day clicked.
    markRow_ = row;
    markDay_ = day;
    placeMarker(Picture5, row, day);
    if (Check4->isChecked())
        统一排班内容显示();
    else
        排班内容显示();
}

void frm按人员排班调整::placeMarker(QWidget* marker, int row, int day)
{
    const QRect r =
        MSFlexGrid1->cellRect(row, day + RosterCalendarModel::kNameColumns, MSFlexGrid1->viewport());
    // An empty rectangle means there is no cell area to cover, so the marker is hidden; a later
    // call can show it again.
    if (r.isEmpty()) {
        marker->hide();
        return;
    }
    marker->setGeometry(r);
    // This marker is opaque and lies over the cell, so it repeats the cell's text. It has to be
    // placed again when that text changes, as 保存工作时间 does.
    if (marker == Picture5)
        Picture5->setText(
            model_->data(model_->index(row, day + RosterCalendarModel::kNameColumns), Qt::DisplayRole)
                .toString());
    marker->show();
    marker->raise();
}

void frm按人员排班调整::placeBeside(QWidget* panel, int row, int day)
{
    // Scrolling comes first because it moves the cell whose position is measured next. It can also
    // run onScroll, which hides Picture4, so the panel must be shown after it.
    MSFlexGrid1->scrollToCell(row, day + RosterCalendarModel::kNameColumns);
    const QRect cell = MSFlexGrid1->cellRect(row, day + RosterCalendarModel::kNameColumns, this);
    const int L = cell.left(), T = cell.top();
    // The panel goes to the right of the cell, or to its left if it would pass the window's edge.
    // With a window 1000 wide, a cell at 700 that is 60 wide and a panel of 400, 1160 is too far,
    // so the panel starts at 300. The vertical choice works alike.
    const int left = L + cell.width() + panel->width() > width() ? L - panel->width() : L + cell.width();
    const int top = T + cell.height() + panel->height() > height() ? T - panel->height() : T + cell.height();
    // The clamp keeps the panel's top left corner inside the window. The inner max handles a panel
    // larger than the window, where the upper bound would fall below 0 and std::clamp would be
    // undefined.
    panel->move(std::clamp(left, 0, std::max(width() - panel->width(), 0)),
                std::clamp(top, 0, std::max(height() - panel->height(), 0)));
    panel->show();
    panel->raise();
}

// Outside continuation mode the day panel and its marker close, as the cell they belong to has
// moved. In that mode the user may have to scroll to find the point, so both markers are set to
// their cells again.
void frm按人员排班调整::onScroll()
{
    if (!continuationMode_) {
        Picture4->hide();
        Picture5->hide();
        return;
    }
    if (pointDay_ >= 0)
        placeMarker(Picture7, continuationRow_, pointDay_);
    if (markDay_ >= 0)
        placeMarker(Picture5, continuationRow_, markDay_);
}

// Steps to the day before or after and stops at the ends of the range. The panel is filled afresh
// from roster_, so entries not saved are dropped. After a save on day 4 with 3 following days
// selDay_ is 7, and one step forward goes to day 8.
void frm按人员排班调整::moveDay(int step)
{
    const int day = selDay_ + step;
    if (selRow_ < 0 || day < 0 || day >= dayCount())
        return;
    MSFlexGrid1_Click(selRow_, day + RosterCalendarModel::kNameColumns);
}

// Fills the day panel from roster_ without reading the database. A day with nothing stored gets
// its own date in both date fields and empty times, ready for entry.
void frm按人员排班调整::排班内容显示()
{
    List1->hide();
    const EmployeeRosterDays& e = roster_[static_cast<size_t>(selRow_)];
    const RosterDay& day = e.days[static_cast<size_t>(selDay_)];
    Label3_0->setText(QStringLiteral("工号：") + e.staffNo + QStringLiteral("  姓名：") + e.staffName);
    Label3_1->setText(QStringLiteral("岗位类别：") + e.postCategoryName + QStringLiteral("  岗位：") +
                      e.postName);
    Label3_2->setText(dayCaption(e.date(selDay_)));
    if (day.stored()) {
        // Continuing is offered only from a day that is stored.
        Label2_3->setEnabled(true);
        for (QLineEdit* f : {Label6_1, Label6_3, Label6_4, Label6_5, Label6_7})
            f->clear();
        Label6_0->clear();
        Check5->setChecked(day.rest != 0);
        if (!day.onTime.isEmpty())
            splitMoment(day.onTime, e.dayDate(selDay_), Label6_0, Label6_1, Label6_3);
        if (!day.offTime.isEmpty())
            splitMoment(day.offTime, e.dayDate(selDay_), Label6_4, Label6_5, Label6_7);
    } else {
        Label2_3->setEnabled(false);
        Check5->setChecked(false);
        Label6_0->setText(e.dayDate(selDay_));
        Label6_4->setText(e.dayDate(selDay_));
        for (QLineEdit* f : {Label6_1, Label6_3, Label6_5, Label6_7})
            f->clear();
    }
    // Written after the rest box is set, because a change of that box makes restDayChanged write
    // this field too.
    Label6_8->setText(shiftText(catalogue_, day.shiftCode));
    Label6_9->setText(day.teamCode + QLatin1Char(' ') + day.teamName);
    placeBeside(Picture4, selRow_, selDay_);
}

// The counterpart of 排班内容显示 for several employees: the times shown are those of the current
// employee, and the colleagues' own settings for the day do not appear.
void frm按人员排班调整::统一排班内容显示()
{
    List4->hide();
    const EmployeeRosterDays& e = roster_[static_cast<size_t>(selRow_)];
    const RosterDay& day = e.days[static_cast<size_t>(selDay_)];
    Label1_7->setText(QStringLiteral("当前员工 工号：") + e.staffNo + QStringLiteral(" 姓名：") +
                      e.staffName + QStringLiteral(" 岗位类别：") + e.postCategoryName +
                      QStringLiteral(" 岗位：") + e.postName);
    Label1_8->setText(dayCaption(e.date(selDay_)));
    if (day.stored()) {
        Label2_9->setEnabled(true);
        Label7_0->clear();
        for (QLineEdit* f : {Label7_1, Label7_2, Label7_3, Label7_4, Label7_5})
            f->clear();
        Check6->setChecked(day.rest != 0);
        if (!day.onTime.isEmpty())
            splitMoment(day.onTime, e.dayDate(selDay_), Label7_0, Label7_1, Label7_2);
        if (!day.offTime.isEmpty())
            splitMoment(day.offTime, e.dayDate(selDay_), Label7_3, Label7_4, Label7_5);
    } else {
        Label2_9->setEnabled(false);
        Check6->setChecked(false);
        Label7_0->setText(e.dayDate(selDay_));
        Label7_3->setText(e.dayDate(selDay_));
        for (QLineEdit* f : {Label7_1, Label7_2, Label7_4, Label7_5})
            f->clear();
    }
    Label7_8->setText(shiftText(catalogue_, day.shiftCode));
    // The lists are rebuilt only for another row, so the chosen colleagues stay while the user
    // steps through the days of one employee. A reload sets uniformRow_ to -1 and so forces a
    // rebuild.
    if (uniformRow_ != selRow_) {
        List2->clear();
        List3->clear();
        for (const EmployeeRosterDays& other : roster_)
            if (other.staffNo != e.staffNo)
                List2->addItem(other.staffNo + QLatin1Char(' ') + other.staffName);
        uniformRow_ = selRow_;
    }
    placeBeside(Picture1, selRow_, selDay_);
}

// Fills List2 with those who are neither the current employee nor in List3. selRow_ must be a
// valid row of the present roster_ or -1, so after a reload it has to be set before this is
// called.
void frm按人员排班调整::重新列表()
{
    List2->hide();
    List2->clear();
    const QString current = selRow_ >= 0 ? roster_[static_cast<size_t>(selRow_)].staffNo : QString();
    QSet<QString> chosen;
    for (int i = 0; i < List3->count(); ++i)
        chosen.insert(codeOf(List3->item(i)->text()));
    for (const EmployeeRosterDays& e : roster_)
        if (e.staffNo != current && !chosen.contains(e.staffNo))
            List2->addItem(e.staffNo + QLatin1Char(' ') + e.staffName);
    List2->show();
}

// Serves both panels; uniform picks the set of fields. Ticking empties the times and the shift, so
// nothing but the rest flag is left to save. Unticking brings back what roster_ holds for the day,
// not what was typed before.
void frm按人员排班调整::restDayChanged(bool uniform)
{
    // The box can change while no day is chosen, and then there is no entry to read.
    if (selRow_ < 0 || selDay_ < 0)
        return;
    const EmployeeRosterDays& e = roster_[static_cast<size_t>(selRow_)];
    const RosterDay& day = e.days[static_cast<size_t>(selDay_)];
    QCheckBox* box = uniform ? Check6 : Check5;
    QLabel* onDate = uniform ? Label7_0 : Label6_0;
    QLineEdit* onHour = uniform ? Label7_1 : Label6_1;
    QLineEdit* onMinute = uniform ? Label7_2 : Label6_3;
    QLineEdit* offDate = uniform ? Label7_3 : Label6_4;
    QLineEdit* offHour = uniform ? Label7_4 : Label6_5;
    QLineEdit* offMinute = uniform ? Label7_5 : Label6_7;
    QLabel* shift = uniform ? Label7_8 : Label6_8;
    QPushButton* shiftButton = uniform ? Image5 : Image2;
    if (box->isChecked()) {
        onDate->clear();
        for (QLineEdit* f : {onHour, onMinute, offDate, offHour, offMinute})
            f->clear();
        shift->clear();
        shiftButton->hide();
        (uniform ? List4 : List1)->hide();
        return;
    }
    shiftButton->show();
    // The day's own date is the default. The stored moments below overwrite it where they exist,
    // for instance with a later off date.
    onDate->setText(e.dayDate(selDay_));
    offDate->setText(e.dayDate(selDay_));
    for (QLineEdit* f : {onHour, onMinute, offHour, offMinute})
        f->clear();
    if (day.stored()) {
        if (!day.onTime.isEmpty())
            splitMoment(day.onTime, e.dayDate(selDay_), onDate, onHour, onMinute);
        if (!day.offTime.isEmpty())
            splitMoment(day.offTime, e.dayDate(selDay_), offDate, offHour, offMinute);
    }
    shift->setText(shiftText(catalogue_, day.shiftCode));
}

// Copies the shift's times into the panel, where they can still be changed; confirmSpecialTimes
// compares them with the shift when saving. Choosing the first entry removes the shift but leaves
// the times as they are.
void frm按人员排班调整::shiftChosen(bool uniform, int item)
{
    if (!uniform && shiftListFor_ > 0)
        return extraShiftChosen(extra_[shiftListFor_ - 1], item);
    QListWidget* list = uniform ? List4 : List1;
    QLabel* shift = uniform ? Label7_8 : Label6_8;
    if (item == 0) {
        shift->clear();
    } else if (QListWidgetItem* it = list->item(item)) {
        if (const OfferedShift* s = findShift(catalogue_, codeOf(it->text()))) {
            const QStringList on = s->on.split(QLatin1Char(':')), off = s->off.split(QLatin1Char(':'));
            (uniform ? Label7_1 : Label6_1)->setText(on.value(0));
            (uniform ? Label7_2 : Label6_3)->setText(on.value(1));
            (uniform ? Label7_4 : Label6_5)->setText(off.value(0));
            (uniform ? Label7_5 : Label6_7)->setText(off.value(1));
            const QString onDate = (uniform ? Label7_0 : Label6_0)->text();
            (uniform ? Label7_3 : Label6_4)->setText(offDateForShift(onDate, s->days));
            shift->setText(s->text());
        }
    }
    list->hide();
}

// A shift chosen from the list an extra period's button opened goes into that period: its
// shift, its times, and its dates from its own on date (the day's, while none is typed).
void frm按人员排班调整::extraShiftChosen(ExtraPeriod& p, int item)
{
    if (item == 0) {
        p.shift->clear();
    } else if (QListWidgetItem* it = List1->item(item)) {
        if (const OfferedShift* s = findShift(catalogue_, codeOf(it->text()))) {
            const QStringList on = s->on.split(QLatin1Char(':')), off = s->off.split(QLatin1Char(':'));
            // Label6_0 is empty while 当日休息 is ticked, so the date is then taken from the roster
            // row. A date already typed for the period is kept.
            if (p.onDate->text().isEmpty())
                p.onDate->setText(Label6_0->text().isEmpty() ? roster_[size_t(selRow_)].dayDate(selDay_)
                                                             : Label6_0->text());
            p.onHour->setText(on.value(0));
            p.onMinute->setText(on.value(1));
            p.offDate->setText(offDateForShift(p.onDate->text(), s->days));
            p.offHour->setText(off.value(0));
            p.offMinute->setText(off.value(1));
            p.shift->setText(s->text());
        }
    }
    List1->hide();
}

// ---- saving

bool frm按人员排班调整::confirmSpecialTimes(QLabel* shiftField, const QString& onTime, const QString& offTime)
{
    // Returns whether the save may go on. Without a shift, or with times equal to the shift's,
    // there is nothing to ask. If the user accepts different times, the shift field is emptied and
    // the day is saved without a shift, so callers must read that field after this call.
    if (shiftField->text().isEmpty() ||
        !timesDifferFromShift(catalogue_, shiftField->text(), onTime, offTime))
        return true;
    if (!Messages::ask(specialTimesQuestion(shiftField->text()), QString(), MsgIcon::None))
        return false;
    shiftField->clear();
    return true;
}

void frm按人员排班调整::offerReload(const QString& refusal)
{
    Messages::info(refusal);
    // A day locked by a submitted sheet is refused as it is: reading it again changes nothing.
    if (refusal != kRowChangedByOtherUser && refusal != kRowDeletedByOtherUser)
        return;
    // Accepting closes the panel and drops what was typed, since the load resets the whole
    // selection. Declining leaves the entries in place.
    if (Messages::ask(kReloadQuestion))
        获取排班信息();
}

// Saves the chosen day and, if a count is given, the days after it for one employee. Checks and
// questions come first, so a refusal there leaves the database untouched, and afterwards only this
// person's rows are read again.
void frm按人员排班调整::保存工作时间()
{
    if (selRow_ < 0 || selDay_ < 0)
        return;
    DaySetting s;
    s.rest = Check5->isChecked();
    s.onDate = Label6_0->text();
    s.onHour = Label6_1->text();
    s.onMinute = Label6_3->text();
    s.offDate = Label6_4->text();
    s.offHour = Label6_5->text();
    s.offMinute = Label6_7->text();
    if (const QString refusal = checkDayTimes(s); !refusal.isEmpty())
        return Messages::plain(refusal);
    if (!s.rest && !confirmSpecialTimes(Label6_8, s.onTime(), s.offTime()))
        return;
    s.shiftText = Label6_8->text();
    s.teamText = Label6_9->text();
    const QString count = Label6_28->text();
    // The preset 0 means no following days and is settled here, without followingDaysCount.
    const int following = count == QStringLiteral("0") ? 0 : followingDaysCount(count);
    const EmployeeRosterDays& e = roster_[static_cast<size_t>(selRow_)];
    const std::vector<RosterWrite> writes = daySaveWrites(e, selDay_, s, following);
    if (const QString refusal = writeRosterDays(Db::shared(), writes); !refusal.isEmpty())
        return offerReload(refusal);
    // There is one write for each day in a row from selDay_: day 4 with 3 following days gives 4
    // writes, so days 4 to 7 are read again.
    const int first = selDay_, last = selDay_ + static_cast<int>(writes.size()) - 1;
    refreshEntryDays(selRow_, first, last);
    if (last > first) {
        // the following days leave the current cell and the panel's dates on the last day written
        selDay_ = last;
        MSFlexGrid1->setCurrentCell(selRow_, last + RosterCalendarModel::kNameColumns);
        const RosterWrite& w = writes.back();
        // Rest days carry no moments, so on and off are dereferenced only for a working day.
        if (!s.rest) {
            Label6_0->setText(datePart(w.on->toString()));
            Label6_4->setText(datePart(w.off->toString()));
        }
    }
    // Refreshes the marker's copy of the cell text after the save. It uses markDay_, as selDay_
    // may by now be the last day written.
    if (Picture5->isVisible() && markRow_ == selRow_)
        placeMarker(Picture5, markRow_, markDay_);
}

void frm按人员排班调整::refreshEntryDays(int row, int fromDay, int toDay)
{
    // The days written may lie in the person's other holdings (following days past a post's
    // end): every grid row of the person shows them again, each on the days it covers, as a
    // load would.
    const EmployeeRosterDays& edited = roster_[static_cast<size_t>(row)];
    const QString staff = edited.staffNo;
    const auto read = readRosterDays(Db::shared(), staff, edited.dayDate(fromDay), edited.dayDate(toDay));
    for (int r = 0; r < static_cast<int>(roster_.size()); ++r) {
        EmployeeRosterDays& e = roster_[static_cast<size_t>(r)];
        if (e.staffNo != staff)
            continue;
        // Cleared first, because a day without a stored record does not occur in what was read and
        // would otherwise keep its old content.
        for (int d = fromDay; d <= toDay; ++d)
            e.days[static_cast<size_t>(d)] = RosterDay{};
        for (const auto& [key, day] : read) {
            // The offset from the row's first date is the index into its days: with a first day of
            // 1 August, 5 August gives 4. The bounds are checked before the index is used.
            const int d =
                static_cast<int>(e.first.daysTo(dateOfDayKey(key)));
            if (d >= fromDay && d <= toDay && e.covers(d))
                e.days[static_cast<size_t>(d)] = day;
        }
        model_->rowChanged(r);
    }
}

// Turns the entries of List3 into roster rows, the first row for each staff number; entries
// without a row are skipped. The pointers lead into roster_ and are valid only until the next
// load, so callers finish building their writes before that.
std::vector<const EmployeeRosterDays*> frm按人员排班调整::chosenColleagues() const
{
    std::vector<const EmployeeRosterDays*> out;
    for (int i = 0; i < List3->count(); ++i) {
        const QString staff = codeOf(List3->item(i)->text());
        for (const EmployeeRosterDays& e : roster_)
            if (e.staffNo == staff) {
                out.push_back(&e);
                break;
            }
    }
    return out;
}

// Saves the day, and any following days, for the current employee and the chosen colleagues in one
// call. Many rows can change, so the whole roster is read again and the panel's state is then
// rebuilt around the same employee.
void frm按人员排班调整::统一排班保存()
{
    if (selRow_ < 0 || selDay_ < 0)
        return;
    DaySetting s;
    s.rest = Check6->isChecked();
    s.onDate = Label7_0->text();
    s.onHour = Label7_1->text();
    s.onMinute = Label7_2->text();
    s.offDate = Label7_3->text();
    s.offHour = Label7_4->text();
    s.offMinute = Label7_5->text();
    if (const QString refusal = checkDayTimes(s); !refusal.isEmpty())
        return Messages::plain(refusal);
    if (!s.rest && !confirmSpecialTimes(Label7_8, s.onTime(), s.offTime()))
        return;
    s.shiftText = Label7_8->text();
    // The current employee stands first, and the lists leave that person out, so nobody is written
    // twice through List3.
    std::vector<const EmployeeRosterDays*> employees{&roster_[static_cast<size_t>(selRow_)]};
    for (const EmployeeRosterDays* e : chosenColleagues())
        employees.push_back(e);
    const std::vector<RosterWrite> writes =
        uniformWrites(employees, selDay_, s, followingDaysCount(Label7_9->text()));
    if (const QString refusal = writeRosterDays(Db::shared(), writes); !refusal.isEmpty())
        return offerReload(refusal);
    // The reload resets the selection and makes the colleague lists due for a rebuild, so row, day
    // and names are kept as plain values. Pointers to the rows would not survive it.
    const int row = selRow_, day = selDay_;
    QStringList chosen;
    for (int i = 0; i < List3->count(); ++i)
        chosen << List3->item(i)->text();
    获取排班信息();
    if (row >= static_cast<int>(roster_.size()))
        return;
    // the same employee stays chosen with his colleagues, the panel stays open beside him
    selRow_ = row;
    selDay_ = day;
    // Tells 统一排班内容显示 that the lists already belong to this row, so the next step to another day
    // keeps the colleagues.
    uniformRow_ = row;
    List3->clear();
    List3->addItems(chosen);
    // Needs selRow_ and List3 as restored above, since both decide who is left out of List2.
    重新列表();
    if (!s.rest && !writes.empty()) {
        // With following days the date fields end on the last day written, while the selection
        // returns to the day that was edited.
        const RosterWrite& w = writes.back();
        Label7_0->setText(datePart(w.on->toString()));
        Label7_3->setText(datePart(w.off->toString()));
    }
    MSFlexGrid1->setCurrentCell(row, day + RosterCalendarModel::kNameColumns);
    markRow_ = row;
    markDay_ = day;
    placeMarker(Picture5, row, day);
    placeBeside(Picture1, row, day);
}

// ---- continuation

void frm按人员排班调整::延续排班处理()
{
    // Starts continuation mode from the selected day. The panels close so that the calendar is
    // free for the choice of a point, and from now on calendar clicks go to pickContinuationPoint
    // until the user confirms or cancels.
    if (selRow_ < 0 || selDay_ < 0)
        return;
    continuationMode_ = true;
    pointDay_ = -1;
    Command4->show();
    Command1->show();
    Picture4->hide();
    Picture1->hide();
    // Fixes the employee for the whole step; the later steps use this row and not the one that is
    // clicked.
    continuationRow_ = selRow_;
    Messages::plain(kChoosePoint);
}

// Only the column of the click matters, and the row is set back to the employee being continued.
// The user may click again to move the point, and the preview follows.
void frm按人员排班调整::pickContinuationPoint(int day)
{
    selRow_ = continuationRow_;
    // The point must lie before the day the continuation started from. From day 6, a click on day
    // 2 is taken, while day 6 or later is ignored and an earlier point is kept.
    if (selDay_ <= day)
        return;
    pointDay_ = day;
    placeMarker(Picture7, continuationRow_, day);
    model_->setPreview(continuationRow_, pointDay_, selDay_);
}

// Without a point the mode goes on and the user is reminded. Otherwise the mode ends before
// anything is written, so after a refusal the calendar is back to normal clicks and the
// continuation must be started again.
void frm按人员排班调整::Command4_Click()
{
    if (pointDay_ < 0) {
        Messages::plain(kChoosePoint);
        return;
    }
    Picture7->hide();
    Picture5->hide();
    continuationMode_ = false;
    Command1->hide();
    Command4->hide();
    model_->clearPreview();
    // The chosen colleagues are included only while 采用多人统一排班方式 is ticked; otherwise the list stays
    // empty and the employee is continued alone.
    std::vector<const EmployeeRosterDays*> listed;
    if (Check4->isChecked())
        listed = chosenColleagues();
    const std::vector<RosterWrite> writes =
        continuationWrites(roster_[static_cast<size_t>(continuationRow_)], listed, pointDay_, selDay_);
    // Reset only after the writes have been built from it, so that the next continuation starts
    // without an old point.
    pointDay_ = -1;
    if (const QString refusal = writeRosterDays(Db::shared(), writes); !refusal.isEmpty())
        return offerReload(refusal);
    获取排班信息();
}

// Leaves the mode without writing. The preview was kept in the model and roster_ was not touched,
// so clearing it is enough and no reload is needed.
void frm按人员排班调整::Command1_Click()
{
    continuationMode_ = false;
    pointDay_ = -1;
    Command4->hide();
    Command1->hide();
    Picture5->hide();
    Picture7->hide();
    model_->clearPreview();
}

} // namespace q::scheduling
