/*
 * Lets an approver pick an attendance sheet from a tree, look behind its figures and agree or
 * disagree with it; the look-ups and decisions themselves are calls into the rules. A click in the
 * tree loads sheet_ and fills the sheet grid and the trail, on which the other handlers build. The
 * sheet grid and the day match grid hold one line per sheet line in the same order, so an index in
 * one names the same employee in the other. A clicked day leaves its employee, date and result id
 * in dayStaff_, day_ and dayResultId_ for the buttons of the day panel.
 */
#include "attendance/approval/SheetApprovalWindow.h"

#include "attendance/daysheet/Attachments.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QUrl>

namespace q::attendance {


namespace {

// The columns in front of the item columns. Item i stands in column kFixedCols + i, so a click in
// column 12 means item 2; the headings, widths and click handler all count from here.
constexpr int kFixedCols = 10;
constexpr int kHeadingRows = 2;
// The two captions of Command4, which opens and closes the match view. The caption is set wherever
// matchView_ changes, so the two stay in step.
const QString kMatchCaption = QStringLiteral("查看考勤数据数据匹配情况");
const QString kMatchOff = QStringLiteral("关闭数据匹配");
const QColor kMarkColor{204, 228, 255}; // the marked employee's row
// The day-state colours of the match view; the legend's swatches hold the same.
const QColor kLateColor{255, 224, 192}, kNoPunchColor{0, 192, 192}, kOvertimeColor{128, 255, 128},
    kAbnormalColor{192, 192, 0}, kNightColor{192, 192, 192};

// Text of a figure in the sheet grid. With zeroEmpty, Null and 0 both give an empty cell, as for
// nights and items; without it Null reads "0", as for the work and attended days.
QString shown(const QVariant& v, bool zeroEmpty)
{
    if (v.isNull())
        return zeroEmpty ? QString() : QStringLiteral("0");
    const double d = v.toDouble();
    return zeroEmpty && d == 0 ? QString() : plainNumber(d);
}

// Hours with two decimals, so 7.5 reads "7.50". Null stays empty rather than "0.00", because
// vouchers of hour sheets carry no hours.
QString hours(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
}

// A side pane: a framed box with a title line and a close button at its right end.
QFrame* pane(QWidget* parent, const char* name, const QString& title, int w, int h, const char* closeName,
             QPushButton** close)
{
    // Sizes are in twips. The close button starts 1000 twips from the right edge and is 900 wide,
    // which leaves a gap of 100. It is handed back through close unconnected, so the caller must
    // attach what closing does.
    auto* p = kit::panel(parent, name, 0, 0, w, h, true);
    kit::overlay(p);
    if (!title.isEmpty())
        kit::label(p, title, 120, 60);
    *close = kit::button(p, closeName, QStringLiteral("关闭"), w - 1000, 30, 900, 330);
    // Panes start hidden; the click handlers that fill them also place and show them.
    p->hide();
    return p;
}

// Shortens or extends a grid filled by hand to this many rows. The list methods call it with 1 to
// keep the heading and drop the lines of the earlier employee before they append new ones.
void cutTo(FlexGrid* g, int rows)
{
    g->setRows(rows);
}

// The colour of a day of the match view: its state's, or the night colour for a night shift
// without another state; invalid for a plain day.
QColor matchDayColour(const DayCell& d)
{
    // The state goes before the night flag: a night shift with state 2 gets the overtime colour,
    // and only state 0 looks at night. A state outside 0 to 4 is shown as a plain day.
    switch (d.state) {
    case 3:
        return kNoPunchColor;
    case 1:
        return kLateColor;
    case 2:
        return kOvertimeColor;
    case 4:
        return kAbnormalColor;
    case 0:
        return d.night ? kNightColor : QColor();
    default:
        return {};
    }
}

// What a day cell of the match view shows: an odd punch count.
QString matchDayText(const DayCell& d)
{
    // Three punches show "3"; none, two or four show an empty cell.
    return d.punches % 2 ? QString::number(d.punches) : QString();
}

// A column that shows "查看" in the link colour.
template <class Row> typename GridRows<Row>::Column viewLink()
{
    // The row is not looked at, so the cell reads the same on each line. The click is handled
    // apart from it: connectControls passes the number of this column to openAttachmentOf, and the
    // two must agree when columns are moved.
    return [](const Row&, int, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return QStringLiteral("查看");
        return role == Qt::ForegroundRole ? QVariant(QColor(0, 0, 255)) : QVariant();
    };
}

// Shows a new model of rows with these columns in g, in place of the one it showed.
template <class Row>
void showNewRows(FlexGrid* g, GridRows<Row>*& rows, std::vector<typename GridRows<Row>::Column> columns,
                 QObject* owner)
{
    // The grid lets go of the old model before it is deleted, otherwise it would go on reading
    // freed memory. On the first call rows is null and the delete does nothing.
    g->setSourceModel(nullptr);
    delete rows;
    // The columns are given when the model is made, so a different set of item or day columns
    // needs a new model. rows is a reference to the caller's member, which from here on points to
    // the new, still empty model; the caller fills it with reset.
    rows = new GridRows<Row>(std::move(columns), owner);
    g->setSourceModel(rows);
}

} // namespace

// The build order matters. Child widgets made later lie above earlier ones, so the grids come
// first, then the boxes over their cells, then the panes. connectControls comes last because it
// uses pointers that the build methods set, among them all seven of Label7.
frm考勤表审批::frm考勤表审批() : MdiChild(ids::frm考勤表审批)
{
    setWindowTitle(QStringLiteral("考勤表审批"));
    setOpensMaximised(true);
    resizeTwips(this, 16000, 10500);
    buildTopBar();
    buildSheetGrid();
    buildMatchView();
    buildApprovalPanel();
    buildDrillDown();
    buildDayPanel();
    buildSidePanes();
    buildVoucherPane();
    connectControls();
}

// The year, its list, and the buttons across the top.
void frm考勤表审批::buildTopBar()
{
    using namespace kit;
    Picture1_0 = panel(this, "Picture1_0", 0, 0, 16000, 480);
    label(Picture1_0, QStringLiteral("当前年份"), 120, 100);
    Text5 = textBox(Picture1_0, "Text5", 1000, 75, 800);
    // The year is chosen from List1 and not typed, so the toInt calls on this text get one of the
    // years that onLoad wrote.
    Text5->setReadOnly(true);
    Command3 = button(Picture1_0, "Command3", QStringLiteral("▼"), 1800, 75, 330, 330);
    Command4 = button(Picture1_0, "Command4", kMatchCaption, 2400, 60, 3000, 375);
    Command7 = button(Picture1_0, "Command7", QStringLiteral("审批"), 5500, 60);
    Command8 = button(Picture1_0, "Command8", QStringLiteral("退出"), 6700, 60);
    List1 = placed<QListWidget>(this, "List1", 1000, 420, 1130, 2400);
    overlay(List1);
    List1->hide();
}

// The inbox tree and the sheet grid with its two heading rows.
void frm考勤表审批::buildSheetGrid()
{
    using namespace kit;
    TreeView1 = tree(this, "TreeView1", 0, 500, 4200, 8000);
    showWholeNodeTexts(TreeView1);
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 4230, 500, 11000, 8000, QString());
    MSFlexGrid1->setCols(kFixedCols);
    MSFlexGrid1->setRows(kHeadingRows);
    MSFlexGrid1->setFixedRows(kHeadingRows);
    // The columns up to 按工时 are fixed, so department, post and name stay in view while the item
    // columns scroll sideways.
    MSFlexGrid1->setFixedCols(7);
    const QStringList head0{"序",   "部门", "岗位",     "员工编号", "姓名",
                            "考勤", "考勤", "工作天数", "出勤天数", "夜班数"};
    const QStringList head1{"序",     "部门",   "岗位",     "员工编号", "姓名",
                            "常日班", "按工时", "工时标准", "实际工时", "夜班数"};
    const int widths[kFixedCols] = {450, 1500, 1500, 1000, 900, 700, 700, 900, 900, 700};
    for (int c = 0; c < kFixedCols; ++c) {
        MSFlexGrid1->setTextMatrix(0, c, head0[c]);
        MSFlexGrid1->setTextMatrix(1, c, head1[c]);
        MSFlexGrid1->setColWidth(c, widths[c]);
        MSFlexGrid1->setFixedAlignment(c, 4);
    }
    // Heading cells with equal text join. 考勤 stands twice in row 0 and becomes one cell over 常日班
    // and 按工时; 序 stands in both rows of column 0 and becomes one tall cell. Columns 7 and 8 have
    // different texts in their two rows and are left out of the column merge.
    MSFlexGrid1->setMergeCells(FlexMerge::FixedOnly);
    MSFlexGrid1->setMergeRow(0, true);
    for (int c : {0, 1, 2, 3, 4, 9})
        MSFlexGrid1->setMergeCol(c, true);
}

// The day match view with its legend, the frames over a clicked cell, and the status bar.
void frm考勤表审批::buildMatchView()
{
    using namespace kit;
    Picture6 = panel(this, "Picture6", 4230, 5000, 11000, 360);
    overlay(Picture6);
    {
        const std::pair<QString, QColor> swatches[] = {{QStringLiteral("迟到或早退"), kLateColor},
                                                       {QStringLiteral("未进"), kNoPunchColor},
                                                       {QStringLiteral("加班(顶班、调班)"), kOvertimeColor},
                                                       {QStringLiteral("不正常考勤"), kAbnormalColor},
                                                       {QStringLiteral("上夜班"), kNightColor}};
        int left = 120;
        for (int i = 0; i < 5; ++i) {
            auto* s = kit::label(Picture6, QStringLiteral("  "), left, 60, 300,
                                 QStringLiteral("Label2_%1").arg(i).toUtf8().constData());
            s->setAutoFillBackground(true);
            s->setStyleSheet(QStringLiteral("background-color: %1;").arg(swatches[i].second.name()));
            auto* caption = kit::label(Picture6, swatches[i].first, left + 360, 60);
            // Each swatch starts behind the caption before it: 360 for the swatch and its gap, the
            // caption's own width, and 300 of space. The caption's width comes in pixels while the
            // positions are twips, hence the conversion.
            left += 360 + pxToTwips(caption->width()) + 300;
        }
    }
    Picture6->hide();
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 4230, 5400, 11000, 3000,
                       QStringLiteral("^序 |部门|岗位|<工号     |<姓名    "));
    // Number, department, post, staff number and name are fixed; the day columns start at column
    // 5, and the handlers get the day of the period as column minus 5.
    MSFlexGrid2->setFixedCols(5);
    MSFlexGrid2->hide();
    // The box over a clicked item cell; clicks go through it to the grid.
    Picture2 = panel(this, "Picture2", 0, 0, 720, 300);
    overlay(Picture2);
    Picture2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Picture2->setStyleSheet(QStringLiteral("QFrame#Picture2 { background: #ffffc0; border: 2px solid %1; }")
                                .arg(kMarkColor.darker(250).name()));
    Label11 = label(Picture2, QString(), 0, 0, 720, "Label11");
    Label11->setAlignment(Qt::AlignCenter);
    auto* centred = new QHBoxLayout(Picture2);
    centred->setContentsMargins(2, 0, 2, 0);
    centred->addWidget(Label11);
    Picture2->hide();
    // The marker over the day cell whose panel is open, in the panel's title colour.
    Picture3 = label(this, QString(), 0, 0, 450, "Picture3");
    Picture3->setAlignment(Qt::AlignCenter);
    overlay(Picture3);
    // Clicks pass through to the day cell below, so the marked day can be clicked again like any
    // other.
    Picture3->setAttribute(Qt::WA_TransparentForMouseEvents);
    Picture3->hide();
    StatusBar1 = operatorStatusBar(this);
}

// The approval panel: the trail, the opinion and the agree and disagree buttons.
void frm考勤表审批::buildApprovalPanel()
{
    using namespace kit;
    QPushButton* close = nullptr;
    // Made once and then only shown and hidden. TreeView1_NodeClick hides it, and Command7_Click
    // brings it up for waiting and for decided sheets alike.
    Picture9 = panel(this, "Picture9", 0, 0, 8000, 5400, true);
    overlay(Picture9);
    Label1_1 = label(Picture9, QStringLiteral("审批情况"), 120, 60, 2000, "Label1_1");
    close = button(Picture9, "Image1_5", QStringLiteral("关闭"), 7000, 30, 900, 330);
    on(close, &QPushButton::clicked, this, [this] { Picture9->hide(); });
    MSFlexGrid3 = grid(
        Picture9, "MSFlexGrid3", 120, 420, 7760, 2500,
        QStringLiteral("^序 |<部门           |<审批人  |<审批日期   |<结果  |<审批意见                |"));
    // Column 6 carries the step's id and has no width. It still needs its place in the heading
    // text and in the column list below, which must name the same seven columns.
    MSFlexGrid3->setColWidth(6, 0);
    using Step = GridRows<TrailStep>;
    // The first column shows the step's own number and not a running line number, which is why it
    // is written out instead of using the model's number column.
    trailRows_ =
        new Step({[](const TrailStep& s, int, int role) {
                      return role == Qt::DisplayRole ? QVariant(QString::number(s.step)) : QVariant();
                  },
                  Step::text([](const TrailStep& s) { return s.dept; }),
                  Step::text([](const TrailStep& s) { return s.approver; }),
                  Step::text([](const TrailStep& s) { return s.date; }),
                  Step::text([](const TrailStep& s) { return s.result; }),
                  Step::text([](const TrailStep& s) { return s.opinion; }),
                  Step::text([](const TrailStep& s) { return QString::number(s.id); })},
                 this);
    MSFlexGrid3->setSourceModel(trailRows_);
    Label1_0 = label(Picture9, QStringLiteral("请输入审批意见"), 120, 3000, 2000, "Label1_0");
    Text1 = memoBox(Picture9, "Text1", 120, 3330, 7760, 1300);
    limitToColumn(Text1, Db::shared(), QStringLiteral("考勤表审批"), QStringLiteral("审批意见"));
    Command1 = button(Picture9, "Command1", QStringLiteral("同意"), 4600, 4800, 1400);
    Command2 = button(Picture9, "Command2", QStringLiteral("不同意"), 6400, 4800, 1400);
    Picture9->hide();
}

// The drill-down box behind an item total.
void frm考勤表审批::buildDrillDown()
{
    using namespace kit;
    QPushButton* close = nullptr;
    Picture4 = pane(this, "Picture4", QStringLiteral("考勤明细"), 7200, 4200, "Image1_0", &close);
    on(close, &QPushButton::clicked, this, [this] {
        cutTo(MSFlexGrid5, 1);
        Picture4->hide();
    });
    MSFlexGrid5 =
        grid(Picture4, "MSFlexGrid5", 120, 420, 6960, 3000,
             QStringLiteral("^序 |<考勤日期        |<考勤项目编号|<考勤项目名称|>数量  |<情况说明        "));
    // The index in Label7 is the case that Label7_Click runs. Four of the buttons are made here
    // and the other three (0, 2 and 5) in buildDayPanel.
    Label7[6] = button(Picture4, "Label7_6", QStringLiteral("查看附件"), 120, 3600, 1200);
    Label7[1] = button(Picture4, "Label7_1", QStringLiteral("查看公休记录"), 1450, 3600, 1500);
    Label7[4] = button(Picture4, "Label7_4", QStringLiteral("查看调休单冲抵情况"), 3080, 3600, 2100);
    Label7[3] = button(Picture4, "Label7_3", QStringLiteral("调休单签发情况"), 5310, 3600, 1770);
}

// The day panel of the match view.
void frm考勤表审批::buildDayPanel()
{
    using namespace kit;
    QPushButton* close = nullptr;
    Picture5 = pane(this, "Picture5", QString(), 5640, 4860, "Image1_1", &close);
    on(close, &QPushButton::clicked, this, [this] { Picture5->hide(); });
    Label1_10 = label(Picture5, QString(), 30, 30, 4500, "Label1_10");
    Label1_10->setAutoFillBackground(true);
    flow(Picture5, 120, 420, {QStringLiteral("上班时间：")});
    Label1_19 = label(Picture5, QString(), 1100, 420, 1500, "Label1_19");
    flow(Picture5, 2800, 420, {QStringLiteral("下班时间：")});
    Label1_20 = label(Picture5, QString(), 3780, 420, 1500, "Label1_20");
    flow(Picture5, 120, 750, {QStringLiteral("实际上班：")});
    Label1_21 = label(Picture5, QString(), 1100, 750, 1500, "Label1_21");
    flow(Picture5, 2800, 750, {QStringLiteral("实际下班：")});
    Label1_22 = label(Picture5, QString(), 3780, 750, 1500, "Label1_22");
    MSFlexGrid6 = grid(Picture5, "MSFlexGrid6", 120, 1080, 5400, 1300,
                       QStringLiteral("^序 |<考勤项目          |>数量  |<说明          ||||"));
    // Unit, issued flag and voucher travel with the line but have no width. MSFlexGrid6_Click and
    // Label7_Click read the item from the model, not from these cells.
    for (int c : {4, 5, 6})
        MSFlexGrid6->setColWidth(c, 0);
    using Item = GridRows<DayDetail::Item>;
    dayItemRows_ =
        new Item({Item::number(), Item::text([this](const DayDetail::Item& i) { return itemText(i.code); }),
                  Item::text([](const DayDetail::Item& i) { return i.quantity; }),
                  Item::text([](const DayDetail::Item& i) { return i.remark; }),
                  Item::text([](const DayDetail::Item& i) { return i.unit; }),
                  Item::text([](const DayDetail::Item& i) {
                      return i.issued ? QStringLiteral("1") : QStringLiteral("0");
                  }),
                  Item::text([](const DayDetail::Item& i) { return i.voucher; })},
                 this);
    MSFlexGrid6->setSourceModel(dayItemRows_, {0, 1, 2, 3, 4, 5, 6, -1}); // and the grid's empty last column
    label(Picture5, QStringLiteral("考勤数据匹配情况："), 120, 2450);
    Text2 = memoBox(Picture5, "Text2", 120, 2750, 5400, 900);
    Text2->setReadOnly(true);
    const char* arrowNames[] = {"Image3_0", "Image3_1", "Image3_2", "Image3_3"};
    const QString arrows[] = {QStringLiteral("→"), QStringLiteral("←"), QStringLiteral("↑"),
                              QStringLiteral("↓")};
    // The arrows form a cross: right and left at height 4080, up at 3720 and down at 4440. Their
    // order (right, left, up, down) is the number handed to Image3_Click, so names, signs and
    // positions must be reordered together.
    const int ax[] = {1020, 120, 570, 570}, ay[] = {4080, 4080, 3720, 4440};
    for (int i = 0; i < 4; ++i) {
        auto* b = button(Picture5, arrowNames[i], arrows[i], ax[i], ay[i], 420, 345);
        on(b, &QPushButton::clicked, this, [this, i] { Image3_Click(i); });
    }
    Label7[5] = button(Picture5, "Label7_5", QStringLiteral("查看附件"), 1600, 3900, 1150);
    Label7[0] = button(Picture5, "Label7_0", QStringLiteral("查看考勤记录"), 2850, 3900, 1450);
    Label7[2] = button(Picture5, "Label7_2", QStringLiteral("查看调休单"), 1600, 4350, 2700);
    // Disabled until an item with something to look up is clicked. MSFlexGrid6_Click then gives
    // the button its caption, and the caption decides what the button opens.
    Label7[2]->setEnabled(false);
    // The punch list covers the items and the match text below them: it runs from 1080 to 3650,
    // which is also where Text2 ends (2750 + 900). The attachment list takes the same place, and
    // each is hidden again by its own button.
    MSFlexGrid4 =
        grid(Picture5, "MSFlexGrid4", 120, 1080, 5400, 2570, QStringLiteral("^序 |<考勤时间          "));
    overlay(MSFlexGrid4);
    MSFlexGrid4->hide();
    MSFlexGrid9 = grid(Picture5, "MSFlexGrid9", 120, 1080, 5400, 2570,
                       QStringLiteral("<附件                    |^查看|"));
    MSFlexGrid9->setFixedCols(0);
    MSFlexGrid9->setColWidth(2, 0);
    using File = GridRows<Attachment>;
    // Name, link and id. The link is column 1, the number connectControls passes for this grid;
    // the id column has no width.
    dayFiles_ = new File({File::text([](const Attachment& a) { return a.name; }), viewLink<Attachment>(),
                          File::text([](const Attachment& a) { return QString::number(a.id); })},
                         this);
    MSFlexGrid9->setSourceModel(dayFiles_);
    overlay(MSFlexGrid9);
    MSFlexGrid9->hide();
}

// The attachment and voucher panes beside the panels.
void frm考勤表审批::buildSidePanes()
{
    using namespace kit;
    QPushButton* close = nullptr;
    Picture7 = pane(this, "Picture7", QStringLiteral("查看附件"), 6400, 3600, "Image1_6", &close);
    on(close, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    MSFlexGrid10 = grid(Picture7, "MSFlexGrid10", 120, 420, 6160, 3000,
                        QStringLiteral("^序 |<日期          |<附件                  |^查看|"));
    MSFlexGrid10->setColWidth(4, 0);
    using PeriodFile = GridRows<PeriodAttachment>;
    // The link is column 3 here because a number and a date stand before it. The id in column 4 is
    // hidden, and the click takes it from the model.
    periodFiles_ = new PeriodFile(
        {PeriodFile::number(), PeriodFile::text([](const PeriodAttachment& a) { return isoDate(a.day); }),
         PeriodFile::text([](const PeriodAttachment& a) { return a.name; }), viewLink<PeriodAttachment>(),
         PeriodFile::text([](const PeriodAttachment& a) { return QString::number(a.id); })},
        this);
    MSFlexGrid10->setSourceModel(periodFiles_);
    Picture10 = pane(this, "Picture10", QStringLiteral("调休单签发情况"), 7600, 3600, "Image1_7", &close);
    on(close, &QPushButton::clicked, this, [this] { Picture10->hide(); });
    MSFlexGrid11 =
        grid(Picture10, "MSFlexGrid11", 120, 420, 7360, 3000,
             QStringLiteral("^序 |<编号           |<日期          |>数量  |<加班原因          |<签发人  "));
    Picture11 = pane(this, "Picture11", QStringLiteral("查看调休单抵充情况"), 7600, 3900, "Image1_8", &close);
    on(close, &QPushButton::clicked, this, [this] { Picture11->hide(); });
    MSFlexGrid12 =
        grid(Picture11, "MSFlexGrid12", 120, 420, 7360, 2900,
             QStringLiteral("^序 |<抵充日期      |>抵充时数|<编号           |<签发日期      |>加班时数"));
    MSFlexGrid12->setMergeCells(FlexMerge::RestrictColumns);
    MSFlexGrid12->setMergeCol(0, true);
    MSFlexGrid12->setMergeCol(1, true);
    label(Picture11, QStringLiteral("应抵充时数"), 120, 3450);
    Label1_9 = label(Picture11, QStringLiteral("0.00"), 1300, 3450, 1000, "Label1_9");
    label(Picture11, QStringLiteral("核销时数合计"), 2600, 3450);
    Label1_27 = label(Picture11, QStringLiteral("0.00"), 3900, 3450, 1000, "Label1_27");
    Picture12 = pane(this, "Picture12", QStringLiteral("查看调休单抵充情况"), 6000, 3600, "Image1_2", &close);
    on(close, &QPushButton::clicked, this, [this] { Picture12->hide(); });
    MSFlexGrid7 = grid(Picture12, "MSFlexGrid7", 120, 420, 5760, 2700,
                       QStringLiteral("^序 |^  |<编号           |<签发日期      |>加班时数|"));
    // The voucher's id is written into column 5 with each line but not shown.
    MSFlexGrid7->setColWidth(5, 0);
    label(Picture12, QStringLiteral("核销时数合计"), 120, 3200);
    Label1_23 = label(Picture12, QStringLiteral("0.00"), 1400, 3200, 1000, "Label1_23");
    Picture14 = pane(this, "Picture14", QStringLiteral("查看公休情况"), 5000, 3900, "Image1_3", &close);
    on(close, &QPushButton::clicked, this, [this] { Picture14->hide(); });
    MSFlexGrid8 =
        grid(Picture14, "MSFlexGrid8", 120, 420, 4760, 2500, QStringLiteral("^序 |^  |<休假日期       |"));
    MSFlexGrid8->setColWidth(3, 0);
    Label1_45 = label(Picture14, QString(), 120, 3000, 4700, "Label1_45");
    Label1_46 = label(Picture14, QString(), 120, 3300, 2300, "Label1_46");
    Label1_47 = label(Picture14, QString(), 2500, 3300, 2300, "Label1_47");
}

// The voucher pane.
void frm考勤表审批::buildVoucherPane()
{
    using namespace kit;
    QPushButton* close = nullptr;
    Picture8 = pane(this, "Picture8", QStringLiteral("查看调休单"), 5600, 4000, "Image1_4", &close);
    on(close, &QPushButton::clicked, this, [this] { Picture8->hide(); });
    {
        label(Picture8, QStringLiteral("调 休 单"), 2300, 420);
        // Pairs of an index in Label8 and a caption, in the order in which they are shown. The
        // indexes have gaps and are not sorted; 读取调休单信息 fills the labels by the same numbers.
        const std::pair<int, QString> fields[] = {
            {2, QStringLiteral("编号：")},      {4, QStringLiteral("工号：")},
            {6, QStringLiteral("姓名：")},      {8, QStringLiteral("加班日期：")},
            {15, QStringLiteral("调休小时数")}, {12, QStringLiteral("签发日期：")},
            {14, QStringLiteral("签发人：")}};
        int top = 800;
        for (const auto& [i, caption] : fields) {
            label(Picture8, caption, 120, top);
            Label8[i] = label(Picture8, QString(), 1500, top, 3900,
                              QStringLiteral("Label8_%1").arg(i).toUtf8().constData());
            top += 330;
        }
        label(Picture8, QStringLiteral("加班原因："), 120, top);
        // The reason takes the height that the fields leave. Seven fields of 330 starting at 800
        // end at 3110, so the box is 3900 - 3110 - 120 = 670 twips high; one more field would cut
        // it to 340.
        Text7 = memoBox(Picture8, "Text7", 1500, top, 3900, 3900 - top - 120);
        Text7->setReadOnly(true);
    }
}

// Ties the widgets to their handlers. It needs all build methods to have run, and the models
// behind the attachment grids to exist, as the handlers use them without a check.
void frm考勤表审批::connectControls()
{
    using namespace kit;
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm考勤表审批::TreeView1_NodeClick);
    on(Command1, &QPushButton::clicked, this, &frm考勤表审批::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm考勤表审批::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm考勤表审批::Command3_Click);
    on(Command4, &QPushButton::clicked, this, &frm考勤表审批::Command4_Click);
    on(Command7, &QPushButton::clicked, this, &frm考勤表审批::Command7_Click);
    on(Command8, &QPushButton::clicked, this, [this] { unload(); });
    on(List1, &QListWidget::itemClicked, this, &frm考勤表审批::List1_Click);
    on(MSFlexGrid1, &FlexGrid::clicked, this, &frm考勤表审批::MSFlexGrid1_Click);
    on(MSFlexGrid2, &FlexGrid::clicked, this, &frm考勤表审批::MSFlexGrid2_Click);
    on(MSFlexGrid3, &FlexGrid::clicked, this, &frm考勤表审批::MSFlexGrid3_Click);
    on(MSFlexGrid6, &FlexGrid::clicked, this, &frm考勤表审批::MSFlexGrid6_Click);
    on(MSFlexGrid9, &FlexGrid::clicked, this, [this] {
        // find gives null when no line is current, so a click on the heading or in an empty list
        // opens nothing.
        if (const Attachment* a = dayFiles_->find(MSFlexGrid9->currentSourceRow()))
            openAttachmentOf(MSFlexGrid9, 1, a->id);
    });
    on(MSFlexGrid10, &FlexGrid::clicked, this, [this] {
        if (const PeriodAttachment* a = periodFiles_->find(MSFlexGrid10->currentSourceRow()))
            openAttachmentOf(MSFlexGrid10, 3, a->id);
    });
    // Picture2 is a child of the window and not of the grid, so it does not scroll along. It is
    // laid over its cell again after each move; overlayRow_ is -1 while no cell has a box.
    for (QScrollBar* bar : {MSFlexGrid1->verticalScrollBar(), MSFlexGrid1->horizontalScrollBar()})
        on(bar, &QScrollBar::valueChanged, this, [this](int) {
            if (overlayRow_ >= 0)
                laySnugOver(Picture2, MSFlexGrid1, overlayRow_, overlayCol_);
        });
    // The same for the marker over the open day in the match grid, which follows markerRow_ and
    // markerCol_.
    for (QScrollBar* bar : {MSFlexGrid2->verticalScrollBar(), MSFlexGrid2->horizontalScrollBar()})
        on(bar, &QScrollBar::valueChanged, this, [this](int) {
            if (markerRow_ >= 0)
                laySnugOver(Picture3, MSFlexGrid2, markerRow_, markerCol_);
        });
    for (int i = 0; i < 7; ++i)
        on(Label7[i], &QPushButton::clicked, this, [this, i] { Label7_Click(i); });
}

// Fills the year list and opens the inbox for the current year. The year must be in Text5 before
// LoadApprovalTree, which reads it from there.
void frm考勤表审批::onLoad()
{
    const int year = QDate::currentDate().year();
    Text5->setText(QString::number(year));
    // Eleven entries, newest first: the current year and the ten before it.
    for (int y = year; y >= year - 10; --y)
        List1->addItem(QString::number(y));
    // These need an open sheet. TreeView1_NodeClick enables them, the two deciding buttons only
    // for a waiting sheet.
    for (auto* b : {Command1, Command2, Command4, Command7})
        b->setEnabled(false);
    LoadApprovalTree();
    layoutWindow();
}

void frm考勤表审批::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutWindow();
}

// Places what depends on the window's size and on matchView_. It runs on each resize and whenever
// the match view opens or closes, and it can be repeated without harm because it computes all
// positions afresh.
void frm考勤表审批::layoutWindow()
{
    const int w = width(), h = height();
    Picture1_0->setGeometry(0, 0, w, twipsToPx(480));
    // The exit button keeps to the right edge, but in a narrow window it stops 120 twips behind
    // Command7 instead of sliding over it.
    Command8->move(
        std::max(Command7->x() + Command7->width() + twipsToPx(120), w - Command8->width() - twipsToPx(300)),
        Command8->y());
    const int top = Picture1_0->height();
    // As long as the status bar has no place below the top bar, the window's own height counts as
    // the lower edge.
    const int bottom = StatusBar1->y() > top ? StatusBar1->y() : h;
    TreeView1->setGeometry(0, top, twipsToPx(4200), std::max(40, bottom - top));
    const int left = TreeView1->width() + twipsToPx(30);
    const int gw = std::max(100, w - left - twipsToPx(60));
    if (!matchView_) {
        MSFlexGrid1->setGeometry(left, top, gw, std::max(60, bottom - top));
    } else {
        // With the match view open, the sheet grid takes the upper half, the legend 360 twips
        // below it, and the day grid the rest. The minimum heights keep the grids from vanishing
        // in a low window, where they may then reach past its lower edge.
        const int half = std::max(60, (bottom - top) / 2);
        MSFlexGrid1->setGeometry(left, top, gw, half);
        Picture6->setGeometry(left, top + half, w - left, twipsToPx(360));
        MSFlexGrid2->setGeometry(left, Picture6->y() + Picture6->height(), gw,
                                 std::max(60, bottom - Picture6->y() - Picture6->height()));
    }
    const QRect g = MSFlexGrid1->geometry();
    // These panes are centred over the sheet area. The drill-down box and the day panel are
    // missing here because placeBeside puts them next to the clicked cell.
    for (QWidget* p : {static_cast<QWidget*>(Picture9), static_cast<QWidget*>(Picture10),
                       static_cast<QWidget*>(Picture11), static_cast<QWidget*>(Picture7)})
        p->move(g.x() + (g.width() - p->width()) / 2, top + (bottom - top - p->height()) / 2);
    // Comes after the grids have their new geometry, since the boxes are measured from it. A row
    // of -1 keeps a box hidden, so whoever hides a box for good must also reset its row, or the
    // next resize shows it again.
    if (overlayRow_ >= 0)
        laySnugOver(Picture2, MSFlexGrid1, overlayRow_, overlayCol_);
    if (markerRow_ >= 0)
        laySnugOver(Picture3, MSFlexGrid2, markerRow_, markerCol_);
}

// ---------------------------------------------------------------- inbox

void frm考勤表审批::LoadApprovalTree()
{
    // Rebuilds the whole tree from the database for the department and post logged in and the year
    // in Text5. Both headings are added even when their lists are empty, so node("DSP") below
    // finds its node.
    TreeView1->clearNodes();
    const Inbox in = approvalInbox(Db::shared(), login().OperatorDeptCode, login().OperatorPostCode,
                                   Text5->text().toInt());
    TreeView1->addNode({}, QStringLiteral("DSP"), QStringLiteral("待审批考勤表"));
    // Waiting sheets go in first: the test on the decided ones relies on their keys being in the
    // tree already.
    for (const auto& s : in.waiting)
        TreeView1->addNode(QStringLiteral("DSP"), s.key(), s.text());
    TreeView1->addNode({}, QStringLiteral("YSP"), QStringLiteral("已审批考勤表"));
    // A sheet the post has decided at one step and waits for at another is listed as waiting.
    for (const auto& s : in.decided)
        if (!TreeView1->contains(s.key()))
            TreeView1->addNode(QStringLiteral("YSP"), s.key(), s.text());
    TreeView1->node(QStringLiteral("DSP"))->setExpanded(true);
}

// Opens or closes the year list. It drops down over the tree and the grid, so it is raised above
// them.
void frm考勤表审批::Command3_Click()
{
    List1->setVisible(!List1->isVisible());
    List1->raise();
}

// Takes the chosen year and reads the inbox again. The year must be written first because
// LoadApprovalTree takes it from Text5.
void frm考勤表审批::List1_Click()
{
    if (!List1->currentItem())
        return;
    Text5->setText(List1->currentItem()->text());
    LoadApprovalTree();
    List1->hide();
}

// Opens the clicked sheet. The window is first brought back to its state without a sheet, so that
// a click on a heading, or on a sheet that can no longer be read, leaves no figures or enabled
// buttons of the sheet before.
void frm考勤表审批::TreeView1_NodeClick(const QString& key)
{
    WaitCursor wait;
    for (QWidget* p : {static_cast<QWidget*>(Picture2), static_cast<QWidget*>(Picture9),
                       static_cast<QWidget*>(MSFlexGrid2), static_cast<QWidget*>(Picture6),
                       static_cast<QWidget*>(Picture3), static_cast<QWidget*>(Picture5)})
        p->hide();
    // Reset before layoutWindow runs, which would otherwise show the two boxes again and keep the
    // sheet grid at half height.
    overlayRow_ = markerRow_ = -1;
    matchView_ = false;
    Command4->setText(kMatchCaption);
    Command4->setEnabled(false);
    Command7->setEnabled(false);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    layoutWindow();
    clearSheet();
    sheet_.reset();
    waiting_ = false;
    // Sheet keys are "B" and the id, as InboxSheet::key builds them: "B123" opens sheet 123. The
    // headings "DSP" and "YSP" do not begin with B and end here.
    if (!key.startsWith(QLatin1Char('B')))
        return;
    sheet_ = readApprovalSheet(Db::shared(), key.mid(1).toLongLong());
    if (!sheet_) {
        LoadApprovalTree(); // deleted since the list was read
        return;
    }
    读取考勤表(sheet_->id);
    审批情况列表(sheet_->number);
    // Whether the sheet waits is read from the list it stands in, not from the database. That only
    // decides which buttons are enabled; checkStep and the decision itself test the step again.
    waiting_ = TreeView1->parentKey(key) == QStringLiteral("DSP");
    Label1_0->setText(waiting_ ? QStringLiteral("请输入审批意见") : QStringLiteral("审批意见"));
    Label1_1->setText(waiting_ ? QStringLiteral("审批处理") : QStringLiteral("审批情况"));
    Command1->setEnabled(waiting_);
    Command2->setEnabled(waiting_);
    Command4->setEnabled(true);
    // Enabled for decided sheets too, so that their trail can be read.
    Command7->setEnabled(true);
}

void frm考勤表审批::Command7_Click()
{
    Picture9->show();
    Picture9->raise();
}

// ---------------------------------------------------------------- the sheet

void frm考勤表审批::读取考勤表(qint64 sheetId)
{
    (void)sheetId;
    // Builds the headings, columns and lines of the sheet grid for sheet_, which must be set. The
    // item columns are read afresh for each sheet, so their number and order may differ from the
    // sheet shown before.
    const auto items = readItemColumns(Db::shared());
    MSFlexGrid1->setRedraw(false);
    // The old model is taken off before the number of columns changes, and drawing is held until
    // the lines are in.
    MSFlexGrid1->setSourceModel(nullptr);
    MSFlexGrid1->setCols(kFixedCols + int(items.size()));
    // The two lists run parallel to the item columns: entry i belongs to column kFixedCols + i.
    // The click handler and itemText look codes and names up in them.
    itemCodes_.clear();
    itemNames_.clear();
    const QFontMetrics fm(MSFlexGrid1->font());
    for (int i = 0; i < int(items.size()); ++i) {
        const int c = kFixedCols + i;
        const QString cat = items[i].categoryCode + QLatin1Char(' ') + items[i].categoryName;
        const QString item = items[i].code + QStringLiteral(" \r\n") + items[i].name;
        MSFlexGrid1->setTextMatrix(0, c, cat);
        MSFlexGrid1->setTextMatrix(1, c, item);
        // Wide enough for the heading also where the grid shows it on one line.
        const int need =
            pxToTwips(fm.horizontalAdvance(items[i].code + QStringLiteral("   ") + items[i].name)) + 90;
        MSFlexGrid1->setColWidth(c, std::max(720, need));
        MSFlexGrid1->setFixedAlignment(c, 4);
        itemCodes_ << items[i].code;
        itemNames_ << items[i].name;
    }
    // The item headings hold the code and the name on two lines.
    MSFlexGrid1->setRowHeight(1, pxToTwips(fm.height() * 2) + 120);

    // The columns from 工作天数 on show the marked line in the mark colour.
    using Line = GridRows<SheetLine>;
    // marked_ is read each time the grid asks for a colour, so moving the mark needs no new
    // columns, only a repaint of the two lines concerned (markSheetLine).
    const auto marked = [this](std::function<QString(const SheetLine&)> text) -> Line::Column {
        return [this, text = std::move(text)](const SheetLine& l, int r, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return text(l);
            return role == Qt::BackgroundRole && r == marked_ ? QVariant(kMarkColor) : QVariant();
        };
    };
    std::vector<Line::Column> columns{
        Line::number(),
        Line::text([](const SheetLine& l) { return l.row.deptCode + QLatin1Char(' ') + l.row.deptName; }),
        Line::text(
            [](const SheetLine& l) { return l.row.postCode + QStringLiteral(" \r\n") + l.row.postName; }),
        Line::text([](const SheetLine& l) { return l.row.staffNo; }),
        Line::text([](const SheetLine& l) { return l.row.name; }),
        Line::text([](const SheetLine& l) {
            // A line that is not regular reads "否", except the first line of its department, which
            // stays empty.
            return l.row.regular ? QStringLiteral("是") : l.firstOfDept ? QString() : QStringLiteral("否");
        }),
        Line::text([](const SheetLine& l) { return l.row.byHours ? QStringLiteral("是") : QString(); }),
        marked([](const SheetLine& l) { return shown(l.row.workDays, false); }),
        marked([](const SheetLine& l) { return shown(l.row.attendedDays, false); }),
        marked([](const SheetLine& l) { return shown(l.row.nightDays, true); })};
    for (const QString& code : std::as_const(itemCodes_))
        columns.push_back(marked([code](const SheetLine& l) {
            const auto it = l.row.items.find(code);
            return it == l.row.items.end() ? QString() : shown(it->second, true);
        }));
    std::vector<SheetLine> lines;
    for (ApprovalRow& r : approvalRows(Db::shared(), sheet_->number)) {
        // Compares with the line before, which works because the rows come in department order. It
        // must be read before r is moved into the list.
        const bool firstOfDept = lines.empty() || r.deptCode != lines.back().row.deptCode;
        lines.push_back({std::move(r), firstOfDept});
    }
    // The mark is an index into the old lines and would colour an unrelated employee among the new
    // ones.
    marked_ = -1;
    showNewRows(MSFlexGrid1, sheetRows_, std::move(columns), this);
    sheetRows_->reset(std::move(lines));
    // Set once the lines are in, as the rows do not exist before. Two text lines are needed
    // because the post cell breaks between code and name.
    for (int row = kHeadingRows; row < MSFlexGrid1->rows(); ++row)
        MSFlexGrid1->setRowHeight(row, pxToTwips(fm.height() * 2) + 40 + 60);
    MSFlexGrid1->setRedraw(true);
    MSFlexGrid1->setRowHeight(1, pxToTwips(fm.height() * 2) + 250);
}

// No sheet in the sheet grid and no trail.
void frm考勤表审批::clearSheet()
{
    marked_ = -1;
    // The sheet model is first made when a sheet is opened, so it can still be null here; the
    // trail's model exists from the constructor on.
    if (sheetRows_)
        sheetRows_->reset({});
    trailRows_->reset({});
}

void frm考勤表审批::审批情况列表(const QString& sheetNumber)
{
    trailRows_->reset(approvalTrailOf(Db::shared(), sheetNumber));
}

// Shows the full opinion of the clicked step. Text1 is also the box pendingDecision reads, so the
// click replaces what was typed there.
void frm考勤表审批::MSFlexGrid3_Click()
{
    if (const TrailStep* s = trailRows_->find(MSFlexGrid3->currentSourceRow()))
        Text1->setPlainText(s->opinion);
}

// ---------------------------------------------------------------- decisions

// The decision the operator is about to take on the sheet's open step, with the opinion typed.
attendance::Decision frm考勤表审批::pendingDecision() const
{
    // Needs a sheet and at least one trail line: back() on an empty list is undefined, so both
    // callers test for it first. The last trail line is taken as the step to decide, and checkStep
    // and the decision refuse it if it is not open to this operator.
    return {sheet_->id,
            trailRows_->rows().back().id,
            Text1->toPlainText().isEmpty() ? QString() : Text1->toPlainText(),
            login().OperatorDeptCode,
            login().OperatorPostCode,
            login().OperatorName,
            QDate::currentDate()};
}

// Agrees with the sheet. An opinion is not required here, unlike for a disagreement.
void frm考勤表审批::Command1_Click()
{
    // After a decision sheet_ is still set but the trail is empty, so it is the second test that
    // stops another decision on the same sheet.
    if (!sheet_ || trailRows_->size() == 0)
        return;
    const Decision d = pendingDecision();
    // Asked before the question so the operator does not confirm something that is refused anyway.
    // It does not replace the refusal below: another approver may decide while the question is
    // open.
    if (const QString refusal = checkStep(Db::shared(), d); !refusal.isEmpty())
        return Messages::info(refusal);
    if (!Messages::ask(kAgreeQuestion, {}, MsgIcon::Information))
        return;
    const DecisionResult r = agreeSheet(Db::shared(), d);
    if (!r.refusal.isEmpty())
        return Messages::info(r.refusal);
    // The window is tidied before the message, so the decided sheet is already gone while the
    // message stands.
    tidyAfterDecision();
    Messages::info(r.outcome == Outcome::Approved ? kAgreedApproved : kAgreedNextStep);
}

// Rejects the sheet after two questions, with an opinion required in between. The order is check,
// first question, opinion, second question, decision; leaving at any of these points changes
// nothing in the database.
void frm考勤表审批::Command2_Click()
{
    if (!sheet_ || trailRows_->size() == 0)
        return;
    const Decision d = pendingDecision();
    if (const QString refusal = checkStep(Db::shared(), d); !refusal.isEmpty())
        return Messages::info(refusal);
    if (!Messages::ask(kRejectQuestion, {}, MsgIcon::Information))
        return;
    // An opinion of blanks alone counts as missing. The focus goes to the box, and the operator
    // starts again with the button.
    if (Text1->toPlainText().trimmed().isEmpty()) {
        Messages::info(kOpinionNeeded, QStringLiteral("审批意见"));
        Text1->setFocus();
        return;
    }
    if (!Messages::ask(kRejectAgain, {}, MsgIcon::None))
        return;
    // Declared outside the block so that the wait cursor ends with the block, before a refusal is
    // shown.
    DecisionResult r;
    {
        WaitCursor wait;
        r = disagreeSheet(Db::shared(), d);
    }
    if (!r.refusal.isEmpty())
        return Messages::info(r.refusal);
    tidyAfterDecision();
}

// Takes the decided sheet off the screen and out of the tree. The key must be built as in
// InboxSheet::key. The sheet is not moved to the decided list; it appears there when the tree is
// next loaded.
void frm考勤表审批::tidyAfterDecision()
{
    TreeView1->removeNode(QStringLiteral("B") + QString::number(sheet_->id));
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    clearSheet();
    Text1->clear();
    Picture2->hide();
    overlayRow_ = -1;
}

// ---------------------------------------------------------------- drill-down

QRect frm考勤表审批::cellRect(FlexGrid* g, int row, int col) const
{
    const QRect r = g->cellRect(row, col);
    const QPoint p = g->viewport()->mapTo(const_cast<frm考勤表审批*>(this), r.topLeft());
    return {p, r.size()};
}

// Lays the box exactly over the part of the cell that is in view; a cell scrolled out of
// sight has no box.
void frm考勤表审批::laySnugOver(QWidget* box, FlexGrid* g, int row, int col)
{
    // The remembered cell may be gone when the grid has been given fewer rows or columns since.
    if (row >= g->rows() || col >= g->cols()) {
        box->hide();
        return;
    }
    const QRect seen = g->cellRect(row, col);
    if (!g->isVisible() || seen.isEmpty()) {
        box->hide();
        return;
    }
    box->setGeometry(QRect(g->viewport()->mapTo(this, seen.topLeft()), seen.size()));
    box->show(); // made after the grids and before the panes: over its cell, under the panes
}

// Puts a pane under the cell, flush with its left edge, and turns it round where it does not fit.
// In a window 1000 wide, a pane of 480 at a cell from 700 to 760 would end at 1180, so it starts
// at 760 - 480 = 280 instead.
void frm考勤表审批::placeBeside(QWidget* box, const QRect& cell)
{
    int left = cell.left();
    if (left + box->width() > width())
        left = std::max(0, cell.right() - box->width());
    int top = cell.bottom() + 1;
    const int limit = StatusBar1->y();
    // Too little room above the status bar puts the pane over the cell, but not higher than the
    // lower edge of the top bar. A tall pane in a low window may then cover the cell.
    if (top + box->height() > limit)
        top = std::max(Picture1_0->height(), cell.top() - box->height());
    box->move(left, top);
    box->show();
    box->raise();
}

// Moves the mark to another line; -1 or an index without a line removes it. currentStaff reads the
// mark, so it also decides whose leave, vouchers and attachments the panes show.
void frm考勤表审批::markSheetLine(int line)
{
    if (!sheetRows_ || line == marked_)
        return;
    const int earlier = std::exchange(marked_, sheetRows_->find(line) ? line : -1);
    // The empty change alters no data; it is made so that the grid asks for the line's colours
    // again. The old line loses the mark colour and the new one gets it. An index of -1 finds no
    // line and is passed over.
    for (int l : {earlier, marked_})
        if (sheetRows_->find(l))
            sheetRows_->change(l, [](SheetLine&) {});
}

// The staff number of the marked line, or an empty text when no line is marked.
QString frm考勤表审批::currentStaff() const
{
    const SheetLine* l = sheetRows_ ? sheetRows_->find(marked_) : nullptr;
    return l ? l->row.staffNo.trimmed() : QString();
}

// Opens the drill-down behind an item figure: marks the line, frames the cell and lists the day
// items that make up the figure. Clicks left of the item columns only take the frame away.
void frm考勤表审批::MSFlexGrid1_Click()
{
    Picture2->hide();
    overlayRow_ = -1;
    const int row = MSFlexGrid1->row(), col = MSFlexGrid1->col();
    if (col < kFixedCols || !sheet_)
        return;
    // The grid row counts the heading rows, the source row is the index in the model. The mark and
    // the link to the match view use the source row, the frame uses the grid row.
    const int line = MSFlexGrid1->sourceRow(row);
    const SheetLine* l = sheetRows_ ? sheetRows_->find(line) : nullptr;
    if (!l) {
        markSheetLine(-1);
        return;
    }
    markSheetLine(line);
    Label11->setText(
        sheetRows_->data(sheetRows_->index(line, MSFlexGrid1->sourceColumn(col)), Qt::DisplayRole)
            .toString());
    overlayRow_ = row;
    overlayCol_ = col;
    laySnugOver(Picture2, MSFlexGrid1, row, col);
    const QString code = itemCodes_.value(col - kFixedCols);
    const QString name = itemNames_.value(col - kFixedCols).section(QLatin1Char(' '), 0, 0);
    const auto lines = dayItemsOf(Db::shared(), *sheet_, l->row.staffNo, code);
    cutTo(MSFlexGrid5, 1);
    double sum = 0;
    for (const auto& l : lines) {
        // Row 0 is the heading, so the row count before appending is both the new row's index and
        // its running number: with only the heading there, r is 1.
        const int r = MSFlexGrid5->rows();
        MSFlexGrid5->setRows(r + 1);
        MSFlexGrid5->setRowTexts(r, {QString::number(r), isoDate(l.day), code, name,
                                     l.quantity.isNull() ? QString() : plainNumber(l.quantity.toDouble()),
                                     l.remark});
        sum += l.quantity.toDouble();
    }
    // The total line carries no number. It is left out when there are no items or they add up to
    // nothing; a Null quantity counts as 0.
    if (sum > 0) {
        const int r = MSFlexGrid5->rows();
        MSFlexGrid5->setRows(r + 1);
        MSFlexGrid5->setRowTexts(r,
                                 {QString(), QStringLiteral("小计"), QString(), QString(), plainNumber(sum)});
    }
    // The match view's line of the same employee is the one at the same index.
    if (const int dayRow = MSFlexGrid2->gridRow(line); matchView_ && dayRow >= 0) {
        // Only moves the current row of the day grid and scrolls it into view. The day panel is
        // left as it is, since no click is sent.
        MSFlexGrid2->setRow(dayRow);
        if (!MSFlexGrid2->rowIsVisible(dayRow))
            MSFlexGrid2->setTopRow(dayRow);
    }
    placeBeside(Picture4, cellRect(MSFlexGrid1, row, col));
}

// ---------------------------------------------------------------- day match view

void frm考勤表审批::Command4_Click()
{
    // Switches the match view on or off. Both boxes are removed first because the grids change
    // size; layoutWindow at the end then divides the space by the new value of matchView_.
    WaitCursor wait;
    MSFlexGrid2->hide();
    Picture6->hide();
    Picture2->hide();
    Picture3->hide();
    overlayRow_ = markerRow_ = -1;
    if (!matchView_) {
        matchView_ = true;
        考勤数据匹配情况();
        Command4->setText(kMatchOff);
    } else {
        matchView_ = false;
        Picture5->hide();
        Command4->setText(kMatchCaption);
    }
    layoutWindow();
}

void frm考勤表审批::考勤数据匹配情况()
{
    if (!sheet_)
        return;
    const Period& p = sheet_->period;
    MSFlexGrid2->setRedraw(false);
    MSFlexGrid2->setSourceModel(nullptr);
    // One column per day of the sheet's period behind the five fixed ones. Day i is in column 5 +
    // i, which MSFlexGrid2_Click turns back into a date.
    MSFlexGrid2->setCols(5 + p.days());
    MSFlexGrid2->setRows(1);
    for (int i = 0; i < p.days(); ++i) {
        const int c = 5 + i;
        MSFlexGrid2->setTextMatrix(0, c, p.day(i).toString(QStringLiteral("dd")));
        MSFlexGrid2->setColWidth(c, 450);
        MSFlexGrid2->setColAlignment(c, 4);
    }
    using Match = GridRows<MatchLine>;
    std::vector<Match::Column> columns{Match::number(),
                                       Match::text([](const MatchLine& m) { return m.dept; }),
                                       Match::text([](const MatchLine& m) { return m.post; }),
                                       Match::text([](const MatchLine& m) { return m.staffNo; }),
                                       Match::text([](const MatchLine& m) { return m.name; })};
    for (int i = 0; i < p.days(); ++i)
        columns.push_back([i](const MatchLine& m, int, int role) -> QVariant {
            // Needs days to have an entry for each day column. That holds because columns and
            // lines are both sized by the days of the same period.
            const DayCell& d = m.days[size_t(i)];
            if (role == Qt::DisplayRole)
                return matchDayText(d);
            if (role == Qt::BackgroundRole)
                if (const QColor c = matchDayColour(d); c.isValid())
                    return c;
            return {};
        });
    std::vector<MatchLine> lines;
    // Goes through the sheet's lines in their order and adds one match line for each, without
    // skipping any. The jumps between the two grids rely on equal indexes.
    for (const SheetLine& l : sheetRows_->rows()) {
        const ApprovalRow& r = l.row;
        MatchLine m{r.deptCode + QLatin1Char(' ') + r.deptName,
                    r.postCode + QStringLiteral(" \r\n") + r.postName, r.staffNo, r.name,
                    std::vector<DayCell>(size_t(p.days()))};
        // The line starts with plain days, and the stored ones replace them by date. A day without
        // a record stays blank, and a day outside the period is passed over.
        for (const DayCell& d : dayCellsOf(Db::shared(), *sheet_, r.staffNo))
            if (const int i = p.indexOf(d.day); i >= 0)
                m.days[size_t(i)] = d;
        lines.push_back(std::move(m));
    }
    showNewRows(MSFlexGrid2, matchRows_, std::move(columns), this);
    matchRows_->reset(std::move(lines));
    // Department and post stay in the lines but get no width; the sheet grid above shows them for
    // the same employees.
    MSFlexGrid2->setColWidth(1, 0);
    MSFlexGrid2->setColWidth(2, 0);
    MSFlexGrid2->setRedraw(true);
    Picture6->show();
    Picture6->raise();
    MSFlexGrid2->show();
}

// Opens the day panel for the clicked cell. Everything left from the day before is put back first,
// including the captions of the toggle buttons, because Label7_Click reads from them whether a
// list is open.
void frm考勤表审批::MSFlexGrid2_Click()
{
    Picture5->hide();
    Picture3->hide();
    markerRow_ = -1;
    MSFlexGrid4->hide();
    MSFlexGrid9->hide();
    Label7[0]->setText(QStringLiteral("查看考勤记录"));
    Label7[5]->setText(QStringLiteral("查看附件"));
    Label7[2]->setEnabled(false);
    const int row = MSFlexGrid2->row(), col = MSFlexGrid2->col();
    if (MSFlexGrid2->rows() <= 1 || row < 1 || col < 5 || !sheet_)
        return;
    const MatchLine* m = matchRows_ ? matchRows_->find(MSFlexGrid2->sourceRow(row)) : nullptr;
    if (!m || size_t(col - 5) >= m->days.size())
        return;
    const DayCell& cell = m->days[size_t(col - 5)];
    // A plain day has the title in yellow.
    const QColor back = matchDayColour(cell);
    // The panel's title and the marker over the cell share this colour, which ties the open panel
    // to its day.
    const QColor title = back.isValid() ? back : QColor(255, 255, 0);
    QPalette pal = Label1_10->palette();
    pal.setColor(QPalette::Window, title);
    Label1_10->setPalette(pal);
    // Kept for 考勤记录列表, which reads the punches of this day when its button is pressed.
    day_ = sheet_->period.day(col - 5);
    const QString staff = m->staffNo;
    Label1_10->setText(day_.toString(QStringLiteral("yyyy年MM月dd日")) + QLatin1Char(' ') + staff +
                       QLatin1Char(' ') + m->name);
    考勤情况(staff, day_);
    Picture3->setText(matchDayText(cell));
    Picture3->setStyleSheet(QStringLiteral("QLabel#Picture3 { background: %1; border: 2px solid %2; }")
                                .arg(title.name(), title.darker(170).name()));
    markerRow_ = row;
    markerCol_ = col;
    laySnugOver(Picture3, MSFlexGrid2, row, col);
    placeBeside(Picture5, cellRect(MSFlexGrid2, row, col));
    // The sheet line of the same employee is the one at the same index.
    const int line = MSFlexGrid2->sourceRow(row);
    markSheetLine(line);
    if (const int sheetRow = MSFlexGrid1->gridRow(line);
        sheetRow >= 0 && !MSFlexGrid1->rowIsVisible(sheetRow))
        MSFlexGrid1->setTopRow(sheetRow);
}

void frm考勤表审批::考勤情况(const QString& staffNo, const QDate& day)
{
    // The sheet's own result of the day: an hour sheet's day entry too, never another type's.
    DayDetail d = dayDetailOf(Db::shared(), staffNo, day, sheet_ ? sheet_->typeId : 0, sheet_ && sheet_->byHours);
    // Kept for the panel's buttons: the result id finds the day's attachments, 0 meaning there is
    // no stored result, and the staff number finds punches and public leave.
    dayResultId_ = d.resultId;
    dayStaff_ = staffNo;
    Label1_19->setText(d.planOn);
    Label1_20->setText(d.planOff);
    Label1_21->setText(d.actualOn);
    Label1_22->setText(d.actualOff);
    Text2->setPlainText(d.matchText);
    dayItemRows_->reset(std::move(d.items));
}

// A day item as the day panel names it: the built-in codes by their own names, a sheet item by
// its name.
QString frm考勤表审批::itemText(const QString& code) const
{
    static const QStringList builtIn{QStringLiteral("00 正常"), QStringLiteral("99 签发调休单"),
                                     QStringLiteral("DD 调休单冲抵"), QStringLiteral("GX 公休假"),
                                     QStringLiteral("YB 是否夜班")};
    QString text;
    // Compares the part before the first blank, so "99" gives "99 签发调休单". A built-in code wins
    // over a sheet item with the same code; a code found in neither list gives an empty text.
    for (const QString& b : builtIn)
        if (b.section(QLatin1Char(' '), 0, 0) == code)
            text = b;
    const int k = itemCodes_.indexOf(code);
    if (text.isEmpty() && k >= 0)
        text = code + QLatin1Char(' ') + itemNames_[k];
    return text;
}

// Moves the open day by one cell: 0 right, 1 left, 2 up, 3 down. The limits keep it on day cells:
// column 5 is the first day and row 1 the first employee. At an edge the same day is opened again.
void frm考勤表审批::Image3_Click(int i)
{
    int row = MSFlexGrid2->row(), col = MSFlexGrid2->col();
    if (i == 0 && col < MSFlexGrid2->cols() - 1)
        ++col;
    if (i == 1 && col >= 6)
        --col;
    if (i == 2 && row >= 2)
        --row;
    if (i == 3 && row < MSFlexGrid2->rows() - 1)
        ++row;
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setCol(col);
    MSFlexGrid2->setCurrentIndex(MSFlexGrid2->model()->index(row, col));
    // Called directly because setting the current cell from code sends no click.
    MSFlexGrid2_Click();
}

// Decides what the button below the items offers for the clicked item. Only the codes 99, DD and
// GX have something behind them. Label7_Click compares the caption set here, so a change of
// wording must be made in both places.
void frm考勤表审批::MSFlexGrid6_Click()
{
    Label7[2]->setEnabled(false);
    const DayDetail::Item* item = dayItemRows_->find(MSFlexGrid6->currentSourceRow());
    if (!item)
        return;
    QString caption;
    if (item->code == QStringLiteral("99"))
        caption = QStringLiteral("查看调休单");
    else if (item->code == QStringLiteral("DD"))
        caption = QStringLiteral("查看调休单冲抵情况");
    else if (item->code == QStringLiteral("GX"))
        caption = QStringLiteral("查看公休假情况");
    if (caption.isEmpty())
        return;
    Label7[2]->setText(caption);
    Label7[2]->setEnabled(true);
}

void frm考勤表审批::考勤记录列表()
{
    cutTo(MSFlexGrid4, 1);
    // The limits are taken from the panel's labels, so the day must have been loaded by 考勤情况. A
    // missing actual time falls back to the planned one: planned 08:00 to 17:00 with actual 无 and
    // 17:05 lists the punches from 08:00 to 17:05.
    QString from = Label1_21->text(), to = Label1_22->text();
    if (from == QStringLiteral("无")) {
        // A rest day without an actual start has no planned start to fall back on, so the list
        // stays empty.
        if (Label1_19->text() == QStringLiteral("休息"))
            from.clear();
        else
            from = Label1_19->text();
    }
    if (to == QStringLiteral("无"))
        to = Label1_20->text();
    if (!from.isEmpty()) {
        for (const QString& p : punchesBetween(Db::shared(), dayStaff_, day_, from, to)) {
            const int r = MSFlexGrid4->rows();
            MSFlexGrid4->setRows(r + 1);
            MSFlexGrid4->setRowTexts(r, {QString::number(r), p});
        }
    }
    MSFlexGrid4->show();
    MSFlexGrid4->raise();
}

// ---------------------------------------------------------------- attachments and panes

void frm考勤表审批::附件()
{
    periodFiles_->reset(sheet_ ? periodAttachmentsOf(Db::shared(), *sheet_, currentStaff())
                               : std::vector<PeriodAttachment>{});
}

void frm考勤表审批::附件列表()
{
    // Without a stored result there is nothing attachments could hang on, so the list is emptied
    // without asking the database.
    dayFiles_->reset(dayResultId_ == 0 ? std::vector<Attachment>{}
                                       : attachmentsOf(Db::shared(), dayResultId_));
}

// Opens the attachment when the click fell on the link column of a line; clicks on its name or
// date do nothing.
void frm考勤表审批::openAttachmentOf(FlexGrid* grid, int viewCol, qint64 id)
{
    if (grid->currentSourceRow() < 0 || grid->col() != viewCol)
        return;
    // A private copy, never executed: the desktop's viewer for its type opens it.
    const QString copy = privateCopyOf(Db::shared(), id);
    if (!copy.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(copy));
}

void frm考勤表审批::调休单签发情况()
{
    cutTo(MSFlexGrid11, 1);
    if (!sheet_)
        return;
    for (const auto& v : vouchersEarned(Db::shared(), *sheet_, currentStaff())) {
        const int r = MSFlexGrid11->rows();
        MSFlexGrid11->setRows(r + 1);
        // The day is a "YYYYMMDD" key and is shown with dashes: "20240305" as "2024-03-05".
        MSFlexGrid11->setRowTexts(
            r, {QString::number(r), v.number, dashedKey(v.day), hours(v.hours), v.reason, v.issuer});
    }
}

void frm考勤表审批::调休单核销情况()
{
    cutTo(MSFlexGrid12, 1);
    if (!sheet_)
        return;
    float due = 0, spent = 0;
    for (const auto& l : vouchersOffset(Db::shared(), *sheet_, currentStaff())) {
        const int r = MSFlexGrid12->rows();
        MSFlexGrid12->setRows(r + 1);
        MSFlexGrid12->setRowTexts(r,
                                  {QString::number(r), dashedKey(l.day), QString::number(l.itemHours, 'f', 2),
                                   l.voucher.number, isoDate(l.voucher.issued), hours(l.voucher.hours)});
        due += float(l.itemHours);
        spent += float(l.voucher.hours.toDouble());
    }
    // Written after the loop, so an employee without offset vouchers gets 0.00 in both fields and
    // not the totals of the one before.
    Label1_9->setText(QString::number(due, 'f', 2));
    Label1_27->setText(QString::number(spent, 'f', 2));
}

void frm考勤表审批::查看核销的调休单(const QString& list)
{
    cutTo(MSFlexGrid7, 1);
    double total = 0;
    // The list is a text of voucher numbers parted by commas. Skipping empty parts makes an empty
    // text an empty list instead of one voucher without a number.
    for (const auto& v : vouchersNamed(Db::shared(), list.split(QLatin1Char(','), Qt::SkipEmptyParts))) {
        const int r = MSFlexGrid7->rows();
        MSFlexGrid7->setRows(r + 1);
        const bool spent = !v.offsetDay.isEmpty();
        MSFlexGrid7->setRowTexts(r, {QString::number(r), spent ? QStringLiteral("√") : QString(), v.number,
                                     isoDate(v.issued), hours(v.hours), QString::number(v.id)});
        // Only vouchers with an offset day are ticked and counted. With one of 4 hours spent and
        // one of 3.5 still open, both are listed and the total reads 4.00.
        if (spent)
            total += v.hours.toDouble();
    }
    Label1_23->setText(QString::number(total, 'f', 2));
}

void frm考勤表审批::读取调休单信息(const QString& number)
{
    // Cleared before the look-up, so an unknown number shows an empty form and not the voucher
    // seen before.
    for (int i : {2, 4, 6, 8, 15, 12, 14})
        Label8[i]->clear();
    Text7->clear();
    const auto v = voucherByNumber(Db::shared(), number);
    if (!v)
        return;
    Label8[2]->setText(v->number);
    Label8[4]->setText(v->staffNo);
    // A voucher line holds a staff number but no name, so the name is taken from the current line
    // of the match grid.
    const MatchLine* m = matchRows_ ? matchRows_->find(MSFlexGrid2->currentSourceRow()) : nullptr;
    Label8[6]->setText(m ? m->name : QString());
    Label8[8]->setText(v->day);
    Label8[15]->setText(v->hours.isNull() ? QString() : plainNumber(v->hours.toDouble()));
    Text7->setPlainText(v->reason);
    Label8[12]->setText(isoDate(v->issued));
    Label8[14]->setText(v->issuer);
}

void frm考勤表审批::公休情况列表()
{
    // Reads the leave of dayStaff_ for the year in Text5, not for the sheet's period. dayStaff_
    // must be set before the call: a clicked day does so, and so does case 1 of Label7_Click.
    const PublicLeaveView v = publicLeaveOf(Db::shared(), dayStaff_, Text5->text().toInt());
    MSFlexGrid8->setRows(1 + v.allowance);
    for (int r = 1; r <= v.allowance; ++r)
        MSFlexGrid8->setRowTexts(r, {QString::number(r)});
    // There are at most as many bookings as allowed days, so i + 1 stays within the rows made
    // above. With 5 days allowed and 2 booked, rows 1 to 5 are numbered, the first two are ticked,
    // and 3 days remain.
    for (int i = 0; i < int(v.bookings.size()); ++i)
        MSFlexGrid8->setRowTexts(i + 1,
                                 {QString::number(i + 1), QStringLiteral("√"), isoDate(v.bookings[i].second),
                                  QString::number(v.bookings[i].first)});
    const int used = int(v.bookings.size());
    Label1_45->setText(QStringLiteral("年度公休天数：%1 天").arg(v.allowance));
    Label1_46->setText(QStringLiteral("已休假天数：%1 天").arg(used));
    Label1_47->setText(QStringLiteral("剩余天数：%1 天").arg(v.allowance - used));
}

void frm考勤表审批::Label7_Click(int i)
{
    // Places a pane in the middle of the day panel, or with bottom set so that the lower edges of
    // both meet.
    const auto centreOnDay = [this](QWidget* p, bool bottom) {
        const QRect d = Picture5->geometry();
        p->move(d.x() + (d.width() - p->width()) / 2,
                bottom ? d.y() + d.height() - p->height() : d.y() + (d.height() - p->height()) / 2);
        p->show();
        p->raise();
    };
    switch (i) {
    case 0:
        // The caption holds the state: it names what the next press does. MSFlexGrid2_Click sets
        // it back when another day is opened and the list is hidden.
        if (Label7[0]->text() == QStringLiteral("查看考勤记录")) {
            Label7[0]->setText(QStringLiteral("关闭考勤记录"));
            考勤记录列表();
        } else {
            MSFlexGrid4->hide();
            Label7[0]->setText(QStringLiteral("查看考勤记录"));
        }
        break;
    case 1: // the public leave of the marked employee
        // Set first because 公休情况列表 reads dayStaff_; here the employee is the marked line of the
        // sheet grid and not a clicked day.
        dayStaff_ = currentStaff();
        公休情况列表();
        Picture14->move(Picture4->pos());
        Picture14->show();
        Picture14->raise();
        break;
    case 2: {
        const DayDetail::Item* item = dayItemRows_->find(MSFlexGrid6->currentSourceRow());
        const QString voucher = item ? item->voucher : QString();
        // One button serves three panes, and the caption that MSFlexGrid6_Click gave it tells them
        // apart.
        const QString caption = Label7[2]->text();
        if (caption == QStringLiteral("查看调休单")) {
            读取调休单信息(voucher);
            centreOnDay(Picture8, false);
        } else if (caption == QStringLiteral("查看调休单冲抵情况")) {
            查看核销的调休单(voucher);
            centreOnDay(Picture12, false);
        } else if (caption == QStringLiteral("查看公休假情况")) {
            公休情况列表();
            centreOnDay(Picture14, true);
        }
        break;
    }
    case 3:
        调休单签发情况();
        // Only shown here: its place comes from layoutWindow, which centres it over the sheet
        // area.
        Picture10->show();
        Picture10->raise();
        break;
    case 4:
        调休单核销情况();
        Picture11->show();
        Picture11->raise();
        break;
    case 5:
        if (Label7[5]->text() == QStringLiteral("查看附件")) {
            附件列表();
            MSFlexGrid9->show();
            MSFlexGrid9->raise();
            Label7[5]->setText(QStringLiteral("关闭附件"));
        } else {
            MSFlexGrid9->hide();
            Label7[5]->setText(QStringLiteral("查看附件"));
        }
        break;
    case 6:
        附件();
        Picture7->show();
        Picture7->raise();
        break;
    default:
        break;
    }
}

} // namespace q::attendance
