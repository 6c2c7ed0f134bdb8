/*
 * Sets up pay structures for members that have none: the user picks a structure, narrows the
 * members by post and category, and confirms the selected rows for one run of applyUniformSetup.
 * Everything works on scope_, the copy that open() takes: rebuildMembers filters it, the confirm
 * reads from it the end date each member was listed with, and after a successful run the new
 * structure text is written back to it. A refused run leaves the lists and selections as they are.
 * The panel starts hidden, and open() has to fill it before it is of use.
 */
#include "payroll/paysettings/UniformSetupPanel.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "payroll/structures/StructureRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace q::payroll {

namespace {

// The item lines of the structure, one grid column each, the headings down column 0.
void showLines(FlexGrid* g, const std::vector<StandardLine>& lines)
{
    // The position in this list is the grid row, so the eleven texts, setRows(11) and the row
    // numbers used below have to change together.
    static const QStringList headings{"项目编号", "工资项目", "打印显示", "应发项", "计税项", "减项",
                                      "参数项",   "标准",     "发放日期", "公式",   "精度"};
    g->setRedraw(false);
    // The grid is first cut back to its heading column, then gets one column per line; with no
    // lines the headings alone remain, which is how the panel shows that no structure is chosen.
    g->setCols(1);
    g->setRows(11);
    for (int r = 0; r < headings.size(); ++r)
        g->setTextMatrix(r, 0, headings[r]);
    g->setCols(static_cast<int>(lines.size()) + 1);
    for (size_t j = 0; j < lines.size(); ++j) {
        const StandardLine& l = lines[j];
        const int c = static_cast<int>(j) + 1;
        // The order has to follow headings 2 to 6, because flag f lands in row 2 + f: the
        // deduction flag is f = 3 and so stands in row 5, 减项.
        const bool flags[] = {l.shown, l.gross, l.taxable, l.deduction, l.parameter};
        g->setTextMatrix(0, c, l.code);
        g->setTextMatrix(1, c, l.name);
        for (int f = 0; f < 5; ++f) {
            g->setTextMatrix(2 + f, c, flags[f] ? kit::kTicked : kit::kUnticked);
            g->setCellAlignment(2 + f, c, flexAlignCenterCenter);
        }
        g->setTextMatrix(7, c, l.amount.toString(2));
        g->setTextMatrix(8, c, QString::number(l.payDay));
        g->setTextMatrix(9, c, l.formula);
        g->setTextMatrix(10, c, l.precision);
    }
    // Done once all cells are filled, since the widths come from the texts; the heading column is
    // included.
    for (int c = 0; c < g->cols(); ++c)
        g->widenToColumnTexts(c, 90);
    g->setRedraw(true);
}

} // namespace

UniformSetupPanel::UniformSetupPanel(QWidget* parent) : QFrame(parent)
{
    using namespace kit;
    setObjectName(QStringLiteral("Picture2"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resizeTwips(this, 9600, 7360);
    label(this, QStringLiteral("统一设置员工工资福利"), 120, 90, 0, "Label_title");
    label(this, QStringLiteral("你现在的操作是："), 120, 450, 0, "Label_op");
    redLabel(this, QStringLiteral("统一设置工资结构"), 1800, 450, 0, "Label_opName");
    label(this, QStringLiteral("【注】"), 4200, 450, 0, "Label_note");
    redLabel(this, QStringLiteral("此设置只针对没有设置工资结构的员工。"), 4900, 450, 0, "Label_noteText");
    Combo1 = combo(this, "Combo1", 1100, 840, 3600);
    captioned(this, QStringLiteral("工资结构"), Combo1, 120, "Label_structure");
    // Tall enough for its eleven rows, each a line of the structure's items.
    MSFlexGrid5 = grid(this, "MSFlexGrid5", 120, 1260, 9360, 2760, QStringLiteral("项目"), {1000});
    // The headings run down column 0, so no row is kept as a fixed heading row.
    MSFlexGrid5->setFixedRows(0);
    showLines(MSFlexGrid5, {});

    label(this, QStringLiteral("岗位"), 120, 4140, 0, "Label_post");
    Check13 = checkBox(this, "Check13", QStringLiteral("全部"), 2200, 4140);
    List2 = placed<QListWidget>(this, "List2", 120, 4450, 2900, 2100);
    label(this, QStringLiteral("员工类别"), 3180, 4140, 0, "Label_category");
    Check14 = checkBox(this, "Check14", QStringLiteral("全部"), 5260, 4140);
    List3 = placed<QListWidget>(this, "List3", 3180, 4450, 2900, 2100);
    label(this, QStringLiteral("员工"), 6240, 4140, 0, "Label_member");
    Check10 = checkBox(this, "Check10", QStringLiteral("全部"), 8560, 4140);
    List9 = placed<QListWidget>(this, "List9", 6240, 4450, 3240, 2100);
    // In this mode a click toggles one row and leaves the others, so several posts, categories or
    // members can be picked without a modifier key.
    for (QListWidget* l : {List2, List3, List9})
        l->setSelectionMode(QAbstractItemView::MultiSelection);

    Text1 = textBox(this, "Text1", 1500, 6760, 1000, 6);
    captioned(this, QStringLiteral("开始执行年月"), Text1, 120, "Label_month");
    Text1->setText(monthKey(QDate::currentDate()));
    ProgressBar1 = placed<QProgressBar>(this, "ProgressBar1", 2700, 6790, 3900, 240);
    ProgressBar1->setTextVisible(false);
    Command3_0 = button(this, "Command3_0", QStringLiteral("确定"), 6900, 6700, 1200);
    Command3_1 = button(this, "Command3_1", QStringLiteral("关闭"), 8280, 6700, 1200);

    setFailureTitle(this, Messages::programTitle());
    // activated and clicked fire for the user's own actions only, not for setCurrentIndex or
    // setChecked, so open() can reset these controls without running the handlers.
    // itemSelectionChanged also fires when code changes the selection.
    on(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    on(Check13, &QCheckBox::clicked, this, &UniformSetupPanel::Check13_Click);
    on(Check14, &QCheckBox::clicked, this, &UniformSetupPanel::Check14_Click);
    on(Check10, &QCheckBox::clicked, this, &UniformSetupPanel::Check10_Click);
    on(List2, &QListWidget::itemSelectionChanged, this, &UniformSetupPanel::rebuildMembers);
    on(List3, &QListWidget::itemSelectionChanged, this, &UniformSetupPanel::rebuildMembers);
    on(Command3_0, &QPushButton::clicked, this, [this] { Command3_Click(0); });
    on(Command3_1, &QPushButton::clicked, this, [this] { Command3_Click(1); });
    hide();
}

void UniformSetupPanel::open(const PaySettingsScope& scope)
{
    // A copy: changes the window makes to its members later are not seen here until the panel is
    // opened again.
    scope_ = scope;
    List2->clear();
    List3->clear();
    List9->clear();
    List2->addItems(distinctPosts(scope.members));
    List3->addItems(distinctCategories(scope.members));
    for (QCheckBox* c : {Check13, Check14, Check10})
        c->setChecked(false);
    Combo1->clear();
    // The structure's id travels as item data and its text is what the members get, so the confirm
    // never has to parse the text.
    for (const PayStructure& s : payStructures(Db::shared(), true))
        Combo1->addItem(structureText(s.code, s.name), s.id);
    // A combo box selects its first entry when it is filled from empty; -1 undoes that, so the
    // user has to choose and the confirm can refuse when he has not.
    Combo1->setCurrentIndex(-1);
    showLines(MSFlexGrid5, {});
    ProgressBar1->setValue(0);
    show();
    raise();
}

void UniformSetupPanel::Combo1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    // Read with the same arguments as in applyUniformSetup, so the grid shows the lines the run
    // would store. The run reads them again itself and takes nothing from the grid.
    showLines(MSFlexGrid5, structureStandardLines(Db::shared(), Combo1->currentData().toLongLong(), false));
}

void UniformSetupPanel::Check13_Click()
{
    selectAll(List2, Check13->isChecked());
    // Called outright, so the member list is right even if selecting the rows by code raised no
    // selection change.
    rebuildMembers();
}

void UniformSetupPanel::Check14_Click()
{
    selectAll(List3, Check14->isChecked());
    rebuildMembers();
}

void UniformSetupPanel::Check10_Click()
{
    // No rebuild here: the selection in List9 filters nothing, it only decides who goes into the
    // run.
    selectAll(List9, Check10->isChecked());
}

void UniformSetupPanel::rebuildMembers()
{
    // The old rows go together with their selection, so members have to be selected again after
    // each change of post or category. Both filters must have a selection: with two posts selected
    // and no category the list stays empty.
    List9->clear();
    const std::vector<PayMemberRef> offered =
        uniformSetupMembers(scope_.members, selectedTexts(List2), selectedTexts(List3));
    for (const PayMemberRef& m : offered) {
        auto* item = new QListWidgetItem(m.employeeCode + QLatin1Char('\t') + m.name, List9);
        // The membership id identifies the row at the confirm; the text is for display only.
        item->setData(Qt::UserRole, m.membershipId);
    }
}

void UniformSetupPanel::Command3_Click(int index)
{
    if (index == 1) {
        hide();
        Q_EMIT closed();
        return;
    }
    if (Combo1->currentIndex() < 0) {
        Messages::info(kChooseStructure, Messages::programTitle());
        Combo1->setFocus();
        return;
    }
    if (List9->count() == 0)
        return;
    UniformSetupInput in;
    in.payTypeCode = scope_.payTypeCode;
    in.structureId = Combo1->currentData().toLongLong();
    in.structureText = Combo1->currentText();
    in.month = Text1->text().trimmed();
    for (int i = 0; i < List9->count(); ++i)
        if (List9->item(i)->isSelected()) {
            const qint64 id = List9->item(i)->data(Qt::UserRole).toLongLong();
            // What the member list showed of him: a move or a stop since refuses the set-up.
            const auto listed = std::find_if(scope_.members.begin(), scope_.members.end(),
                                             [id](const PayMemberRef& m) { return m.membershipId == id; });
            in.memberships.push_back({id, listed != scope_.members.end() ? listed->end : QDate()});
        }
    // A progress bar with the range 0 to 0 shows a busy animation instead of a value, hence at
    // least 1: one listed member gives 0 to 1, forty give 0 to 39.
    ProgressBar1->setRange(0, std::max(1, List9->count() - 1));
    ProgressBar1->setValue(0);
    std::vector<qint64> treated;
    // treated can hold fewer ids than were selected, because members who got a structure in the
    // meantime are left out of the run.
    const QString refused = applyUniformSetup(Db::shared(), in, &treated);
    if (!refused.isEmpty()) {
        Messages::info(refused, Messages::programTitle());
        if (refused == kSetupMonthInvalid)
            Text1->setFocus();
        return;
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    // Only members really set up are updated. With the text in scope_, uniformSetupMembers no
    // longer offers them at the next rebuild, and the signal lets the window update its own grid.
    for (qint64 id : treated) {
        for (PayMemberRef& m : scope_.members)
            if (m.membershipId == id)
                m.structureText = in.structureText;
        Q_EMIT structureSet(id, in.structureText);
    }
    Messages::info(kUniformSetupDone, Messages::programTitle());
    // Runs from the end because removing a row moves the later ones up, which would skip rows in a
    // forward loop. takeItem hands the item over to the caller, so it is deleted here.
    for (int i = List9->count() - 1; i >= 0; --i)
        if (List9->item(i)->isSelected())
            delete List9->takeItem(i);
}

} // namespace q::payroll
