/*
 * Builds the window for entering an employee on a post, transferring him, adding a part-time post,
 * changing his main post and splitting his cost. Each activation rereads his open posts, and their
 * number sets the mode: none means entry, one or more means transfer. Choosing a department fills
 * the list of vacant posts. The save handlers then pack the widgets and the holdings last loaded
 * into one PostMove, which makePostMove carries out or refuses. The cost panel works apart from
 * this: it loads split_ when opened and pairs it with the grid rows by position when saving.
 */
#include "workflow/postmoves/PostEntryWindow.h"

#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace q::workflow {

namespace {

const QString kAskMainQuestion = QStringLiteral("调任的新岗位是否为主要岗位？");
const QString kChooseNewMain =
    QStringLiteral("请在员工本兼职岗位列表中选择调任后的新主要岗位，并进行主要岗位调整");
const QString kCurrentPostNotMain = QStringLiteral("当前岗位将被调离，不能选为新的主要岗位。");
const QString kDone = QStringLiteral("员工入岗/调岗处理成功，请核对！");
const QString kChooseMain = QStringLiteral("请先确定新的主要岗位。");
const QString kAlreadyMain = QStringLiteral("您选择的新主要岗位已经是主要岗位，不必调整。");

// Enter in the share editor commits it.
class EnterFilter : public QObject
{
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter)
        : QObject(parent), onEnter_(std::move(onEnter))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                // The key stops here, so the line edit does not handle Enter a second time.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> onEnter_;
};

} // namespace

frm员工入岗::frm员工入岗() : MdiChild(ids::frm员工入岗)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工入岗"));
    setFailureReport(this, {.title = QStringLiteral("提示"),
                            .text = QStringLiteral("错误号：{number}\r\n错误描述：{description}")});
    resizeTwips(this, 9700, 7000);

    txtNumber = textBox(this, "txtNumber", 1260, 240, 3300);
    txtNumber->setReadOnly(true);
    captioned(this, QStringLiteral("员工编号"), txtNumber, 240);
    txtBM = textBox(this, "txtBM", 1260, 660, 2900);
    txtBM->setReadOnly(true);
    captioned(this, QStringLiteral("部门信息"), txtBM, 240);
    comOK = button(this, "comOK", QStringLiteral("▼"), 4185, 660, 375, 300);
    Combo1 = combo(this, "Combo1", 1260, 1080, 3300);
    captioned(this, QStringLiteral("岗位信息"), Combo1, 240);
    // The year shows too: a move may be dated into another year than today's.
    dtpIn = dateBox(this, "dtpIn", 1260, 1500, 2400, QStringLiteral("yyyy年MM月dd日"));
    Label1_2 = captioned(this, QStringLiteral("入岗日期"), dtpIn, 240, "Label1_2");
    txtRGSM =
        textBox(this, "txtRGSM", 1260, 1920, 3300, columnLength(Db::shared(), "岗位员工new", "入岗说明"));
    Label1_5 = captioned(this, QStringLiteral("入岗说明"), txtRGSM, 240, "Label1_5");
    txtMemo = textBox(this, "txtMemo", 1260, 2340, 3300, columnLength(Db::shared(), "岗位员工new", "备注"));
    captioned(this, QStringLiteral("备注信息"), txtMemo, 240);
    Option1 = option(this, "Option1", QStringLiteral("入岗"), 1260, 2760);
    Option2 = option(this, "Option2", QStringLiteral("兼职"), 2700, 2760);
    Check1 = checkBox(this, "Check1", QStringLiteral("重新确定福利待遇"), 240, 3180);
    Label2 = note(this, QStringLiteral("如果重新确定福利待遇，新的福利待遇在工资处理中设定"), 240, 3500, 4400,
                  420, "Label2");
    Check2 = checkBox(this, "Check2", QStringLiteral("当月工资原岗位发放"), 240, 4000);
    Check3 = checkBox(this, "Check3", QStringLiteral("当月仍在原岗位的考勤表中"), 240, 4400);
    // These ticks are set once here and not on activation, so the operator's choice survives a
    // switch to another window and back.
    Check2->setChecked(true);
    Check3->setChecked(true);

    label(this, QStringLiteral("员工本兼职岗位"), 4900, 240, 0, "Label1_10");
    List1 = placed<QListWidget>(this, "List1", 4900, 560, 4500, 2600);
    Label3 = label(this, QString(), 4900, 3240, 4500, "Label3");
    Command4 = button(this, "Command4", QStringLiteral("主要岗位调整"), 4900, 3600, 1500);
    Command3 = button(this, "Command3", QStringLiteral("分摊费用"), 6500, 3600, 1200);

    label(this, QStringLiteral("【说明】"), 240, 5000, 0, "Label1_6");
    note(this,
         QStringLiteral(
             "本窗体所作调岗处理是在已经完成了各项调岗审批事项后，直接进行调岗信息入录的处理。请在备注信"
             "息中输入相关信息"),
         240, 5300, 9200, 600, "Label1_7");
    cmdSave = button(this, "cmdSave", QStringLiteral("确定"), 7000, 6250);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), 8250, 6250);

    // Drawn last so that it lies over the boxes below it.
    TreeView1 = tree(this, "TreeView1", 1260, 980, 3300, 3600);
    overlay(TreeView1);
    TreeView1->hide();

    Picture1 = overPanel(this, "Picture1", QStringLiteral("请设置在各个部门的人事费用分摊比例"), 60, 60, 9580,
                         6100, true, 120, "Label1_8");
    // Row 0 is the heading. Column 4 holds the share, the one column that is edited, totalled and
    // saved.
    MSFlexGrid1 = grid(Picture1, "MSFlexGrid1", 120, 480, 9340, 4700,
                       QStringLiteral("^序  |^部门名称|^所在岗位|^兼职  |^分摊比例  |"),
                       {500, 3000, 3000, 800, 1400, 0});
    MSFlexGrid1->setColWidth(5, 0);
    // The editor is a child of the grid's viewport, so the rectangle of a cell can be used as its
    // geometry without converting coordinates.
    Text1 = placed<QLineEdit>(MSFlexGrid1->viewport(), "Text1", 0, 0, 1400, 300);
    overlay(Text1);
    Text1->hide();
    installNumericKeyFilter(Text1);
    // Enter arrives through the filter and not through on(), so the call is wrapped in guard by
    // hand.
    Text1->installEventFilter(new EnterFilter(Text1, [this] { guard(this, [this] { Text1_Enter(); }); }));
    Label1_9 = label(Picture1, QStringLiteral("比例合计："), 120, 5300, 3000, "Label1_9");
    Command1 = button(Picture1, "Command1", QStringLiteral("保存"), 7000, 5600);
    Command2 = button(Picture1, "Command2", QStringLiteral("关闭"), 8250, 5600);
    Picture1->hide();

    on(comOK, &QPushButton::clicked, this, &frm员工入岗::comOK_Click);
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm员工入岗::TreeView1_NodeClick);
    // The signal is clicked and not toggled: setChecked in Form_Activate does not run these
    // handlers, and so Form_Activate has to set the captions and boxes itself.
    on(Option1, &QRadioButton::clicked, this, &frm员工入岗::Option1_Click);
    on(Option2, &QRadioButton::clicked, this, &frm员工入岗::Option2_Click);
    // This signal also fires when code changes the selection, so code that rebuilds or clears the
    // list blocks it first.
    on(List1, &QListWidget::itemSelectionChanged, this, &frm员工入岗::List1_Click);
    on(cmdSave, &QPushButton::clicked, this, &frm员工入岗::cmdSave_Click);
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    on(Command4, &QPushButton::clicked, this, &frm员工入岗::Command4_Click);
    on(Command3, &QPushButton::clicked, this, &frm员工入岗::Command3_Click);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid1_Click(row); });
    on(Command1, &QPushButton::clicked, this, &frm员工入岗::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm员工入岗::Command2_Click);
    // Both stay off until Form_Activate has counted the employee's posts.
    Command3->setEnabled(false);
    Command4->setEnabled(false);
}

// Under an MDI host the data is loaded when this window's frame becomes active, and again each
// time it does; without a host it is loaded once, here.
void frm员工入岗::onLoad()
{
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // Qt sends a null pointer when no subwindow is active any more.
            if (sub && sub == frame())
                Form_Activate();
        });
    } else {
        Form_Activate();
    }
}

QString frm员工入岗::EntryStaffNo() const
{
    return property("EntryStaffNo").toString();
}

// Sets the date back to today and rereads the department tree and the posts. The chosen department
// and post, the two notes and the ticks stay as they were.
void frm员工入岗::Form_Activate()
{
    guard(this, [&] {
        Db& db = Db::shared();
        dtpIn->setDate(QDate::currentDate());
        txtNumber->setText(EntryStaffNo() + QLatin1Char(' ') + workflow::employeeName(db, EntryStaffNo()));
        Label3->clear();
        organisation::DepartmentTreeList departments;
        organisation::LoadDepartmentTree(*TreeView1, departments, {.order = organisation::DepartmentOrder::ParentCodeLengthCode});
        LoadCurrentPosts();
        // The list must be loaded before this count. With no post only entry is possible; with
        // one, transfer or a part-time post; from two on, the main post can be changed and the
        // cost split as well.
        const bool transfer = List1->count() > 0;
        // The caption doubles as the stored mode, because transferMode compares it with 调岗. A new
        // wording here must be repeated there.
        Option1->setText(transfer ? QStringLiteral("调岗") : QStringLiteral("入岗"));
        Label1_2->setText(transfer ? QStringLiteral("调岗日期") : QStringLiteral("入岗日期"));
        Label1_5->setText(transfer ? QStringLiteral("调岗说明") : QStringLiteral("入岗说明"));
        Option1->setChecked(true);
        Option2->setEnabled(transfer);
        Command3->setEnabled(List1->count() > 1);
        Command4->setEnabled(List1->count() > 1);
        for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check2, Label2})
            w->setVisible(transfer);
        // Option2_Click hides this box and the loop above leaves it out, so it is brought back
        // here.
        Check3->setVisible(true);
    });
}

// Replaces holdings_ and the visible list together, so that a later move is checked against
// exactly what the operator saw.
void frm员工入岗::LoadCurrentPosts()
{
    holdings_ = workflow::openHoldings(Db::shared(), EntryStaffNo());
    // Clearing and selecting would otherwise call List1_Click while the list is half built.
    const QSignalBlocker quiet(List1);
    List1->clear();
    for (const workflow::Holding& h : holdings_) {
        // Other handlers search this text: Command4_Click looks for 主要 and List1_Click for the
        // post code in square brackets. A change of format must be carried over to both.
        auto* item = new QListWidgetItem((h.main ? QStringLiteral("主要 ") : QStringLiteral("兼职 ")) +
                                         h.deptName + QLatin1Char(' ') + h.postName + QStringLiteral(" [") +
                                         h.postCode + QLatin1Char(']'));
        item->setData(Qt::UserRole, h.id);
        List1->addItem(item);
        if (h.postCode == tag() && !tag().isEmpty()) {
            Label3->setText(QStringLiteral("当前岗位：") + h.postName + QStringLiteral(" [") + h.postCode +
                            QStringLiteral("] "));
            // Once the operator has been told to choose a new main post, the post he is leaving is
            // no longer preselected, since it cannot be the answer.
            if (!askForMain_)
                item->setSelected(true);
        }
    }
}

bool frm员工入岗::transferMode() const
{
    return Option1->text() == QStringLiteral("调岗");
}

void frm员工入岗::comOK_Click()
{
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
}

void frm员工入岗::TreeView1_NodeClick(const QString& key)
{
    const QTreeWidgetItem* node = TreeView1->node(key);
    if (!node)
        return;
    TreeView1->hide();
    // The old posts go before the permission check, so that a refused department cannot leave
    // posts of the previous one on offer. The refusal also empties deptCode_, which makes
    // cmdSave_Click stop.
    Combo1->clear();
    vacantPosts_.clear();
    // A tree key is one character followed by the department code: if the rest of the key is 0102,
    // the code is 0102.
    const QString code = key.mid(1);
    // Only departments the operator may manage are offered.
    if (!workflow::mayManageDepartment(Db::shared(), login(), code)) {
        txtBM->clear();
        deptCode_.clear();
        Messages::info(workflow::kNotYourDepartment);
        return;
    }
    txtBM->setText(node->text(0));
    deptCode_ = code;
    // Combo1 and vacantPosts_ are filled in step; moveOf turns the combo index into a post code
    // through this pairing.
    for (const workflow::VacantPost& p : workflow::vacantPosts(Db::shared(), code)) {
        Combo1->addItem(p.text);
        vacantPosts_.push_back(p.code);
    }
    // A combo box selects its first entry by itself when it is filled. Taking that back makes the
    // operator choose a post, and cmdSave_Click refuses to go on until he has.
    Combo1->setCurrentIndex(-1);
}

void frm员工入岗::Option1_Click()
{
    // In entry mode the captions are already right and there is no old post for the boxes to refer
    // to.
    if (!transferMode())
        return;
    Label1_2->setText(QStringLiteral("调岗日期"));
    Label1_5->setText(QStringLiteral("调岗说明"));
    for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check2, Check3, Label2})
        w->show();
}

// A part-time entry leaves no post, so the questions about pay and attendance on the old one are
// hidden. Their ticks still travel in the PostMove, but makePostMove does not use them for this
// kind.
void frm员工入岗::Option2_Click()
{
    Label1_2->setText(QStringLiteral("入岗日期"));
    Label1_5->setText(QStringLiteral("入岗说明"));
    for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check2, Check3, Label2})
        w->hide();
}

// Reacts only after cmdSave_Click has asked for a new main post, and then rejects the post that is
// being left.
void frm员工入岗::List1_Click()
{
    if (!askForMain_)
        return;
    const QList<QListWidgetItem*> chosen = List1->selectedItems();
    if (chosen.isEmpty())
        return;
    // The brackets make this a match of the whole code: [12] is not found in a row that ends in
    // [112].
    if (chosen.front()->text().contains(QStringLiteral("[") + tag() + QStringLiteral("]"))) {
        Messages::plain(kCurrentPostNotMain);
        // Without the blocker, clearing the selection would call this handler again.
        const QSignalBlocker quiet(List1);
        List1->clearSelection();
    }
}

// Collects the input for every kind of move. With no post chosen in Combo1 targetPost stays empty,
// which a main change can accept because Command4_Click fills it in afterwards.
workflow::PostMove frm员工入岗::moveOf(workflow::MoveKind kind) const
{
    workflow::PostMove m;
    m.kind = kind;
    m.staffNo = EntryStaffNo();
    m.currentPost = tag();
    const int i = Combo1->currentIndex();
    if (i >= 0 && i < static_cast<int>(vacantPosts_.size()))
        m.targetPost = vacantPosts_[i];
    // makePostMove compares these ids and the main id with the database once it has locked the
    // employee. If the window showed holdings 4 and 7 and he now has 4 and 9, the move is refused
    // and not applied to a state nobody looked at.
    m.holdings = workflow::seen(holdings_);
    m.date = dtpIn->date();
    m.entryNote = txtRGSM->text();
    m.memo = txtMemo->text();
    m.endPay = Check1->isChecked();
    m.payOnOldPost = Check2->isChecked();
    m.attendOnOldPost = Check3->isChecked();
    return m;
}

bool frm员工入岗::told(const workflow::MoveResult& r)
{
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal);
        LoadCurrentPosts(); // what the database holds now
        return false;
    }
    // Notices come with a move that was carried out, for instance when no attendance type covers
    // the new post, so the result is still true.
    for (const QString& n : r.notices)
        Messages::plain(n);
    return true;
}

void frm员工入岗::finished()
{
    // The mark has to be set before the window closes, because the opener reads it to drop the
    // employee's row. After unload only a constant is used, no member of the window.
    setProperty("moved", true);
    unload();
    Messages::plain(kDone);
}

// Derives the kind of move from the radio button, the mode and the number of posts. A part-time
// entry keeps the window open; entry and transfer close it when they succeed.
void frm员工入岗::cmdSave_Click()
{
    const bool main = Option1->isChecked();
    if (deptCode_.isEmpty()) {
        Messages::info(main ? QStringLiteral("请选择新岗位的部门!") : QStringLiteral("请选择兼职的部门!"));
        return;
    }
    if (Combo1->currentIndex() < 0) {
        Messages::info(main ? QStringLiteral("请选择新的岗位!") : QStringLiteral("请选择兼职的岗位!"));
        return;
    }
    Db& db = Db::shared();
    const QString op = login().OperatorNo;
    if (!main) {
        const workflow::MoveResult r = workflow::makePostMove(db, moveOf(workflow::MoveKind::PartTimeEntry), op);
        // A post he already holds comes back as alreadyHeld with an empty refusal and nothing
        // written. It is tested first because told would return true for it and the success
        // message would follow.
        if (r.alreadyHeld || !told(r))
            return;
        LoadCurrentPosts();
        // A part-time entry is refused for someone without a post, so after a successful one he
        // holds at least two.
        Command3->setEnabled(true);
        Command4->setEnabled(true);
        Messages::plain(kDone);
        return;
    }
    if (!transferMode()) {
        if (told(workflow::makePostMove(db, moveOf(workflow::MoveKind::Entry), op)))
            finished();
        return;
    }
    // Transfer fits a single post, and a main post whose successor is to be main too. With several
    // posts, leaving a part-time one becomes PartTimeToMain or PartTimeTransfer, depending on the
    // answer.
    workflow::MoveKind kind = workflow::MoveKind::Transfer;
    const QString mainPost = [&] {
        for (const workflow::Holding& h : holdings_)
            if (h.main)
                return h.postCode;
        return QString();
    }();
    if (List1->count() > 1) {
        const bool toMain = Messages::ask(kAskMainQuestion);
        if (tag() != mainPost) {
            kind = toMain ? workflow::MoveKind::PartTimeToMain : workflow::MoveKind::PartTimeTransfer;
        } else if (!toMain) {
            // Leaving the main post for a part-time one would leave the remaining posts without a
            // main one. Nothing is written yet: the operator first makes another post the main one
            // with Command4, after which the current post counts as part-time and saving again
            // takes the branch above.
            Messages::plain(kChooseNewMain);
            askForMain_ = true;
            return;
        }
    }
    if (told(workflow::makePostMove(db, moveOf(kind), op)))
        finished();
}

void frm员工入岗::Command4_Click()
{
    const QList<QListWidgetItem*> chosen = List1->selectedItems();
    if (chosen.isEmpty()) {
        Messages::plain(kChooseMain);
        return;
    }
    if (chosen.front()->text().contains(QStringLiteral("主要"))) {
        Messages::plain(kAlreadyMain);
        return;
    }
    // The date and the ticks on the left count for a main change too: they decide from when and on
    // which post pay and attendance run.
    workflow::PostMove m = moveOf(workflow::MoveKind::MainChange);
    m.chosenHolding = chosen.front()->data(Qt::UserRole).toLongLong();
    // moveOf took the target from Combo1, which has no bearing here; the target is the post of the
    // chosen holding.
    for (const workflow::Holding& h : holdings_)
        if (h.id == m.chosenHolding)
            m.targetPost = h.postCode;
    told(workflow::makePostMove(Db::shared(), m, login().OperatorNo));
    LoadCurrentPosts();
}

// ---------------------------------------------------------------- cost split

void frm员工入岗::Command3_Click()
{
    Db& db = Db::shared();
    // The box holds the number, a blank and the name; the part before the first blank is the
    // number, so "1005 X" gives 1005.
    const QString staffNo = txtNumber->text().section(QLatin1Char(' '), 0, 0);
    // Grid row r shows split_[r - 1]. Saving relies on this order, so rows must not be sorted or
    // removed on one side alone.
    split_ = workflow::loadCostSplit(db, staffNo, QDate::currentDate());
    MSFlexGrid1->setRows(1);
    std::vector<QStringList> rows;
    for (const workflow::CostShareRow& r : split_)
        rows.push_back({r.deptCode + QLatin1Char(' ') + r.deptName,
                        r.postCode + QLatin1Char(' ') + r.postName,
                        r.main ? QStringLiteral("主职") : QStringLiteral("兼职"), r.share});
    appendBandedRows(MSFlexGrid1, rows);
    MSFlexGrid1->setColAlignment(1, flexAlignLeftCenter);
    MSFlexGrid1->setColAlignment(2, flexAlignLeftCenter);
    MSFlexGrid1->setColAlignment(3, flexAlignCenterCenter);
    MSFlexGrid1->setColAlignment(4, flexAlignRightCenter);
    // Counts the lines of the split in force that name no post or one missing from split_. With
    // lines for posts A and B while he holds only A, the count is 1.
    Command2->setEnabled(split_.empty() || workflow::staleCostLines(db, staffNo, split_) == 0);
    Text1->hide();
    Picture1->show();
    Picture1->raise();
}

void frm员工入岗::MSFlexGrid1_Click(int row)
{
    // Only Enter writes the editor's text into the grid; a value typed without it is dropped when
    // the editor moves or hides.
    Text1->hide();
    if (MSFlexGrid1->rows() < 2 || row < 1)
        return;
    // Text1_Enter reads this row back to know where the text belongs.
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(4);
    const QRect cell = MSFlexGrid1->cellRect(row, 4);
    if (cell.isEmpty())
        return;
    Text1->setGeometry(cell);
    Text1->setText(MSFlexGrid1->textMatrix(row, 4));
    Text1->show();
    Text1->setFocus();
    Text1->selectAll();
}

void frm员工入岗::Text1_Enter()
{
    const int row = MSFlexGrid1->row();
    MSFlexGrid1->setTextMatrix(row, 4, Text1->text().trimmed());
    // Enter walks down the share column. With three posts rows() is 4: Enter in row 2 opens row 3,
    // and Enter in row 3 closes the editor.
    if (row < MSFlexGrid1->rows() - 1)
        MSFlexGrid1_Click(row + 1);
    else
        Text1->hide();
    showTotal();
}

void frm员工入岗::showTotal()
{
    std::vector<QString> shares;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        shares.push_back(MSFlexGrid1->textMatrix(r, 4));
    // Empty shares count as nothing, so 60, empty and 40 make 100. One share that is not a number
    // turns the whole total into a question mark.
    Decimal total;
    Label1_9->setText(QStringLiteral("比例合计：") +
                      (workflow::costShareTotal(shares, total) ? total.toString() : QStringLiteral("?")));
}

void frm员工入岗::Command1_Click()
{
    Text1->hide();
    std::vector<QString> shares;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        shares.push_back(MSFlexGrid1->textMatrix(r, 4));
    const QString staffNo = txtNumber->text().section(QLatin1Char(' '), 0, 0);
    // The shares go in grid order and are matched to split_ by position. Unless they add up to
    // exactly 100 the save is refused with nothing written; otherwise the current split ends today
    // and the new one starts today.
    const QString refusal = workflow::saveCostSplit(Db::shared(), staffNo, split_, shares, QDate::currentDate());
    if (!refusal.isEmpty())
        Messages::plain(refusal);
}

void frm员工入岗::Command2_Click()
{
    Text1->hide();
    Picture1->hide();
}

} // namespace q::workflow
