/*
 * Leads the clerk through bringing one period's punches from the external attendance database into
 * the punch table. The buttons are enabled step by step: Command1_Click connects, Command2_Click
 * reads, Command5_Click checks the codes and Command3_Click imports. The steps hand their results
 * on in punches_ and entries_, which a read fills together; the check marks entries_ in place, and
 * the import takes both along with the period in the pickers. The external connection is let go
 * when a read ends, as the check and the import work on the main connection.
 */
#include "attendance/punches/PunchImportWindow.h"

#include "attendance/punches/ExternalAttendanceDb.h"
#include "attendance/punches/UploadFailure.h"
#include "attendance/setup/AttendanceGroupCombo.h"
#include "core/LoginContext.h"
#include "shell/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <algorithm>

namespace q::attendance {

namespace {

// The status panel of the steps' progress texts, beside the caption "状态".
constexpr int kStatusPanel = 6;
const QString kShownTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kMainDatabaseLost = QStringLiteral("连接Corvane系统数据库失败!");

// The error box of the window's steps: number and description, titled with the program's
// executable name; the program's own refusals (number -1) in words alone.
FailureReport stepFailure()
{
    return {.title = Messages::executableName(),
            .text = QStringLiteral("{number} {description}"),
            .icon = MsgIcon::None,
            .unnumberedAlone = true};
}

} // namespace

Frm考勤数据读取::Frm考勤数据读取() : MdiChild(ids::Frm考勤数据读取)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤数据读取"));
    setOpensMaximised(true);
    resizeTwips(this, 15600, 9600);
    Combo1 = combo(this, "Combo1", 1500, 150, 3600);
    captioned(this, QStringLiteral("选择考勤类型"), Combo1, 120, "Label3");

    Frame3 = kit::frame(this, "Frame3", QStringLiteral("时段"), 5300, 0, 6900, 700);
    DTPicker1 = dateTimeBox(Frame3, "DTPicker1", 0, 0, 2650, kShownTime);
    DTPicker2 = dateTimeBox(Frame3, "DTPicker2", 0, 0, 2650, kShownTime);
    flow(Frame3, 150, 280,
         {static_cast<QWidget*>(label(Frame3, QStringLiteral("从"), 0, 0, 0, "Label1")),
          static_cast<QWidget*>(DTPicker1),
          static_cast<QWidget*>(label(Frame3, QStringLiteral("至"), 0, 0, 0, "Label2")),
          static_cast<QWidget*>(DTPicker2)},
         90);
    Frame4 = kit::frame(this, "Frame4", QStringLiteral("排序"), 12400, 0, 3000, 700);
    Option1 = option(Frame4, "Option1", QStringLiteral("按工号"), 0, 0);
    Option2 = option(Frame4, "Option2", QStringLiteral("按时间"), 0, 0);
    flow(Frame4, 150, 300, {static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2)}, 240);

    Frame1 = kit::frame(this, "Frame1", QStringLiteral("本次读取考勤数据清单"), 10, 800, 10400, 7600);
    MSFlexGrid1 =
        grid(Frame1, "MSFlexGrid1", 75, 280, 10250, 7250,
             QStringLiteral("序号  |<员工工号      |<员工姓名        |<考勤时间                    |"));
    // Column 4 takes the card ID that Command2_Click writes with each row; the zero width hides it
    // while the grid still holds it.
    MSFlexGrid1->setColWidth(4, 0);
    MSFlexGrid1->setSelectionModeFlex(FlexSelection::ByRow);
    Frame2 = kit::frame(this, "Frame2", QStringLiteral("未匹配到的员工工号列表"), 10410, 800, 5100, 7600);
    MSFlexGrid2 = grid(Frame2, "MSFlexGrid2", 50, 280, 5000, 7250,
                       QStringLiteral("序  |<员工工号          |<员工姓名          "));
    MSFlexGrid2->setSelectionModeFlex(FlexSelection::ByRow);

    Picture1 = panel(this, "Picture1", 10, 8400, 15590, 600);
    Command1 = button(Picture1, "Command1", QStringLiteral("连接考勤服务器"), 120, 110, 1700);
    Command2 = button(Picture1, "Command2", QStringLiteral("读取"), 1900, 110);
    // Command5, Command3 and Command4 are given x 0 here because layoutWindow places them from the
    // right edge of Picture1.
    Command5 = button(Picture1, "Command5", QStringLiteral("数据核对"), 0, 110, 1300);
    Command3 = button(Picture1, "Command3", QStringLiteral("导入考勤数据"), 0, 110, 1500);
    Command4 = button(Picture1, "Command4", QStringLiteral("退出"), 0, 110);
    StatusBar1 = operatorCaptionedStatusBar(this, QStringLiteral("状态"));
    setFailureReport(this, stepFailure());

    // activated is emitted for the user's own choice and not for setCurrentIndex, so loadKQLX has
    // to call Combo1_Click itself.
    on(Combo1, &QComboBox::activated, this, &Frm考勤数据读取::Combo1_Click);
    on(Command1, &QPushButton::clicked, this, &Frm考勤数据读取::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &Frm考勤数据读取::Command2_Click);
    on(Command5, &QPushButton::clicked, this, &Frm考勤数据读取::Command5_Click);
    on(Command3, &QPushButton::clicked, this, &Frm考勤数据读取::Command3_Click);
    on(Command4, &QPushButton::clicked, this, [this] { unload(); });
}

void Frm考勤数据读取::status(const QString& text)
{
    setStatusPanelText(StatusBar1, kStatusPanel, text);
    StatusBar1->repaint(); // shown at once: the steps hold the window until they end
}

void Frm考勤数据读取::onLoad()
{
    // Before a connection there is nothing to read, check or import. The type combo stays usable,
    // since choosing a type needs the main database alone.
    Command2->setEnabled(false);
    Frame3->setEnabled(false);
    Frame4->setEnabled(false);
    Command5->setEnabled(false);
    Command3->setEnabled(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid2->setRows(1);
    guard(this, [this] {
        // The pickers must hold their opening times before loadKQLX runs, because Combo1_Click
        // takes the month of the period from DTPicker1. When there is no type to choose, these
        // times stand.
        const ImportTimes opening = openingImportTimes(shell::SharedConnection());
        DTPicker1->setDateTime(opening.start);
        DTPicker2->setDateTime(opening.end);
        Option1->setChecked(true);
        loadKQLX();
    });
}

void Frm考勤数据读取::loadKQLX()
{
    LoadAttendanceGroupList(Combo1, false);
    if (Combo1->count() > 0) {
        Combo1->setCurrentIndex(0);
        Combo1_Click(0);
    }
}

bool Frm考勤数据读取::queryUnload()
{
    // The connection comes from the shell and is no member of this window, so destroying the
    // window would not close it. This matters when the clerk connected but leaves without reading.
    disconnectExternal();
    return true;
}

void Frm考勤数据读取::disconnectExternal()
{
    shell::AttendanceServerConnection().close();
}

// The end of a read: the external database is let go and the clerk goes on with the main
// database (the check and the import work there). The program's connection to it never left
// it; should it have dropped since and not come back, the clerk hears so now, after the
// connection's own message, rather than at the next step.
void Frm考勤数据读取::returnToMainDatabase()
{
    disconnectExternal();
    if (!shell::SharedConnection().isOpen() && !shell::OpenSharedConnection())
        Messages::info(kMainDatabaseLost, QStringLiteral("连接提示"));
}

void Frm考勤数据读取::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

// Frame2 keeps its width and Frame1 takes what is left. The order counts: Frame2 and Picture1 are
// placed from Frame1's new geometry, and the buttons from Picture1's new width.
void Frm考勤数据读取::layoutWindow()
{
    const int W = width();
    const int H = height();
    const int bar = StatusBar1->height();
    const int frameW = W - twipsToPx(50) - Frame2->width();
    const int frameH = H - Frame1->y() - bar - Picture1->height();
    // In a window too small for Frame2 or the button panel one of these is zero or negative; the
    // frames and grids then keep their last size.
    if (frameW > 0 && frameH > 0) {
        Frame1->setGeometry(twipsToPx(10), Frame1->y(), frameW, frameH);
        // The margins follow from the grids' places in the constructor: 150 is 75 twips on either
        // side, and 350 is the 280 above the grid plus 70 below it. MSFlexGrid2 starts at 50,
        // hence its 100.
        MSFlexGrid1->resize(std::max(10, frameW - twipsToPx(150)), std::max(10, frameH - twipsToPx(350)));
        Frame2->setGeometry(Frame1->x() + Frame1->width(), Frame1->y(), Frame2->width(), frameH);
        MSFlexGrid2->resize(std::max(10, Frame2->width() - twipsToPx(100)),
                            std::max(10, frameH - twipsToPx(350)));
    }
    Picture1->setGeometry(Frame1->x(), Frame1->y() + Frame1->height(), std::max(10, W - twipsToPx(10)),
                          Picture1->height());
    // Placed from right to left, each button from the one before: Command4 at the edge, then
    // Command3, then Command5. Moving one out of turn would set its neighbour by an old position.
    Command4->move(Picture1->width() - Command4->width() - twipsToPx(100), Command4->y());
    Command3->move(Command4->x() - Command3->width() - twipsToPx(20), Command3->y());
    Command5->move(Command3->x() - Command5->width(), Command5->y());
}

void Frm考勤数据读取::Combo1_Click(int index)
{
    if (index < 0)
        return;
    // The month is that of the start picker. With cut-off day 25 and a start in March, the period
    // runs from 26 February to 25 March; with 0 it is the whole of March.
    const int cutoff = cutoffDayOfType(shell::SharedConnection(), Combo1->itemData(index).toLongLong());
    const ImportPeriod p = attendancePeriod(cutoff, DTPicker1->date());
    DTPicker1->setDateTime(QDateTime(p.start, QTime(0, 0)));
    if (!p.end.isValid())
        throw DbError(13, QStringLiteral("考勤截止日期 %1 日在 %2 月不存在，无法确定考勤期间的终止日期。")
                              .arg(cutoff)
                              .arg(DTPicker1->date().month()));
    DTPicker2->setDateTime(QDateTime(p.end, QTime(0, 0)));
}

void Frm考勤数据读取::Command1_Click()
{
    const WaitCursor wait;
    status(QStringLiteral("正在连接数据库，请稍等..."));
    // An exception thrown here skips the lines below, so Command1 stays enabled and the clerk can
    // try to connect again.
    openExternalAttendanceDb(shell::AttendanceServerConnection(), readExternalAttendanceSettings());
    Messages::info(QStringLiteral("考勤数据库连接成功，您现在可以读取数据！"), QStringLiteral("提示"));
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    Frame3->setEnabled(true);
    Frame4->setEnabled(true);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    status(QStringLiteral("考勤数据库连接成功！"));
}

void Frm考勤数据读取::Command2_Click()
{
    const WaitCursor wait;
    status(QStringLiteral("正在读取数据，请稍候…"));
    Db& ext = shell::AttendanceServerConnection();
    FailureReport failed = stepFailure();
    // Goes to the guard with the failure report, so that a read that fails does not keep the
    // external connection open.
    failed.restore = [this] { disconnectExternal(); };
    // The lambda also returns early, without an error, when the department is missing or the
    // period holds too many punches. The flag is set only after the results are stored, so the
    // code below can tell a completed read from these.
    bool read = false;
    guard(this, failed, [&] {
        if (!ext.isOpen()) // a later read connects again
            openExternalAttendanceDb(ext, readExternalAttendanceSettings());
        const QString dept = login().OperatorDeptName;
        ExternalRead r = readExternalPunches(ext, dept, DTPicker1->dateTime(), DTPicker2->dateTime(),
                                             Option1->isChecked());
        if (!r.departmentFound) {
            // Closed before the message box opens, so that the external connection is not held
            // while the clerk reads it.
            disconnectExternal();
            Command2->setEnabled(false);
            Messages::info(QStringLiteral("在考勤机部门设置中未找到[") + dept +
                               QStringLiteral("] ，请核对考勤机中的部门设置！"),
                           QStringLiteral("提醒"));
            returnToMainDatabase();
            return;
        }
        // punches_ and entries_ stay as well, still matching the list. Command2 is left enabled,
        // so the clerk can shorten the period and read again, which reopens the connection.
        if (r.tooMany) { // the list stays as it was
            disconnectExternal();
            status({});
            Messages::info(tooManyPunchesText(r.tooMany), QStringLiteral("提醒"));
            returnToMainDatabase();
            return;
        }
        // Both are replaced together and only once the read is complete: entries_ must describe
        // the codes of exactly these punches, since the import matches one against the other.
        punches_ = std::move(r.punches);
        entries_ = std::move(r.entries);
        read = true;
    });
    if (!read)
        return;
    disconnectExternal();
    // Redrawing is held back while the rows are filled, as a read may bring up to
    // kMaxPunchesPerRead of them. Row 0 is the heading, so punches_[0] goes to row 1 and is
    // numbered 1.
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(static_cast<int>(punches_.size()) + 1);
    for (size_t i = 0; i < punches_.size(); ++i) {
        const ExternalPunch& p = punches_[i];
        MSFlexGrid1->setRowTexts(static_cast<int>(i) + 1,
                                 {QString::number(i + 1), p.code, p.name, p.time, p.cardId});
    }
    MSFlexGrid1->setRedraw(true);
    if (!punches_.empty()) {
        Command5->setEnabled(true);
        Frame4->setEnabled(true);
    }
    status(QStringLiteral("数据读取完成！"));
    returnToMainDatabase();
}

void Frm考勤数据读取::Command5_Click()
{
    int matches = 0;
    {
        // The inner block ends the wait cursor before the closing message opens.
        const WaitCursor wait;
        Command2->setEnabled(false);
        Command3->setEnabled(true);
        // The pickers in Frame3 are closed to typing from here on, because Command3_Click takes
        // the period to clear from them and not from the read.
        Frame3->setEnabled(false);
        Frame4->setEnabled(false);
        status(QStringLiteral("正在核对数据，请稍等…"));
        matches = checkStaffCodes(shell::SharedConnection(), entries_);
        MSFlexGrid2->setRows(1);
        for (const ReadEntry& e : entries_)
            if (!e.found) {
                // The row count before growing is both the new row's index and its running number,
                // as row 0 is the heading: the first unknown code finds 1 row and becomes row 1.
                const int r = MSFlexGrid2->rows();
                MSFlexGrid2->setRows(r + 1);
                MSFlexGrid2->setRowTexts(r, {QString::number(r), e.code, e.name});
            }
    }
    Messages::plain(QStringLiteral("数据核对结束！"));
    Command5->setEnabled(false);
    // The heading row is taken off: with 12 entries of which 9 are found, the grid has 4 rows and
    // the message gives 9 and 3.
    status(QStringLiteral("数据核对结束！匹配成功数：%1，不成功数：%2。")
               .arg(matches)
               .arg(MSFlexGrid2->rows() - 1));
}

void Frm考勤数据读取::Command3_Click()
{
    // Taken once, so the period the clerk confirms is the very one the import clears and fills.
    const QDateTime start = DTPicker1->dateTime();
    const QDateTime end = DTPicker2->dateTime();
    if (!Messages::ask(QStringLiteral("如果原先已导入") + start.toString(kShownTime) +
                           QStringLiteral(" 至 ") + end.toString(kShownTime) +
                           QStringLiteral(" 的时段考勤记录，则这些记录将被清除！确定要导入考勤数据吗？"),
                       QStringLiteral("提醒"), MsgIcon::Information))
        return;
    ImportedPunches done;
    {
        const WaitCursor wait;
        status(QStringLiteral("正在清除数据，请稍等…"));
        if (punches_.empty())
            return;
        // On a failure punches_ and the list are kept, so the same import can be started again.
        if (!guard(this, uploadFailure(), [&] {
                done = importPunches(shell::SharedConnection(), entries_, punches_, start, end, [this] {
                    status(QStringLiteral("正在导入数据，需要花费一些时间，请耐心等待…"));
                    Command5->setEnabled(false);
                });
            }))
            return;
        // Command3 stays enabled after an import; with punches_ emptied, another click ends at the
        // check above instead of importing the same punches twice.
        punches_.clear();
        MSFlexGrid1->setRows(1);
    }
    status(QStringLiteral("数据导入成功！"));
    Messages::plain(importDoneText(done));
}

} // namespace q::attendance
