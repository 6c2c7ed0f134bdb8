/*
 * Builds the window's panels in code and takes a pay sheet through them: a type, month and pay day
 * pick the batch, a build or a load fills sheet_, corrections change it in place and a save stores
 * it. Both grids are models over that one sheet_, so after a change to it the models are shown or
 * rebuilt and the grids dressed again. mode_, number_ and loaded_ tell the next save how to write,
 * under which number and against which stamp. Button captions and enabled states carry meaning
 * too, since handlers read them to decide what to do.
 */
#include "payroll/paysheet/PaySheetWindow.h"

#include "approval/ApprovalStepEngine.h"
#include "core/LoginContext.h"
#include "output/ToExcelWindow.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysheet/PayApprovalParts.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetWindowRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidgetItem>

namespace q::payroll {

using namespace paysheet;

namespace {
// Used both as the width of the selection panel and as the left edge of the panes beside it.
// layoutPanes() converts it to pixels and takes 0 instead while the panel is hidden.
constexpr int kLeftPanelTwips = 3600;
// Height of the bar rows in the full, unfiltered grid. dressGrid() gives the compact and the
// filtered grid 600 instead.
constexpr int kBarRowTwips = 650;

// The keys of a flat tree's nodes, in their order.
QStringList topKeys(const KeyedTree* t)
{
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        out << t->keyOf(t->topLevelItem(i));
    return out;
}

// 3 gives "03" and 12 stays "12". Periods and the tree's month keys are joined from such text and
// compared as text, so an unpadded month would find no node.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

// The order of the build calls matters. The cell editor and the composition panel are children of
// Picture2, which buildGrids() makes, and the status bar comes last. Qt holds back the resize
// event of a hidden widget until it is shown, so layoutPanes() first runs when the panes exist.
frm工资单::frm工资单() : MdiChild(ids::frm工资单)
{
    setWindowTitle(QStringLiteral("工资单"));
    setOpensMaximised(true);
    resizeTwips(this, 15360, 10200);
    buildSelectionPanel();
    buildViewOptions();
    buildGrids();
    buildCellEditor();
    buildCompositionPanel();
    buildCommandBar();
    buildApprovalTrailPanel();
    buildNegativeNetPanel();
    StatusBar1 = kit::operatorStatusBar(this);
}

// The selection panel on the left: the choice of a sheet over the department filter.
void frm工资单::buildSelectionPanel()
{
    // The sheet choice goes first because it creates Frame3, on which the department filter places
    // its controls.
    buildSheetChoice();
    buildDepartmentFilter();
}

// 类别, the year, month and pay day with their arrows and the list of pay days in use, and the
// tree of the year's months with the type's sheets in them. Choosing a type or a pay day lists
// the sheets anew.
void frm工资单::buildSheetChoice()
{
    using namespace kit;
    Frame3 = panel(this, "Frame3", 0, 0, kLeftPanelTwips, 9600);
    Combo1 = combo(Frame3, "Combo1", 600, 60, 2880);
    captioned(Frame3, QStringLiteral("类别"), Combo1, 60, "Label1_0");
    Text1_0 = textBox(Frame3, "Text1_0", 0, 480, 520, 4);
    Command6_0 = button(Frame3, "Command6_0", QStringLiteral("▲"), 0, 480, 200);
    Command6_1 = button(Frame3, "Command6_1", QStringLiteral("▼"), 0, 480, 200);
    Text1_1 = textBox(Frame3, "Text1_1", 0, 480, 320, 2);
    Command7_0 = button(Frame3, "Command7_0", QStringLiteral("▲"), 0, 480, 200);
    Command7_1 = button(Frame3, "Command7_1", QStringLiteral("▼"), 0, 480, 200);
    Text1_2 = textBox(Frame3, "Text1_2", 0, 480, 320, 2);
    Command8 = button(Frame3, "Command8", QStringLiteral("▼"), 0, 480, 200);
    flow(Frame3, 60, 480,
         {Text1_0, Command6_0, Command6_1, QStringLiteral("年"), Text1_1, Command7_0, Command7_1,
          QStringLiteral("月"), Text1_2, Command8, QStringLiteral("日")},
         20);
    // The year and month change through the arrows, and the month also through a click in the
    // tree, so their text stays a number for toInt(). The pay day is the one box of the three that
    // can be typed in.
    for (QLineEdit* b : {Text1_0, Text1_1})
        b->setReadOnly(true);
    TreeView1 = tree(Frame3, "TreeView1", 60, 900, 3480, 4200);
    List1 = placed<QListWidget>(Frame3, "List1", 2400, 800, 600, 1500);
    overlay(List1);
    List1->hide();
    // activated comes from the user's choice and not from setCurrentIndex(), so filling the combo
    // in onLoad() lists nothing.
    on(Combo1, &QComboBox::activated, this, [this] { LoadTypeSheets(); });
    // The pay day typed is taken when the box is left or Enter pressed, not at each keystroke
    // ("25" is no day 2 first); a day chosen from the list or set by the arrows is taken at once.
    on(Text1_2, &QLineEdit::editingFinished, this, [this] {
        // Qt sets the modified flag on typing and clears it on setText(). Leaving the box after a
        // day was set by the arrows or the list therefore does not list the sheets a second time.
        if (!Text1_2->isModified())
            return;
        // Enter emits editingFinished and so does the later loss of focus. With the flag cleared,
        // the second signal finds nothing to do.
        Text1_2->setModified(false);
        LoadTypeSheets();
    });
    on(Command6_0, &QPushButton::clicked, this, [this] { changeYear(1); });
    on(Command6_1, &QPushButton::clicked, this, [this] { changeYear(-1); });
    on(Command7_0, &QPushButton::clicked, this, [this] { changeMonth(1); });
    on(Command7_1, &QPushButton::clicked, this, [this] { changeMonth(-1); });
    on(Command8, &QPushButton::clicked, this, [this] {
        List1->setVisible(!List1->isVisible());
        List1->raise();
    });
    on(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        List1->hide();
        Text1_2->setText(item->text());
        LoadTypeSheets();
    });
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm工资单::TreeView1_NodeClick);
}

// 对应部门: the type's departments to tick, 全选, 按对应部门筛选 (the grids show the members
// of the ticked departments) and 返回 (all of them again).
void frm工资单::buildDepartmentFilter()
{
    using namespace kit;
    label(Frame3, QStringLiteral("对应部门"), 60, 5220, 0, "Label1_2");
    Check3 = checkBox(Frame3, "Check3", QStringLiteral("全选"), 2400, 5200);
    TreeView2 = tree(Frame3, "TreeView2", 60, 5520, 3480, 3000);
    Command12 = button(Frame3, "Command12", QStringLiteral("按对应部门筛选"), 60, 8640, 1800);
    Command13 = button(Frame3, "Command13", QStringLiteral("返回"), 1980, 8640, 1200);
    for (QPushButton* b : {Command12, Command13}) // until a sheet is shown
        b->setEnabled(false);
    // Ticking changes the tree alone. The grids follow when Command12_Click() reads the ticks, and
    // LoadTypeSheets() gives newly listed departments the state of this box.
    on(Check3, &QCheckBox::clicked, this, [this] {
        for (const QString& k : topKeys(TreeView2))
            TreeView2->node(k)->setCheckState(0, Check3->isChecked() ? Qt::Checked : Qt::Unchecked);
    });
    on(Command12, &QPushButton::clicked, this, &frm工资单::Command12_Click);
    on(Command13, &QPushButton::clicked, this, &frm工资单::Command13_Click);
}

// The heading 工资单 and the bar beneath it: 隐藏 (the selection panel hidden for a wider grid,
// and shown again), 显示小计行, 编辑工资单, 纵向输入 or 横向输入 (where Enter in the editor goes on
// to) and 隐藏部门岗位列.
void frm工资单::buildViewOptions()
{
    using namespace kit;
    Label1_6 = label(this, QStringLiteral("工资单"), kLeftPanelTwips, 0, 0, "Label1_6");
    Label1_6->setAlignment(Qt::AlignCenter);
    Picture1 = panel(this, "Picture1", kLeftPanelTwips, 300, 12000, 360);
    Check1 = checkBox(Picture1, "Check1", QStringLiteral("显示小计行"), 0, 30);
    Check2 = checkBox(Picture1, "Check2", QStringLiteral("编辑工资单"), 0, 30);
    Option1_0 = option(Picture1, "Option1_0", QStringLiteral("纵向输入"), 0, 30);
    Option1_1 = option(Picture1, "Option1_1", QStringLiteral("横向输入"), 0, 30);
    Check4 = checkBox(Picture1, "Check4", QStringLiteral("隐藏部门岗位列"), 0, 30);
    Label6 = button(Picture1, "Label6", QStringLiteral("隐藏"), 0, 0, 600, 330);
    Label6->setFlat(true);
    flow(Picture1, 30, 0, {Label6, Check1, Check2, Option1_0, Option1_1, Check4}, 240);
    Option1_0->setChecked(true);
    Option1_0->setEnabled(false);
    Option1_1->setEnabled(false);
    // The caption is the state: it names what the next click does, so 显示 means the panel is hidden
    // now. It is read before it is swapped.
    on(Label6, &QPushButton::clicked, this, [this] {
        Picture7->hide();
        const bool show = Label6->text() == QStringLiteral("显示");
        Label6->setText(show ? QStringLiteral("隐藏") : QStringLiteral("显示"));
        Frame3->setVisible(show);
        // Hiding the panel does not resize the window, so no resize event comes and the panes must
        // be laid out by hand to take up or give back the width.
        layoutPanes();
    });
    on(Check1, &QCheckBox::clicked, this, &frm工资单::Check1_Click);
    on(Check2, &QCheckBox::clicked, this, &frm工资单::Check2_Click);
    on(Check4, &QCheckBox::clicked, this, &frm工资单::Check4_Click);
    // A click on an option takes the focus from an open editor. It is handed back so that the next
    // Enter still reaches Text4_Enter(), which reads the direction from Option1_1 at that moment.
    for (QRadioButton* o : {Option1_0, Option1_1})
        on(o, &QRadioButton::clicked, this, [this] {
            if (Picture8->isVisible())
                Text4->setFocus();
        });
}

// The two views of the sheet, one over the other: the full grid in which cells are corrected
// (编辑工资单) and the compact one of the display items. Both show models over the sheet.
void frm工资单::buildGrids()
{
    using namespace kit;
    Picture2 = panel(this, "Picture2", kLeftPanelTwips, 660, 12000, 8000);
    MSFlexGrid1 = grid(Picture2, "MSFlexGrid1", 0, 0, 12000, 8000, QStringLiteral("序"));
    MSFlexGrid4 = grid(Picture2, "MSFlexGrid4", 0, 0, 12000, 8000, QStringLiteral("序"));
    full_ = new PaySheetModel(PaySheetModel::Layout::Full, this);
    compact_ = new PaySheetModel(PaySheetModel::Layout::Compact, this);
    for (auto [g, m] : {std::pair{MSFlexGrid1, full_}, std::pair{MSFlexGrid4, compact_}}) {
        m->setBarColor(g->backColorFixed());
        g->setSourceModel(m);
        g->setMergeCells(FlexMerge::RestrictRows);
        // A structured binding cannot be captured by its plain name in C++17, hence g = g. The
        // handler needs the grid to tell which of the two models was scrolled.
        connect(g->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, g = g] { onScroll(g); });
    }
    overlay(MSFlexGrid4);
    // The compact view is shown first, in step with 编辑工资单 being unticked. Check2_Click() swaps the
    // two.
    MSFlexGrid1->hide();
    // A click in the full grid may open the editor; in the compact grid it just marks the row.
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    on(MSFlexGrid4, &FlexGrid::cellClicked, this, [this] { markRow(MSFlexGrid4, compact_); });
}

// The cell editor, which lies over the cell being corrected, with its … that opens the lines
// the item's amount is made of.
void frm工资单::buildCellEditor()
{
    using namespace kit;
    Picture8 = panel(Picture2, "Picture8", 0, 0, 1200, 300, true);
    overlay(Picture8);
    Text4 = textBox(Picture8, "Text4", 30, 0, 900);
    Command14 = button(Picture8, "Command14", QStringLiteral("…"), 900, 0, 300, 300);
    Picture8->hide();
    // The filter is kept because one text box serves amounts and bank texts alike: placeEditor()
    // takes it off and puts it back according to the cell.
    amountFilter_ = installNumericKeyFilter(Text4);
    on(Text4, &QLineEdit::returnPressed, this, &frm工资单::Text4_Enter);
    on(Command14, &QPushButton::clicked, this, &frm工资单::Command14_Click);
}

// The panel 工资项目组成: the lines an item's amount is made of, their 内容 and 金额, 保存, 删除
// and 关闭, and the 合计金额.
void frm工资单::buildCompositionPanel()
{
    using namespace kit;
    Picture9 = overPanel(Picture2, "Picture9", QStringLiteral("工资项目组成"), 0, 0, 6600, 4200, true);
    Label1_9 = label(Picture9, QString(), 60, 480, 6480, "Label1_9");
    lines_ = new GridRows<CompositionLine>(
        {GridRows<CompositionLine>::number(),
         GridRows<CompositionLine>::text([](const CompositionLine& l) { return l.text; }),
         GridRows<CompositionLine>::text(
             [](const CompositionLine& l) { return precisionText(l.amount, QString()); })},
        this);
    MSFlexGrid5 =
        grid(Picture9, "MSFlexGrid5", 60, 840, 6480, 2220,
             QStringLiteral(
                 "^序  |<内容                                                           |>金额           "));
    MSFlexGrid5->setSourceModel(lines_);
    Text6 = textBox(Picture9, "Text6", 600, 3120, 3900, 0);
    captioned(Picture9, QStringLiteral("内容"), Text6, 60, "Label1_12");
    Text7 = textBox(Picture9, "Text7", 5100, 3120, 1440, 0);
    captioned(Picture9, QStringLiteral("金额"), Text7, 4560, "Label1_13");
    installDecimalKeyFilter(Text7);
    Command15_0 = button(Picture9, "Command15_0", QStringLiteral("保存"), 60, 3600, 900);
    Command15_1 = button(Picture9, "Command15_1", QStringLiteral("删除"), 1020, 3600, 900);
    Command15_2 = button(Picture9, "Command15_2", QStringLiteral("关闭"), 1980, 3600, 900);
    Text5 = textBox(Picture9, "Text5", 4800, 3600, 1740, 0);
    Text5->setReadOnly(true);
    Text5->setAlignment(Qt::AlignRight);
    captioned(Picture9, QStringLiteral("合计金额"), Text5, 3600, "Label1_10");
    on(Text6, &QLineEdit::returnPressed, this, [this] { Text7->setFocus(); });
    // Enter walks from 内容 to 金额 and then saves the line. 获取工资项目组成() puts the focus back on 内容, so
    // several lines can be entered without the mouse.
    on(Text7, &QLineEdit::returnPressed, this, [this] { Command15_Click(0); });
    // 删除 needs a line under the current row. It is switched off again whenever the lines are read
    // anew.
    on(MSFlexGrid5, &FlexGrid::cellClicked, this,
       [this] { Command15_1->setEnabled(lines_->find(MSFlexGrid5->currentSourceRow()) != nullptr); });
    on(Command15_0, &QPushButton::clicked, this, [this] { Command15_Click(0); });
    on(Command15_1, &QPushButton::clicked, this, [this] { Command15_Click(1); });
    on(Command15_2, &QPushButton::clicked, this, [this] { Command15_Click(2); });
}

// The bar under the grids: 说明 and 新建工资单, 保存工资单, 提交审批, 删除工资单, 计算所得税, 导出
// (the view shown) and 退出. All but 新建 and 退出 wait for a sheet.
void frm工资单::buildCommandBar()
{
    using namespace kit;
    Picture5 = panel(this, "Picture5", kLeftPanelTwips, 8700, 12000, 900);
    Text2 = textBox(Picture5, "Text2", 600, 60, 11000);
    captioned(Picture5, QStringLiteral("说明"), Text2, 60, "Label1_3");
    Command1 = button(Picture5, "Command1", QStringLiteral("新建工资单"), 0, 480, 1500);
    Command2 = button(Picture5, "Command2", QStringLiteral("保存工资单"), 0, 480, 1300);
    Command3 = button(Picture5, "Command3", QStringLiteral("提交审批"), 0, 480, 1300);
    Command4 = button(Picture5, "Command4", QStringLiteral("删除工资单"), 0, 480, 1300);
    Command9 = button(Picture5, "Command9", QStringLiteral("计算所得税"), 0, 480, 1300);
    Command10 = button(Picture5, "Command10", QStringLiteral("导出"), 0, 480, 900);
    Command5 = button(Picture5, "Command5", QStringLiteral("退出"), 0, 480, 900);
    flow(Picture5, 60, 480, {Command1, Command2, Command3, Command4, Command9, Command10, Command5}, 120);
    for (QPushButton* b : {Command2, Command3, Command4, Command9, Command10})
        b->setEnabled(false);
    on(Command1, &QPushButton::clicked, this, &frm工资单::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm工资单::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm工资单::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm工资单::Command4_Click);
    on(Command9, &QPushButton::clicked, this, &frm工资单::Command9_Click);
    on(Command10, &QPushButton::clicked, this, [this] {
        const bool editing = Check2->isChecked();
        output::ExportGridToExcel(editing ? MSFlexGrid1 : MSFlexGrid4,
                          editing ? QStringLiteral("编辑工资单") : QStringLiteral("工资单"), period());
    });
    on(Command5, &QPushButton::clicked, this, [this] { unload(); });
}

// The panel 工资单审批情况: the steps of the sheet's approval, with 关闭.
void frm工资单::buildApprovalTrailPanel()
{
    using namespace kit;
    Picture7 = overPanel(this, "Picture7", QStringLiteral("工资单审批情况"), kLeftPanelTwips, 6000, 12000,
                         2600, true);
    MSFlexGrid2 = grid(Picture7, "MSFlexGrid2", 60, 330, 11000, 2200,
                       QStringLiteral("<序|<审批人|<日期|<审批意见|审批结果|"),
                       {450, 4200, 2700, 4200, 1000, 0}); // the step's ID stays out of sight here
    trail_ = payTrailRows(this, false);
    MSFlexGrid2->setSourceModel(trail_);
    Command11 = button(Picture7, "Command11", QStringLiteral("关闭"), 11100, 330, 840);
    on(Command11, &QPushButton::clicked, this, [this] { Picture7->hide(); });
}

// The panel 检查实发工资: the rows whose net is negative, which hold a sheet back from approval.
void frm工资单::buildNegativeNetPanel()
{
    using namespace kit;
    Picture10 =
        overPanel(this, "Picture10", QStringLiteral("检查实发工资"), 3000, 2000, 9000, 5000, true, -1);
    label(Picture10, QStringLiteral("实发工资为负值的员工列表"), 120, 330, 0, "Label1_11");
    MSFlexGrid6 = grid(
        Picture10, "MSFlexGrid6", 120, 660, 8760, 3700,
        QStringLiteral("^序   |<部门                |<工号      |<姓名      |>应发工资    |>实发工资    "));
    Command16 = button(Picture10, "Command16", QStringLiteral("关闭"), 7800, 4480, 1080);
    on(Command16, &QPushButton::clicked, this, [this] { Picture10->hide(); });
}

frm工资单::~frm工资单() = default;

// Fills what stays the same while the window is open: the types offered to this operator in the
// current month, the items that may be corrected, the department and post names and the pay days
// in use. No sheet is listed until a type is chosen.
void frm工资单::onLoad()
{
    Db& db = Db::shared();
    const QDate today = QDate::currentDate();
    {
        const QSignalBlocker block(Text1_2);
        Text1_0->setText(QString::number(today.year()));
        Text1_1->setText(twoDigits(today.month()));
        Text1_2->setText(twoDigits(today.day()));
    }
    types_ = paySheetTypesOffered(db, login().OperatorDeptCode, login().OperatorPostCode, login().OperatorNo,
                                  today.toString(QStringLiteral("yyyyMM")));
    for (const CodeName& t : types_)
        Combo1->addItem(t.code + QLatin1Char(' ') + t.name);
    // A combo box selects its first entry by itself when it is filled. Set back to -1,
    // chosenType() is empty and the operator has to choose.
    Combo1->setCurrentIndex(-1);
    correctable_ = correctableItems(db);
    full_->setNames(departmentNames(db), postNames(db));
    compact_->setNames(departmentNames(db), postNames(db));
    const std::vector<int> days = payDaysInUse(db);
    for (int d : days)
        List1->addItem(twoDigits(d));
    // With exactly one pay day in use the box already holds it, so the list would have nothing to
    // offer.
    Command8->setEnabled(days.size() != 1);
    const QSignalBlocker block(Text1_2);
    // Replaces today's day, set above, by the first pay day in use: days 5 and 20 give "05". Where
    // none is in use, today's day stays.
    Text1_2->setText(days.empty() ? QString::number(today.day()) : twoDigits(days.front()));
}

void frm工资单::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutPanes();
}

// Heights of the heading, the option bar and the command bar stay as built, and the grids get what
// is left between them. It must run again after anything that changes the window's size or the
// selection panel's visibility.
void frm工资单::layoutPanes()
{
    const int bar = StatusBar1 ? StatusBar1->height() : 0;
    // isVisibleTo() asks whether the panel would show once the window does. isVisible() would be
    // false before the window is shown and would give the grids the panel's room.
    const int left = Frame3->isVisibleTo(this) ? twipsToPx(kLeftPanelTwips) : 0;
    const int h = height() - bar;
    Frame3->setGeometry(0, 0, left, h);
    TreeView2->setGeometry(TreeView2->x(), TreeView2->y(), TreeView2->width(),
                           std::max(60, h - TreeView2->y() - Command12->height() - 12));
    Command12->move(Command12->x(), h - Command12->height() - 6);
    Command13->move(Command13->x(), h - Command13->height() - 6);
    const int w = width() - left;
    Label1_6->setGeometry(left, 0, w, Label1_6->height());
    Picture1->setGeometry(left, Label1_6->height(), w, Picture1->height());
    const int gridTop = Picture1->y() + Picture1->height();
    // The floor of 60 pixels keeps the height from going negative when the window is made very
    // low.
    const int gridHeight = std::max(60, h - gridTop - Picture5->height());
    Picture2->setGeometry(left, gridTop, w, gridHeight);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid4})
        g->setGeometry(0, 0, w - 2, gridHeight);
    Picture5->setGeometry(left, gridTop + gridHeight, w, Picture5->height());
    Text2->resize(std::max(100, w - Text2->x() - 8), Text2->height());
    Picture7->setGeometry(left, std::max(0, h - Picture7->height()), w, Picture7->height());
    MSFlexGrid2->resize(std::max(100, w - MSFlexGrid2->x() - Command11->width() - 24), MSFlexGrid2->height());
    Command11->move(w - Command11->width() - 12, Command11->y());
    Picture10->move((width() - Picture10->width()) / 2, (h - Picture10->height()) / 2);
}

// ---- choosing a type, a period and a sheet

QString frm工资单::chosenType() const
{
    // The combo was filled from types_ in the same order, so its index is an index into types_.
    // With nothing chosen the index is -1 and the code is empty.
    const int i = Combo1->currentIndex();
    return i >= 0 && i < static_cast<int>(types_.size()) ? types_[static_cast<size_t>(i)].code : QString();
}

// Blanks around the given code are ignored. A code that is not among the types offered to the
// operator comes back as it is, so a message still names it.
QString frm工资单::typeText(const QString& code) const
{
    for (const CodeName& t : types_)
        if (t.code == code.trimmed())
            return t.code + QLatin1Char(' ') + t.name;
    return code;
}

// "2024" and month 3 give "202403".
QString frm工资单::period() const
{
    return Text1_0->text() + twoDigits(Text1_1->text().toInt());
}

// The batch the boxes name at this moment, for a new sheet. It can differ from the sheet in the
// grids once the arrows have been used; see sheetKey().
PaySheetKey frm工资单::key() const
{
    return {chosenType(), period(), Text1_2->text().toInt()};
}

// The batch of the sheet in hand. Fetching again and keeping corrections go by this one, as the
// boxes may have been turned to another month since the sheet was shown.
PaySheetKey frm工资单::sheetKey() const
{
    return {sheet_.typeCode, sheet_.period, sheet_.payDay};
}

// Tree keys start with N for a month and G for a sheet: "N202403" is March 2024, and G is followed
// by the sheet's number. With a month or nothing selected the result is empty, which callers take
// as no stored sheet.
QString frm工资单::selectedSheet() const
{
    const QString k = TreeView1->selectedKey();
    return k.startsWith(QLatin1Char('G')) ? k.mid(1) : QString();
}

// Lists the chosen type's year anew: the twelve months, the sheets beneath them and the
// departments. The sheet in the grids is left alone, but the buttons acting on it go off; with
// Command2 off, a click in the full grid opens no editor either.
void frm工资单::LoadTypeSheets()
{
    for (QPushButton* b : {Command9, Command2, Command3, Command4, Command10, Command12, Command13})
        b->setEnabled(false);
    const QString type = chosenType();
    if (type.isEmpty())
        return;
    // An empty box would read as day 0, so it is set to the first.
    if (Text1_2->text().trimmed().isEmpty())
        Text1_2->setText(QStringLiteral("01"));
    Db& db = Db::shared();
    const int year = Text1_0->text().toInt();
    TreeView1->clearNodes();
    for (int m = 1; m <= 12; ++m) {
        const QString ym = Text1_0->text() + twoDigits(m);
        TreeView1->addNode(QString(), QStringLiteral("N") + ym, ym);
    }
    // Months are added before the sheets because a sheet needs its month node as parent; one whose
    // period has no node is passed over.
    for (const ListedSheet& s : sheetsOfYear(db, type, year, Text1_2->text().toInt()))
        if (TreeView1->contains(QStringLiteral("N") + s.period))
            TreeView1->addNode(QStringLiteral("N") + s.period, QStringLiteral("G") + s.number,
                               s.number + QStringLiteral(" (") + s.state + QLatin1Char(')'));
    TreeView2->clearNodes();
    for (const CodeName& d : typeDepartments(db, type))
        TreeView2->addNode(QString(), QStringLiteral("D") + d.code, d.code + QLatin1Char(' ') + d.name)
            ->setCheckState(0, Check3->isChecked() ? Qt::Checked : Qt::Unchecked);
    // Whether anything is paid on the pay day is asked of the members' own items when a sheet
    // is built (Command1_Click): a structure's pay day says nothing of what its members are paid.
    if (!structureItemColumns(db, type, Text1_2->text().toInt())) {
        Command1->setEnabled(false);
        Messages::plain(Combo1->currentText() + kNoStructuresTail);
        return;
    }
    Command1->setEnabled(true);
}

// The pay day is cut to the month's length: from 29 February 2024 one year back it becomes 28. The
// tree holds a single year, so the sheets are listed anew even if the day stays.
void frm工资单::changeYear(int by)
{
    Text1_0->setText(QString::number(Text1_0->text().toInt() + by));
    const int y = Text1_0->text().toInt(), m = Text1_1->text().toInt();
    const int last = QDate(y, m, 1).daysInMonth();
    if (Text1_2->text().toInt() > last)
        Text1_2->setText(twoDigits(last));
    LoadTypeSheets();
}

// The arrows stop at January and December and do not run into the next year. The tree already has
// the twelve months, so a change of month merely moves the selection, unless the day has to be
// cut: 31 March going to April becomes 30, which is another pay day.
void frm工资单::changeMonth(int by)
{
    const int m = Text1_1->text().toInt() + by;
    if (m < 1 || m > 12)
        return;
    Text1_1->setText(twoDigits(m));
    const int last = QDate(Text1_0->text().toInt(), m, 1).daysInMonth();
    if (Text1_2->text().toInt() > last) {
        Text1_2->setText(twoDigits(last)); // another pay day: its sheets are listed
        LoadTypeSheets();
    }
    TreeView1->selectKey(QStringLiteral("N") + period());
}

// The captions set here are read as state. Command1_Click() fetches again if its button says
// 重新获取数据, and Command3_Click() submits if its button says 提交审批. A changed wording must be changed
// in those handlers too.
void frm工资单::resetSheetButtons()
{
    for (QPushButton* b : {Command2, Command3, Command4, Command9})
        b->setEnabled(false);
    Command3->setText(QStringLiteral("提交审批"));
    Command1->setText(QStringLiteral("新建工资单"));
}

// Lets go of the former sheet first and then loads the clicked one. A month node, or a sheet that
// is gone from the database, thus leaves empty grids and nothing that could be saved.
void frm工资单::TreeView1_NodeClick(const QString& key)
{
    resetSheetButtons();
    // Without a mode Command2_Click() returns at once, so nothing is saved until a sheet is loaded
    // or built.
    mode_.reset();
    number_.clear();
    loaded_ = {};
    closeEditor();
    Picture7->hide();
    Picture10->hide();
    showTrail({});
    sheet_ = PaySheet{};
    // setChecked() does not emit clicked, so Check1_Click() does not run and both models are told
    // directly.
    Check1->setChecked(false);
    full_->setSubtotals(false);
    compact_->setSubtotals(false);
    // The models' rows were made for the former sheet. Showing the emptied one here also serves
    // the early returns below.
    showMembers(Drawing::Loaded);
    // For a sheet the parent node names the month: "N202403" ends in "03", which goes into the
    // month box so that period() follows the tree.
    const QString monthKey = key.startsWith(QLatin1Char('N')) ? key : TreeView1->parentKey(key);
    Text1_1->setText(monthKey.right(2));
    if (key.startsWith(QLatin1Char('N')))
        return;
    // A stored sheet: loaded as it was saved, its state read with it.
    const std::optional<StoredPaySheet> stored = loadPaySheet(Db::shared(), key.mid(1));
    // Deleted since the tree was listed: its node goes too.
    if (!stored) {
        TreeView1->removeNode(key);
        return;
    }
    mode_ = SaveMode::Update;
    number_ = stored->number;
    // The stamp was taken before the rows were read, so a save by someone else during the read
    // also shows as a difference at the next save or submission.
    loaded_ = stored->stamp;
    sheet_ = stored->sheet;
    Text2->setText(stored->remark);
    // The tree may have been listed a while ago; the node takes the state just read.
    if (QTreeWidgetItem* n = TreeView1->node(key))
        n->setText(0, number_ + QStringLiteral(" (") + stored->state + QLatin1Char(')'));
    filtered_ = false;
    showMembers(Drawing::Loaded);
    setStateButtons(stored->state, sheet_.members.empty());
    showTrail(number_);
    Command9->setEnabled(true);
    Command10->setEnabled(true);
    Command12->setEnabled(true);
    Command13->setEnabled(false);
}

// A sheet is open while unsubmitted, and also when it has no members. For the other states 保存 and
// 删除 go off and the third button shows the approval steps instead of submitting. Command2 doubles
// as the lock on the full grid, since MSFlexGrid1_Click() opens no editor while it is off.
void frm工资单::setStateButtons(const QString& state, bool empty)
{
    const bool open = empty || state == kUnsubmitted;
    if (open)
        Command1->setText(QStringLiteral("重新获取数据"));
    Command2->setEnabled(open);
    Command4->setEnabled(open);
    Command3->setText(open ? QStringLiteral("提交审批") : QStringLiteral("审批情况"));
    Command3->setEnabled(true);
}

// ---- building, saving, deleting

void frm工资单::Command1_Click()
{
    Db& db = Db::shared();
    const bool refetch = Command1->text() == QStringLiteral("重新获取数据");
    // A re-fetch skips this check, because newSheetRefusal() would find the very sheet being
    // fetched again and refuse it.
    if (!refetch) {
        if (chosenType().isEmpty() || TreeView1->nodeCount() == 0)
            return Messages::info(kChooseSheetType);
        // The database decides, not the tree: another handler may have saved meanwhile.
        const QString refusal = newSheetRefusal(db, key());
        if (!refusal.isEmpty())
            return Messages::info(refusal);
    }
    // A sheet fetched again is built for its own type, month and pay day, whatever the boxes
    // were turned to since it was shown; a new one for those the boxes name.
    const PaySheetKey batch = refetch ? sheetKey() : key();
    // A line takes the member's own items of the pay day, whatever his structure's pay day is: a
    // sheet none of whose members is paid an item on the day would hold zeros only. It is not
    // shown, and a sheet shown stays as it was.
    PaySheet built = buildPaySheet(db, batch);
    // A batch without members is let through: it is shown empty, and 保存工资单 stays off for it below.
    if (!built.members.empty() && itemColumns(built) == 0)
        return Messages::plain(nothingPaidOnDayText(typeText(batch.typeCode), batch.period, batch.payDay));
    // A re-fetch keeps number_ and loaded_, so its save replaces the rows under the same number
    // and is checked against the stamp from the load.
    if (!refetch)
        number_.clear();
    Check1->setChecked(false);
    full_->setSubtotals(false);
    compact_->setSubtotals(false);
    // The edit view is opened through the handler itself, because setChecked() alone emits no
    // click.
    Check2->setChecked(true);
    Check2_Click();
    closeEditor();
    Command2->setEnabled(false);
    Text2->clear();
    mode_ = refetch ? SaveMode::Refresh : SaveMode::AddNew;
    // Submitting and deleting act on the stored sheet, not on the one just built, so both wait
    // until it is saved.
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    sheet_ = std::move(built);
    const KeptCorrections kept = readKeptCorrections(db, batch.typeCode, batch.batchDate());
    std::vector<ItemCorrection> lostItems;
    std::vector<CardCorrection> lostCards;
    // Amounts and card values are asked about separately. A "no" leaves the kept corrections in
    // the database and merely does not apply them here. What finds no row comes back as lost and
    // is reported together with the unplaced ones, which are reported whatever the answer.
    if (!kept.items.empty() && Messages::ask(QStringLiteral("是否要保留原修改的数据？")))
        lostItems = applyItemCorrections(sheet_, kept.items);
    if (!kept.cards.empty() && Messages::ask(QStringLiteral("是否要保留原修改过的银行卡及划账等数据？")))
        lostCards = applyCardCorrections(sheet_, kept.cards);
    lostItems.insert(lostItems.end(), kept.unplacedItems.begin(), kept.unplacedItems.end());
    lostCards.insert(lostCards.end(), kept.unplacedCards.begin(), kept.unplacedCards.end());
    if (const QString lost = lostCorrectionsNotice(lostItems, lostCards); !lost.isEmpty())
        Messages::info(lost);
    // Must follow the corrections: buildPaySheet() returns an uncomputed sheet, and totals worked
    // out earlier would not contain the corrected amounts.
    computeSheet(sheet_);
    filtered_ = false;
    showMembers(Drawing::Built);
    Command2->setEnabled(!sheet_.members.empty());
    Command9->setEnabled(true);
    Command12->setEnabled(true);
}

// Saves in the current mode and then treats the sheet as a stored one: the returned number and
// stamp replace the held ones and the mode becomes Update, so the next save writes in place.
// Keeping the old stamp would get that save refused. Closing the editor first drops a text that
// was not confirmed with Enter.
void frm工资单::Command2_Click()
{
    closeEditor();
    if (!mode_)
        return;
    SaveRequest request{*mode_, number_, Text2->text(), defaultScriptFile(), loaded_};
    const SaveResult r = savePaySheet(Db::shared(), sheet_, request);
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal);
        // Another handler saved the sheet meanwhile: his version is read, this one's changes are
        // not kept (the corrections typed here stay kept for a re-fetch).
        if (r.refusal == kRowChangedByOtherUser && Messages::ask(kReloadQuestion)) {
            const QString key = QStringLiteral("G") + number_;
            TreeView1->selectKey(key);
            TreeView1_NodeClick(key);
        }
        return;
    }
    // The sheet is saved in either case. With a message the estimate did not run, so no row is
    // marked as recomputed.
    if (!r.taxMessage.isEmpty()) {
        Messages::info(r.taxMessage);
    } else {
        // The save ran the income-tax estimate on every row.
        full_->markAllRecomputed();
        compact_->markAllRecomputed();
    }
    // Read before mode_ is overwritten below; afterwards a new sheet could not be told from an
    // edited one.
    const bool added = *mode_ == SaveMode::AddNew;
    number_ = r.number;
    loaded_ = r.stamp;
    mode_ = SaveMode::Update;
    Command1->setText(QStringLiteral("重新获取数据"));
    const QString nodeKey = QStringLiteral("G") + number_;
    // The tree may have been turned to another year since the sheet was built. A sheet of 202312
    // gets no node while the months of 2024 are listed.
    if (added && !TreeView1->contains(nodeKey) && TreeView1->contains(QStringLiteral("N") + sheet_.period))
        TreeView1->addNode(QStringLiteral("N") + sheet_.period, nodeKey,
                           number_ + QStringLiteral(" (") + kUnsubmitted + QLatin1Char(')'));
    TreeView1->selectKey(nodeKey);
    setStateButtons(kUnsubmitted, false);
    Command10->setEnabled(true);
    // The estimate that runs with the save can change amounts in sheet_, so the rows are made
    // anew.
    refreshGrids();
}

// One button with two tasks, told apart by its caption. For an open sheet it checks the nets and
// submits; otherwise it opens the panel with the approval steps.
void frm工资单::Command3_Click()
{
    if (selectedSheet().isEmpty())
        return;
    if (Command3->text() != QStringLiteral("提交审批")) {
        Picture7->show();
        Picture7->raise();
        return;
    }
    if (!CheckNetPayNotNegative())
        return;
    submitForApproval();
}

// Sends the selected sheet's number into its first approval step. The stamp in loaded_ goes along
// with the flow, so a sheet stored again by someone else since is turned down and can be reloaded
// here.
void frm工资单::submitForApproval()
{
    const QString number = selectedSheet();
    const LoginContext& l = login();
    MessagesAsker asker;
    // The sheet goes as it is stored, and only as this window shows it.
    approval::ApprovalStepEngine engine(
        Db::shared(), paySheetApprovalFlow(loaded_),
        {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode}, asker);
    approval::SubmitInput in;
    in.requestKey = number;
    const approval::EngineResult r = engine.submitFirstStep(in);
    if (r.message == kRowChangedByOtherUser && Messages::ask(kReloadQuestion)) {
        TreeView1->selectKey(QStringLiteral("G") + number);
        TreeView1_NodeClick(QStringLiteral("G") + number);
    }
    if (!r.done())
        return;
    if (QTreeWidgetItem* node = TreeView1->node(QStringLiteral("G") + number))
        node->setText(0, number + QStringLiteral(" (") + kInApproval + QLatin1Char(')'));
    // Locks the sheet in this window: saving and deleting go off, and with them the correction of
    // cells.
    setStateButtons(kInApproval, false);
    showTrail(number);
}

// Lists the approval steps of a stored sheet, or empties the list for an empty number, and then
// sets each row's height from the opinion's text.
void frm工资单::showTrail(const QString& number)
{
    // Every step of the sheet, also one whose department or post is gone.
    trail_->reset(number.isEmpty()
                      ? std::vector<approval::TrailRow>{}
                      : approval::ShowApprovalTrail(Db::shared(), paySheetApprovalFlow(), number, true));
    // A long opinion makes its row as high as its lines, each line wrapped at the column.
    static const QRegularExpression kLineBreak(QStringLiteral("\\r?\\n"));
    const QFontMetrics fm(MSFlexGrid2->font());
    // At least 1, because the width is a divisor below and a column can be drawn to nothing.
    const int column = std::max(1, twipsToPx(MSFlexGrid2->colWidth(3)));
    for (int r = 0; r < trail_->size(); ++r) {
        const approval::TrailRow& step = trail_->rows()[static_cast<size_t>(r)];
        // A step still open has no opinion to show; its count stays 0 and the row gets the default
        // height.
        const QStringList lines = step.open() ? QStringList{} : step.opinion.split(kLineBreak);
        int count = static_cast<int>(lines.size());
        for (const QString& line : lines) {
            const int w = fm.horizontalAdvance(line) + twipsToPx(90);
            // A line wider than the column adds its wrapped pieces: with a column of 200 pixels
            // and a line of 450 it adds 2 and 1 for the rest, so a single line goes from 1 to 4.
            if (w > column)
                count += w / column + (w % column ? 1 : 0);
        }
        // Grid row 0 is the heading, so step r stands in row r + 1. The extra half line leaves
        // some room around the text.
        MSFlexGrid2->setRowHeight(r + 1, count > 1 ? pxToTwips(qRound((count + 0.5) * fm.height()))
                                                   : MSFlexGrid2->defaultRowHeight());
    }
}

// Asks first, naming the sheet as the tree shows it, and leaves the decision to deletePaySheet():
// a refusal leaves tree and grids as they are. After a deletion the window is empty, with 保存 off
// until a sheet is built or opened.
void frm工资单::Command4_Click()
{
    const QString number = selectedSheet();
    if (number.isEmpty())
        return;
    QTreeWidgetItem* node = TreeView1->node(QStringLiteral("G") + number);
    if (!Messages::ask(QStringLiteral("确认要删除") + (node ? node->text(0) : number) +
                       QStringLiteral("工资单?")))
        return;
    const QString refusal = deletePaySheet(Db::shared(), number);
    if (!refusal.isEmpty())
        return Messages::info(refusal);
    TreeView1->removeNode(QStringLiteral("G") + number);
    sheet_ = PaySheet{};
    number_.clear();
    mode_ = SaveMode::AddNew;
    showMembers(Drawing::Built);
    showTrail({});
    Text2->clear();
    Command1->setText(QStringLiteral("新建工资单"));
    for (QPushButton* b : {Command2, Command3, Command4, Command9})
        b->setEnabled(false);
}

// Works on the sheet in memory and stores nothing. The untaxed bonuses are read for the sheet's
// own period, not for the month in the boxes. If the estimate returns a message, the grids are not
// redrawn.
void frm工资单::Command9_Click()
{
    closeEditor();
    Db& db = Db::shared();
    const QString message = estimateTax(sheet_, readTaxSettings(db), untaxedBonuses(db, sheet_.period));
    if (!message.isEmpty())
        return Messages::info(message);
    full_->markAllRecomputed();
    compact_->markAllRecomputed();
    refreshGrids();
}

// ---- the grids

void frm工资单::showMembers(Drawing drawing)
{
    // shown holds indices into sheet_.members, not copies, so it must be made again whenever the
    // members are replaced. The filter walks the departments in tree order: members of departments
    // A, B, A with both ticked come out as 0, 2, 1. Members whose department is unticked or not in
    // the tree are left out.
    const bool filtered = drawing == Drawing::Filtered;
    std::vector<int> shown;
    if (filtered) {
        for (const QString& k : topKeys(TreeView2)) {
            if (TreeView2->node(k)->checkState(0) != Qt::Checked)
                continue;
            for (int m = 0; m < sheet_.size(); ++m)
                if (QStringLiteral("D") + sheet_.members[static_cast<size_t>(m)].deptCode == k)
                    shown.push_back(m);
        }
    } else {
        for (int m = 0; m < sheet_.size(); ++m)
            shown.push_back(m);
    }
    filtered_ = filtered;
    // The item columns are as many as the members' items need, each with its item's heading.
    const int area = filtered ? 0 : itemColumns(sheet_);
    full_->show(&sheet_, shown, drawing, area);
    compact_->show(&sheet_, shown, drawing, 0);
    dressGrid(MSFlexGrid1, full_);
    dressGrid(MSFlexGrid4, compact_);
}

// Makes the rows anew from sheet_ after amounts have changed. The full grid's first visible row is
// remembered and put back, so the operator keeps his place; it is left alone if the grid now has
// fewer rows than that.
void frm工资单::refreshGrids()
{
    const int top = MSFlexGrid1->rows() > 1 ? MSFlexGrid1->topRow() : 1;
    full_->rebuild();
    compact_->rebuild();
    dressGrid(MSFlexGrid1, full_);
    dressGrid(MSFlexGrid4, compact_);
    if (top < MSFlexGrid1->rows())
        MSFlexGrid1->setTopRow(top);
}

void frm工资单::dressGrid(FlexGrid* g, const PaySheetModel* m)
{
    // Room for 小计 in column 0; the bars of the compact and the filtered grid are a little lower.
    dressPaySheetGrid(g, m, {Check4->isChecked(), 600, m == full_ && !filtered_ ? kBarRowTwips : 600});
    // shownBar_ remembers whose item names the heading holds. Once a grid is dressed that no
    // longer counts, and without forgetting it onScroll() could skip writing the names.
    shownBar_ = -1;
}

// Keeps the heading in step with the rows: members under different bars have different items in
// the same columns, so the heading takes the names of the bar above the first visible row. With
// bars at rows 0 and 3 and row 4 on top, it shows the names of bar 3.
void frm工资单::onScroll(FlexGrid* g)
{
    // The editor is placed over a cell at fixed coordinates and would not move with it, so
    // scrolling closes it.
    if (g == MSFlexGrid1 && Picture8->isVisible())
        closeEditor();
    PaySheetModel* m = g == MSFlexGrid1 ? full_ : compact_;
    const int top = g->sourceRow(g->topRow());
    const SheetRow* row = m->rowAt(top);
    if (!row || row->kind == SheetRow::Subtotal)
        return;
    int bar = -1;
    for (int r = top; r >= 0; --r)
        if (m->rows()[static_cast<size_t>(r)].kind == SheetRow::Bar) {
            bar = r;
            break;
        }
    // Scrolling within one group needs no new heading. This also ends the repeat call that
    // setTopRow() below sets off through the scroll bar, which is why shownBar_ is set before it.
    if (bar == shownBar_)
        return;
    shownBar_ = bar;
    const QStringList names = m->itemNames(bar);
    // Item columns start at column 5. A bar with fewer names than columns gets blanks, so that no
    // name of the former bar is left standing.
    for (int k = 0; k < m->itemColumns(); ++k)
        g->setTextMatrix(0, 5 + k, k < names.size() ? names[k] : QStringLiteral(" "));
    // The bar itself goes under the heading that now shows its names.
    if (bar == top && g->gridRow(top + 1) > 0)
        g->setTopRow(g->gridRow(top + 1));
}

// Subtotal rows shift the rows beneath them, so an editor lying over a cell is closed first. Both
// models are switched, whichever grid is visible.
void frm工资单::Check1_Click()
{
    closeEditor();
    full_->setSubtotals(Check1->isChecked());
    compact_->setSubtotals(Check1->isChecked());
    dressGrid(MSFlexGrid1, full_);
    dressGrid(MSFlexGrid4, compact_);
}

// Only swaps which grid is visible. Both are kept up to date over the same sheet, so nothing is
// rebuilt here.
void frm工资单::Check2_Click()
{
    const bool editing = Check2->isChecked();
    Option1_0->setEnabled(editing);
    Option1_1->setEnabled(editing);
    MSFlexGrid1->setVisible(editing);
    MSFlexGrid4->setVisible(!editing);
    if (!editing)
        closeEditor();
}

// Columns 1 and 2 are hidden by a width of 0. dressGrid() passes the same setting on, so the
// choice lasts when a grid is dressed again.
void frm工资单::Check4_Click()
{
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid4})
        if (g->rows() > 1)
            for (int c : {1, 2})
                g->setColWidth(c, Check4->isChecked() ? 0 : 2500);
}

// Shows the members of the ticked departments and then turns the subtotals off. Check1_Click() is
// called by hand, because setChecked() emits no click and the models would keep their subtotals.
void frm工资单::Command12_Click()
{
    closeEditor();
    showMembers(Drawing::Filtered);
    Command13->setEnabled(true);
    Check1->setChecked(false);
    Check1_Click();
}

void frm工资单::Command13_Click()
{
    Command13->setEnabled(false);
    closeEditor();
    showMembers(Drawing::Returned);
    Check1->setChecked(false);
    Check1_Click();
}

// ---- correcting cells

void frm工资单::closeEditor()
{
    // The composition panel belongs to the editor's cell: it goes with it.
    Picture9->hide();
    // Does not take over what was typed; Text4_Enter() is the one that writes to the sheet.
    Picture8->hide();
    // -1 means no cell is being edited. Command15_Click() tests it before it puts a total into the
    // cell.
    editRow_ = editCol_ = -1;
}

// Opens the editor if the current cell may be corrected. Text4_Enter() calls it too after moving
// on, so a cell reached with Enter passes the same checks as a clicked one.
void frm工资单::MSFlexGrid1_Click()
{
    closeEditor();
    const int r = MSFlexGrid1->row(), c = MSFlexGrid1->col();
    const SheetRow* row = full_->rowAt(MSFlexGrid1->sourceRow(r));
    markRow(MSFlexGrid1, full_);
    // Only a member's own cells take a correction: a 小计 row has no member to keep it for.
    if (!row || row->kind != SheetRow::Member || Command2->isEnabled() == false)
        return;
    const int m = row->member;
    bool editable = false;
    // The same column can hold different items for different members, so the cell is first turned
    // into the member's own slot. A negative slot means he has no item there.
    if (full_->isItemColumn(c)) {
        const int slot = full_->slotAt(m, c);
        editable = slot >= 0 && mayCorrectItem(sheet_, m, slot, correctable_);
    } else {
        editable = c >= full_->cardAmountColumn() && c <= full_->transferColumn();
    }
    if (editable)
        placeEditor(r, c);
}

void frm工资单::markRow(FlexGrid* g, PaySheetModel* m)
{
    // Member and 小计 rows are marked; a click on a bar or the total takes the mark away.
    const int r = g->sourceRow(g->row());
    const SheetRow* row = m->rowAt(r);
    m->mark(row && (row->kind == SheetRow::Member || row->kind == SheetRow::Subtotal) ? r : -1,
            g->palette().color(QPalette::Highlight).lighter(160));
}

void frm工资单::placeEditor(int r, int c)
{
    // Scrolled first, so that the cell has a rectangle to place the editor on. It also has to come
    // before editRow_ and editCol_ are set, since scrolling can run closeEditor() through
    // onScroll().
    MSFlexGrid1->scrollTo(MSFlexGrid1->model()->index(r, c));
    const QRect cell = MSFlexGrid1->cellRect(r, c);
    if (cell.isEmpty())
        return;
    // The cell's position is relative to the grid's viewport, but the editor is a child of
    // Picture2, so the point is converted.
    const QPoint at = MSFlexGrid1->viewport()->mapTo(Picture2, cell.topLeft());
    Picture8->setGeometry(at.x(), at.y(), cell.width() + (full_->isItemColumn(c) ? 20 : 0),
                          std::max(cell.height(), Text4->sizeHint().height()));
    const bool item = full_->isItemColumn(c);
    const int knob = item ? Picture8->height() : 0;
    // Item cells give up a square at the right for the … button: in a panel 120 wide and 24 high
    // the text runs from 2 to 96 and the button from there to 120. Other cells leave that width to
    // the text.
    Text4->setGeometry(2, 0, Picture8->width() - 2 - knob, Picture8->height());
    Command14->setVisible(item);
    Command14->setGeometry(Picture8->width() - knob, 0, knob, Picture8->height());
    const bool amount =
        full_->isItemColumn(c) || c == full_->cardAmountColumn() || c == full_->transferColumn();
    // Taken off first, so the filter is not left on from the last cell: account and bank texts
    // must accept more than digits.
    Text4->removeEventFilter(amountFilter_);
    if (amount)
        Text4->installEventFilter(amountFilter_);
    Text4->setText(MSFlexGrid1->textMatrix(r, c));
    editRow_ = r;
    editCol_ = c;
    Picture8->show();
    Picture8->raise();
    Text4->selectAll();
    Text4->setFocus();
}

// Takes the typed value into sheet_ and files it at once as a kept correction, so it can be
// offered again on a re-fetch even if the sheet is not saved. An item amount then leads on to the
// next cell; a card value just closes the editor.
void frm工资单::Text4_Enter()
{
    const int r = editRow_, c = editCol_;
    const SheetRow* row = full_->rowAt(MSFlexGrid1->sourceRow(r));
    if (!row || row->kind != SheetRow::Member)
        return closeEditor();
    const int m = row->member;
    Member& p = sheet_.members[static_cast<size_t>(m)];
    const QString typed = Text4->text();
    const QDateTime now = QDateTime::currentDateTime();
    Db& db = Db::shared();
    if (full_->isItemColumn(c)) {
        const int slot = full_->slotAt(m, c);
        Money value;
        const QString refusal = correctItem(sheet_, m, slot, typed, &value);
        // The editor stays open with the typed text, so it can be put right. Nothing has been kept
        // at this point.
        if (!refusal.isEmpty())
            return Messages::plain(refusal);
        keepItemCorrection(db, sheetKey(), {p.membershipId, p.staffNo},
                           sheet_.record(m).items[static_cast<size_t>(slot)].code, value, login().OperatorNo,
                           now);
        // Both views show the item, so both models mark the cell as typed and the member's row as
        // recomputed.
        for (PaySheetModel* model : {full_, compact_}) {
            model->markTyped(m, slot);
            model->markRecomputed(m);
        }
        refreshGrids();
        // The rows were made anew: find the member's row again, then move on.
        const int at = MSFlexGrid1->gridRow(full_->rowOfMember(m));
        // Rows count the heading at 0: with 12 rows the last is 11, and this gives 10, which
        // leaves the closing row out of the entry path.
        int lastMember = MSFlexGrid1->rows() - 2;
        // Item columns run from 5 to 4 plus their number, so 8 of them are columns 5 to 12. The
        // ticked option decides whether entry goes across or down; a negative row means there is
        // no further cell.
        const Cell next =
            nextEntryCell({at, c}, 5, 4 + full_->itemColumns(), lastMember, Option1_1->isChecked());
        closeEditor();
        if (next.row < 0)
            return;
        MSFlexGrid1->setRow(next.row);
        MSFlexGrid1->setCol(next.column);
        return MSFlexGrid1_Click();
    }
    Money value;
    QString refusal;
    const CardField field = trailingCardField(c - full_->firstTrailingColumn()).value_or(CardField::Account);
    // The two amounts can be refused. A bank text cannot be here: value stays Money() and the
    // typed text itself is what is kept.
    if (field == CardField::CardAmount)
        refusal = correctCardAmount(sheet_, m, typed, &value);
    else if (field == CardField::TransferAmount)
        refusal = correctTransferAmount(sheet_, m, typed, &value);
    else
        correctBankText(sheet_, m, field, typed);
    if (!refusal.isEmpty())
        return Messages::plain(refusal);
    keepCardCorrection(db, sheetKey(), {p.membershipId, p.staffNo}, field, typed, value, login().OperatorNo,
                       now);
    if (isAmount(field))
        full_->markTyped(m, field == CardField::CardAmount ? PaySheetModel::kCardCell
                                                           : PaySheetModel::kTransferCell);
    closeEditor();
    full_->rebuild();
    compact_->rebuild();
    dressGrid(MSFlexGrid1, full_);
    dressGrid(MSFlexGrid4, compact_);
}

// ---- item composition

void frm工资单::Command14_Click()
{
    // A second click on … closes the panel again. Unlike 关闭 this does not carry the total into the
    // cell.
    if (Picture9->isVisible()) {
        Picture9->hide();
        return;
    }
    const SheetRow* row = full_->rowAt(MSFlexGrid1->sourceRow(editRow_));
    const int slot = row ? full_->slotAt(row->member, editCol_) : -1;
    if (slot < 0)
        return;
    const Member& p = sheet_.members[static_cast<size_t>(row->member)];
    // Looks for the first row with the same staff number, since one person can have several rows.
    // The search needs no end check, as it stops at the member's own row at the latest. With rows
    // 4 and 9 for one person, opening row 9 finds 4, and the last field of composing_ is false.
    int first = 0;
    while (sheet_.members[static_cast<size_t>(first)].staffNo != p.staffNo)
        ++first;
    composing_ = {sheet_.period, p.staffNo, sheet_.record(row->member).items[static_cast<size_t>(slot)].code,
                  p.membershipId, first == row->member};
    // Starts false for each opening, so that closing the panel can tell a look from a change.
    compositionChanged_ = false;
    Label1_9->setText(QStringLiteral("工号：") + p.staffNo + QStringLiteral("  姓名：") + p.name +
                      QStringLiteral("    工资项目：") + MSFlexGrid1->textMatrix(0, editCol_));
    // Below the editor, or above it when the grid area ends first.
    const int left = std::max(0, Picture8->x() + Picture8->width() - Picture9->width());
    int top = Picture8->y() + Picture8->height();
    if (top + Picture9->height() > Picture2->height())
        top = std::max(0, Picture8->y() - Picture9->height());
    Picture9->move(left, top);
    Picture9->show();
    Picture9->raise();
    获取工资项目组成();
}

// Reads the lines from the database again after each change, so that the total shown is the sum of
// what is stored. The input boxes are emptied and 删除 goes off, as the row picked before belongs to
// the old list.
void frm工资单::获取工资项目组成()
{
    std::vector<CompositionLine> lines = compositionLines(Db::shared(), composing_);
    Money total;
    for (const CompositionLine& l : lines)
        total += l.amount;
    lines_->reset(std::move(lines));
    Text5->setText(precisionText(total, QString()));
    Text6->clear();
    Text7->clear();
    Command15_1->setEnabled(false);
    Text6->setFocus();
}

// 0 adds a line, 1 deletes the current one and anything else closes the panel. Lines are written
// to the database straight away; the sheet's amount changes only on closing.
void frm工资单::Command15_Click(int index)
{
    switch (index) {
    case 0: {
        // A text that is empty or not an amount counts as zero here.
        const std::optional<Money> amount = Money::parse(Text7->text().trimmed());
        addCompositionLine(Db::shared(), composing_, Text6->text(), amount.value_or(Money()));
        compositionChanged_ = true;
        return 获取工资项目组成();
    }
    case 1: {
        const CompositionLine* line = lines_->find(MSFlexGrid5->currentSourceRow());
        if (!line || !Messages::ask(QStringLiteral("确定要删除内容为 ") + line->text +
                                    QStringLiteral(" 这个组成资料?")))
            return;
        deleteCompositionLine(Db::shared(), line->id);
        compositionChanged_ = true;
        return 获取工资项目组成();
    }
    default:
        // The total goes into the cell as if typed there, once a line was added or deleted: a
        // look at the lines leaves the cell's amount as it is.
        Picture9->hide();
        // Without a cell in the editor there is no place for the total.
        if (editRow_ < 0 || !compositionChanged_)
            return;
        Text4->setText(Text5->text());
        // Going through the normal entry gives the total the same checks, kept correction and
        // recalculation as a typed amount, and moves on to the next cell.
        Text4_Enter();
    }
}

// ---- negative nets

bool frm工资单::CheckNetPayNotNegative()
{
    // Collects the rows of the full grid with a net below zero and shows them in a panel. Subtotal
    // and total rows are tested as well as members, while bars carry no amounts. true lets
    // Command3_Click() go on to submit.
    Picture10->hide();
    MSFlexGrid6->setRows(1);
    std::vector<QStringList> lines;
    for (const SheetRow& row : full_->rows()) {
        if (row.kind == SheetRow::Bar)
            continue;
        const Money net =
            row.kind == SheetRow::Member ? sheet_.members[static_cast<size_t>(row.member)].net : row.sums.net;
        // Zero passes: a net of 0.00 is accepted and -0.01 is listed.
        if (net >= Money())
            continue;
        const Money gross = row.kind == SheetRow::Member
                                ? sheet_.members[static_cast<size_t>(row.member)].gross
                                : row.sums.gross;
        QString dept, staffNo, name;
        if (row.kind == SheetRow::Member) {
            const Member& p = sheet_.members[static_cast<size_t>(row.member)];
            // Taken from the grid's own cell, so that the list names the department just as the
            // sheet does.
            dept = full_->data(full_->index(full_->rowOfMember(row.member), 1), Qt::DisplayRole).toString();
            staffNo = p.staffNo;
            name = p.name;
        } else if (row.kind == SheetRow::Subtotal) {
            dept = staffNo = name = QStringLiteral("小计");
        } else {
            dept = QStringLiteral("合计：");
        }
        // The number is worked out before the line is added, so counting starts at 1.
        lines.push_back({QString::number(lines.size() + 1), dept, staffNo, name,
                         precisionText(gross, QString()), precisionText(net, QString())});
    }
    if (lines.empty())
        return true;
    // The tab separates the cells of a row in addItem(), so the order of the texts must match the
    // six headings set in buildNegativeNetPanel().
    for (const QStringList& l : lines)
        MSFlexGrid6->addItem(l.join(QLatin1Char('\t')));
    Picture10->show();
    Picture10->raise();
    return false;
}

} // namespace q::payroll
