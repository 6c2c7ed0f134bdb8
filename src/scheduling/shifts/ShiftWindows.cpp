/*
 * Three settings windows over ShiftRules: the shift editor, the regular day-shift times and the
 * attendance thresholds of departments. Each builds its controls in the constructor, fills them
 * from the database in onLoad and hands the typed values to a rule function on saving, showing any
 * refusal text that comes back. The shift editor keeps the selected row in editing_ and its loaded
 * state in stamp_, and these must change together for the check against other users' changes to
 * work. In the threshold window a clicked department only fills the boxes, while the ticked
 * departments are the ones written.
 */
#include "scheduling/shifts/ShiftWindows.h"

#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "scheduling/shifts/ShiftRules.h"
#include "scheduling/shifts/WindowBits.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QTreeWidgetItemIterator>

namespace q::scheduling {

namespace {

// These captions also carry the state of the shift editor: Command7 showing kCancelNew means a new
// shift is being entered. Both click handlers compare against them, so the caption must not be
// changed on its own.
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");

QColor colourOf(qint64 v)
{
    // An invalid QColor means "no colour chosen". The button-face value is a marker and not a
    // colour to be split into red, green and blue, so it must be caught before the conversion.
    if (v == kButtonFaceColour || v < 0)
        return QColor();
    return storedColour(static_cast<quint32>(v));
}

void paintSwatch(QLabel* l, qint64 v)
{
    // Without a valid colour only the border is drawn, and the label keeps its normal background.
    const QColor c = colourOf(v);
    l->setStyleSheet(c.isValid()
                         ? QStringLiteral("background-color: %1; border: 1px solid gray").arg(c.name())
                         : QStringLiteral("border: 1px solid gray"));
}

QTimeEdit* timeBox(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* t = kit::placed<QTimeEdit>(parent, name, left, top, width, kit::kLineTwips);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

} // namespace

// ---------------------------------------------------------------- shifts

Frm班次设置::Frm班次设置(QWidget* parent) : MdiChild(ids::Frm班次设置, parent), colour_(kButtonFaceColour)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("班次设置"));
    resizeTwips(this, 8400, 5600);
    label(this, QStringLiteral("班次列表"), 120, 120);
    TreeView1 = tree(this, "TreeView1", 120, 420, 3000, 4300);
    // Common left edge of the input boxes; their captions start at 3360.
    const int x = 4700;
    // The length is read from the database column, so building the window already needs a working
    // connection.
    Text3 = textBox(this, "Text3", x, 420, 2400,
                    columnLength(Db::shared(), QStringLiteral("班次设置"), QStringLiteral("班次代号")));
    captioned(this, QStringLiteral("班次代号"), Text3, 3360);
    Text4 = textBox(this, "Text4", x, 820, 3400,
                    columnLength(Db::shared(), QStringLiteral("班次设置"), QStringLiteral("班次名称")));
    captioned(this, QStringLiteral("班次名称"), Text4, 3360);
    DTPicker2 = timeBox(this, "DTPicker2", x, 1220, 1500);
    captioned(this, QStringLiteral("上班时间"), DTPicker2, 3360);
    DTPicker3 = timeBox(this, "DTPicker3", x, 1620, 1500);
    captioned(this, QStringLiteral("下班时间"), DTPicker3, 3360);
    Combo3 = combo(this, "Combo3", x, 2020, 900);
    // saveShift compares the chosen text with "0", so these entries are values as well as labels.
    Combo3->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    captioned(this, QStringLiteral("间隔天数"), Combo3, 3360);
    Text2 = textBox(this, "Text2", x, 2420, 900);
    captioned(this, QStringLiteral("组    数"), Text2, 3360);
    DTPicker4 = dateTimeBox(this, "DTPicker4", x, 2820, 2400, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    captioned(this, QStringLiteral("起始日期"), DTPicker4, 3360);
    label(this, QStringLiteral("显示颜色"), 3360, 3240);
    Label8 = label(this, QString(), x, 3220, 900, "Label8");
    Label8->setAutoFillBackground(true);
    Command1 = button(this, "Command1", QStringLiteral("…"), x + 1000, 3200, 400, 300);
    note(this, QStringLiteral("注意：班次代号不能设置为01，01为系统默认休息代号。"), 3360, 3640, 4900, 500);
    Command7 = button(this, "Command7", kNew, 3360, 4340, 1100);
    Command9 = button(this, "Command9", QStringLiteral("保存"), 4580, 4340, 1100);
    Command6 = button(this, "Command6", QStringLiteral("终止"), 5800, 4340, 1100);
    Command13 = button(this, "Command13", QStringLiteral("退出"), 7020, 4340, 1100);
    StatusBar1 = operatorStatusBar(this);
    placeTwips(StatusBar1, 0, 5000, 8400, 400);
    Text2->setText(QStringLiteral("1"));
    paintSwatch(Label8, colour_);

    on(TreeView1, &KeyedTree::nodeClicked, this, &Frm班次设置::TreeView1_NodeClick);
    on(Command7, &QPushButton::clicked, this, &Frm班次设置::Command7_Click);
    on(Command1, &QPushButton::clicked, this, &Frm班次设置::Command1_Click);
    on(Command9, &QPushButton::clicked, this, &Frm班次设置::Command9_Click);
    on(Command6, &QPushButton::clicked, this, &Frm班次设置::Command6_Click);
    connect(Command13, &QPushButton::clicked, this, [this] { unload(); });
    setFailureTitle(this, Messages::executableName());
}

void Frm班次设置::say(const QString& text)
{
    Messages::info(text, Messages::executableName());
}

void Frm班次设置::onLoad()
{
    setStatusPanelText(StatusBar1, 2, QLatin1Char(' ') + login().OperatorDeptName);
    setStatusPanelText(StatusBar1, 4,
                       QLatin1Char(' ') + login().OperatorPostName + QLatin1Char(' ') + login().OperatorName);
    CenterInMdi(this);
    guard(this, [&] { LoadShiftList(); });
}

void Frm班次设置::LoadShiftList()
{
    // Emptying the tree first lets the same method serve the first load and every refresh after a
    // save or an ending.
    TreeView1->clearNodes();
    // Node keys are "B" plus the shift code. If two open rows hold the same code, only the first
    // gets a node.
    for (const ShiftRecord& s : openShifts(Db::shared()))
        if (!TreeView1->contains(QStringLiteral("B") + s.code))
            TreeView1->addNode(QString(), QStringLiteral("B") + s.code,
                               s.code + QStringLiteral("  ") + s.name);
}

void Frm班次设置::TreeView1_NodeClick(const QString& key)
{
    // The prefix is cut off again to get the code: "B02" looks up shift "02".
    if (!key.startsWith(QLatin1Char('B')))
        return;
    const auto s = readOpenShift(Db::shared(), key.mid(1));
    // The shift may have been ended since the list was filled. The boxes and editing_ then stay as
    // they were.
    if (!s)
        return;
    editing_ = s->id;
    // saveShift compares this stamp with the row, so that a change made by someone else in the
    // meantime is refused instead of overwritten.
    stamp_ = stampShift(Db::shared(), s->id);
    Text3->setText(s->code);
    Text4->setText(s->name);
    DTPicker2->setTime(s->start);
    DTPicker3->setTime(s->end);
    Text2->setText(QString::number(s->capacity));
    colour_ = s->colour;
    paintSwatch(Label8, colour_);
    const int i = Combo3->findText(s->dayOffset);
    if (i >= 0)
        Combo3->setCurrentIndex(i);
    DTPicker4->setDateTime(s->validFrom);
}

// Switches between entering a new shift and editing an existing one. Starting a new shift clears
// editing_, and cancelling does not bring it back: until a shift is picked in the tree, saving
// asks for one.
void Frm班次设置::Command7_Click()
{
    if (Command7->text() == kNew) {
        // Both times start at 12:00 with a day offset of "0", a combination saveShift refuses, so
        // the user has to set real times before the shift can be stored.
        DTPicker2->setTime(QTime(12, 0));
        DTPicker3->setTime(QTime(12, 0));
        DTPicker4->setDateTime(QDateTime::currentDateTime());
        editing_.reset();
        Text3->clear();
        Text4->clear();
        Combo3->setCurrentIndex(0);
        Command7->setText(kCancelNew);
        colour_ = kButtonFaceColour;
        paintSwatch(Label8, colour_);
        Text3->setFocus();
    } else {
        Command7->setText(kNew);
    }
}

void Frm班次设置::Command1_Click()
{
    // Opens on the colour last picked in this window, or black at first, not on the colour of the
    // shift shown.
    const QColor c = QColorDialog::getColor(lastChosen_.isValid() ? lastChosen_ : QColor(Qt::black), this);
    // A cancelled dialog returns an invalid colour.
    if (!c.isValid())
        return;
    lastChosen_ = c;
    // Picking black leaves the shift's colour as it was, although the dialog will open on black
    // next time.
    if (c == QColor(Qt::black))
        return;
    // Stored with red in the lowest byte, then green, then blue. Red 255, green 128, blue 0 gives
    // 255 + 128 * 256 = 33023.
    colour_ = c.red() | (c.green() << 8) | (c.blue() << 16);
    paintSwatch(Label8, colour_);
}

void Frm班次设置::Command9_Click()
{
    // While adding, no id is passed to saveShift, so a row is inserted even if editing_ is set.
    const bool adding = Command7->text() == kCancelNew;
    if (!adding && !editing_)
        return say(QStringLiteral("请选择需要修改的班次！"));
    ShiftForm f;
    f.code = Text3->text();
    f.name = Text4->text();
    f.start = DTPicker2->time();
    f.end = DTPicker3->time();
    f.dayOffset = Combo3->currentText();
    f.capacity = Text2->text();
    f.colour = colour_;
    f.validFrom = DTPicker4->dateTime();
    const ShiftSave r = saveShift(Db::shared(), f, adding ? std::nullopt : editing_, stamp_);
    // On a refusal the boxes and the mode stay as they are, so the user can correct the entry and
    // save again.
    if (!r.refusal.isEmpty()) {
        say(r.refusal);
        if (r.focusCode)
            Text3->setFocus();
        return;
    }
    editing_ = r.id; // a further save changes the row just written
    // The save itself changed the row. With the old stamp, the next save from this window would be
    // refused as a change by someone else.
    stamp_ = stampShift(Db::shared(), r.id);
    LoadShiftList();
    // Leaves the adding mode, so the next save updates the new row instead of inserting a second
    // one.
    Command7->setText(kNew);
}

void Frm班次设置::Command6_Click()
{
    if (!editing_)
        return;
    if (!Messages::ask(QStringLiteral("确定终止此项吗？"), Messages::executableName(), MsgIcon::Exclamation))
        return;
    // The row stays in the table with an end date, and the reload below drops it from the tree
    // because only open shifts are listed.
    endShift(Db::shared(), *editing_, QDateTime::currentDateTime());
    // Ending the shift altered the row, and editing_ still names it, so the stamp has to follow.
    stamp_ = stampShift(Db::shared(), *editing_);
    LoadShiftList();
}

// ---------------------------------------------------------------- regular day shift

frm常日班上下班时间设置::frm常日班上下班时间设置(QWidget* parent)
    : MdiChild(ids::frm常日班上下班时间设置, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("常日班上下班时间设置"));
    resizeTwips(this, 4800, 2700);
    auto* Frame1 = kit::frame(this, "Frame1", QString(), 120, 60, 4560, 1600);
    DTPicker1 = timeBox(Frame1, "DTPicker1", 1600, 400, 1600);
    captioned(Frame1, QStringLiteral("上班时间"), DTPicker1, 300);
    DTPicker2 = timeBox(Frame1, "DTPicker2", 1600, 960, 1600);
    captioned(Frame1, QStringLiteral("下班时间"), DTPicker2, 300);
    Command1 = button(this, "Command1", QStringLiteral("确定"), 2220, 1900, 1100);
    Command2 = button(this, "Command2", QStringLiteral("关闭"), 3480, 1900, 1100);
    // Shown while the table is still empty; onLoad replaces them when a row exists.
    DTPicker1->setTime(QTime(8, 0));
    DTPicker2->setTime(QTime(17, 0));
    on(Command1, &QPushButton::clicked, this, &frm常日班上下班时间设置::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
    setFailureTitle(this, Messages::executableName());
}

void frm常日班上下班时间设置::onLoad()
{
    CenterInMdi(this);
    guard(this, [&] {
        if (const auto t = readDayShift(Db::shared())) {
            DTPicker1->setTime(t->start);
            DTPicker2->setTime(t->end);
        }
    });
}

void frm常日班上下班时间设置::Command1_Click()
{
    // A database failure is thrown as DbError, so the message below appears only after the times
    // have been committed.
    saveDayShift(Db::shared(), {DTPicker1->time(), DTPicker2->time()});
    Messages::info(QStringLiteral("设置完成！"), Messages::executableName());
}

// ---------------------------------------------------------------- tolerances

frm上下班考勤时段区间设置::frm上下班考勤时段区间设置(QWidget* parent)
    : MdiChild(ids::frm上下班考勤时段区间设置, parent), departments_(new organisation::DepartmentTreeList)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("上下班考勤时段区间设置"));
    resizeTwips(this, 9000, 6000);
    label(this, QStringLiteral("考勤部门"), 120, 120);
    Check1 = checkBox(this, "Check1", QStringLiteral("全选"), 2600, 100);
    TreeView1 = tree(this, "TreeView1", 120, 420, 3400, 5400);
    TreeView1->setProperty("checkable", true);

    auto* f1 = kit::frame(this, "Frame1", QStringLiteral("迟到及早退区间"), 3700, 120, 5160, 1700);
    // The index of each box is the place of its item in kThresholdItems: 0 迟到, 1 早退, 2 休息, 3 早到, 4
    // 晚退. Loading and saving both go by that index, so boxes and list must be reordered together.
    Text1[0] = textBox(f1, "Text1_0", 900, 360, 900);
    captioned(f1, QStringLiteral("迟到"), Text1[0], 200);
    label(f1, QStringLiteral("分钟以内"), 1900, 380);
    Text1[1] = textBox(f1, "Text1_1", 900, 800, 900);
    captioned(f1, QStringLiteral("早退"), Text1[1], 200);
    label(f1, QStringLiteral("分钟以内"), 1900, 820);
    Command2 = button(f1, "Command2", QStringLiteral("保存"), 3800, 1180, 1100);

    auto* f2 = kit::frame(this, "Frame2", QStringLiteral("用餐休息时间"), 3700, 1960, 5160, 1200);
    Text1[2] = textBox(f2, "Text1_2", 900, 400, 900);
    label(f2, QStringLiteral("小时"), 1900, 420);
    Command3 = button(f2, "Command3", QStringLiteral("保存"), 3800, 700, 1100);

    auto* f3 = kit::frame(this, "Frame3", QStringLiteral("加班认定时间"), 3700, 3300, 5160, 1700);
    Text1[3] = textBox(f3, "Text1_3", 900, 360, 900);
    captioned(f3, QStringLiteral("早到"), Text1[3], 200);
    label(f3, QStringLiteral("小时以上"), 1900, 380);
    Text1[4] = textBox(f3, "Text1_4", 900, 800, 900);
    captioned(f3, QStringLiteral("晚退"), Text1[4], 200);
    label(f3, QStringLiteral("小时以上"), 1900, 820);
    Command4 = button(f3, "Command4", QStringLiteral("保存"), 3800, 1180, 1100);

    Command1 = button(this, "Command1", QStringLiteral("退出"), 7760, 5300, 1100);
    for (QLineEdit* t : Text1) {
        t->setText(QStringLiteral("0"));
        installNumericKeyFilter(t);
    }
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm上下班考勤时段区间设置::TreeView1_NodeClick);
    on(Check1, &QCheckBox::clicked, this, &frm上下班考勤时段区间设置::Check1_Click);
    // The number is the group that checkThresholdGroup and thresholdGroupItems understand; each
    // button saves the boxes of its own frame only.
    on(Command2, &QPushButton::clicked, this, [this] { save(0); });
    on(Command3, &QPushButton::clicked, this, [this] { save(1); });
    on(Command4, &QPushButton::clicked, this, [this] { save(2); });
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });
}

frm上下班考勤时段区间设置::~frm上下班考勤时段区间设置()
{
    // The list was created with new in the constructor and belongs to this window.
    delete departments_;
}

void frm上下班考勤时段区间设置::onLoad()
{
    CenterInMdi(this);
    guard(this, [&] {
        organisation::LoadDepartmentTree(*TreeView1, *departments_);
        // A tree item shows a check box only once it has a check state, so each one is given one
        // after loading.
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            (*it)->setCheckState(0, Qt::Unchecked);
        TreeView1->expandAll();
    });
}

void frm上下班考勤时段区间设置::TreeView1_NodeClick(const QString& key)
{
    // The first character of a node key is a prefix; the rest is the department number. Clicking
    // replaces the contents of all five boxes, including values typed but not saved.
    const QStringList values = departmentThresholds(Db::shared(), key.mid(1));
    for (int i = 0; i < 5; ++i)
        Text1[i]->setText(values[i]);
}

void frm上下班考勤时段区间设置::Check1_Click()
{
    // The iterator visits nodes at every level, including those in collapsed branches.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        (*it)->setCheckState(0, Check1->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Writes one group's boxes to all ticked departments. The values come from the boxes as they
// stand, so settings loaded by clicking one department can be copied to many others.
void frm上下班考勤时段区间设置::save(int group)
{
    QStringList boxes;
    // All five boxes are collected because the check and the lookup below use positions in the
    // full list.
    for (QLineEdit* t : Text1)
        boxes << t->text();
    if (const QString r = checkThresholdGroup(group, boxes); !r.isEmpty())
        return Messages::plain(r);
    QStringList departments;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            departments << TreeView1->keyOf(*it).mid(1);
    // With no department ticked, nothing is written and no success message is shown.
    if (departments.isEmpty())
        return;
    std::vector<std::pair<QString, QString>> values;
    // For group 2 this pairs 早到 with the text of box 3 and 晚退 with that of box 4.
    for (const QString& item : thresholdGroupItems(group))
        values.emplace_back(item, boxes[kThresholdItems.indexOf(item)]);
    saveThresholds(Db::shared(), departments, values, login().OperatorNo, QDateTime::currentDateTime());
    Messages::plain(QStringLiteral("保存成功！"));
}

} // namespace q::scheduling
