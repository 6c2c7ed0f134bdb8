/*
 * Lets a clerk tick unpaid sheets, build their payment lists, confirm the payment and write the
 * bank's card file, or look at a payment table stored earlier. lists_, builtFrom_, tableNo_ and
 * state_ together describe what the grids show, and state_ decides which actions apply. Building
 * moves it from Empty to Built and confirming to Stored, while a click on a stored table sets
 * Shown. A changed tick empties everything again, so that only lists matching the ticked sheets
 * can be confirmed.
 */
#include "payroll/finance/PaymentWindow.h"

#include "core/LoginContext.h"
#include "output/GridPrint.h"
#include "output/ToExcelWindow.h"
#include "payroll/finance/BankLayoutRules.h"
#include "shell/SpecialRights.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidgetItem>

#include <algorithm>

namespace q::payroll {

namespace {

// Each text serves as button caption, as heading over the grid and as sheet name for the export.
const QString kCardList = QStringLiteral("入卡清单");
const QString kCashList = QStringLiteral("现金清单");
const QString kTransferList = QStringLiteral("划账清单");

QString amount(Money m)
{
    return m.rounded(2).toString(2);
}

// Fills a list grid: the header stays, then one row per list row (its number in column 0, the
// texts from column 1 on, the stored row's ID in the hidden last column) and the total row with
// "合计" left of the amount column.
void fillList(FlexGrid* g, const std::vector<QStringList>& rows, const std::vector<qint64>& ids,
              int amountCol, Money total)
{
    // Going down to the header row first drops the old cells; otherwise an ID from an earlier list
    // could remain, as an ID of 0 is not written. The two extra rows are the header and the total:
    // three list rows make five grid rows, with the total in row 4. An empty list still shows its
    // total row.
    g->setRedraw(false);
    g->setRows(1);
    g->setRows(int(rows.size()) + 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = int(i) + 1;
        g->setTextMatrix(r, 0, QString::number(r));
        for (int c = 0; c < rows[i].size(); ++c)
            g->setTextMatrix(r, c + 1, rows[i][c]);
        if (ids[i] != 0)
            g->setTextMatrix(r, g->cols() - 1, QString::number(ids[i]));
    }
    const int last = g->rows() - 1;
    g->setTextMatrix(last, amountCol - 1, QStringLiteral("合计"));
    g->setTextMatrix(last, amountCol, amount(total));
    // Card and account numbers are read whole: a column widens to its longest text (the hidden
    // ID column excepted) and never narrows below its heading's width.
    for (int c = 1; c < g->cols() - 1; ++c)
        g->setColWidth(c, std::max(g->colWidth(c), FittedColumnWidth(g, c, g->fontMetrics())));
    g->setRedraw(true);
}

} // namespace

frm工资财务处理::frm工资财务处理() : MdiChild(ids::frm工资财务处理)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("工资财务处理（支付）"));
    setOpensMaximised(true);
    resizeTwips(this, 15240, 8625);

    Label1_0 = label(this, QStringLiteral("尚未支付的工资单列表"), 90, 30, 0, "Label1_0");
    Check1 = checkBox(this, "Check1", QStringLiteral("全部"), 3060, 30);
    TreeView1 = tree(this, "TreeView1", 60, 360, 4275, 4365);
    Label1_2 = label(this, QStringLiteral("工资支付清单"), 150, 4800, 0, "Label1_2");
    TreeView2 = tree(this, "TreeView2", 60, 5100, 4245, 3105);
    Label1_1 = label(this, kCardList, 5040, 30, 1500, "Label1_1");

    // The heading's last "|" adds an unnamed column at the end, which holds the stored row's ID.
    // The amount columns here are 4, 3 and 5 for cards, cash and transfers, counted from 0, and
    // fillGrids passes these same numbers; a column moved here must be moved there too.
    MSFlexGrid1 = grid(
        this, "MSFlexGrid1", 4350, 360, 9135, 6735,
        QStringLiteral("<序   |<员工编号        |<姓名         |<卡号                      |>金额            "
                       "|身份证号码        |"));
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 4350, 360, 9135, 6735,
                       QStringLiteral("<序   |<员工编号        |<姓名         |>金额              |"));
    MSFlexGrid3 = grid(
        this, "MSFlexGrid3", 4350, 360, 9135, 6735,
        QStringLiteral("<序   |<员工编号        |<姓名         |<单位名称                      |<银行账号    "
                       "       |>金额        |"));
    MSFlexGrid1->setColWidth(5, 2700); // an identity number of 18 digits
    // Long sheet and table lines scroll sideways rather than lose their ends.
    for (KeyedTree* t : {TreeView1, TreeView2})
        showWholeNodeTexts(t);
    // Width 0 hides the ID column. fillList leaves that column out when it widens the others, so
    // it stays hidden.
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3}) {
        g->setRows(2);
        g->setColWidth(g->cols() - 1, 0);
    }
    // The three lists lie one over the other; the one brought to the front is seen.
    overlay(MSFlexGrid2);
    overlay(MSFlexGrid3);
    MSFlexGrid2->hide();
    MSFlexGrid3->hide();

    Frame1 = panel(this, "Frame1", 4320, 7200, 10185, 1065);
    Command1 = button(Frame1, "Command1", QStringLiteral("工资单选择确定"), 0, 300, 1500);
    Command2 = button(Frame1, "Command2", kCardList, 0, 300, 1000);
    Command3 = button(Frame1, "Command3", kCashList, 0, 300, 1000);
    Command8 = button(Frame1, "Command8", kTransferList, 0, 300, 1000);
    Command9 = button(Frame1, "Command9", QStringLiteral("生成文件"), 0, 300, 1000);
    Command4 = button(Frame1, "Command4", QStringLiteral("打印"), 0, 300, 800);
    Command5 = button(Frame1, "Command5", QStringLiteral("导出"), 0, 300, 800);
    Command6 = button(Frame1, "Command6", QStringLiteral("支付确定"), 0, 300, 1000);
    Command7 = button(Frame1, "Command7", QStringLiteral("退出"), 0, 300, 800);
    flow(Frame1, 120, 300,
         {Command1, Command2, Command3, Command8, Command9, Command4, Command5, Command6, Command7}, 60);

    Frame2 = overPanel(this, "Frame2", QStringLiteral("生成文件"), 4320, 6300, 10425, 1155, true);
    Combo1 = combo(Frame2, "Combo1", 0, 330, 2600);
    refillWhenOpened(Combo1, [this] { fillBanks(); });
    Text1 = textBox(Frame2, "Text1", 0, 330, 4200, 260);
    Command12 = button(Frame2, "Command12", QStringLiteral("…"), 0, 330, 400, 300);
    flow(Frame2, 120, 330,
         {QStringLiteral("选择办卡银行"), Combo1, QStringLiteral("文件路径"), Text1, Command12}, 90);
    Command10 = button(Frame2, "Command10", QStringLiteral("生成"), 7600, 720, 1000, 360);
    Command11 = button(Frame2, "Command11", QStringLiteral("关闭"), 8800, 720, 1000, 360);

    StatusBar1 = operatorStatusBar(this);
    // Nothing is built yet, so there is nothing to show, print, export or confirm. Command9 stays
    // enabled, which is why Command10_Click checks state_ itself.
    enableListButtons(false, false);
    Command1->setEnabled(false);

    on(Check1, &QCheckBox::clicked, this, &frm工资财务处理::Check1_Click);
    on(Command1, &QPushButton::clicked, this, &frm工资财务处理::Command1_Click);
    on(Command2, &QPushButton::clicked, this, [this] { showList(0); });
    on(Command3, &QPushButton::clicked, this, [this] { showList(1); });
    on(Command8, &QPushButton::clicked, this, [this] { showList(2); });
    on(Command4, &QPushButton::clicked, this, &frm工资财务处理::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &frm工资财务处理::Command5_Click);
    on(Command6, &QPushButton::clicked, this, &frm工资财务处理::Command6_Click);
    on(Command9, &QPushButton::clicked, this, &frm工资财务处理::Command9_Click);
    on(Command10, &QPushButton::clicked, this, &frm工资财务处理::Command10_Click);
    on(Command12, &QPushButton::clicked, this, &frm工资财务处理::Command12_Click);
    connect(Command11, &QPushButton::clicked, Frame2, &QWidget::hide);
    connect(Command7, &QPushButton::clicked, this, [this] { unload(); });
    // itemChanged also fires when code sets a check state, not only on the user's tick. filling_
    // tells the two apart while the tree is being filled or cleared of paid sheets.
    on(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
        if (!filling_)
            TreeView1_NodeCheck();
    });
    on(TreeView2, &KeyedTree::nodeClicked, this, &frm工资财务处理::TreeView2_NodeClick);
}

void frm工资财务处理::onLoad()
{
    guard(this, [&] {
        // Without the right the window stays open, but neither tree is filled and no sheet can be
        // chosen.
        if (!shell::HasSpecialRight(QStringLiteral("工资支付"), shell::SpecialRightScope::DepartmentAndPost)) {
            Messages::plain(QStringLiteral("你没有处理工资支付的权限"));
            return;
        }
        Db& db = Db::shared();
        // Giving a new node its check box raises itemChanged. Without the flag, each node added
        // would count as a tick and enable Command1.
        filling_ = true;
        TreeView1->clearNodes();
        for (const UnpaidSheet& s : unpaidSheets(db)) {
            // The key is "G" and the sheet number. tickedSheets cuts the first character off
            // again, and Command6_Click builds the same key to remove a paid sheet. TreeView2 uses
            // the same form for table numbers.
            QTreeWidgetItem* node =
                TreeView1->addNode({}, QStringLiteral("G") + s.number, unpaidSheetText(s));
            node->setCheckState(0, Qt::Unchecked);
        }
        filling_ = false;
        // A single sheet is chosen by ticking it, which enables the button.
        Command1->setEnabled(TreeView1->nodeCount() > 1);
        TreeView2->clearNodes();
        for (const PaymentTableEntry& t : paymentTablesOfYear(db, QDate::currentDate().year()))
            TreeView2->addNode({}, QStringLiteral("G") + t.number, paymentTableText(t));
        fillBanks();
    });
}

void frm工资财务处理::fillBanks()
{
    Combo1->clear();
    for (const BankEntry& b : bankEntries(Db::shared()))
        Combo1->addItem(b.name, b.id);
    // Adding the first item to an empty combo box selects it. Resetting the index makes the user
    // pick a bank, and Command10_Click relies on -1 to see that none was picked.
    Combo1->setCurrentIndex(-1);
}

void frm工资财务处理::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    // The trees and the button bar keep to the bottom, the lists take the room between; a
    // window too small for a rule leaves that rule out.
    const int bottom = height() - StatusBar1->height() - twipsToPx(90);
    // The order matters: the lower tree is placed first, then its label above it, and the upper
    // tree takes what is left above the label's new position.
    if (const int top = bottom - TreeView2->height(); top > Label1_2->height() + TreeView1->y()) {
        TreeView2->move(TreeView2->x(), top);
        Label1_2->move(Label1_2->x(), top - std::max(twipsToPx(240), Label1_2->height() + 2));
        TreeView1->resize(TreeView1->width(), std::max(1, Label1_2->y() - TreeView1->y() - twipsToPx(60)));
    }
    if (const int top = bottom - Frame1->height(); top > MSFlexGrid1->y()) {
        Frame1->move(Frame1->x(), top);
        MSFlexGrid1->resize(MSFlexGrid1->width(), std::max(1, top - MSFlexGrid1->y() - twipsToPx(45)));
    }
    if (const int w = width() - Frame1->x() - twipsToPx(60); w > Command7->width() * 2) {
        Frame1->resize(w, Frame1->height());
        MSFlexGrid1->resize(w, MSFlexGrid1->height());
        // The exit button keeps to the right edge of the bar but stops beside Command6 when the
        // bar is too narrow, so it never covers that button.
        Command7->move(
            std::max(Command6->geometry().right() + twipsToPx(60), w - Command7->width() - twipsToPx(120)),
            Command7->y());
    }
    // The other two grids copy the first one's final place, so this must follow all changes to
    // MSFlexGrid1. An open Frame2 likewise covers the button bar at its new place.
    MSFlexGrid2->setGeometry(MSFlexGrid1->geometry());
    MSFlexGrid3->setGeometry(MSFlexGrid1->geometry());
    if (Frame2->isVisible())
        Frame2->setGeometry(Frame1->geometry());
}

// Confirming has its own switch because a stored table may be shown, printed and exported but not
// paid again.
void frm工资财务处理::enableListButtons(bool lists, bool confirm)
{
    for (QPushButton* b : {Command2, Command3, Command4, Command5, Command8})
        b->setEnabled(lists);
    Command6->setEnabled(confirm);
}

void frm工资财务处理::Check1_Click()
{
    // Every tick changes the choice, so the lists built before are emptied (NodeCheck).
    const Qt::CheckState s = Check1->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        TreeView1->topLevelItem(i)->setCheckState(0, s);
}

// The numbers come in tree order, without the key's leading "G". No tick gives an empty list,
// which Command1_Click refuses.
QStringList frm工资财务处理::tickedSheets() const
{
    QStringList out;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = TreeView1->topLevelItem(i);
        if (node->checkState(0) == Qt::Checked)
            out << TreeView1->keyOf(node).mid(1);
    }
    return out;
}

// Resets the four fields together, since each describes the same lists, and leaves only the header
// row in the grids. The buttons are left to the callers. As tableNo_ is cleared too, a caller must
// set a new number after this call.
void frm工资财务处理::emptyLists()
{
    lists_ = {};
    builtFrom_.clear();
    tableNo_.clear();
    state_ = Lists::Empty;
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3})
        g->setRows(1);
}

// The texts of each row must follow the grid's column order, without the row number and the ID.
// rows and ids grow in step because fillList reads ids[i] for each row i. The IDs are 0 for lists
// that are only built, which leaves the hidden column empty.
void frm工资财务处理::fillGrids()
{
    std::vector<QStringList> rows;
    std::vector<qint64> ids;
    for (const CardRow& c : lists_.cards) {
        rows.push_back({c.staffNo, c.name, c.cardNo, amount(c.amount), c.idNumber});
        ids.push_back(c.id);
    }
    fillList(MSFlexGrid1, rows, ids, 4, lists_.cardTotal());
    rows.clear();
    ids.clear();
    for (const CashRow& c : lists_.cash) {
        rows.push_back({c.staffNo, c.name, amount(c.amount)});
        ids.push_back(c.id);
    }
    fillList(MSFlexGrid2, rows, ids, 3, lists_.cashTotal());
    rows.clear();
    ids.clear();
    for (const TransferRow& c : lists_.transfers) {
        rows.push_back({c.staffNo, c.name, c.unit, c.account, amount(c.amount)});
        ids.push_back(c.id);
    }
    fillList(MSFlexGrid3, rows, ids, 5, lists_.transferTotal());
}

void frm工资财务处理::Command1_Click()
{
    // Buttons and old lists go first, so that an empty choice or a failed query leaves nothing
    // that could still be confirmed. The buttons come back only after the grids are filled.
    enableListButtons(false, false);
    emptyLists();
    const QStringList sheets = tickedSheets();
    if (sheets.isEmpty()) {
        Messages::plain(kNoSheetChosen);
        return;
    }
    WaitCursor wait;
    lists_ = buildPaymentLists(Db::shared(), sheets);
    // Keeps the sheets the lists were built from; Command6_Click confirms exactly these.
    builtFrom_ = sheets;
    state_ = Lists::Built;
    fillGrids();
    showList(0);
    enableListButtons(true, true);
}

// which is 0 for cards, 1 for cash and 2 for transfers, and indexes both arrays, so no other value
// may be passed. Exactly one grid is left unhidden, which shownGrid needs to find the current
// list.
void frm工资财务处理::showList(int which)
{
    FlexGrid* grids[] = {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3};
    const QString titles[] = {kCardList, kCashList, kTransferList};
    for (int i = 0; i < 3; ++i)
        grids[i]->setVisible(i == which);
    grids[which]->raise();
    Label1_1->setText(titles[which]);
}

FlexGrid* frm工资财务处理::shownGrid() const
{
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3})
        if (g->isVisible())
            return g;
    return nullptr;
}

void frm工资财务处理::Command4_Click()
{
    if (FlexGrid* g = shownGrid())
        output::PrintGrid(g, output::printScaleTwips, Label1_1->text(), QString(), true, 1);
}

void frm工资财务处理::Command5_Click()
{
    FlexGrid* g = shownGrid();
    if (!g)
        return;
    // tableNo_ is empty while the lists are only built; after confirming or choosing a stored
    // table it holds that table's number.
    const QString sheet = g == MSFlexGrid1 ? kCardList : g == MSFlexGrid2 ? kCashList : kTransferList;
    output::ExportGridToExcel(g, sheet, tableNo_);
}

void frm工资财务处理::Command6_Click()
{
    // Lists stored already, or shown from a stored table: nothing more is stored.
    if (state_ != Lists::Built)
        return;
    WaitCursor wait;
    // One day for the whole confirmation, also when it runs across midnight.
    const QDate day = QDate::currentDate();
    const PaymentConfirmation c = confirmPayment(Db::shared(), builtFrom_, login().OperatorName, day);
    // After a refusal the lists stay on screen in state Built and no sheet leaves the tree. The
    // clerk can change the ticks, which empties them.
    if (!c.refusal.isEmpty()) {
        Messages::info(c.refusal);
        return;
    }
    // confirmPayment built its lists anew from the locked sheets, so these replace the ones on
    // screen and show what was really stored. State Stored makes a second click on Command6 do
    // nothing.
    lists_ = c.lists;
    tableNo_ = c.number;
    state_ = Lists::Stored;
    fillGrids(); // the hidden columns now hold the stored rows' IDs
    // Made from the same day that was stored, without reading the table back. It goes to the end
    // of the tree, where the order by ID would also put it.
    const PaymentTableEntry entry{c.number, day, day};
    TreeView2->addNode({}, QStringLiteral("G") + c.number, paymentTableText(entry));
    // Taking paid sheets out of the tree is not a new choice. The flag keeps a change reported
    // during the removal from emptying the lists just stored.
    filling_ = true;
    for (const QString& n : builtFrom_)
        TreeView1->removeNode(QStringLiteral("G") + n);
    filling_ = false;
}

// The lists on screen no longer match the ticks, so they must be built again before they can be
// confirmed. Command1 is enabled here even when the last tick was taken away; it then answers with
// kNoSheetChosen.
void frm工资财务处理::TreeView1_NodeCheck()
{
    enableListButtons(false, false);
    Command1->setEnabled(true);
    emptyLists();
}

// Shows a stored table without the right to confirm it. The number is set after emptyLists, which
// would otherwise clear it. The identity number column stays blank, as loadPaymentTable has none
// to give. Ticks in the upper tree remain, and their lists can be built again with Command1.
void frm工资财务处理::TreeView2_NodeClick(const QString& key)
{
    enableListButtons(true, false);
    emptyLists();
    WaitCursor wait;
    tableNo_ = key.mid(1);
    lists_ = loadPaymentTable(Db::shared(), tableNo_);
    state_ = Lists::Shown;
    fillGrids();
    showList(0);
}

void frm工资财务处理::Command9_Click()
{
    // resizeEvent moves this panel only while it is visible, so its place is taken from the button
    // bar each time it opens.
    Frame2->setGeometry(Frame1->geometry());
    Frame2->show();
    Frame2->raise();
}

void frm工资财务处理::Command12_Click()
{
    // The dialog does not ask about an existing file because the question comes when the file is
    // written, which also covers a path typed by hand. Cancelling returns an empty name and leaves
    // the old path.
    const QString file = QFileDialog::getSaveFileName(this, QString(), QCoreApplication::applicationDirPath(),
                                                      QString(), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty())
        Text1->setText(QDir::toNativeSeparators(file));
}

void frm工资财务处理::Command10_Click()
{
    if (Combo1->currentIndex() < 0) {
        Messages::plain(QStringLiteral("请选择银行"));
        return;
    }
    if (Text1->text().trimmed().isEmpty()) {
        Messages::plain(QStringLiteral("请设置生成的文件存放路径。"));
        Text1->setFocus();
        return;
    }
    if (state_ == Lists::Empty) {
        // Lists never built, or emptied by a new choice of sheets: there is nothing to pay.
        Messages::plain(QStringLiteral("请先确定工资单，生成入卡清单。"));
        return;
    }
    // Works in the states Built, Stored and Shown alike, so a file can be made before the payment
    // is confirmed. The callback puts the question about an existing file to the user and returns
    // the answer.
    const BankFileWrite w = writeBankFile(
        Db::shared(), Combo1->currentData().toLongLong(), bankCardList(lists_), QDate::currentDate(),
        Text1->text(), [](const QString&) {
            return Messages::ask(QStringLiteral("将要输出的文件夹中包含一个相同的文件名称，是否删除？"), {},
                                 MsgIcon::Information);
        });
    // A failure text comes first, then success. When there is neither, no file was reported as
    // written and no message appears.
    if (!w.failure.isEmpty())
        Messages::plain(w.failure);
    else if (w.written)
        Messages::plain(QStringLiteral("生成文件成功！"));
}

} // namespace q::payroll
