/*
 * Runs the dialog in which the people and amounts of one bonus sheet are edited, or only viewed
 * when readOnly() holds. The constructor builds the widgets and then loads the sheet; from there
 * rows_ is the list on screen and loaded_ the stamp of the stored lines it was read from. Picking
 * staff, taking a template, typing an amount and splitting the quota change rows_ alone, and
 * Command1_Click stores the result through saveBonusList, which refuses when loaded_ no longer
 * fits. Two actions write at once instead: the by-base switch and the removal of a stored line.
 * After a save the list is read back, and opening_.saved, when set, is given the new totals.
 */
#include "payroll/bonus/BonusListWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "organisation/DepartmentTree.h"
#include "payroll/bonus/BonusTemplates.h"
#include "payroll/bonus/BonusWorkbooks.h"
#include "payroll/structures/RelatedPay.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>

namespace q::payroll {

namespace {

// The columns of MSFlexGrid1 in the order of its heading text and of the model in buildBonusGrid.
// The three must stay in step: cAmount (8) is how a click is known to be on an amount.
enum ListCol { cNo = 0, cDept, cPost, cCategory, cEmployeeCategory, cStaffNo, cName, cBase, cAmount };

// An empty value gives empty text, so that "nothing entered" looks different from an entered 0.
QString moneyText(const std::optional<Money>& m, int places)
{
    return m ? m->toString(places) : QString();
}

// A box that only shows a figure; it reads 0 until loadSheet or showTotals sets it.
QLineEdit* lockedBox(QWidget* parent, const char* name, int left, int top, int width)
{
    QLineEdit* b = kit::textBox(parent, name, left, top, width);
    b->setReadOnly(true);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b->setText(QStringLiteral("0"));
    return b;
}

// The entries of Combo2 are ordered so that the index is the number of decimals: "0.00" is entry 2
// and gives 2. With no entry chosen the index is -1, and that counts as 0 decimals.
int precisionPlaces(const QComboBox* box)
{
    return std::max(0, box->currentIndex());
}

} // namespace

frm奖金清单::frm奖金清单(const BonusListOpening& opening, QWidget* parent)
    : QDialog(parent), opening_(opening)
{
    setObjectName(QStringLiteral("frm奖金清单"));
    setWindowTitle(QStringLiteral("奖金补贴名单"));
    setFailureTitle(this, Messages::programTitle());
    resizeTwips(this, 13200, 8200);
    buildQuotaBar();
    buildBonusGrid();
    buildTotalsAndCommands();
    buildAmountEditor();
    StatusBar1 = kit::hintStatusBar(this, QStringLiteral("就绪"), "StatusBar1", "StatusBar1Text");
    StatusPanel2 = new QLabel(opening_.caption, StatusBar1);
    StatusPanel2->setObjectName(QStringLiteral("StatusBar1Panel2"));
    StatusBar1->addWidget(StatusPanel2, 1);
    buildStaffPanel();
    // Loading must come last: it fills the tree, boxes and grids that the build steps above
    // create.
    guard(this, [this] { loadSheet(); });
}

// 额度 and 基数合计, 名单模板 (a template replaces the list), 按基数分配额度 and 精度 of the amounts.
void frm奖金清单::buildQuotaBar()
{
    using namespace kit;
    Text1_4 = lockedBox(this, "Text1_4", 780, 120, 1500);
    captioned(this, QStringLiteral("额度"), Text1_4, 120, "Label_quota");
    Text1_5 = lockedBox(this, "Text1_5", 3300, 120, 1500);
    captioned(this, QStringLiteral("基数合计"), Text1_5, 2400, "Label_baseTotal");
    Combo1 = combo(this, "Combo1", 5900, 120, 2300);
    Label_template = captioned(this, QStringLiteral("名单模板"), Combo1, 4950, "Label_template");
    Check3 = checkBox(this, "Check3", QStringLiteral("按基数分配额度"), 8350, 135);
    Combo2 = combo(this, "Combo2", 11900, 120, 1000);
    captioned(this, QStringLiteral("精度"), Combo2, 11300, "Label_precision");
    Combo2->addItems({QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00")});
    Combo2->setCurrentIndex(0);

    // clicked and activated come from the operator alone, so loadSheet can set the box and fill
    // the templates without writing to the sheet or replacing the list.
    on(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    on(Combo1, &QComboBox::activated, this, &frm奖金清单::Combo1_Click);
}

// The list of people with their department, post, categories, base and amount; a click on an
// amount opens the amount editor over it.
void frm奖金清单::buildBonusGrid()
{
    using namespace kit;
    MSFlexGrid1 = grid(
        this, "MSFlexGrid1", 120, 540, 12960, 6300,
        QStringLiteral("<序  |<部门                     |<岗位                          |<岗位类别        "
                       "          |<员工类别          |<工号     |<姓名      |>基数         |>金额       "
                       "|"));
    using Rows = GridRows<BonusLine>;
    // The cells are worked out from the BonusLine itself, so a change to a line needs no second
    // copy of its texts. Bases show two decimals, an amount as many as its own line asks for.
    rows_ = new Rows({Rows::number(), Rows::text([](const BonusLine& l) { return l.deptText; }),
                      Rows::text([](const BonusLine& l) { return l.postText; }),
                      Rows::text([](const BonusLine& l) { return l.categoryText; }),
                      Rows::text([](const BonusLine& l) { return l.employeeCategory; }),
                      Rows::text([](const BonusLine& l) { return l.staffNo; }),
                      Rows::text([](const BonusLine& l) { return l.name; }),
                      Rows::text([](const BonusLine& l) { return moneyText(l.base, 2); }),
                      Rows::text([](const BonusLine& l) { return moneyText(l.amount, l.amountPlaces); })},
                     this);
    // Nine fields and a tenth column without one (-1), which is given the width 0 below.
    MSFlexGrid1->setSourceModel(rows_, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1});
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);

    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm奖金清单::MSFlexGrid1_Click);
}

// 实发合计 and 人数 under the list, and 添加 (the staff panel), 删除一行, 确定, 输出至Excel and 关闭.
void frm奖金清单::buildTotalsAndCommands()
{
    using namespace kit;
    Text1_2 = lockedBox(this, "Text1_2", 1200, 7000, 1500);
    captioned(this, QStringLiteral("实发合计"), Text1_2, 120, "Label_paid");
    Text1_3 = lockedBox(this, "Text1_3", 3500, 7000, 900);
    captioned(this, QStringLiteral("人数"), Text1_3, 2900, "Label_people");
    Command4 = button(this, "Command4", QStringLiteral("添加"), 6300, 6980, 1100);
    Command2 = button(this, "Command2", QStringLiteral("删除一行"), 7500, 6980, 1100);
    Command1 = button(this, "Command1", QStringLiteral("确定"), 8700, 6980, 1100);
    Command9 = button(this, "Command9", QStringLiteral("输出至Excel"), 9900, 6980, 1500);
    Command3 = button(this, "Command3", QStringLiteral("关闭"), 11500, 6980, 1100);
    // Stays off until MSFlexGrid1_Click has met a row that holds a person.
    Command2->setEnabled(false);

    on(Command2, &QPushButton::clicked, this, &frm奖金清单::Command2_Click);
    on(Command1, &QPushButton::clicked, this, &frm奖金清单::Command1_Click);
    on(Command9, &QPushButton::clicked, this, &frm奖金清单::Command9_Click);
    on(Command3, &QPushButton::clicked, this, [this] { reject(); });
    // Check1 and Picture1 are made later, in buildStaffPanel; that is in order because this runs
    // only on a click. 连续添加 is switched on again at each opening of the panel.
    on(Command4, &QPushButton::clicked, this, [this] {
        Check1->setChecked(true);
        Check1->setEnabled(true);
        Picture1->show();
        Picture1->raise();
    });
}

// The box an amount is typed into, over its cell; Enter takes it.
void frm奖金清单::buildAmountEditor()
{
    using namespace kit;
    // Place and size are provisional: MSFlexGrid1_Click lays the box over the clicked cell each
    // time.
    Text2 = flatTextBox(this, "Text2", 0, 0, 1000, 300);
    // Digits with at most one point, so no sign and no negative amount can be typed. Empty text
    // passes too: it is how an amount is taken back.
    Text2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), Text2));
    overlay(Text2);
    Text2->hide();

    on(Text2, &QLineEdit::returnPressed, this, &frm奖金清单::Text2_Enter);
}

// 部门员工: the department tree and its staff (those who left shown in red on request); a click
// on a person adds him to the list, 连续添加 keeps the panel open for the next.
void frm奖金清单::buildStaffPanel()
{
    using namespace kit;
    Picture1 = overPanel(this, "Picture1", QStringLiteral("部门员工"), 1800, 900, 9600, 5600, true);
    TreeView1 = tree(Picture1, "TreeView1", 60, 360, 3800, 4600);
    MSFlexGrid2 =
        grid(Picture1, "MSFlexGrid2", 3920, 360, 5620, 4600,
             QStringLiteral("序  |<岗位                                    |<工号        |<姓名        |"));
    using Staff = GridRows<BonusStaffRow>;
    const auto red = [](const BonusStaffRow& s, int, int role) -> QVariant {
        return role == Qt::ForegroundRole && s.departed ? QVariant(QColor(255, 0, 0)) : QVariant();
    };
    // Wraps a column so that it answers the colour role through red and any other role as before.
    // Both functions are captured by value because the model goes on calling them after this
    // method has returned.
    const auto withRed = [red](Staff::Column text) {
        return [text, red](const BonusStaffRow& s, int r, int role) {
            return role == Qt::ForegroundRole ? red(s, r, role) : text(s, r, role);
        };
    };
    staff_ = new Staff({withRed(Staff::number()),
                        withRed(Staff::text([](const BonusStaffRow& s) { return s.postText; })),
                        withRed(Staff::text([](const BonusStaffRow& s) { return s.staffNo; })),
                        Staff::text([](const BonusStaffRow& s) { return s.name; })},
                       this);
    MSFlexGrid2->setSourceModel(staff_, {0, 1, 2, 3, -1});
    for (int c = 0; c < MSFlexGrid2->cols(); ++c)
        MSFlexGrid2->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid2->setColWidth(MSFlexGrid2->cols() - 1, 0);
    Check2 = checkBox(Picture1, "Check2", QStringLiteral("显示已离岗员工"), 60, 5100);
    Check1 = checkBox(Picture1, "Check1", QStringLiteral("连续添加"), 2400, 5100);
    Check1->setChecked(true);
    Command7 = button(Picture1, "Command7", QStringLiteral("关闭"), 8400, 5060, 1100);
    Image1 = button(Picture1, "Image1", QStringLiteral("×"), 9200, 20, 360, 300);

    on(Command7, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    on(Image1, &QPushButton::clicked, this, [this] { Picture1->hide(); });
    on(TreeView1, &KeyedTree::nodeClicked, this,
       [this](const QString& key) { 员工列表(TreeView1->node(key)->text(0)); });
    on(Check2, &QCheckBox::clicked, this, [this] {
        // With no department chosen there is nothing to list again; the box is read at the next
        // click in the tree.
        if (!TreeView1->selectedKey().isEmpty())
            员工列表(TreeView1->node(TreeView1->selectedKey())->text(0));
    });
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int row, int) { MSFlexGrid2_Click(row); });
}

// The department tree with the operator's department chosen and its staff listed, the templates
// on offer, the sheet's quota and its list; a read-only list hides its editing.
void frm奖金清单::loadSheet()
{
    // The department tree, with the operator's department chosen and its staff listed.
    organisation::LoadDepartmentTree(*TreeView1, departments_);
    const QString mine = organisation::departmentNodeKey(login().OperatorDeptCode);
    // A department that is not in the tree leaves nothing chosen and the staff grid unfilled.
    if (TreeView1->contains(mine)) {
        TreeView1->selectKey(mine);
        TreeView1->scrollToItem(TreeView1->node(mine));
        员工列表(TreeView1->node(mine)->text(0));
    }
    if (!readOnly())
        Combo1->addItems(templateNamesInFolder());
    // The quota is the sheet's stored one: the one the save checks against.
    quota_ = bonusSheetQuota(Db::shared(), opening_.sheetNumber);
    Text1_4->setText(quota_.toString(2));
    // Export and close remain. With Command4 hidden the staff panel has no way to open, and
    // MSFlexGrid1_Click returns before it would show the amount editor.
    if (readOnly()) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{Command1, Command2, Command4, Label_template, Combo1})
            w->hide();
        Check3->setEnabled(false);
        Check3->setChecked(opening_.byBase);
    }
    列表();
}

frm奖金清单::~frm奖金清单() = default;

// The quota as read when the window opened. 0 means no limit and also no split, which is why the
// callers test for it first. The save reads the stored quota again, so a quota changed in the
// meantime counts there.
Money frm奖金清单::quota() const
{
    return quota_;
}

// Adds up the list on screen, unsaved changes included. An amount not entered counts as 0 but its
// person is counted: 100, nothing and 50 give 150 for 3 people.
void frm奖金清单::showTotals()
{
    const BonusListTotals t = bonusListTotals(rows_->rows());
    Text1_2->setText(t.paid.toString(2));
    Text1_3->setText(QString::number(t.people));
    Text1_5->setText(t.base.toString(2));
}

// Reads the stored lines again and drops whatever was not saved. The editor is hidden first, since
// its row may hold someone else afterwards.
void frm奖金清单::列表()
{
    Text2->hide();
    std::vector<BonusLine> stored = readBonusLines(Db::shared(), opening_.sheetNumber);
    // The stamp must be taken before the lines are moved into the model, and from the same read,
    // or it would not describe the list shown.
    loaded_ = stampBonusLines(stored);
    rows_->reset(std::move(stored));
    showTotals();
}

// Most refusals leave the list as it is, to be corrected and saved again. Only a change by another
// user offers a reload; if that is declined, loaded_ stays outdated and the next save is refused
// again.
void frm奖金清单::refused(const QString& refusal)
{
    Messages::info(refusal, Messages::programTitle());
    if (refusal != kRowChangedByOtherUser || !Messages::ask(kReloadQuestion, Messages::programTitle()))
        return;
    列表();
    // The other user's change may have altered the sums, so the opener is told the totals just
    // read.
    if (opening_.saved)
        opening_.saved(bonusListTotals(rows_->rows()));
}

// Takes the whole "code name" text of the node: the code selects the posts, and the full text
// becomes the department of a person picked. Holders are those of the sheet's own day, so a sheet
// of late March opened in April lists the March holders.
void frm奖金清单::员工列表(const QString& deptNodeText)
{
    Db& db = Db::shared();
    staff_->reset(bonusDepartmentHolders(db, deptNodeText, Check2->isChecked(),
                                         bonusListDay(db, opening_.sheetNumber, QDate::currentDate())));
}

// Splits a copy of the list and puts it back whole. With a quota of 1000 and three bases of 100
// the ratio is 3.3333 and each share 333.33, or 333 at precision 0, so the shares need not add up
// to the quota. Lines without a base keep their amount, and bases adding up to 0 change nothing.
// The precision is read at this moment.
void frm奖金清单::按比例计算实发金额()
{
    std::vector<BonusLine> ls = rows_->rows();
    splitBonusByBase(ls, quota(), precisionPlaces(Combo2));
    rows_->reset(ls);
    showTotals();
}

void frm奖金清单::MSFlexGrid1_Click(int row, int col)
{
    Text2->hide(); // a value typed without Enter is dropped
    if (rows_->size() == 0 || readOnly())
        return;
    // Grid rows are not indexes into rows_; sourceRow translates, and a result below 0 means the
    // row holds no person.
    const int r = MSFlexGrid1->sourceRow(row);
    if (r < 0)
        return;
    // With the split on and a quota, the amounts come from the split, not from typing.
    if (col == cAmount && !(Check3->isChecked() && quota().isZero())) {
        // The cell's rectangle is relative to the grid's viewport while Text2 is a child of the
        // dialog, hence the mapping.
        const QRect cell = MSFlexGrid1->cellRect(row, col);
        Text2->setGeometry(QRect(MSFlexGrid1->viewport()->mapTo(this, cell.topLeft()), cell.size()));
        const BonusLine& line = rows_->at(r);
        Text2->setText(moneyText(line.amount, line.amountPlaces));
        Text2->show();
        Text2->raise();
        Text2->selectAll();
        Text2->setFocus();
    } else {
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->setCol(0);
        MSFlexGrid1->setRowSel(row);
        MSFlexGrid1->setColSel(MSFlexGrid1->cols() - 1);
    }
    Command2->setEnabled(true);
}

void frm奖金清单::Text2_Enter()
{
    const int r = MSFlexGrid1->currentSourceRow();
    Text2->hide();
    if (r < 0)
        return;
    const QString typed = Text2->text();
    rows_->change(r, [&](BonusLine& l) {
        // Empty text becomes "no amount" and not 0: checkBonusList refuses a missing amount when
        // the bases add up to other than 0, but accepts a 0.
        l.amount = typed.isEmpty() ? std::nullopt : std::optional<Money>(leadingAmount(typed));
        // Shows the amount as typed, 12.5 and not 12.50, until a split or a reload sets the
        // decimals again.
        l.amountPlaces = -1;
    });
    if (!quota().isZero() && Check3->isChecked())
        按比例计算实发金额();
    else
        showTotals();
}

// Switching on splits the quota at once, but on screen only; the amounts are stored by the next
// save. The switch itself is stored here, in a transaction of its own. Switching off leaves the
// amounts as they stand.
void frm奖金清单::Check3_Click()
{
    if (Check3->isChecked() && !quota().isZero())
        按比例计算实发金额();
    if (readOnly())
        return; // a read-only list never writes
    if (const QString refused = setBonusByBase(Db::shared(), opening_.sheetNumber, Check3->isChecked());
        !refused.isEmpty())
        Messages::info(refused, Messages::programTitle());
}

void frm奖金清单::Combo1_Click(int index)
{
    const QString name = Combo1->itemText(index);
    if (templateNameRefusal(name) != QString())
        return;
    if (rows_->size() > 0 &&
        !Messages::ask(
            QStringLiteral("您已经添加了一些员工，如采用名单模板，将会覆盖已经添加的这些员工\r\n\r\n"
                           "是否要继续采用名单模板？"),
            Messages::programTitle()))
        return;
    std::vector<TemplateRow> rows = ReadTemplateFile(templateFilePath(name)).rows;
    takeCurrentCategories(Db::shared(), rows);
    // These lines carry no id and no amount, so the save writes each of them as new. loaded_ is
    // left alone: until then the stored lines are still those it was taken from.
    std::vector<BonusLine> ls;
    for (const TemplateRow& t : rows)
        ls.push_back(bonusLineFromCells(t));
    // The template replaces the list: the save deletes the stored people it no longer holds.
    rows_->reset(ls);
    showTotals();
    if (!quota().isZero() && Check3->isChecked() && !readOnly())
        按比例计算实发金额();
}

// Removes the chosen person, then saves the rest, because his going changes the others' shares.
// With a quota of 1000 and bases of 300, 200 and 500 the ratio is 1; without the 500 it is 2, and
// the first two go from 300 and 200 to 600 and 400.
void frm奖金清单::Command2_Click()
{
    const int r = MSFlexGrid1->currentSourceRow();
    if (rows_->size() == 0 || r < 0)
        return;
    const BonusLine line = rows_->at(r);
    if (!Messages::ask(QStringLiteral("是否要把") + line.name + QStringLiteral("从列表中移除？"),
                       Messages::programTitle()))
        return;
    // A person added since the last read has id 0 and no stored line to delete. For a stored one
    // the deletion comes before the change on screen, so a refusal leaves the list untouched.
    if (line.id != 0) {
        const BonusListSave removed = removeBonusLine(Db::shared(), opening_.sheetNumber, line.id, loaded_);
        if (!removed.refusal.isEmpty())
            return refused(removed.refusal);
        // The deletion changed the stored lines. With the old stamp the save below would be
        // refused as if another user had been at work.
        loaded_ = removed.stamp;
        if (opening_.saved)
            opening_.saved(removed.totals);
    }
    rows_->remove(r);
    if (rows_->size() > 0 && !quota().isZero() && Check3->isChecked())
        按比例计算实发金额();
    showTotals();
    Command1_Click();
}

// A value still open in the editor is dropped, not saved; only Enter takes it.
void frm奖金清单::Command1_Click()
{
    Text2->hide();
    const BonusListSave s = saveBonusList(Db::shared(), opening_.sheetNumber, rows_->rows(), loaded_);
    if (!s.refusal.isEmpty())
        return refused(s.refusal);
    // Reading back gives new lines their ids and loaded_ the stamp of what is now stored. Without
    // it the next save would be refused, as the save returns no stamp.
    列表();
    if (opening_.saved)
        opening_.saved(s.totals);
}

// Writes the list as it is on screen, saved or not. An empty answer means success, and the status
// bar then shows where the workbook is.
void frm奖金清单::Command9_Click()
{
    const QString path = bonusListWorkbookPath(opening_.title);
    const QString failed = writeBonusListWorkbook(path, login().OperatorDeptName, opening_.title,
                                                  opening_.sheetNumber, QDate::currentDate(), rows_->rows());
    if (!failed.isEmpty())
        return Messages::info(failed, Messages::programTitle());
    kit::setStatusPanelText(StatusBar1, 0, QDir::toNativeSeparators(path));
}

void frm奖金清单::MSFlexGrid2_Click(int row)
{
    const int r = MSFlexGrid2->sourceRow(row);
    if (staff_->size() == 0 || r < 0)
        return;
    const BonusStaffRow picked = staff_->at(r);
    // The check covers unsaved people too and goes by staff number, so someone listed under two
    // posts can be added for one of them only.
    if (const QString refused = bonusDuplicateRefusal(rows_->rows(), picked.staffNo); !refused.isEmpty())
        return Messages::info(refused, Messages::programTitle());
    // The picked text holds six fields, none of them a base or an amount. The sums therefore stay
    // the same and only the head count is renewed; there is also no share to split until the line
    // has a base.
    const int added = rows_->append(bonusLineFromPick(picked.pickText));
    // append answers with an index into rows_, which has to be turned into a grid row before it
    // can become the current one.
    MSFlexGrid1->setRow(MSFlexGrid1->gridRow(added));
    Text1_3->setText(QString::number(rows_->size()));
    if (!Check1->isChecked())
        Picture1->hide();
}

// Modal: returns only when the window is closed, so `opening` and what its callback uses need to
// last just for this call.
void OpenBonusList(const BonusListOpening& opening, QWidget* parent)
{
    frm奖金清单 w(opening, parent);
    w.exec();
}

} // namespace q::payroll
