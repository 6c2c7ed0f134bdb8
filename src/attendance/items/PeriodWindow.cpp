/*
 * Runs two settings windows that check the boxes, hand the values to the period rules and show any
 * refusal as a message. Each window keeps the stamp of the row it shows, passes it to the save and
 * takes a new one after its own write. When a changed row is refused, the user may reload what is
 * stored. The limits window has two modes, adding and changing, told apart by the caption of its
 * first button, and its grid carries each limit's ID in a zero-width column.
 */
#include "attendance/items/PeriodWindow.h"

#include "attendance/items/PeriodRules.h"
#include "attendance/items/SettingsWindowBits.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace q::attendance {

namespace {

void say(const QString& text)
{
    Messages::info(text, Messages::executableName());
}

// Shows the refusal of a whole-number box and puts the focus into it; true when refused.
bool refuseNumber(QLineEdit* box, const QString& emptyMessage)
{
    const QString r = checkWholeNumber(box->text(), emptyMessage);
    if (r.isEmpty())
        return false;
    say(r);
    box->setFocus();
    return true;
}

} // namespace

// ---------------------------------------------------------------- attendance period

frm考勤期设置::frm考勤期设置() : MdiChild(ids::frm考勤期设置)
{
    // A failure is told by its description alone, titled with the program's name.
    setFailureReport(this, {.title = Messages::executableName(), .text = QStringLiteral("{description}")});
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤期设置"));
    resizeTwips(this, 4600, 2450);
    Frame1 = kit::frame(this, "Frame1", QString(), 120, 60, 4360, 1500);
    Text1 = textBox(Frame1, "Text1", 1500, 360, 1200, 9);
    captioned(Frame1, QStringLiteral("起始日期"), Text1, 240, "Label1");
    Text2 = textBox(Frame1, "Text2", 1500, 840, 1200, 9);
    captioned(Frame1, QStringLiteral("截止日期"), Text2, 240, "Label2");
    Command1 = button(this, "Command1", QStringLiteral("确定"), 1900, 1800, 1200);
    Command2 = button(this, "Command2", QStringLiteral("关闭"), 3250, 1800, 1200);
    setFailureTitle(this, Messages::executableName());
    on(Command1, &QPushButton::clicked, this, &frm考勤期设置::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
}

void frm考勤期设置::onLoad()
{
    guard(this, [&] { load(); });
}

void frm考勤期设置::load()
{
    const AttendancePeriod p = readAttendancePeriod(Db::shared());
    Text1->setText(QString::number(p.start));
    Text2->setText(QString::number(p.end));
    // Kept together with the values just shown, because the save compares the row with this stamp.
    loaded_ = p.stamp;
}

void frm考勤期设置::Command1_Click()
{
    // The first box refused ends the check, so one message appears at a time and the focus stays
    // in that box. Past this point both texts are known to convert to int.
    if (refuseNumber(Text1, QStringLiteral("请输入起始日期！")) ||
        refuseNumber(Text2, QStringLiteral("请输入截止日期！")))
        return;
    const QString refusal = saveAttendancePeriod(Db::shared(), Text1->text().trimmed().toInt(),
                                                 Text2->text().trimmed().toInt(), loaded_);
    if (!refusal.isEmpty()) {
        say(refusal);
        // Declining keeps the typed values and also the old stamp, so another try is measured
        // against the same loaded state.
        if (Messages::ask(kReloadQuestion, Messages::executableName()))
            load();
        return;
    }
    // The window's own save has altered the row, so the old stamp would make a second save look
    // like another user's change.
    loaded_ = readAttendancePeriod(Db::shared()).stamp;
    say(QStringLiteral("设置完成！"));
}

// ---------------------------------------------------------------- lateness limits

namespace {
const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
// Must match the fourth column of the grid heading, which has no caption and a width of 0.
constexpr int kIdCol = 3;
} // namespace

frm迟到早退期限设置::frm迟到早退期限设置() : MdiChild(ids::frm迟到早退期限设置)
{
    // A failure is told by its description alone, titled with the program's name.
    setFailureReport(this, {.title = Messages::executableName(), .text = QStringLiteral("{description}")});
    using namespace kit;
    setWindowTitle(QStringLiteral("时限设置"));
    resizeTwips(this, 5600, 4950);
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 120, 120, 5360, 2800, QStringLiteral("^序|<名称|<时限|"),
                       {600, 1500, 1500, 0});
    listGrid(MSFlexGrid1);
    Combo1 = combo(this, "Combo1", 900, 3100, 1600);
    Combo1->addItems(kLimitNames);
    // Filling an empty combo box selects its first entry. Clearing that makes the user choose a
    // name, since the save refuses index -1.
    Combo1->setCurrentIndex(-1);
    captioned(this, QStringLiteral("名称"), Combo1, 120, "Label1");
    Text1 = textBox(this, "Text1", 900, 3550, 1000, 9);
    captioned(this, QStringLiteral("时限"), Text1, 120, "Label2");
    label(this, QStringLiteral("分钟"), 1980, 3560, 0, "Label3");
    Command1 = button(this, "Command1", kNew, 900, 4300, 1200);
    Command2 = button(this, "Command2", QStringLiteral("保存"), 2250, 4300, 1200);
    Command3 = button(this, "Command3", QStringLiteral("关闭"), 3600, 4300, 1200);
    setFailureTitle(this, Messages::executableName());
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm迟到早退期限设置::showRow);
    connect(Command1, &QPushButton::clicked, this, [this] { guard(this, [this] { Command1_Click(); }); });
    on(Command2, &QPushButton::clicked, this, &frm迟到早退期限设置::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, [this] { unload(); });
}

void frm迟到早退期限设置::onLoad()
{
    guard(this, [&] {
        fillList();
        MSFlexGrid1->setColWidth(kIdCol, 0);
        // More than one row means that there is a limit below the heading; the last one is shown
        // first.
        if (MSFlexGrid1->rows() > 1) {
            MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
            showRow();
        }
    });
}

// The button caption is the only record of the mode, so changing the caption anywhere switches
// what the save does.
bool frm迟到早退期限设置::adding() const
{
    return Command1->text() == kCancelNew;
}

void frm迟到早退期限设置::fillList()
{
    // Drops the body rows but keeps the heading, so that a reload does not list the limits twice.
    MSFlexGrid1->setRows(1);
    for (const LatenessLimit& l : latenessLimits(Db::shared())) {
        const int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setRow(r);
        MSFlexGrid1->setRowTexts(
            r, {QString::number(r), l.name, QString::number(l.minutes), QString::number(l.id)});
        widenToRow(MSFlexGrid1, r);
    }
}

void frm迟到早退期限设置::showRow()
{
    const int r = MSFlexGrid1->row();
    bool ok = false;
    const qint64 id = MSFlexGrid1->textMatrix(r, kIdCol).toLongLong(&ok);
    // Row 0 is the heading, and a row without a numeric ID stands for no stored limit; both leave
    // the boxes and the stamp as they are.
    if (r < 1 || !ok)
        return;
    shown_ = stampLatenessLimit(Db::shared(), id);
    selectEqual(Combo1, MSFlexGrid1->textMatrix(r, 1));
    Text1->setText(MSFlexGrid1->textMatrix(r, 2));
}

void frm迟到早退期限设置::Command1_Click()
{
    Combo1->setCurrentIndex(-1);
    Text1->clear();
    // Tested before the caption changes, so it still tells the mode being left. Leaving adding
    // shows the last limit again, or leaves the boxes empty when the list has none.
    if (adding()) {
        Command1->setText(kNew);
        if (MSFlexGrid1->rows() > 1) {
            MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
            showRow();
        }
    } else {
        Command1->setText(kCancelNew);
    }
}

void frm迟到早退期限设置::Command2_Click()
{
    if (Combo1->currentIndex() < 0) {
        say(QStringLiteral("请选择名称！"));
        Combo1->setFocus();
        return;
    }
    if (refuseNumber(Text1, QStringLiteral("请输入时限！")))
        return;
    const QString name = Combo1->currentText();
    const int minutes = Text1->text().trimmed().toInt();
    LimitSave s;
    int r = MSFlexGrid1->row();
    if (adding()) {
        // Looks only at the names listed here, which spares a database call; addLatenessLimit
        // repeats the test for rows that other users have added since.
        for (int g = 1; g < MSFlexGrid1->rows(); ++g)
            if (MSFlexGrid1->textMatrix(g, 1) == name) {
                say(kLimitNameExists);
                return;
            }
        s = addLatenessLimit(Db::shared(), name, minutes);
        if (!s.refusal.isEmpty())
            return say(s.refusal);
        // The row count before growing is the index of the new row: with the heading and two
        // limits it is 3, and the new limit becomes row 3, numbered 3.
        r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setRow(r);
    } else {
        bool ok = false;
        const qint64 id = MSFlexGrid1->textMatrix(r, kIdCol).toLongLong(&ok);
        if (r < 1 || !ok)
            return;
        s = changeLatenessLimit(Db::shared(), id, name, minutes, shown_);
        if (!s.refusal.isEmpty()) {
            say(s.refusal);
            // Refills the whole list and ends on its last row, which need not be the one that was
            // being edited.
            if (Messages::ask(kReloadQuestion, Messages::executableName()))
                onLoad();
            return;
        }
    }
    // Both branches meet here with r and s.id set. Writing the ID into the hidden column lets an
    // added row be shown and changed later without a reload.
    MSFlexGrid1->setRowTexts(r, {QString::number(r), name, QString::number(minutes), QString::number(s.id)});
    widenToRow(MSFlexGrid1, r);
    // The row now differs from the stamp passed to the save, so the next change of it needs a new
    // one.
    shown_ = stampLatenessLimit(Db::shared(), s.id);
}

} // namespace q::attendance
