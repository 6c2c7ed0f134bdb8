/*
 * Drives a time clock from two child windows that go through the same terminalLibrary() and the
 * same local stores. The settings window keeps a link open between clicks: its first button opens
 * the port and links the terminal, and the other terminal operations refuse to run until that has
 * succeeded. The data window takes port and terminal number from the store when it loads, lists
 * punches that are still pending, adds those it reads from the terminal and uploads what the grid
 * lists. Each window opens the stores before anything else and closes the port when it unloads.
 */
#include "attendance/punches/TerminalWindows.h"

#include "attendance/punches/PunchUploadRules.h"
#include "attendance/punches/Terminal.h"
#include "attendance/punches/TerminalLoader.h"
#include "attendance/punches/TerminalRecords.h"
#include "attendance/punches/TerminalStore.h"
#include "attendance/punches/UploadFailure.h"
#include "core/Settings.h"
#include "shell/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q::attendance {

namespace {

const QString kNoLocalFiles = QStringLiteral("未找到本机中的相应考勤机文件，请联系系统管理员");
const QString kNoParameters = QStringLiteral("考勤机参数没有设置，请设置考勤机的参数！");
const QString kLinkCaption = QStringLiteral("链接测试");
// This caption is also the link state: linkedTerminal() compares the text of Command1 with it, so
// changing the button's text changes whether operations are allowed.
const QString kLinkedCaption = QStringLiteral("关闭链接");

// Opens the two local stores, making them first when this workstation has none yet.
bool openLocalStores()
{
    try {
        createAttendanceStores(Settings::dataDir());
    } catch (const DbError&) {
        // Reported below: the stores cannot be opened either.
    }
    // Only this result counts for the callers; when it is false they disable buttons and show
    // kNoLocalFiles.
    return shell::OpenAttendanceFiles();
}

} // namespace

void installConfiguredTerminal()
{
    // An empty text means the terminal was installed without a problem, and nothing is shown.
    if (const TerminalProblem p = installTerminalFromSettings(); !p.text.isEmpty())
        Messages::show(p.text, MsgButtons::Ok, MsgIcon::Information, Messages::programTitle(), p.detail);
}

// ---------------------------------------------------------------- settings and clock

frm考勤机设置::frm考勤机设置() : MdiChild(ids::frm考勤机设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤机设置"));
    resizeTwips(this, 7200, 4700);
    keepDesignedSize(this);
    auto* Frame1 = kit::frame(this, "Frame1", QStringLiteral("考勤机参数"), 120, 60, 6960, 2100);
    Combo1 = combo(Frame1, "Combo1", 1700, 330, 1500);
    captioned(Frame1, QStringLiteral("计算机串口号"), Combo1, 150, "Label1");
    Combo2 = combo(Frame1, "Combo2", 5100, 330, 1500);
    captioned(Frame1, QStringLiteral("考勤机号"), Combo2, 3600, "Label2");
    Combo3 = combo(Frame1, "Combo3", 5100, 780, 1500);
    captioned(Frame1, QStringLiteral("新考勤机号"), Combo3, 3600, "Label4");
    Text1 = textBox(Frame1, "Text1", 1700, 1230, 4900);
    Text1->setReadOnly(true);
    captioned(Frame1, QStringLiteral("时间"), Text1, 150, "Label5");
    label(Frame1, QStringLiteral(" * 警告：初始化将清除考勤机内名单及刷卡记录"), 150, 1680, 0, "Label3");
    label(this, QStringLiteral(" * 提示：将调整为服务器时间"), 270, 2250, 0, "Label6");
    // The ports are added in order, so index + 1 is the port number throughout this window: COM3
    // sits at index 2 and is opened and saved as 3.
    for (int i = 1; i <= 25; ++i)
        Combo1->addItem(QStringLiteral("COM%1").arg(i));
    Command1 = button(this, "Command1", kLinkCaption, 120, 2700, 1300);
    Command2 = button(this, "Command2", QStringLiteral("初始化"), 1520, 2700, 1300);
    Command3 = button(this, "Command3", QStringLiteral("机号修改"), 2920, 2700, 1300);
    Command4 = button(this, "Command4", QStringLiteral("时间调整"), 4320, 2700, 1300);
    Command5 = button(this, "Command5", QStringLiteral("时间读取"), 120, 3200, 1300);
    Command6 = button(this, "Command6", QStringLiteral("保存参数"), 1520, 3200, 1300);
    Command7 = button(this, "Command7", QStringLiteral("关闭"), 4320, 3200, 1300);
    label(this, QString(9, QLatin1Char(' ')) + QStringLiteral("请在初始化成功后10秒钟后再进行其它操作"), 120,
          3750, 0, "Label8");
    StatusBar1 = operatorStatusBar(this);

    on(Command1, &QPushButton::clicked, this, &frm考勤机设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm考勤机设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm考勤机设置::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm考勤机设置::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &frm考勤机设置::Command5_Click);
    on(Command6, &QPushButton::clicked, this, &frm考勤机设置::Command6_Click);
    on(Command7, &QPushButton::clicked, this, [this] { unload(); });
}

void frm考勤机设置::status(const QString& text)
{
    setStatusPanelText(StatusBar1, 2, text);
}

void frm考勤机设置::onLoad()
{
    if (!openLocalStores()) {
        // With this button off the linked caption can never appear, so linkedTerminal() turns away
        // the other terminal operations too.
        Command1->setEnabled(false);
        Messages::plain(kNoLocalFiles);
        return;
    }
    // The lists and the stored parameters tell a failure by its description alone.
    const FailureReport failed{.title = Messages::executableName(), .text = QStringLiteral("{description}")};
    guard(this, failed, [this] {
        Combo2->clear();
        Combo3->clear();
        // Filled in order from 1, so terminal number n is at index n - 1; the code below relies on
        // this when it selects by number.
        for (int i = 1; i <= 255; ++i) {
            Combo2->addItem(QString::number(i));
            Combo3->addItem(QString::number(i));
        }
        // A combo box selects its first item by itself when it is filled, so the choice is cleared
        // here. If reading the stored row then fails, Command1_Click() asks for a port and a
        // number instead of using ones nobody chose.
        Combo1->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
        Combo3->setCurrentIndex(-1);
        const auto p = readTerminalParameters(shell::AttendanceLdfConnection());
        // A stored port 3 and terminal 5 select the indexes 2 and 4. Without a stored row the
        // first entries, COM1 and terminal 1, are preselected. Combo3 stays without a choice, so a
        // new number has to be picked deliberately.
        Combo1->setCurrentIndex(p ? p->port - 1 : 0);
        Combo2->setCurrentIndex(p ? p->terminal - 1 : 0);
    });
}

bool frm考勤机设置::queryUnload()
{
    // Called whether or not a link is open, so that a port opened here does not outlive the
    // window.
    terminalLibrary().SD_Close();
    return true;
}

void frm考勤机设置::Command1_Click()
{
    if (Combo1->currentIndex() < 0)
        return Messages::info(QStringLiteral("请选择计算机端口！"), Messages::executableName());
    if (Combo2->currentIndex() < 0)
        return Messages::info(QStringLiteral("请选择考勤机号！"), Messages::executableName());
    TerminalLibrary& lib = terminalLibrary();
    if (Command1->text() != kLinkCaption) {
        lib.SD_Close();
        Command1->setText(kLinkCaption);
        Combo1->setEnabled(true);
        Combo2->setEnabled(true);
        status(QStringLiteral("机号：") + Combo2->currentText().trimmed() + QStringLiteral(" 链接关闭！"));
        return;
    }
    // Linking takes two steps, first the port and then the terminal, and each returns 0 for
    // success or an error number. If the port fails, caption and lists are still untouched and the
    // user can simply choose again.
    if (const int r = lib.SD_Open(Combo1->currentIndex() + 1); r != 0) {
        Messages::plain(QStringLiteral("测试错误，请检查考勤机是否连接好或串口号是否正确"));
        return status(QStringLiteral("打开端口失败，错误号为：") + QString::number(r));
    }
    Command1->setText(kLinkedCaption);
    // Both choices are locked while linked, because linkedTerminal() reads the number from Combo2
    // at every operation; another choice would address a terminal that was never linked.
    Combo1->setEnabled(false);
    Combo2->setEnabled(false);
    if (const int r = lib.SD_Link(Combo2->currentText().toInt()); r != 0) {
        status(QStringLiteral("通讯连接失败，错误号为： ") + QString::number(r));
        // The port did open above, so it must be closed again when the terminal does not answer.
        lib.SD_Close();
        Command1->setText(QStringLiteral("链接"));
        Combo1->setEnabled(true);
        Combo2->setEnabled(true);
        return;
    }
    status(QStringLiteral("机号：") + Combo2->currentText().trimmed() + QStringLiteral(" 链接成功！"));
}

int frm考勤机设置::linkedTerminal()
{
    if (Command1->text() != kLinkedCaption) {
        status(QStringLiteral("请先链接考勤机！"));
        // 0 can stand for "not linked" because Combo2 offers only 1 to 255.
        return 0;
    }
    return Combo2->currentText().toInt();
}

void frm考勤机设置::Command2_Click()
{
    const int terminal = linkedTerminal();
    // The status text has been set by linkedTerminal() already, so the operation just ends.
    if (!terminal)
        return;
    if (const int r = terminalLibrary().SD_Init(terminal); r != 0)
        return status(QStringLiteral("系统初始化失败,错误号为： ") + QString::number(r));
    status(QStringLiteral("系统初始化成功！"));
    // Index 0 is terminal 1: after a successful initialisation the following operations address
    // number 1, whatever number was linked before.
    Combo2->setCurrentIndex(0);
}

void frm考勤机设置::Command3_Click()
{
    const int terminal = linkedTerminal();
    if (!terminal)
        return;
    if (Combo3->currentIndex() < 0)
        return Messages::info(QStringLiteral("请选择新考勤机号！"), Messages::executableName());
    const int newNumber = Combo3->currentText().toInt();
    // The command is addressed to the old number and carries the new one.
    if (const int r = terminalLibrary().SD_UpdateAddr(terminal, newNumber); r != 0)
        return status(QStringLiteral("通讯连接失败，错误号为： ") + QString::number(r));
    // Later operations must use the new number, so 7 selects index 6 here; disabling the list
    // stops the user but not this call. The stored parameters keep the old number until
    // Command6_Click() saves them.
    Combo2->setCurrentIndex(newNumber - 1);
    status(QStringLiteral("修改机号成功！"));
}

void frm考勤机设置::Command4_Click()
{
    const int terminal = linkedTerminal();
    if (!terminal)
        return;
    if (const int r = terminalLibrary().SD_WriteTime(terminal, encodeClock(QDateTime::currentDateTime()));
        r != 0)
        return status(QStringLiteral("通讯连接失败，错误号为： ") + QString::number(r));
    status(QStringLiteral("写时钟成功！"));
}

void frm考勤机设置::Command5_Click()
{
    const int terminal = linkedTerminal();
    if (!terminal)
        return;
    // The buffer has its size before the call because the library fills it in. Text1 changes only
    // after a successful read, so a failure leaves the previous time showing.
    QByteArray clock(8, '\0');
    if (const int r = terminalLibrary().SD_ReadTime(terminal, clock); r != 0)
        return status(QStringLiteral("通讯连接失败，错误号为： ") + QString::number(r));
    Text1->setText(clockText(clock));
    status(QStringLiteral("读取时钟成功！"));
}

void frm考勤机设置::Command6_Click()
{
    // The port comes from the index and the terminal from the text, so COM3 and terminal 5 are
    // stored as 3 and 5, the values the data window later reads.
    saveTerminalParameters(shell::AttendanceLdfConnection(),
                           {Combo1->currentIndex() + 1, Combo2->currentText().toInt()});
}

// ---------------------------------------------------------------- reading and upload

frm考勤机数据处理::frm考勤机数据处理() : MdiChild(ids::frm考勤机数据处理)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤机数据处理"));
    resizeTwips(this, 8400, 6500);
    keepDesignedSize(this);
    label(this, QStringLiteral("考勤机考勤数据"), 120, 90, 0, "Label1_0");
    Label1_1 = label(this, QStringLiteral("待上传数据：0 条"), 5400, 90, 2800, "Label1_1");
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 120, 420, 8160, 4900,
             QStringLiteral("<序 |<考勤卡号                |<打卡时间                            |"));
    // Column 3 holds the AttData ID and is hidden by its zero width; the upload takes the ID from
    // the row data instead.
    MSFlexGrid1->setColWidth(3, 0);
    MSFlexGrid1->setSelectionModeFlex(FlexSelection::ByRow);
    Command1 = button(this, "Command1", QStringLiteral("读取考勤机内数据"), 120, 5520, 2000);
    Command2 = button(this, "Command2", QStringLiteral("上传考勤数据"), 2300, 5520, 1800);
    Command3 = button(this, "Command3", QStringLiteral("关闭"), 6980, 5520, 1300);
    StatusBar1 = operatorStatusBar(this);

    on(Command1, &QPushButton::clicked, this, &frm考勤机数据处理::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm考勤机数据处理::Command2_Click);
    on(Command3, &QPushButton::clicked, this, [this] { unload(); });
}

void frm考勤机数据处理::status(const QString& text)
{
    setStatusPanelText(StatusBar1, 2, text);
    StatusBar1->repaint(); // shown at once: the reading holds the window until it ends
}

bool frm考勤机数据处理::queryUnload()
{
    terminalLibrary().SD_Close();
    return true;
}

void frm考勤机数据处理::appendRow(qint64 id, const QString& card, const QString& time)
{
    // Row 0 is the header, so the old row count is both the index and the running number of the
    // new row: with two punches listed rows() is 3, and the next punch becomes row 3, numbered 3.
    const int r = MSFlexGrid1->rows();
    MSFlexGrid1->setRows(r + 1);
    MSFlexGrid1->setRowTexts(r, {QString::number(r), card, time, QString::number(id)});
    // Command2_Click() reads the ID back from here, so a row without it could not be matched to
    // its stored punch.
    MSFlexGrid1->setRowData(r, id);
}

void frm考勤机数据处理::showPendingCount()
{
    // The header row is not a punch, hence the 1 taken off.
    Label1_1->setText(QStringLiteral("待上传数据：%1 条").arg(MSFlexGrid1->rows() - 1));
}

void frm考勤机数据处理::onLoad()
{
    MSFlexGrid1->setRows(1);
    if (!openLocalStores()) {
        Command1->setEnabled(false);
        Command2->setEnabled(false);
        Messages::plain(kNoLocalFiles);
        return;
    }
    guard(this, [&] {
        const WaitCursor wait;
        const auto p = readTerminalParameters(shell::AttendanceLdfConnection());
        // Without a stored row port_ and terminal_ have no usable values. Reading needs both and
        // the upload passes terminal_ on, so both buttons are disabled.
        if (!p) {
            Messages::plain(kNoParameters);
            Command1->setEnabled(false);
            Command2->setEnabled(false);
            return;
        }
        // Taken once per load: parameters saved in the settings window while this one is open
        // apply from its next load.
        port_ = p->port;
        terminal_ = p->terminal;
        // Punches read earlier but not yet uploaded come back from the store, so closing the
        // window does not lose them.
        for (const StoredPunch& s : readPendingPunches(shell::AttendanceMdfConnection()))
            appendRow(s.id, s.card, s.time);
        Command2->setEnabled(MSFlexGrid1->rows() > 1);
        showPendingCount();
        Command1->setEnabled(true);
    });
}

void frm考勤机数据处理::Command1_Click()
{
    const WaitCursor wait;
    const TerminalReading r =
        readTerminalPunches(terminalLibrary(), shell::AttendanceMdfConnection(), port_, terminal_,
                            QDate::currentDate(), [this] { status(QStringLiteral("正在读取数据...")); });
    // The failures are checked in the order the reading meets them, port first; both branches
    // return before any row is added to the grid.
    if (r.openResult != 0) {
        Messages::plain(QStringLiteral("串口打开失败，请检查连线是否正常和考勤机是否打开"));
        return status(QStringLiteral("打开端口失败，错误号为：") + QString::number(r.openResult));
    }
    if (r.recordResult != 0) {
        static const QString boxes[] = {
            QStringLiteral("端口打开失败，请检查连线是否正常和考勤机是否打开"),
            QStringLiteral("超时，请检查连线是否正常和考勤机是否打开"),
            QStringLiteral("接受数据错误，请检查连线是否正常和考勤机是否打开"),
            QStringLiteral("考勤机号错误，请设置正确的考勤机参数！"),
        };
        // Only the results 1 to 4 have a text of their own: 2 shows boxes[1], the timeout. Any
        // other number appears in the status bar alone, and the check keeps the index inside the
        // array.
        if (r.recordResult >= 1 && r.recordResult <= 4)
            Messages::plain(boxes[r.recordResult - 1]);
        return status(QStringLiteral("出现错误，错误号为： ") + QString::number(r.recordResult));
    }
    // Added before r.stopped is looked at, so the punches obtained before a reading broke off are
    // listed as well.
    for (const StoredPunch& s : r.read)
        appendRow(s.id, s.card, s.time);
    if (r.stopped) {
        status(QStringLiteral("读数据失败！"));
        // A database error is reported only when one came with the stop; otherwise the status text
        // is the whole message.
        if (r.storeError)
            reportDbError(*r.storeError, Messages::programTitle());
        return;
    }
    status(QStringLiteral("读数据成功！ 记录数：") + QString::number(r.count));
    // Counts the listed rows and not r.count, so punches pending from before can be uploaded even
    // when this reading brought none.
    if (MSFlexGrid1->rows() > 1) {
        Command2->setEnabled(true);
        showPendingCount();
    }
}

void frm考勤机数据处理::Command2_Click()
{
    if (!Messages::ask(QStringLiteral("确定要上传列表中的打卡数据"), {}, MsgIcon::None))
        return;
    std::vector<StoredPunch> punches;
    // The grid decides what is uploaded: each punch is rebuilt from its row, starting at 1 to pass
    // over the header.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        punches.push_back(
            {MSFlexGrid1->rowData(r), MSFlexGrid1->textMatrix(r, 1), MSFlexGrid1->textMatrix(r, 2)});
    // A finished upload empties the grid but leaves the button enabled, so another click ends
    // here.
    if (punches.empty())
        return;
    const bool uploaded = guard(this, uploadFailure(), [&] {
        const WaitCursor wait;
        // The time is taken once, so a single upload time is passed for the whole batch.
        uploadPunches(shell::SharedConnection(), shell::AttendanceMdfConnection(), terminal_, punches,
                      QDateTime::currentDateTime());
    });
    if (!uploaded)
        return;
    // Reached only after a successful upload; just the header remains and the count shows 0.
    MSFlexGrid1->setRows(1);
    showPendingCount();
}

} // namespace q::attendance
