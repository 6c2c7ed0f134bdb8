/*
 * Runs two windows: one gives an employee a card read at the card reader, the other sends the
 * cards of ticked departments to the attendance terminal. In both, a query result goes into a
 * member vector and, through fillCardGrid, into a grid whose row r shows element r - 1; the later
 * issue or sending takes its data from the vector. The constructors build the controls, then
 * onLoad fills the department tree and reads the port settings. The database work is left to the
 * rule functions, which report a refused step as a text, empty when it went through.
 */
#include "attendance/punches/CardWindows.h"

#include "attendance/punches/Terminal.h"
#include "attendance/punches/TerminalStore.h"
#include "core/Codes.h"
#include "core/Settings.h"
#include "organisation/DepartmentTree.h"
#include "shell/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>

namespace q::attendance {

namespace {

// Seven columns, 0 to 6: the empty title after the last bar is column 6, which takes the record's
// ID and is kept at width 0.
const QString kEmployeeGridFormat = QStringLiteral(
    "<序  |<部门                |<岗位             |<工号       |<姓名        |<考勤卡号    |");

// Fills a card grid: every second row banded, columns widened (never narrowed) to their texts.
void fillCardGrid(FlexGrid* grid, const std::vector<QStringList>& rows, const std::vector<qint64>& ids)
{
    // Redrawing is off until the last line, so that rows, colours and widths appear in one step.
    grid->setRedraw(false);
    // Cutting the grid to its header drops the rows of the previous list; an empty result leaves
    // just this one row.
    grid->setRows(1);
    grid->setRows(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        // The texts run over columns 0 to 6: the running number, the five texts from the caller,
        // then the ID. `rows` and `ids` must therefore have the same length and order.
        grid->setRowTexts(r,
                          QStringList{QString::number(r)} + rows[i] + QStringList{QString::number(ids[i])});
        grid->setRowData(r, ids[i]);
        if (r % 2 == 0)
            for (int c = 1; c <= 5; ++c)
                grid->setCellBackColor(r, c, kListingBandColor);
    }
    const QFontMetrics fm(grid->font());
    for (int c = 0; c <= 5; ++c)
        grid->setColWidth(c, std::max(grid->colWidth(c), FittedColumnWidth(grid, c, fm)));
    grid->setColWidth(6, 0);
    // The last entry becomes the current row. For an empty list that is row 0, the header, which
    // the handlers of the issue window turn away with their r < 1 test.
    grid->setRow(grid->rows() - 1);
    grid->setRedraw(true);
}

// Tries to create the stores in the data directory and then opens them. The result is that of the
// opening alone, so a DbError from the creation does not decide it.
bool openLocalStores()
{
    try {
        createAttendanceStores(Settings::dataDir());
    } catch (const DbError&) {
        // Reported below: the stores cannot be opened either.
    }
    return shell::OpenAttendanceFiles();
}

// A height of zero or less is ignored and the old one kept, which happens when the window is too
// low for the controls below.
int setHeight(QWidget* w, int px)
{
    if (px > 0)
        w->resize(w->width(), px);
    return w->height();
}

} // namespace

// ---------------------------------------------------------------- card issue

frm考勤卡发放::frm考勤卡发放() : MdiChild(ids::frm考勤卡发放)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤卡发放"));
    setOpensMaximised(true);
    resizeTwips(this, 15600, 9600);
    label(this, QStringLiteral("部门选择"), 120, 90, 0, "Label1_2");
    TreeView1 = tree(this, "TreeView1", 120, 400, 5400, 7200);
    Command4 = button(this, "Command4", QStringLiteral("查询"), 4700, 7700, 820);
    Combo6 = combo(this, "Combo6", 0, 0, 1400);
    // The order must match CardSearchField, because Command4_Click casts the index to it: index 2,
    // 按工号, becomes StaffNo.
    Combo6->addItems({QStringLiteral("按姓名"), QStringLiteral("按身份证"), QStringLiteral("按工号"),
                      QStringLiteral("按正式工号")});
    Combo6->setCurrentIndex(-1);
    Text1 = textBox(this, "Text1", 0, 0, 1300);
    Label58 = label(this, QStringLiteral("查询方式"), 0, 0, 0, "Label1_58");
    Label59 = label(this, QStringLiteral("值"), 0, 0, 0, "Label1_59");
    // The four controls were created at 0, 0 and get their places here; layoutWindow later changes
    // just their vertical position.
    flow(this, 120, 7738,
         {static_cast<QWidget*>(Label58), static_cast<QWidget*>(Combo6), static_cast<QWidget*>(Label59),
          static_cast<QWidget*>(Text1)},
         60);
    label(this, QStringLiteral("查询结果"), 5700, 90, 0, "Label1_1");
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 5700, 400, 9800, 6900, kEmployeeGridFormat);
    MSFlexGrid1->setSelectionModeFlex(FlexSelection::ByRow);
    MSFlexGrid1->setColWidth(6, 0);

    Frame1 = kit::frame(this, "Frame1", QStringLiteral("工号："), 5700, 7400, 9800, 900);
    Text2 = textBox(Frame1, "Text2", 1100, 360, 1600);
    captioned(Frame1, QStringLiteral("考勤卡号"), Text2, 120, "Label1_0");
    Command1 = button(Frame1, "Command1", QStringLiteral("读取卡号"), 2850, 330, 1100);
    Command5 = button(Frame1, "Command5", QStringLiteral("发卡机参数设置"), 4050, 330, 1700);
    Command2 = button(Frame1, "Command2", QStringLiteral("确定"), 7300, 330);
    Command3 = button(Frame1, "Command3", QStringLiteral("关闭"), 8500, 330);
    // Stays disabled until a click on a row has chosen an employee.
    Command2->setEnabled(false);

    Frame2 = kit::frame(this, "Frame2", QStringLiteral("发卡机参数设置"), 9750, 6000, 3300, 1300);
    overlay(Frame2);
    Combo1 = combo(Frame2, "Combo1", 1000, 330, 1400);
    // COM1 has index 0, so a port is its index plus one; onLoad and Command6_Click convert
    // accordingly.
    for (int i = 1; i <= kMaxCardReaderPort; ++i)
        Combo1->addItem(QStringLiteral("COM%1").arg(i));
    Combo1->setCurrentIndex(-1);
    captioned(Frame2, QStringLiteral("串口号："), Combo1, 120, "Label1_3");
    Command6 = button(Frame2, "Command6", QStringLiteral("确定"), 900, 780, 1000);
    Command7 = button(Frame2, "Command7", QStringLiteral("取消"), 2050, 780, 1000);
    StatusBar1 = operatorStatusBar(this);

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm考勤卡发放::TreeView1_NodeClick);
    on(Command4, &QPushButton::clicked, this, &frm考勤卡发放::Command4_Click);
    // The handler takes no cell from the signal but asks the grid for its current row.
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    on(Command1, &QPushButton::clicked, this, &frm考勤卡发放::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm考勤卡发放::Command2_Click);
    on(Command3, &QPushButton::clicked, this, [this] { unload(); });
    on(Command5, &QPushButton::clicked, this, [this] {
        Frame2->show();
        Frame2->raise();
    });
    on(Command6, &QPushButton::clicked, this, &frm考勤卡发放::Command6_Click);
    on(Command7, &QPushButton::clicked, this, [this] { Frame2->hide(); });
}

// Fills the tree and takes over the stored reader port. Without a usable port CardReaderPort stays
// 0, reading is disabled and the settings box opens; Command6_Click enables reading again.
void frm考勤卡发放::onLoad()
{
    setFailureTitle(this, Messages::executableName());
    guard(this, [&] {
        organisation::LoadDepartmentTree(*TreeView1, departments_);
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->setColWidth(6, 0);
        // readCardReaderPort returns a value from 1 to kMaxCardReaderPort or none, so port - 1 is
        // a valid index of Combo1: port 3 selects index 2, COM3.
        if (const auto port = readCardReaderPort(shell::SharedConnection())) {
            Combo1->setCurrentIndex(*port - 1);
            CardReaderPort = *port;
            Frame2->hide();
        } else {
            Messages::plain(QStringLiteral("发卡机串口参数未设置"));
            Command1->setEnabled(false);
            Frame2->show();
            Frame2->raise();
        }
    });
}

// Closes the library's port before the window goes; returning true lets the closing proceed.
bool frm考勤卡发放::queryUnload()
{
    terminalLibrary().SD_Close();
    return true;
}

void frm考勤卡发放::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

// Places the controls from the bottom up for the current size. The order matters: the search
// fields are centred on Command4 after it has moved, the grid ends above Frame1, and Frame2 is
// placed from the final positions of Frame1 and Command5.
void frm考勤卡发放::layoutWindow()
{
    const int W = width();
    const int H = height();
    const int bar = StatusBar1->height();
    // The tree gets the height left over by the button below it, the status bar and the gaps.
    setHeight(TreeView1, H - TreeView1->y() - Command4->height() - bar - twipsToPx(120));
    Command4->move(Command4->x(), TreeView1->y() + TreeView1->height() + twipsToPx(60));
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Combo6, Label58, Label59})
        w->move(w->x(), Command4->y() + (Command4->height() - w->height()) / 2);
    Frame1->move(Frame1->x(), H - Frame1->height() - bar - twipsToPx(45));
    // In a window too narrow to leave a positive width the frame keeps its old one.
    if (W - Frame1->x() - twipsToPx(45) > 0)
        Frame1->resize(W - Frame1->x() - twipsToPx(45), Frame1->height());
    MSFlexGrid1->resize(std::max(10, W - MSFlexGrid1->x() - twipsToPx(45)), MSFlexGrid1->height());
    setHeight(MSFlexGrid1, Frame1->y() - MSFlexGrid1->y() - twipsToPx(45));
    Command3->move(Frame1->width() - Command3->width() - twipsToPx(120), Command3->y());
    Command2->move(Command3->x() - Command2->width() - twipsToPx(60), Command2->y());
    // Command5's position is relative to Frame1, so Frame1's own is added; the box then ends at
    // the top edge of the button that opens it.
    Frame2->move(Frame1->x() + Command5->x(), Frame1->y() + Command5->y() - Frame2->height());
}

// Shows a list and keeps it in listed_ in the same order. Command2_Click relies on this to find
// the employee of grid row r at listed_[r - 1].
void frm考勤卡发放::FillEmployeeGrid(const std::vector<CardEmployee>& list)
{
    const WaitCursor wait;
    listed_ = list;
    std::vector<QStringList> rows;
    std::vector<qint64> ids;
    for (const CardEmployee& e : list) {
        rows.push_back({e.dept, e.post, e.staffNo, e.name, e.card});
        ids.push_back(e.id);
    }
    MSFlexGrid1->hide();
    fillCardGrid(MSFlexGrid1, rows, ids);
    MSFlexGrid1->show();
}

void frm考勤卡发放::TreeView1_NodeClick(const QString& key)
{
    const QTreeWidgetItem* node = TreeView1->node(key);
    if (!node)
        return;
    // The key carries one leading character before the department code, which mid(1) removes.
    FillEmployeeGrid(cardEmployeesOfDepartment(shell::SharedConnection(), key.mid(1), nameOf(node->text(0))));
}

// Searches by the chosen field. A missing method or a blank value is reported and gets the focus,
// so that searchCardEmployees is not called with a pattern that fits any text.
void frm考勤卡发放::Command4_Click()
{
    if (Combo6->currentIndex() < 0) {
        Messages::info(QStringLiteral("请选择查询方式！"), Messages::executableName());
        Combo6->setFocus();
        return;
    }
    if (Text1->text().trimmed().isEmpty()) {
        Messages::info(QStringLiteral("请输入值！"), Messages::executableName());
        Text1->setFocus();
        return;
    }
    FillEmployeeGrid(searchCardEmployees(
        shell::SharedConnection(), static_cast<CardSearchField>(Combo6->currentIndex()), Text1->text()));
}

// Takes the clicked employee over into Frame1: number and name in the title, the present card in
// Text2 as the starting value. Clicks on an empty list or the header change nothing.
void frm考勤卡发放::MSFlexGrid1_Click()
{
    const int r = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() < 2 || r < 1)
        return;
    // Setting the first column and then the end of the selection marks the row from column 1 to
    // the last.
    MSFlexGrid1->setCol(1);
    MSFlexGrid1->setColSel(MSFlexGrid1->cols() - 1);
    Frame1->setTitle(QStringLiteral("工号：") + MSFlexGrid1->textMatrix(r, 3) + QStringLiteral(" 姓名：") +
                     MSFlexGrid1->textMatrix(r, 4));
    Text2->setText(MSFlexGrid1->textMatrix(r, 5));
    Command2->setEnabled(true);
}

void frm考勤卡发放::Command1_Click()
{
    setStatusPanelText(StatusBar1, 5, QStringLiteral("请在4秒内读卡..."));
    // The read below blocks the window, so pending events are handled first; otherwise the prompt
    // would not be painted before the read is over.
    QApplication::processEvents();
    // Room for the eight characters of the card number, which the library writes into this buffer.
    QByteArray card(8, ' ');
    const int r = terminalLibrary().SD_ReadCardId(CardReaderPort, card);
    if (r == 0) {
        Text2->setText(QString::fromLatin1(card.left(8)));
        setStatusPanelText(StatusBar1, 5, QStringLiteral("读卡完成！"));
    } else {
        setStatusPanelText(StatusBar1, 5, QStringLiteral("读唯一号出错,错误号为： ") + QString::number(r));
    }
    // Reached after success and failure alike, so the port does not stay open between two reads.
    terminalLibrary().SD_Close();
}

// Gives the selected employee the card in Text2: first the check for another carrier, then the
// question, then issueCard, which checks again inside its transaction. The grid and listed_ are
// changed after it has succeeded.
void frm考勤卡发放::Command2_Click()
{
    const int r = MSFlexGrid1->row();
    const QString card = Text2->text().trimmed();
    if (MSFlexGrid1->rows() < 2 || r < 1 || r > static_cast<int>(listed_.size()) || card.isEmpty())
        return;
    const CardEmployee& e = listed_[static_cast<size_t>(r - 1)];
    // The card as the user sees it. It chooses between the question for a first card and the one
    // for a replacement, and issueCard compares it with the stored card to notice a change made
    // meanwhile.
    const QString shownCard = MSFlexGrid1->textMatrix(r, 5);
    Db& db = shell::SharedConnection();
    if (const QString refusal = cardHolderRefusal(db, e.id, e.name, card); !refusal.isEmpty())
        return Messages::plain(refusal);
    const QString question = shownCard.isEmpty()
                                 ? QStringLiteral("确定将卡号[") + card + QStringLiteral("]发给员工[") +
                                       e.name + QStringLiteral("]吗？")
                                 : QStringLiteral("员工[") + e.name + QStringLiteral("]已有卡号，是否替换？");
    if (!Messages::ask(question, {}, MsgIcon::Exclamation))
        return;
    if (const QString refusal = issueCard(db, e, shownCard, card, QDate::currentDate()); !refusal.isEmpty())
        return Messages::plain(refusal);
    // Both copies get the new card. With the old text left in the grid, a second issue to this row
    // would be refused as changed by another user.
    listed_[static_cast<size_t>(r - 1)].card = card;
    MSFlexGrid1->setTextMatrix(r, 5, card);
}

void frm考勤卡发放::Command6_Click()
{
    const int port = Combo1->currentIndex() + 1; // none chosen: 0
    // Stored before it is used: when a DbError is thrown here, CardReaderPort keeps its value and
    // the box stays open.
    saveCardReaderPort(shell::SharedConnection(), port);
    CardReaderPort = port;
    Frame2->hide();
    Command1->setEnabled(true);
}

// ---------------------------------------------------------------- card list to the terminal

Frm考勤机考勤卡数据导入::Frm考勤机考勤卡数据导入() : MdiChild(ids::Frm考勤机考勤卡数据导入)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤机考勤卡数据导入"));
    setOpensMaximised(true);
    resizeTwips(this, 15600, 9600);
    label(this, QStringLiteral("部门选择"), 120, 90, 0, "Label1_0");
    TreeView1 = tree(this, "TreeView1", 120, 400, 4200, 8200);
    label(this, QStringLiteral("查询结果"), 4500, 90, 0, "Label1_1");
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 4500, 400, 11000, 7300, kEmployeeGridFormat);
    MSFlexGrid1->setSelectionModeFlex(FlexSelection::ByRow);
    MSFlexGrid1->setColWidth(6, 0);
    Frame1 = panel(this, "Frame1", 4500, 7800, 11000, 700);
    Command1 = button(Frame1, "Command1", QStringLiteral("读取考勤卡数据"), 120, 160, 1800);
    Text1 = textBox(Frame1, "Text1", 0, 0, 1000);
    Text1->setReadOnly(true);
    flow(Frame1, 2100, 198,
         {static_cast<QWidget*>(label(Frame1, QStringLiteral("考勤卡记录数"), 0, 0, 0, "Label1_2")),
          static_cast<QWidget*>(Text1)},
         60);
    Command2 = button(Frame1, "Command2", QStringLiteral("确定"), 5200, 160);
    Command3 = button(Frame1, "Command3", QStringLiteral("关闭"), 9700, 160);
    // Enabled by Command1_Click once a list with at least one row has been read.
    Command2->setEnabled(false);
    StatusBar1 = operatorStatusBar(this);

    on(Command1, &QPushButton::clicked, this, &Frm考勤机考勤卡数据导入::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &Frm考勤机考勤卡数据导入::Command2_Click);
    on(Command3, &QPushButton::clicked, this, [this] { unload(); });
}

// Prepares the window in three steps: the department tree, the local stores, the terminal's
// parameters. If the tree fails, the rest is skipped; if the stores cannot be opened or the
// parameters are not set, both working buttons are disabled.
void Frm考勤机考勤卡数据导入::onLoad()
{
    setFailureTitle(this, Messages::executableName());
    const bool loaded = guard(this, [&] {
        organisation::LoadDepartmentTree(*TreeView1, departments_);
        // Qt draws a check box just for items that have a check state, so each node is given one
        // besides the flag that lets the user change it.
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
            (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
            (*it)->setCheckState(0, Qt::Unchecked);
        }
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->setColWidth(6, 0);
    });
    if (!loaded)
        return;
    if (!openLocalStores()) {
        Command1->setEnabled(false);
        Command2->setEnabled(false);
        Messages::plain(QStringLiteral("未找到本机中的相应考勤机文件，请联系系统管理员"));
        return;
    }
    guard(this, [&] {
        const auto p = readTerminalParameters(shell::AttendanceLdfConnection());
        if (!p) {
            Messages::plain(QStringLiteral("考勤机参数没有设置，请设置考勤机的参数！"));
            Command1->setEnabled(false);
            Command2->setEnabled(false);
            return;
        }
        // Kept for the sending, so parameters changed later take effect when the window is opened
        // again.
        port_ = p->port;
        terminal_ = p->terminal;
    });
}

void Frm考勤机考勤卡数据导入::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

// Frame1 is moved to the bottom first, because the grid's height is measured up to its top edge.
void Frm考勤机考勤卡数据导入::layoutWindow()
{
    const int W = width();
    const int H = height();
    const int bar = StatusBar1->height();
    setHeight(TreeView1, H - TreeView1->y() - bar - twipsToPx(45));
    Frame1->move(Frame1->x(), H - Frame1->height() - bar - twipsToPx(45));
    if (W - Frame1->x() - twipsToPx(45) > 0)
        Frame1->resize(W - Frame1->x() - twipsToPx(45), Frame1->height());
    MSFlexGrid1->resize(std::max(10, W - MSFlexGrid1->x() - twipsToPx(45)), MSFlexGrid1->height());
    setHeight(MSFlexGrid1, Frame1->y() - MSFlexGrid1->y() - twipsToPx(45));
    Command3->move(Frame1->width() - Command3->width() - twipsToPx(120), Command3->y());
}

// Reads the card holders of the ticked departments into rows_ and shows them. Nothing is sent to
// the terminal here.
void Frm考勤机考勤卡数据导入::Command1_Click()
{
    QStringList codes;
    // The whole tree is walked and just full ticks count; the code is the node's key without its
    // first character.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            codes << TreeView1->keyOf(*it).mid(1);
    if (codes.isEmpty())
        return Messages::plain(QStringLiteral("请选择部门"));
    const WaitCursor wait;
    // Replaces the earlier list. Command2_Click sends these rows, so ticks changed afterwards have
    // no effect until the list is read again.
    rows_ = readCardHolders(shell::SharedConnection(), codes);
    std::vector<QStringList> rows;
    std::vector<qint64> ids;
    for (const CardListRow& r : rows_) {
        rows.push_back({r.dept, r.post, r.staffNo, r.name, r.card});
        ids.push_back(r.id);
    }
    MSFlexGrid1->hide();
    fillCardGrid(MSFlexGrid1, rows, ids);
    MSFlexGrid1->show();
    Text1->setText(QString::number(rows_.size()));
    // An empty list cannot be sent from here, as that would merely empty the terminal.
    Command2->setEnabled(!rows_.empty());
}

// Sends rows_ and reports the first step that failed, tested in the order of the steps: refusal,
// opening, clearing, writing. A later result means something just when the earlier steps went
// through.
void Frm考勤机考勤卡数据导入::Command2_Click()
{
    // The lambda is called at once so that the wait cursor ends with it, before a message box
    // opens.
    const CardListSending s = [&] {
        const WaitCursor wait;
        return sendCardList(terminalLibrary(), port_, terminal_, rows_, [this] {
            setStatusPanelText(StatusBar1, 2, QStringLiteral("清用户名单成功！"));
            StatusBar1->repaint(); // shown at once: the sending holds the window until it ends
        });
    }();
    // A list that is too long ends here with the terminal's old list unchanged.
    if (!s.refusal.isEmpty())
        return Messages::info(s.refusal, Messages::executableName());
    if (s.openResult != 0) {
        Messages::plain(QStringLiteral("串口打开失败，请检查连线是否正常和考勤机是否打开"));
        return setStatusPanelText(StatusBar1, 2,
                                  QStringLiteral("打开端口失败，错误号为：") + QString::number(s.openResult));
    }
    if (s.clearResult != 0)
        return setStatusPanelText(
            StatusBar1, 2, QStringLiteral("清用户名单失败，错误号为： ") + QString::number(s.clearResult));
    // The old list has been emptied by now, so after a failed write the terminal does not hold the
    // complete new list.
    setStatusPanelText(StatusBar1, 2,
                       s.sent ? QStringLiteral("名单已发送！") : QStringLiteral("发名单失败！"));
}

} // namespace q::attendance
