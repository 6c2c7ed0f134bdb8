/*
 * Lets a clerk pick a department, employee categories, post categories and a year, lists the
 * matching post holders and edits their annual leave days in the grid. The three pickers write
 * "code name" texts into read-only boxes, and 刷新列表 reads its filter back from those boxes. It
 * fills rows_ and the grid in the same order; typing changes only the grid, so 保存设置 can compare
 * each cell with the loaded row. listYear_ remembers the year the rows belong to.
 */
#include "attendance/items/AnnualLeaveWindow.h"

#include "attendance/setup/AttendanceTypeRules.h"
#include "core/Codes.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace q::attendance {

namespace {

// The days column is the only one edited. The filler takes up the spare width, and the key column,
// kept at width 0, carries the stored row's ID.
constexpr int kDaysCol = 7, kFillerCol = 8, kKeyCol = 9;

// A flat button coloured to look like a label; the pressed border is its only feedback on a click.
QPushButton* labelButton(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    QPushButton* b = kit::button(parent, name, text, left, top, 800, 330);
    b->setFlat(true);
    b->setAutoFillBackground(true);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: #2050c0; border: none; }"
                                    "QPushButton:pressed { border: 1px solid black; }"));
    return b;
}

void fillChoices(QListWidget* list, const std::vector<LeaveChoice>& choices)
{
    list->clear();
    for (const LeaveChoice& c : choices) {
        // Passing the list as parent appends the item and gives the list its ownership, so clear()
        // above deletes the items of an earlier fill.
        auto* item = new QListWidgetItem(c.text(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace

// Builds the filter bar, the grid, the floating editor and the pickers, then connects them. The
// bar's controls must all exist before their places are recorded in barDesign_.
frm员工年假设置::frm员工年假设置() : MdiChild(ids::frm员工年假设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("员工年假设置"));
    setOpensMaximised(true);
    resizeTwips(this, 16000, 9000);

    Picture1[0] = panel(this, "Picture1_0", 0, 0, 16000, 480);
    Text1 = textBox(Picture1[0], "Text1", 600, 75, 2700);
    Text1->setReadOnly(true);
    captioned(Picture1[0], QStringLiteral("部门"), Text1, 120, "Label1_0");
    Command1[0] = button(Picture1[0], "Command1_0", QStringLiteral("…"), 3300, 75, 300, 300);
    Text2 = textBox(Picture1[0], "Text2", 4700, 75, 2700);
    Text2->setReadOnly(true);
    captioned(Picture1[0], QStringLiteral("员工类别"), Text2, 3800, "Label1_1");
    Command1[1] = button(Picture1[0], "Command1_1", QStringLiteral("…"), 7400, 75, 300, 300);
    Text3 = textBox(Picture1[0], "Text3", 8800, 75, 2700);
    Text3->setReadOnly(true);
    captioned(Picture1[0], QStringLiteral("岗位类别"), Text3, 7900, "Label1_2");
    Command1[2] = button(Picture1[0], "Command1_2", QStringLiteral("…"), 11500, 75, 300, 300);
    Text4 = textBox(Picture1[0], "Text4", 12500, 75, 700, 4);
    captioned(Picture1[0], QStringLiteral("年度"), Text4, 12000, "Label1_3");
    Label2[0] = labelButton(Picture1[0], "Label2_0", QStringLiteral("刷新"), 13400, 75);
    Label2[1] = labelButton(Picture1[0], "Label2_1", QStringLiteral("保存"), 14300, 75);
    Label2[2] = labelButton(Picture1[0], "Label2_2", QStringLiteral("退出"), 15200, 75);
    // The places are taken once, as designed. layoutList computes from them each time, so repeated
    // resizing does not add up and a widened window gets its full boxes back.
    for (QWidget* c : Picture1[0]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        barDesign_.emplace_back(c, c->geometry());
    // layoutList needs this order from left to right: it adds up the shift as it goes and takes
    // the last entry as the bar's right end.
    std::sort(barDesign_.begin(), barDesign_.end(),
              [](const auto& a, const auto& b) { return a.second.x() < b.second.x(); });

    // Ten columns, the last two without a title. The blanks that pad the titles are trimmed off
    // again in the loop below.
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 0, 500, 15955, 8200,
                       QStringLiteral("^序  |^类别                                                  "
                                      "|^岗位                                  |^工号               "
                                      "|^姓名                |^工龄 |^司龄|^年假天数|                  |"));
    MSFlexGrid1->setFixedCols(7);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) {
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
        MSFlexGrid1->setTextMatrix(0, c, MSFlexGrid1->textMatrix(0, c).trimmed());
        if (c <= kDaysCol)
            MSFlexGrid1->setColAlignment(c, flexAlignCenterCenter);
    }
    MSFlexGrid1->setColAlignment(kDaysCol, flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(kKeyCol, 0);
    Picture1[1] = panel(this, "Picture1_1", 0, 8760, 16000, 240);

    // One editor serves all rows and is laid over the clicked days cell. The validator admits
    // digits or nothing, so no sign or decimal point can be typed.
    Text5 = textBox(this, "Text5", 0, 0, 800, 3);
    Text5->setAlignment(Qt::AlignCenter);
    Text5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text5));
    overlay(Text5);
    Text5->hide();
    Text5->installEventFilter(this);

    // The tree, the lists and their button panes are children of the window, not of the bar,
    // because a child is clipped to its parent and they hang below the bar.
    TreeView1 = tree(this, "TreeView1", 600, 420, 3000, 5000);
    overlay(TreeView1);
    TreeView1->hide();
    List1 = placed<QListWidget>(this, "List1", 4700, 420, 3000, 3500);
    overlay(List1);
    List1->hide();
    Picture2 = panel(this, "Picture2", 4700, 3920, 3000, 420, true);
    overlay(Picture2);
    Check1 = checkBox(Picture2, "Check1", QStringLiteral("全部"), 90, 60);
    Label2[3] = labelButton(Picture2, "Label2_3", QStringLiteral("确定"), 1250, 45);
    Label2[4] = labelButton(Picture2, "Label2_4", QStringLiteral("取消"), 2100, 45);
    Picture2->hide();
    List2 = placed<QListWidget>(this, "List2", 8800, 420, 3000, 3500);
    overlay(List2);
    List2->hide();
    Picture3 = panel(this, "Picture3", 8800, 3920, 3000, 420, true);
    overlay(Picture3);
    Check2 = checkBox(Picture3, "Check2", QStringLiteral("全部"), 90, 60);
    // In this pane 5 cancels and 6 confirms, the other way round from 3 and 4 in the pane of
    // List1.
    Label2[5] = labelButton(Picture3, "Label2_5", QStringLiteral("取消"), 2100, 45);
    Label2[6] = labelButton(Picture3, "Label2_6", QStringLiteral("确定"), 1250, 45);
    Picture3->hide();

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm员工年假设置::TreeView1_NodeClick);
    for (int i = 0; i < 3; ++i)
        on(Command1[i], &QPushButton::clicked, this, [this, i] { toggleDropDown(i); });
    // Reacts to the user's click only. It sets or clears every item, but ticking single items does
    // not change the box in return.
    on(Check1, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < List1->count(); ++i)
            List1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    on(Check2, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < List2->count(); ++i)
            List2->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    on(Label2[3], &QPushButton::clicked, this, [this] { takeChosen(List1, Text2, Picture2); });
    // Cancelling leaves the ticks as they stand and the text box with the choice last taken.
    on(Label2[4], &QPushButton::clicked, this, [this] {
        List1->hide();
        Picture2->hide();
    });
    on(Label2[5], &QPushButton::clicked, this, [this] {
        List2->hide();
        Picture3->hide();
    });
    on(Label2[6], &QPushButton::clicked, this, [this] { takeChosen(List2, Text3, Picture3); });
    on(Label2[0], &QPushButton::clicked, this, &frm员工年假设置::刷新列表);
    on(Label2[1], &QPushButton::clicked, this, &frm员工年假设置::保存设置);
    connect(Label2[2], &QPushButton::clicked, this, [this] { unload(); });
    // Rows of the old year must not stay under a newly typed one, so the list is emptied at the
    // first keystroke; 刷新 then loads it again. Setting the year in onLoad does not trigger this,
    // as textEdited reports user edits only.
    connect(Text4, &QLineEdit::textEdited, this, [this] {
        MSFlexGrid1->setRows(1);
        rows_.clear();
        Text5->hide();
    });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm员工年假设置::MSFlexGrid1_Click);
    // Every keystroke goes straight into the current row's cell, so hiding the editor at any
    // moment loses nothing and needs no commit step.
    connect(Text5, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (MSFlexGrid1->row() >= 1)
            MSFlexGrid1->setTextMatrix(MSFlexGrid1->row(), kDaysCol, t);
    });
    Picture1[0]->installEventFilter(this);
    Picture1[1]->installEventFilter(this);
}

// Starts with the current year and an empty grid, since no categories are chosen yet.
void frm员工年假设置::onLoad()
{
    Text4->setText(QString::number(QDate::currentDate().year()));
    MSFlexGrid1->setRows(1);
    guard(this, [&] {
        Db& db = Db::shared();
        TreeView1->clearNodes();
        // The personnel right opens the whole department tree; other operators get only the
        // departments of the posts they hold today.
        if (hasDepartmentPersonnelRight(db, viewerOf(login())))
            organisation::LoadDepartmentTree(*TreeView1, departments_, {.order = organisation::DepartmentOrder::Code});
        else
            获取部门列表();
        Text1->clear();
        // With a single department there is nothing to choose: it is filled in and its picker
        // button is hidden.
        if (TreeView1->nodeCount() == 1) {
            Text1->setText(TreeView1->topLevelItem(0)->text(0));
            Command1[0]->hide();
        } else {
            Command1[0]->show();
        }
        fillChoices(List1, employeeCategoryChoices(db));
        fillChoices(List2, postCategoryChoices(db));
    });
    layoutList();
}

// Adds the departments side by side, without a hierarchy. An operator who holds no post gets an
// empty tree, so the department box stays empty and 刷新列表 returns at once.
void frm员工年假设置::获取部门列表()
{
    for (const LeaveChoice& d : ownPostDepartments(Db::shared(), login().OperatorNo))
        TreeView1->addNode(QString(), organisation::departmentNodeKey(d.code), d.text());
}

void frm员工年假设置::TreeView1_NodeClick(const QString& key)
{
    // The node's text goes into the box whole, because 刷新列表 takes the department code from it.
    if (QTreeWidgetItem* n = TreeView1->node(key))
        Text1->setText(n->text(0));
    TreeView1->hide();
    刷新列表();
}

// 0 is the department tree, 1 the employee categories, 2 the post categories. A second click on
// the same button closes the picker again without taking anything over.
void frm员工年假设置::toggleDropDown(int which)
{
    if (which == 0) {
        TreeView1->setVisible(!TreeView1->isVisible());
        TreeView1->raise();
        return;
    }
    QListWidget* list = which == 1 ? List1 : List2;
    QWidget* bar = which == 1 ? Picture2 : Picture3;
    // The list and its button pane are toggled together and must be hidden together elsewhere;
    // hiding just one would make the next click swap them.
    list->setVisible(!list->isVisible());
    bar->setVisible(!bar->isVisible());
    list->raise();
    bar->raise();
}

void frm员工年假设置::takeChosen(QListWidget* list, QLineEdit* box, QWidget* bar)
{
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << list->item(i)->text();
    // 刷新列表 splits this text at the commas again, so it relies on category names that contain none.
    // With nothing ticked the box becomes empty, and then no list is loaded.
    box->setText(chosen.join(QLatin1Char(',')));
    list->hide();
    bar->hide();
}

void frm员工年假设置::刷新列表()
{
    Text5->hide();
    // An incomplete filter leaves the rows on screen as they are; only the editor is closed.
    if (Text1->text().isEmpty() || Text2->text().isEmpty() || Text3->text().isEmpty())
        return;
    LeaveFilter f;
    f.deptCode = codeOf(Text1->text());
    // Employee categories are matched by name and post categories by code, hence nameOf here and
    // codeOf in the next loop.
    for (const QString& item : Text2->text().split(QLatin1Char(',')))
        f.employeeCategoryNames << nameOf(item);
    for (const QString& item : Text3->text().split(QLatin1Char(',')))
        f.postCategoryCodes << codeOf(item);
    bool ok = false;
    f.year = Text4->text().trimmed().toInt(&ok);
    // The length is tested as well, because "201" is a number but not a full year.
    if (!ok || Text4->text().trimmed().size() != 4) {
        MSFlexGrid1->setRows(1);
        rows_.clear();
        return; // not a year: nothing can be listed for it
    }
    rows_ = leaveList(Db::shared(), f);
    // The save uses this year and not the text box, so the days go to the year they were loaded
    // for.
    listYear_ = f.year;
    const QDate today = QDate::currentDate();
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    for (const LeaveRow& r : rows_) {
        // Row 0 is the header, so grid row g shows rows_[g - 1]; 保存设置 relies on this. The first
        // employee gets g = 1, which is also the number shown.
        const int g = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(g + 1);
        MSFlexGrid1->setRowTexts(g, {QString::number(g), r.employeeCategory, r.postCategoryName, r.staffNo,
                                     r.name, seniorityYears(r.workStart, today),
                                     seniorityYears(r.companyStart, today), QString::number(r.days),
                                     QString(), r.id ? QString::number(r.id) : QString()});
    }
    MSFlexGrid1->setRedraw(true);
}

// Hands over all rows, changed or not; saveLeaveDays picks out those whose text differs from the
// loaded days.
void frm员工年假设置::保存设置()
{
    std::vector<TypedLeave> typed;
    for (int g = 1; g < MSFlexGrid1->rows() && g <= static_cast<int>(rows_.size()); ++g) {
        const LeaveRow& r = rows_[static_cast<size_t>(g - 1)];
        // r.days is still the value from loading, since typing never touches rows_; it serves both
        // to detect a change and to check the stored row.
        typed.push_back({r.staffNo, r.id, r.days, MSFlexGrid1->textMatrix(g, kDaysCol)});
    }
    if (typed.empty())
        return;
    const QString refusal = saveLeaveDays(Db::shared(), listYear_, typed);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        // Reloading drops everything typed. If the clerk declines, the typed days stay, still tied
        // to the values loaded earlier.
        if (Messages::ask(kReloadQuestion))
            刷新列表();
        return;
    }
    // Needed after a successful save too: newly added rows get their IDs and all rows their new
    // loaded days. Without it, a second save would take the added rows for missing ones and be
    // refused.
    刷新列表();
}

// A click in any column opens the editor on the days of that row. A previous editor can simply be
// hidden, as its text is already in the grid.
void frm员工年假设置::MSFlexGrid1_Click()
{
    Text5->hide();
    if (MSFlexGrid1->rows() <= 1 || MSFlexGrid1->row() < 1)
        return;
    MSFlexGrid1->setCol(kDaysCol);
    const QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(MSFlexGrid1->row(), kDaysCol));
    // The cell's rectangle is relative to the grid's viewport, while the editor is a child of the
    // window, so the corner has to be mapped.
    const QPoint at = MSFlexGrid1->viewport()->mapTo(this, cell.topLeft());
    Text5->setGeometry(QRect(at, cell.size()));
    Text5->setText(MSFlexGrid1->textMatrix(MSFlexGrid1->row(), kDaysCol));
    Text5->show();
    Text5->raise();
    Text5->selectAll();
    Text5->setFocus();
}

bool frm员工年假设置::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Text5 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter only closes the editor, and the key is consumed so that it has no further effect
        // in the window.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Text5->hide();
            return true;
        }
    }
    // A press on either bar closes the department tree; the two category lists stay open until
    // their own buttons are used. The event is still passed on.
    if ((watched == Picture1[0] || watched == Picture1[1]) && e->type() == QEvent::MouseButtonPress)
        TreeView1->hide();
    return MdiChild::eventFilter(watched, e);
}

void frm员工年假设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutList();
}

// Works from the current size alone, so it can be called at any time once the constructor has
// filled barDesign_.
void frm员工年假设置::layoutList()
{
    const int w = pxToTwips(width()), h = pxToTwips(height());
    Picture1[0]->setGeometry(0, 0, width(), Picture1[0]->height());
    // A window narrower than the bar as designed shrinks the bar's three wide boxes alike and
    // closes up the controls after each, so that 退出 stays inside the bar.
    const int lack = barDesign_.back().second.right() + 1 + twipsToPx(120) - width();
    // Rounds up so that three boxes cover the whole lack: 100 pixels give 34 each, 102 together. A
    // bar that fits gives 0.
    const int each = std::max(0, (lack + 2) / 3);
    int shift = 0;
    for (const auto& [c, place] : barDesign_) {
        const bool wide = c == Text1 || c == Text2 || c == Text3;
        c->setGeometry(place.x() - shift, place.y(), place.width() - (wide ? each : 0), place.height());
        // The shift grows after each wide box: with 34 each, the controls after Text1 move left by
        // 34, after Text2 by 68 and after Text3 by 102.
        if (wide)
            shift += each;
    }
    Picture1[1]->setGeometry(0, twipsToPx(h - 240), width(), twipsToPx(240));
    const int gridTop = pxToTwips(MSFlexGrid1->y());
    // The grid fills the height down to the bottom bar but keeps at least 600 twips in a very low
    // window.
    placeTwips(MSFlexGrid1, 0, gridTop, w - 45, std::max(600, h - 240 - gridTop));
    int used = 0;
    for (int c = 0; c <= kDaysCol; ++c)
        used += MSFlexGrid1->colWidth(c);
    const int spare = (w - 45) - used;
    // The filler takes what the visible columns leave, less 360 twips: 1000 spare gives 640, and
    // 300 or less gives 0 instead of a negative width.
    MSFlexGrid1->setColWidth(kFillerCol, spare - 360 < 0 ? 0 : spare - 360);
    MSFlexGrid1->setColWidth(kKeyCol, 0);
}

} // namespace q::attendance
