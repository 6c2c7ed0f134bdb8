/*
 * Shows the configured steps of one approval kind and, in a panel over them, the people of a
 * chosen department or group. Choosing a list entry cuts the kind's code out of its text and hands
 * it to ShowApprovalPath, which refills the step model behind the upper grid. A click on a vacant
 * step's action cell, or a double click in the grid, opens the panel, where a tree click refills
 * the candidate model. The click handler and the step model's colour functions share highlighted_,
 * a grid row counted from 1. layoutControls must run after whatever changes the window's size, the
 * heading's text or the panel's visibility.
 */
#include "workflow/approval_paths/VacancyHandlingWindow.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "organisation/DepartmentTree.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"
#include "workflow/approval_paths/VacancyWindowBits.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace q::workflow {

using vacancy::Candidate;
using vacancy::PayPathStep;

namespace {

// The first character of each heading is its alignment, which ShowApprovalPath cuts off when it
// writes the headings itself. The three empty headings at the end make columns 8 to 10, which
// carry the department code, post code and step id.
const QString kReviewStepFormat =
    QStringLiteral("^序|<工资单类型编号|<工资单类型名称|^审批环节序号|<审批部门|<审批岗位|<审批人|<操作|||");
const QString kReviewCandidateFormat = QStringLiteral(
    "<序号|<部门名称  |<岗位  |<员工编号  |<员工姓名  |<员工类别  |<性别  |<出生日期   |<家庭地址  "
    "|<联系电话(手机)  |<入司日期  |<工种  |<合同类型  ");
// Compared with the first two characters of a list entry, so it has to match the text added in
// onLoad.
const QString kReviewPayKind = QStringLiteral("01");
const QString kReviewAct = QStringLiteral("处理");
// The place of "操作" in kReviewStepFormat, counted from 0. It is also the last column that is
// shaded and fitted, so it has to move along with the format.
constexpr int kReviewActColumn = 7;
// Design places in twips.
constexpr int kReviewListPane = 3000;
constexpr int kReviewButtonBar = 600;
constexpr int kReviewGridTop = 480;
constexpr int kReviewPanelTop = 720; // of the tree and the employee grid in the panel
constexpr int kReviewTreeWidth = 3300;
const QColor kReviewChosenNode{0, 192, 192};

// An invalid date gives an empty cell.
QString dateText(const QDate& d)
{
    return d.isValid() ? isoDate(d) : QString();
}

} // namespace

// Builds the panes, then the two row models, then the connections. The layout comes last because
// it places widgets from all the panes.
frm审批环节变动处理::frm审批环节变动处理(QWidget* parent) : MdiChild(ids::frm审批环节变动处理, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("审批环节变动处理"));
    resizeTwips(this, 15000, 9000);

    Picture1 = panel(this, "Picture1", 0, 0, 15000, vacancy::kTitleBandTwips);
    vacancy::paintBand(Picture1);
    Label1 = label(Picture1, QStringLiteral("审批环节变动处理"), 465, 120, 0, "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSizeF(10.5);
    Label1->setFont(bold);
    Label1->adjustSize();

    Picture2 = panel(this, "Picture2", 0, vacancy::kTitleBandTwips, kReviewListPane, 7800);
    vacancy::paintBand(Picture2);
    Label2_0 = label(Picture2, QStringLiteral("请选择审批类别"), 150, 150, 0, "Label2_0");
    List1 = placed<QListWidget>(Picture2, "List1", 150, 450, kReviewListPane - 300, 7000);

    Picture3 = panel(this, "Picture3", kReviewListPane, vacancy::kTitleBandTwips, 11970, 7000);
    Label2_1 = label(Picture3, QStringLiteral("审批路径"), 4000, 120, 0, "Label2_1");
    Label2_1->setFont(bold);
    Label2_1->adjustSize();
    MSFlexGrid1 = grid(Picture3, "MSFlexGrid1", 45, kReviewGridTop, 11800, 6400, kReviewStepFormat);

    Picture4 = panel(this, "Picture4", kReviewListPane, 7570, 11970, kReviewButtonBar);
    vacancy::paintBand(Picture4);
    Command1 = button(Picture4, "Command1", QStringLiteral("退出"), 10500, 110, 1230, 375);

    // The replenishment panel, laid over the step grid and the button bar when opened.
    Picture5 = panel(this, "Picture5", kReviewListPane, vacancy::kTitleBandTwips, 11970, 7700, true);
    overlay(Picture5);
    Picture5->hide();
    // The strip is no member: layoutControls finds it again by this object name.
    auto* strip = panel(Picture5, "Picture5Strip", 15, 15, 11940, 330);
    vacancy::paintBand(strip);
    Label3 = label(strip, QStringLiteral("岗位空缺补员处理"), 120, 30, 0, "Label3");
    Image1_0 = placed<QToolButton>(strip, "Image1_0", 11500, 15, 300, 300);
    Image1_0->setText(QStringLiteral("×"));
    Image1_0->setAutoRaise(true);
    label(Picture5, QStringLiteral("选择部门"), 60, 380, 0, "Label4");
    label(Picture5, QStringLiteral("选择员工"), 60 + kReviewTreeWidth + 60, 380, 0, "Label5");
    TreeView1 = tree(Picture5, "TreeView1", 60, kReviewPanelTop, kReviewTreeWidth, 6500);
    MSFlexGrid2 = grid(Picture5, "MSFlexGrid2", 60 + kReviewTreeWidth + 60, kReviewPanelTop, 8400, 6000,
                       kReviewCandidateFormat);
    Picture6 = panel(Picture5, "Picture6", 60 + kReviewTreeWidth, 7100, 8500, 570);
    Command3 = button(Picture6, "Command3", QStringLiteral("补员处理"), 120, 100, 1230, 375);
    Command2 = button(Picture6, "Command2", QStringLiteral("关闭"), 7000, 100, 1230, 375);

    StatusBar1 = vacancy::operatorNameStatusBar(this);

    // The steps: a vacant one in red from its type on, the highlighted one light grey from its
    // type to its action.
    using Steps = GridRows<PayPathStep>;
    // Wraps a text function into a model column that also answers for the colours. The model
    // counts rows from 0 while highlighted_ counts from 1 below the heading row, hence r + 1: with
    // highlighted_ at 3, model row 2 is shaded. The colour is worked out at each request, so a
    // changed highlight needs no new rows, just a repaint.
    auto stepColumn = [this](int c, std::function<QString(const PayPathStep&)> f) -> Steps::Column {
        return [this, c, f = std::move(f)](const PayPathStep& s, int r, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return f(s);
            if (role == Qt::ForegroundRole && s.vacant && c >= 1 && c <= 9)
                return QColor(255, 0, 0);
            if (role == Qt::BackgroundRole && r + 1 == highlighted_ && c >= 1 && c <= kReviewActColumn)
                return vacancy::kHighlightColor;
            return {};
        };
    };
    // The columns stand in the order of kReviewStepFormat and must change together with it. A
    // vacant step shows the unheldText of its post in place of a holder, and it alone gets an
    // action text.
    steps_ = new Steps(
        {Steps::number(), stepColumn(1, [](const PayPathStep& s) { return s.typeCode; }),
         stepColumn(2, [](const PayPathStep& s) { return s.typeName; }),
         stepColumn(3, [](const PayPathStep& s) { return QString::number(s.step); }),
         stepColumn(4, [](const PayPathStep& s) { return s.deptName; }),
         stepColumn(5, [](const PayPathStep& s) { return s.postName; }),
         stepColumn(6, [](const PayPathStep& s) { return s.vacant ? vacancy::unheldText(s.post) : s.holder; }),
         stepColumn(kReviewActColumn, [](const PayPathStep& s) { return s.vacant ? kReviewAct : QString(); }),
         stepColumn(8, [](const PayPathStep& s) { return s.deptCode; }),
         stepColumn(9, [](const PayPathStep& s) { return s.postCode; }),
         stepColumn(10, [](const PayPathStep& s) { return QString::number(s.id); })},
        this);
    // Free merging: restricted merging would also compare the row numbers and never merge.
    MSFlexGrid1->setMergeCells(FlexMerge::Free);
    MSFlexGrid1->setSourceModel(steps_);

    using Candidates = GridRows<Candidate>;
    auto text = [](std::function<QString(const Candidate&)> f) { return Candidates::text(std::move(f)); };
    candidates_ = new Candidates(
        {Candidates::number(), text([](const Candidate& c) { return c.deptName; }),
         text([](const Candidate& c) { return c.postName; }),
         text([](const Candidate& c) { return c.staffNo; }), text([](const Candidate& c) { return c.name; }),
         text([](const Candidate& c) { return c.category; }), text([](const Candidate& c) { return c.sex; }),
         text([](const Candidate& c) { return dateText(c.birth); }),
         text([](const Candidate& c) { return c.address; }), text([](const Candidate& c) { return c.phone; }),
         text([](const Candidate& c) { return dateText(c.joined); }),
         text([](const Candidate& c) { return c.trade; }),
         text([](const Candidate& c) { return c.contractType; })},
        this);
    // The format asks for left-aligned columns; this centres the headings alone.
    for (int c = 0; c < MSFlexGrid2->cols(); ++c)
        MSFlexGrid2->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid2->setSelectionModeFlex(FlexSelection::ByRow);
    MSFlexGrid2->setSourceModel(candidates_);

    connectListChoice(List1, [this](QListWidgetItem* item) { guard(this, [&] { List1_Click(item); }); });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm审批环节变动处理::MSFlexGrid1_Click);
    // A double click opens the panel without looking at the step, unlike the single click, which
    // wants a vacant step and the action column.
    on(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this] { openPanel(); });
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm审批环节变动处理::TreeView1_NodeClick);
    // Closing just hides the panel: the chosen node and the candidates are still there when it
    // opens again.
    on(Image1_0, &QToolButton::clicked, this, [this] { Picture5->hide(); });
    on(Command2, &QPushButton::clicked, this, [this] { Picture5->hide(); });
    // "补员处理" fills nothing in yet: the panel is for looking through the candidates.
    on(Command1, &QPushButton::clicked, this, [this] { unload(); });
    layoutControls();
}

void frm审批环节变动处理::onLoad()
{
    setOpensMaximised(true);
    ShowApprovalPath(QString()); // no kind chosen yet: an empty grid without headings
    List1->clear();
    // Each entry is a two-character code, a blank and the name. List1_Click cuts at these fixed
    // places, so a longer code would break it.
    List1->addItems({QStringLiteral("01 工资单审批"), QStringLiteral("02 考勤表审批")});
    guard(this, [this] {
        // The two extra groups use one constant as key and as text; TreeView1_NodeClick recognises
        // them by comparing the key with the same constant.
        organisation::LoadDepartmentTree(*TreeView1, departments_,
                           {.order = organisation::DepartmentOrder::CodeLengthThenCode,
                            .parentRule = organisation::ParentRule::OpenRow,
                            .extraTopNodes = {{vacancy::kUnplacedGroup, vacancy::kUnplacedGroup},
                                              {vacancy::kDepartedGroup, vacancy::kDepartedGroup}}});
        // Names may hold line breaks, which a node's one line does not show.
        for (QTreeWidgetItem* n : allNodes(TreeView1))
            n->setText(0, n->text(0).remove(QStringLiteral("\r\n")));
        if (TreeView1->topLevelItemCount() > 0 && TreeView1->nodeCount() > 1)
            TreeView1->topLevelItem(0)->setExpanded(true);
    });
}

// For "01 工资单审批" the code is "01" and the heading becomes "工资单审批路径". The heading's width changes
// with its text, so the layout runs again to centre it.
void frm审批环节变动处理::List1_Click(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString t = item->text();
    Label2_1->setText(t.mid(3) + QStringLiteral("路径"));
    Label2_1->adjustSize();
    layoutControls();
    ShowApprovalPath(t.left(2));
}

// Empties the grid first, so an unknown or empty code ends with no rows. For the pay kind the
// headings, hidden columns and merging are set before the steps are read, and the widths are
// fitted last, when the texts are there.
void frm审批环节变动处理::ShowApprovalPath(const QString& kindCode)
{
    steps_->reset({});
    const QStringList headings = kReviewStepFormat.split(QLatin1Char('|'));
    const bool pay = kindCode == kReviewPayKind;
    // Another kind leaves the grid without headings.
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setTextMatrix(0, c, pay ? headings.value(c).mid(1) : QString());
    if (!pay)
        return;
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    // The codes and the id stay in the model but out of sight. fitColumns is called with the
    // action column as its last, so it does not widen these again.
    for (int c = 8; c <= 10; ++c)
        MSFlexGrid1->setColWidth(c, 0);
    // Consecutive steps of one type show its code and name once.
    MSFlexGrid1->setMergeCol(1, true);
    MSFlexGrid1->setMergeCol(2, true);
    steps_->reset(vacancy::payPathSteps(Db::shared()));
    fitColumns(MSFlexGrid1, kReviewActColumn);
}

// lastCol is included, and a value beyond the grid's columns is harmless. A column 1200 wide whose
// texts now need 900 stays at 1200.
void frm审批环节变动处理::fitColumns(FlexGrid* grid, int lastCol)
{
    // Widths only grow: a column keeps the room it once needed.
    for (int c = 0; c <= lastCol && c < grid->cols(); ++c)
        grid->setColWidth(c, std::max(grid->colWidth(c), FittedColumnWidth(grid, c, fontMetrics())));
}

void frm审批环节变动处理::MSFlexGrid1_Click(int, int col)
{
    if (steps_->size() == 0)
        return;
    // The row comes from the grid's current row, not from the signal. Row 0 is the heading, so
    // grid row r is model row r - 1; find may give null, which is checked before each use.
    const int r = MSFlexGrid1->row();
    const PayPathStep* step = steps_->find(r - 1);
    if (col == kReviewActColumn && step && step->vacant)
        openPanel();
    if (!step)
        return;
    const int before = highlighted_;
    // Set before the two change calls, because the colour functions read it while the rows are
    // drawn. Going from row 2 to row 5 touches model rows 1 and 4: the first loses its shade, the
    // second gains it.
    highlighted_ = r;
    // Alters nothing in the row; change is called just to have the grid draw it again.
    auto repaint = [](PayPathStep&) {};
    // The grid may have been refilled since the last click, so the old row can lie beyond the
    // present steps.
    if (before >= 1 && before <= steps_->size())
        steps_->change(before - 1, repaint);
    steps_->change(r - 1, repaint);
}

// Covers the step pane and the button bar, with 90 twips for the gap. The panel must be shown
// before layoutControls runs, since that leaves out the panel's contents while it is hidden.
void frm审批环节变动处理::openPanel()
{
    Picture5->setGeometry(Picture3->x(), Picture3->y(), Picture3->width(),
                          Picture3->height() + Picture4->height() + twipsToPx(90));
    Picture5->show();
    Picture5->raise();
    layoutControls();
}

void frm审批环节变动处理::TreeView1_NodeClick(const QString& key)
{
    QTreeWidgetItem* node = TreeView1->node(key);
    if (!node)
        return;
    // The colour is set by hand and not by the tree's selection, so it has to be taken off the
    // earlier node here.
    for (QTreeWidgetItem* n : allNodes(TreeView1))
        n->setBackground(0, QBrush());
    node->setBackground(0, kReviewChosenNode);
    // Emptied before the database is read, so that a failing read does not leave another
    // department's people under the newly coloured node.
    candidates_->reset({});
    std::vector<Candidate> rows;
    if (key == vacancy::kUnplacedGroup || key == vacancy::kDepartedGroup) {
        rows = vacancy::groupMembers(Db::shared(), key);
    } else {
        // Takes the name as what follows the first blank: "12 A B" gives "A B". Without a blank
        // the name passed on is empty.
        const QString text = node->text(0);
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        rows = vacancy::departmentHolders(Db::shared(), organisation::departmentCodeFromKey(key),
                                          blank >= 0 ? text.mid(blank + 1) : QString());
    }
    candidates_->reset(std::move(rows));
    fitColumns(MSFlexGrid2, MSFlexGrid2->cols() - 1);
    // Row 1 is the first candidate; the selection runs from column 0 to the last and so spans the
    // whole row. An empty list has no such row to select.
    if (candidates_->size() > 0) {
        MSFlexGrid2->setRow(1);
        MSFlexGrid2->setCol(0);
        MSFlexGrid2->setColSel(MSFlexGrid2->cols() - 1);
    }
}

void frm审批环节变动处理::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void frm审批环节变动处理::layoutControls()
{
    // Twips; a step that would give a negative size is skipped, the others still happen.
    vacancy::layoutBands(this, StatusBar1,
                         {Picture1, Picture2, List1, Picture3, Picture4, kReviewListPane, kReviewButtonBar});
    // With the pane at its design size of 11970 by 7000 twips the grid gets 11790 by 6475.
    // layoutBands has to come first, as these sums read the sizes it gives the panes.
    const int gridH = pxToTwips(Picture3->height()) - kReviewGridTop - 45;
    const int gridW = pxToTwips(Picture3->width()) - 2 * 45 - 90;
    if (gridH > 0 && gridW > 0)
        placeTwips(MSFlexGrid1, 45, kReviewGridTop, gridW, gridH);
    Label2_1->move((Picture3->width() - Label2_1->width()) / 2, Label2_1->y());
    // Keeps the button 240 twips off the right edge: a bar of 11970 puts it at 10500, its design
    // place.
    if (const int left = pxToTwips(Picture4->width()) - 1230 - 240; left > 0)
        Command1->move(twipsToPx(left), Command1->y());

    // The panel, when it is open, follows the step grid's pane.
    if (!Picture5->isVisible())
        return;
    // The same rectangle as in openPanel; the two must stay alike or the panel would jump at the
    // first resize.
    Picture5->setGeometry(Picture3->x(), Picture3->y(), Picture3->width(),
                          Picture3->height() + Picture4->height() + twipsToPx(90));
    const int pw = pxToTwips(Picture5->width());
    const int ph = pxToTwips(Picture5->height());
    if (QWidget* strip = Picture5->findChild<QWidget*>(QStringLiteral("Picture5Strip")); strip && pw > 30)
        strip->resize(twipsToPx(pw - 30), strip->height());
    if (pw - 300 - 150 > 0)
        Image1_0->move(twipsToPx(pw - 300 - 150), Image1_0->y());
    if (ph - kReviewPanelTop - 90 > 0)
        TreeView1->resize(TreeView1->width(), twipsToPx(ph - kReviewPanelTop - 90));
    const int sixH = pxToTwips(Picture6->height());
    const int sixLeft = pxToTwips(TreeView1->x() + TreeView1->width());
    // The lower bar takes the width right of the tree, less 30: for a panel of 11970 and a tree of
    // 3300 at 60 that is 8580.
    const int sixW = pw - pxToTwips(TreeView1->width()) - pxToTwips(TreeView1->x()) - 30;
    if (sixW > 0 && ph - sixH > 0)
        placeTwips(Picture6, sixLeft, ph - sixH - 30, sixW, sixH);
    if (const int left = sixW - 1230 - 120; left > 0)
        Command2->move(twipsToPx(left), Command2->y());
    // Leaves room for the bar below. A panel 7700 high with a bar of 570 gives 6320, so the grid
    // ends at 7040, 60 twips above the bar's top at 7100.
    const int gridTwoH = ph - kReviewPanelTop - sixH - 90;
    const int gridTwoW = sixW - 135;
    if (gridTwoH > 0 && gridTwoW > 0)
        MSFlexGrid2->setGeometry(TreeView1->x() + TreeView1->width() + twipsToPx(60),
                                 twipsToPx(kReviewPanelTop), twipsToPx(gridTwoW), twipsToPx(gridTwoH));
}

} // namespace q::workflow
