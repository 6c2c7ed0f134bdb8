/*
 * Runs the window in which a clerk builds, matches, edits, saves and submits a group's monthly
 * hour sheet. The window's sheet_ holds the data, and the sheet grid paints it through
 * HourSheetRows, so an edit goes into the line first and is then announced. Matching needs an
 * order: build or open a sheet, Command2_Click for the period and its day columns, Command17_Click
 * for schedules and punches, Command3_Click for the marks. A click on a marked day then opens a
 * panel that stores one item and corrects the month's totals. Day data and remembered entries are
 * keyed by line position, so changing the sheet discards them.
 */
#include "attendance/hoursheet/HourSheetWindow.h"

#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourVoucherRules.h"
#include "attendance/items/AttendanceItemRules.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

namespace q::attendance {


namespace {

// The bar separates columns and the first character of each gives the alignment. The order fixes
// the column numbers used as literals below: 6 is 工作天数 and 7 to 13 are the hour figures. The
// headings of those figures are also compared with the names from the hour and item pairing, so
// renaming one here breaks its pair.
const QString kSheetFormat = QStringLiteral("<序 |<部门            |<岗位          |<员工编号|<姓名   "
                                            "|^常日班|>工作天数|>出勤天数|>法定工作小时|>实际出勤小时|"
                                            ">夜班天数|>平时加班小时|>节日加班小时|>午餐补贴天数");
const QString kDayFormat = QStringLiteral("<序 |<部门             |<岗位          |<工号    |<姓名   ");
// Equals the number of headings in kSheetFormat, 0 to 13. A heading added there moves this
// constant and the literal column numbers 6 to 13 with it.
constexpr int kFirstItemCol = 14;
// The number of employee columns in kDayFormat; day i of the period stands in column 5 + i.
constexpr int kFirstDayCol = 5;
// More than a caption: Command8_Click issues a voucher just while Label1_15 still shows this text.
const QString kNewVoucherNumber = QStringLiteral("<自动生成编号>");
const QString kReasonPrompt = QStringLiteral("[请输入加班原因]");
const QString kHolidayOvertime = QStringLiteral("国定假日加班");
const QString kRestDayOvertime = QStringLiteral("双休日加班");
const QString kNoSchedule = QStringLiteral("无考勤记录");
// The least heights the splitter leaves the sheet grid and the day grid, in twips.
constexpr int kMinGridTwips = 1200;

// A plain child widget does not paint its own background unless auto-fill is on, so the palette
// change alone would not show. The palette is copied first to keep its other roles.
void setBackColor(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

// Returns a pointer into f, so a write through it changes the line itself. The array must follow
// the heading order from column 7 on: column 10 gives cols[3], the night count, and a column
// outside 7 to 13 gives nullptr.
QString* figureOfColumn(HourFigures& f, int col)
{
    QString* cols[] = {&f.attendedDays, &f.statutory,    &f.actualHours, &f.nights,
                       &f.overtime,     &f.holidayHours, &f.lunchDays};
    return col >= 7 && col <= 13 ? cols[col - 7] : nullptr;
}

// The text of a line the clerk may edit in a sheet-grid column: 工作天数, the hour figures and
// the item quantities; nullptr for any other column.
QString* editableText(HourSheetLine& l, int col)
{
    if (col == 6)
        return &l.workingDays;
    if (QString* f = figureOfColumn(l.figures, col))
        return f;
    // Item quantities run parallel to the sheet's item columns: column 16 is items[2]. The bound
    // is the line's own item count, so a column past it falls through to nullptr instead of
    // reading beyond the vector.
    if (col >= kFirstItemCol && col - kFirstItemCol < int(l.items.size()))
        return &l.items[size_t(col - kFirstItemCol)];
    return nullptr;
}
// The const is cast away just to share the lookup above; the pointer handed back is const again,
// so nothing is written through it.
const QString* editableText(const HourSheetLine& l, int col)
{
    return editableText(const_cast<HourSheetLine&>(l), col);
}

// The heading of one of the sheet grid's first columns, as the format gives it.
QString sheetHeading(int col)
{
    // Column 8 cuts out ">法定工作小时" and the alignment mark is then dropped. Blanks that pad a
    // heading for width stay in the result, but the headings of columns 7 to 13, which
    // Text1_Change compares, have none.
    QString text = kSheetFormat.section(QLatin1Char('|'), col, col);
    if (text.startsWith(QLatin1Char('<')) || text.startsWith(QLatin1Char('^')) ||
        text.startsWith(QLatin1Char('>')))
        text.remove(0, 1);
    return text;
}

// The caption is kept as bytes and decoded with fromUtf8 in buildGrids, so it has to be stored as
// UTF-8.
struct Legend
{
    HourDayMark mark;
    const char* caption;
};
// The array order is the order of the swatches from left to right. The colours are not repeated
// here but come from colourOf, which keeps the legend and the day cells in step.
const Legend kLegend[] = {
    {HourDayMark::LateOrEarly, "迟到或早退："},
    {HourDayMark::Processed, "已处理："},
    {HourDayMark::Absent, "未进："},
    {HourDayMark::Overtime, "加班(顶班、调班)："},
    {HourDayMark::Irregular, "不正常考勤："},
};

} // namespace

// The sheet's lines as the sheet grid shows them: 序, department, post (code and name on two
// lines), staff number, name, 常日班, 工作天数, the seven hour figures, one column per item, then
// the card number and the line's id (hidden). The lines stay the sheet's own; the grid reads them
// as it paints, so a change of a line is told through lineChanged. The highlighted line shows in
// the selection colours from 工作天数 on.
class HourSheetRows : public QAbstractTableModel
{
public:
    // Keeps a reference and not a copy. Assigning another sheet to the window's sheet_ changes at
    // once what this model reads, so reload has to follow to tell the views.
    HourSheetRows(const HourSheet& sheet, QObject* parent) : QAbstractTableModel(parent), sheet_(sheet) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(sheet_.lines.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // The two extra columns are the card number and the line id. With 3 items there are 19
        // columns: items at 14 to 16, card number at 17, id at 18.
        return parent.isValid() ? 0 : kFirstItemCol + int(sheet_.items.size()) + 2;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int line = index.row(), col = index.column();
        // The line vector is indexed unchecked below, so an index that does not fit the sheet as
        // it stands now is answered with an empty value.
        if (!index.isValid() || line >= rowCount() || col >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return text(sheet_.lines[size_t(line)], line, col);
        if (line == highlighted_ && col >= 6) {
            if (role == Qt::BackgroundRole)
                return back_;
            if (role == Qt::ForegroundRole)
                return fore_;
        }
        return {};
    }

    // The lines or the items of the sheet changed as a whole.
    void reload()
    {
        // The highlighted line is a position in the former sheet and means nothing in the new one,
        // so it is dropped inside the reset.
        beginResetModel();
        highlighted_ = -1;
        endResetModel();
    }
    void lineChanged(int line)
    {
        // The range test lets highlight pass on -1, its value for no line, without a special case.
        if (line >= 0 && line < rowCount())
            Q_EMIT dataChanged(index(line, 0), index(line, columnCount() - 1));
    }
    void highlight(int line, const QColor& back, const QColor& fore)
    {
        // Saved before it is overwritten: the line highlighted until now has to repaint too, or it
        // would keep its selection colours.
        const int earlier = highlighted_;
        highlighted_ = line;
        back_ = back;
        fore_ = fore;
        lineChanged(earlier);
        lineChanged(line);
    }

private:
    static QString text(const HourSheetLine& l, int line, int col)
    {
        // Taken first, this covers 工作天数, the hour figures and the items, the same cells that
        // setCell writes. The switch below is left with columns 0 to 5.
        if (const QString* t = editableText(l, col))
            return *t;
        // Counts columns past the items: with 3 items, column 17 gives 0 for the card number and
        // column 18 gives 1 for the id.
        const int afterItems = col - kFirstItemCol - int(l.items.size());
        switch (col) {
        case 0:
            return QString::number(line + 1);
        case 1:
            return l.deptCode + QLatin1Char(' ') + l.deptName;
        case 2:
            // The line break puts code and name on two lines; fillSheetGrid raises the row heights
            // to make room for both.
            return l.postCode + QStringLiteral(" \n") + l.postName.trimmed();
        case 3:
            return l.staffNo;
        case 4:
            return l.name;
        case 5:
            return l.regularDayShift ? QStringLiteral("是") : QStringLiteral("否");
        default:
            break;
        }
        if (afterItems == 0)
            return l.cardNo;
        // An id of 0 shows as an empty text rather than as "0".
        if (afterItems == 1)
            return l.detailId ? QString::number(l.detailId) : QString();
        return {};
    }

    const HourSheet& sheet_;
    int highlighted_ = -1;
    QColor back_, fore_;
};

// The one source of mark colours for the legend, the day cells, the panel's date label and the
// frame. None gives an invalid colour; the day columns and MSFlexGrid2_Click test for None before
// they ask.
QColor Frm月工时考勤表::colourOf(HourDayMark m)
{
    switch (m) {
    case HourDayMark::LateOrEarly:
        return {255, 224, 192};
    case HourDayMark::Absent:
        return {0, 192, 192};
    case HourDayMark::Overtime:
        return {128, 255, 128};
    case HourDayMark::Irregular:
        return {192, 192, 0};
    case HourDayMark::Processed:
        return {255, 128, 0};
    case HourDayMark::None:
        break;
    }
    return {};
}

Frm月工时考勤表::Frm月工时考勤表() : MdiChild(ids::Frm月工时考勤表)
{
    setWindowTitle(QStringLiteral("月工时考勤表"));
    setOpensMaximised(true);
    // Qt holds back the resize event of a widget that is not yet shown. That matters because
    // resizeEvent leads to placeControls, which uses controls the steps below have still to
    // create.
    resizeTwips(this, 24000, 14000);
    buildGrids();
    buildDayPanel();
    buildVoucherForm();
    buildColumnChooser();
    buildApprovalTrail();
    buildButtonBar();
    // Comes last because it needs the control pointers, and because texts and dates set while
    // building then start no click or change handler.
    connectControls();
}

// The sheet tree, the sheet grid with its cell editor, and the legend bar over the day grid.
void Frm月工时考勤表::buildGrids()
{
    using namespace kit;
    TreeView1 = tree(this, "TreeView1", 0, 0, 2600, 9000);
    TreeView1->setHeaderHidden(true);
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 2640, 0, 21000, 9000, kSheetFormat);
    MSFlexGrid1->setFixedCols(0);
    // One model serves the window for its whole life; fillSheetGrid takes it off the grid and puts
    // it back whenever the columns change.
    sheetRows_ = new HourSheetRows(sheet_, this);
    // The editor is a child of the viewport, so the rectangle that visualRect gives for a cell can
    // be used as its geometry without conversion.
    Text1 = textBox(MSFlexGrid1->viewport(), "Text1", 0, 0, 900);
    Text1->hide();
    installNumericKeyFilter(Text1);
    Text1->installEventFilter(this);

    Picture2 = panel(this, "Picture2", 2640, 6075, 21000, 420);
    // Each flow call returns where the next piece starts, so x runs along the bar: caption,
    // swatch, then a gap of 240 twips before the next pair.
    int x = 120;
    for (const Legend& l : kLegend) {
        x = flow(Picture2, x, 60, {QString::fromUtf8(l.caption)}, 60);
        auto* sw = panel(Picture2, nullptr, 0, 0, 400, 240, true);
        sw->setAutoFillBackground(true);
        QPalette pal = sw->palette();
        pal.setColor(QPalette::Window, colourOf(l.mark));
        sw->setPalette(pal);
        x = flow(Picture2, x, 60, {sw}, 60) + 240;
    }
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 2640, 6500, 21000, 4000, kDayFormat);
    // Holds the five employee columns still while the days scroll sideways, so a mark can be read
    // against its name.
    MSFlexGrid2->setFixedCols(kFirstDayCol);
    Picture2->hide();
    MSFlexGrid2->hide();
    Picture2->setCursor(Qt::SplitVCursor);
    Picture2->setToolTip(QStringLiteral("拖动可调整上下表格的高度"));
    // The legend bar is also the splitter between the two grids; this filter brings its mouse
    // events to Picture2_Drag.
    Picture2->installEventFilter(this);
}

// The day panel, opened beside a marked day cell, and the frame over that cell.
void Frm月工时考勤表::buildDayPanel()
{
    using namespace kit;
    Picture3 = panel(this, "Picture3", 0, 0, 450, 300);
    overlay(Picture3);
    // The frame lies right over the clicked cell; without this attribute it would swallow further
    // clicks meant for the day grid.
    Picture3->setAttribute(Qt::WA_TransparentForMouseEvents);
    Picture3->hide();
    Picture5 = panel(this, "Picture5", 0, 0, 6400, 3850, true);
    overlay(Picture5);
    Label1_10 = label(Picture5, {}, 120, 60, 1500, "Label1_10");
    Label1_10->setAlignment(Qt::AlignCenter);
    setBackColor(Label1_10, QColor(255, 255, 128));
    Label2 = label(Picture5, QStringLiteral("上班时间"), 120, 400, 3000, "Label2");
    Label3 = label(Picture5, QStringLiteral("下班时间"), 3240, 400, 3000, "Label3");
    MSFlexGrid4 =
        grid(Picture5, "MSFlexGrid4", 120, 740, 6160, 1300, QStringLiteral("序 |考勤记录"), {450, 5400});
    Combo1 = combo(Picture5, "Combo1", 0, 0, 2700);
    Check1 = checkBox(Picture5, "Check1", QStringLiteral("签发调休单"), 0, 0);
    flow(Picture5, 120, 2140, {QStringLiteral("考勤项目"), Combo1, Check1}, 100);
    Text3 = textBox(Picture5, "Text3", 0, 0, 1000, 16);
    installNumericKeyFilter(Text3);
    Label6_1 = label(Picture5, QStringLiteral("次"), 0, 0, 900, "Label6_1");
    flow(Picture5, 120, 2520, {QStringLiteral("考勤数量"), Text3, Label6_1}, 100);
    Text4 = textBox(Picture5, "Text4", 0, 0, 5100, 255);
    flow(Picture5, 120, 2900, {QStringLiteral("情况说明"), Text4}, 100);
    Command1 = button(Picture5, "Command1", QStringLiteral("调休单打印"), 0, 0, 1300);
    Command7 = button(Picture5, "Command7", QStringLiteral("确定"), 0, 0, 1000);
    Command5 = button(Picture5, "Command5", QStringLiteral("关闭"), 0, 0, 1000);
    flow(Picture5, 120, 3330, {Command1, Command7, Command5}, 160);
    // Printing stays off until Check1 is ticked; the toggled handler in connectControls switches
    // it.
    Command1->setEnabled(false);
    Picture5->hide();
}

// The voucher form over the day panel.
void Frm月工时考勤表::buildVoucherForm()
{
    using namespace kit;
    Picture4 = panel(this, "Picture4", 0, 0, 6600, 3300, true);
    overlay(Picture4);
    auto* title = label(Picture4, QStringLiteral("调 休 单"), 0, 60, 6600, "Label1_13");
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    // Starts with the placeholder for a number not yet given; issuing a voucher replaces it with
    // the real one.
    Label1_15 = label(Picture4, kNewVoucherNumber, 0, 0, 2100, "Label1_15");
    Label1_19 = label(Picture4, QStringLiteral("姓名"), 0, 0, 1800, "Label1_19");
    flow(Picture4, 120, 560, {QStringLiteral("编号："), Label1_15, QStringLiteral("姓名："), Label1_19}, 100);
    Label1_18 = label(Picture4, QStringLiteral("加班日期"), 0, 0, 1500, "Label1_18");
    Label1_29 = label(Picture4, kRestDayOvertime, 0, 0, 1800, "Label1_29");
    flow(Picture4, 120, 940,
         {QStringLiteral("加班日期："), Label1_18, QStringLiteral("加班类型："), Label1_29}, 100);
    Label1_21 = label(Picture4, QStringLiteral("加班时间"), 0, 0, 900, "Label1_21");
    Label1_23 = label(Picture4, QStringLiteral("加班时间"), 0, 0, 900, "Label1_23");
    Label1_31 = label(Picture4, QStringLiteral("调休天数"), 0, 0, 800, "Label1_31");
    flow(Picture4, 120, 1320,
         {QStringLiteral("加班时间："), Label1_21, QStringLiteral("至"), Label1_23,
          QStringLiteral("调休小时数："), Label1_31},
         100);
    Text2 = textBox(Picture4, "Text2", 0, 0, 5000, 255);
    Text2->setText(kReasonPrompt);
    flow(Picture4, 120, 1700, {QStringLiteral("加班原因："), Text2}, 100);
    Label1_27 = label(Picture4, QStringLiteral("加班日期"), 0, 0, 1500, "Label1_27");
    Label1_28 = label(Picture4, QStringLiteral("签发人"), 0, 0, 1500, "Label1_28");
    flow(Picture4, 120, 2100,
         {QStringLiteral("签发日期："), Label1_27, QStringLiteral("签发人："), Label1_28}, 100);
    Command8 = button(Picture4, "Command8", QStringLiteral("确定"), 0, 0, 1000);
    Command12 = button(Picture4, "Command12", QStringLiteral("关闭"), 0, 0, 1000);
    flow(Picture4, 4280, 2700, {Command8, Command12}, 160);
    Picture4->hide();
}

// The column chooser at the foot of the sheet grid.
void Frm月工时考勤表::buildColumnChooser()
{
    using namespace kit;
    // Position and size here are provisional: placeControls sets them anew when the chooser is
    // open.
    Picture8 = panel(this, "Picture8", 2640, 7000, 21000, 1500, true);
    Grid1 = grid(Picture8, "Grid1", 60, 60, 20880, 1000, QString());
    Command14 = button(Picture8, "Command14", QStringLiteral("退出"), 60, 1100, 1100);
    Picture8->hide();
}

// The approval trail of a submitted sheet.
void Frm月工时考勤表::buildApprovalTrail()
{
    using namespace kit;
    Picture7 = panel(this, "Picture7", 2640, 9000, 21000, 3000, true);
    overlay(Picture7);
    label(Picture7, QStringLiteral("审批情况"), 120, 60, 0, "Label5_1");
    MSFlexGrid3 = grid(Picture7, "MSFlexGrid3", 120, 420, 20700, 2000,
                       QStringLiteral("<序 |<部门                           |<审批人     |<审批日期          "
                                      " |<结果       |<审批意见                                    |"));
    // A local pointer, not a member: placeControls finds the button again by its object name, so
    // the name must stay "Command16".
    auto* Command16 = button(Picture7, "Command16", QStringLiteral("关闭审批情况"), 19000, 2500, 1600);
    on(Command16, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    Picture7->hide();
}

// The button bar and the status bar beneath it.
void Frm月工时考勤表::buildButtonBar()
{
    using namespace kit;
    Picture1 = panel(this, "Picture1", 0, 13000, 24000, 600);
    DTPicker1 = dateBox(Picture1, "DTPicker1", 0, 0, 1300);
    // The picker shows year and month, yet the date still holds a day; month() turns it into the
    // first of the month.
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/MM"));
    Command4 = button(Picture1, "Command4", QStringLiteral("新建考勤表"), 0, 0, 1300);
    Command2 = button(Picture1, "Command2", QStringLiteral("读取考勤时段"), 0, 0, 1500);
    Command17 = button(Picture1, "Command17", QStringLiteral("读取考勤机数据"), 0, 0, 1700);
    Command3 = button(Picture1, "Command3", QStringLiteral("考勤数据匹配"), 0, 0, 1500);
    Command11 = button(Picture1, "Command11", QStringLiteral("保存"), 0, 0, 1100);
    Command9 = button(Picture1, "Command9", QStringLiteral("删除考勤表"), 0, 0, 1300);
    Command10 = button(Picture1, "Command10", QStringLiteral("提交考勤表"), 0, 0, 1300);
    Command13 = button(Picture1, "Command13", QStringLiteral("列隐藏"), 0, 0, 1100);
    Command6 = button(Picture1, "Command6", QStringLiteral("关闭"), 0, 0, 1100);
    // The tree gives its width to the grids and takes it back.
    Command29 = button(Picture1, "Command29", QStringLiteral("◀"), 60, 110, 360);
    Command29->setToolTip(QStringLiteral("隐藏考勤表列表"));
    Command28 = button(Picture1, "Command28", QStringLiteral("▶"), 60, 110, 360);
    Command28->setToolTip(QStringLiteral("显示考勤表列表"));
    // Both arrow buttons stand on the same spot and take turns. The tree starts visible, so the
    // one that shows it starts hidden.
    Command28->hide();
    // Command6 is missing from this row on purpose: placeControls keeps it at the right edge and
    // moves it to a second row when space runs out.
    flow(Picture1, 540, 110,
         {QStringLiteral("考勤年月"), DTPicker1, Command4, Command2, Command17, Command3, Command11, Command9,
          Command10, Command13},
         120);
    // These act on a sheet or its period, and there is none yet. Command4 stays on because it is
    // the way to a new one.
    for (QPushButton* b : {Command2, Command17, Command3, Command11, Command10, Command9})
        b->setEnabled(false);
    operatorStatusBar(this);
}

void Frm月工时考勤表::connectControls()
{
    using namespace kit;
    on(TreeView1, &KeyedTree::nodeClicked, this, &Frm月工时考勤表::TreeView1_NodeClick);
    on(DTPicker1, &QDateEdit::dateChanged, this, [this](const QDate&) {
        // A sheet of another month no longer stands in the grid.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Drops the sheet in the grid, so code that sets the date itself blocks DTPicker1's
        // signals first. Otherwise showSheet would lose the sheet it has just read.
        showNoSheet();
        // The tree lists a whole year, and the new date may lie in another one.
        考勤表列表();
        QApplication::restoreOverrideCursor();
    });
    on(Command4, &QPushButton::clicked, this, &Frm月工时考勤表::Command4_Click);
    on(Command2, &QPushButton::clicked, this, &Frm月工时考勤表::Command2_Click);
    on(Command17, &QPushButton::clicked, this, &Frm月工时考勤表::Command17_Click);
    on(Command3, &QPushButton::clicked, this, &Frm月工时考勤表::Command3_Click);
    on(Command11, &QPushButton::clicked, this, &Frm月工时考勤表::Command11_Click);
    on(Command10, &QPushButton::clicked, this, &Frm月工时考勤表::Command10_Click);
    on(Command6, &QPushButton::clicked, this, [this] { unload(); });
    on(Command9, &QPushButton::clicked, this, &Frm月工时考勤表::Command9_Click);
    on(Command13, &QPushButton::clicked, this, &Frm月工时考勤表::Command13_Click);
    on(Command28, &QPushButton::clicked, this, &Frm月工时考勤表::Command28_Click);
    on(Command29, &QPushButton::clicked, this, &Frm月工时考勤表::Command29_Click);
    on(Command14, &QPushButton::clicked, this, [this] {
        Picture8->hide();
        placeControls();
    });
    on(Grid1, &FlexGrid::cellClicked, this, &Frm月工时考勤表::Grid1_Click);
    on(Grid1, &FlexGrid::cellDoubleClicked, this, &Frm月工时考勤表::Grid1_DblClick);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &Frm月工时考勤表::MSFlexGrid1_Click);
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &Frm月工时考勤表::MSFlexGrid2_Click);
    // Fires for changes made in code as well. MSFlexGrid2_Click relies on that to fill in the unit
    // and the voucher tick, while filling the list is done with signals blocked.
    on(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    // Also runs when code clears the tick, so the print button goes off together with it.
    on(Check1, &QCheckBox::toggled, this, [this](bool ticked) { Command1->setEnabled(ticked); });
    on(Command7, &QPushButton::clicked, this, &Frm月工时考勤表::Command7_Click);
    on(Command5, &QPushButton::clicked, this, &Frm月工时考勤表::closeDayPanel);
    on(Command1, &QPushButton::clicked, this, &Frm月工时考勤表::Command1_Click);
    on(Command8, &QPushButton::clicked, this, &Frm月工时考勤表::Command8_Click);
    on(Command12, &QPushButton::clicked, this, [this] { Picture4->hide(); });
    on(Text1, &QLineEdit::textChanged, this, &Frm月工时考勤表::Text1_Change);
    on(Text1, &QLineEdit::returnPressed, this, &Frm月工时考勤表::Text1_Enter);
    // The editor sits at a fixed place in the viewport. After a scroll it would cover another cell
    // while still writing to the old one, so it is closed.
    for (QScrollBar* bar : {MSFlexGrid1->verticalScrollBar(), MSFlexGrid1->horizontalScrollBar()})
        on(bar, &QScrollBar::valueChanged, this, [this](int) { Text1_Commit(); });
    // The open day panel and the frame of its cell follow the day grid's scrolling.
    for (QScrollBar* bar : {MSFlexGrid2->verticalScrollBar(), MSFlexGrid2->horizontalScrollBar()})
        on(bar, &QScrollBar::valueChanged, this, [this](int) {
            if (Picture5->isVisible())
                placeDayPanel();
            if (Picture4->isVisible())
                placeVoucherPane();
        });
}

void Frm月工时考勤表::onLoad()
{
    cutOffDay_ = readCutOffDay(Db::shared());
    // The handler of a date change reads the tree for clerk_, which is not known until 获取考勤ID has
    // run below.
    const QSignalBlocker block(DTPicker1);
    DTPicker1->setDate(QDate::currentDate());
    if (获取考勤ID())
        考勤表列表();
}

QDate Frm月工时考勤表::month() const
{
    // Gives the first of the chosen month, so that periods and month keys do not depend on the
    // hidden day.
    const QDate d = DTPicker1->date();
    return {d.year(), d.month(), 1};
}

bool Frm月工时考勤表::获取考勤ID()
{
    // The department and post of the login decide whether the operator is a clerk and for which
    // group. clerk_ is set on success alone, and onLoad fills the tree just in that case.
    const auto c = hourClerk(Db::shared(), login().OperatorDeptCode, login().OperatorPostCode);
    if (!c) {
        Messages::plain(kNotAClerk);
        // Without a group there is nothing to build or read for, so the commands and the month
        // picker go off. Command9 is not in the list, as buildButtonBar has already disabled it.
        for (QWidget* w : std::initializer_list<QWidget*>{Command2, Command3, Command4, Command10, Command11,
                                                          Command17, DTPicker1})
            w->setEnabled(false);
        return false;
    }
    clerk_ = *c;
    return true;
}

// Rebuilds the tree for the chosen year. The last letter of a key tells the kinds apart for
// TreeView1_NodeClick: K for a month, B for a sheet.
void Frm月工时考勤表::考勤表列表()
{
    TreeView1->clearNodes();
    const int year = month().year();
    for (int m = 1; m <= 12; ++m) {
        // The month is padded to two digits: March 2024 gives "202403" and the node key "202403K",
        // the form in which the sheets below name their parent.
        const QString key = QStringLiteral("%1%2").arg(year).arg(m, 2, 10, QLatin1Char('0'));
        TreeView1->addNode({}, key + QLatin1Char('K'), key);
    }
    // Runs after the twelve months are in, since each sheet hangs under the node of its month key.
    for (const HourSheetEntry& e : hourSheetsOfYear(Db::shared(), clerk_.groupId, year))
        TreeView1->addNode(e.monthKey + QLatin1Char('K'), QString::number(e.id) + QLatin1Char('B'),
                           e.number + QLatin1Char(' ') + e.state);
    TreeView1->expandAll();
    // Read again with each listing; Combo1_Click uses it to decide whether an item may have a
    // voucher.
    voucherItems_ = itemsIssuingVouchers(Db::shared());
}

void Frm月工时考勤表::TreeView1_NodeClick(const QString& key)
{
    // The sheet may be about to change, and the editor's row and column would then point into
    // another one.
    Text1_Commit();
    if (key.endsWith(QLatin1Char('K'))) {
        showNoSheet();
        // Unblocked, the date change would rebuild the tree while its own click is still being
        // handled.
        const QSignalBlocker block(DTPicker1);
        DTPicker1->setDate(fromMonthKey(key.left(6)));
        return;
    }
    // The id is the key without its last letter: "57B" gives 57.
    showSheet(key.chopped(1).toLongLong());
}

void Frm月工时考勤表::showSheet(qint64 sheetId)
{
    auto read = readHourSheet(Db::shared(), sheetId);
    // A sheet that cannot be read, for instance one deleted meanwhile, leaves the grid as it is
    // and just refreshes the tree.
    if (!read) {
        考勤表列表();
        return;
    }
    sheet_ = std::move(read->sheet);
    stamp_ = read->stamp;
    // Both are keyed by line positions of the former sheet, so they must not outlive it.
    days_.clear();
    dayChoices_.clear();
    MSFlexGrid2->hide();
    Picture2->hide();
    {
        const QSignalBlocker block(DTPicker1);
        DTPicker1->setDate(
            fromMonthKey(sheet_.monthKey));
    }
    // Needs the new sheet_ in place, as it takes the item columns and the lines from there.
    fillSheetGrid();
    审批情况列表();
    Picture7->hide();
    setStoredButtons();
    // Comes after the day grid is hidden, because placeControls looks at its visibility to give
    // the sheet grid the full height.
    placeControls();
}

void Frm月工时考勤表::审批情况列表()
{
    // Leaves the heading row alone; the steps are then added as tab-separated rows, one field to a
    // column.
    MSFlexGrid3->setRows(1);
    for (const TrailRow& t : approvalTrail(Db::shared(), sheet_.number))
        MSFlexGrid3->addItem(
            QStringList{QString::number(t.step), t.dept, t.approver, t.date, t.result, t.opinion}.join(
                QLatin1Char('\t')));
}

// Derives the buttons from the sheet's state. An unsubmitted sheet with lines can be saved;
// deleting also needs it to be stored. Reading punches and matching stay off until Command2_Click
// has laid out the period.
void Frm月工时考勤表::setStoredButtons()
{
    const bool open = sheet_.state == kStateUnsubmitted;
    Command11->setEnabled(open && !sheet_.lines.empty());
    // A submitted sheet's button shows its approval trail instead.
    Command10->setText(open ? QStringLiteral("提交考勤表") : QStringLiteral("审批情况"));
    Command10->setEnabled(!sheet_.isNew());
    Command9->setEnabled(open && !sheet_.isNew());
    Command2->setEnabled(open);
    Command17->setEnabled(false);
    Command3->setEnabled(false);
}

// Lays the sheet grid out anew for sheet_: combo entries, headings, widths, then the rows. It must
// run whenever the items or the lines are replaced as a whole; a change to one line needs no more
// than lineChanged.
void Frm月工时考勤表::fillSheetGrid()
{
    FlexGrid* g = MSFlexGrid1;
    // The editor and the day panel belong to cells of the old layout, so both go before the
    // columns change.
    Text1_Commit();
    closeDayPanel();
    {
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        // Entries are added in the order of sheet_.items, so an entry's index is also its item's
        // index. Combo1_Click and Command7_Click depend on this.
        for (const ItemColumn& it : sheet_.items)
            Combo1->addItem(it.code + QLatin1Char(' ') + it.name);
        Combo1->setCurrentIndex(-1);
    }
    g->setRedraw(false);
    // The model stays off while columns and headings are rebuilt and returns after reload, so the
    // grid does not read new lines against the old columns.
    g->setSourceModel(nullptr);
    kit::applyFormatString(g, kSheetFormat);
    const int items = int(sheet_.items.size());
    g->setCols(kFirstItemCol + items + 2);
    g->setRows(2);
    g->setFixedRows(2);
    // Both heading rows get the same text, which lets the column merge below join them into one
    // tall cell.
    for (int c = 0; c < kFirstItemCol; ++c)
        g->setTextMatrix(1, c, g->textMatrix(0, c));
    for (int c = 0; c < kFirstDayCol + 1; ++c)
        g->setFixedAlignment(c, 4);
    const QFontMetrics fm(font());
    for (int i = 0; i < items; ++i) {
        const ItemColumn& it = sheet_.items[size_t(i)];
        const int c = kFirstItemCol + i;
        g->setTextMatrix(0, c, it.categoryCode + QLatin1Char(' ') + it.categoryName);
        g->setTextMatrix(1, c, it.code + QStringLiteral(" \n") + it.name);
        // Wide enough for the longer line of the item's heading.
        const int heading =
            std::max(fm.horizontalAdvance(it.code + QLatin1Char(' ')), fm.horizontalAdvance(it.name));
        // The width is at least 900 twips. At 15 twips to a pixel, an 80-pixel heading gives 80 *
        // 15 + 90 = 1290, while a 40-pixel one gives 690 and is raised to 900.
        g->setColWidth(c, std::max(900, pxToTwips(heading) + 90));
        g->setColAlignment(c, 7);
        g->setFixedAlignment(c, 4);
    }
    // Width 0 hides the card number and the line id. They remain columns of the grid, so code that
    // wants the last item column counts back past them.
    g->setColWidth(kFirstItemCol + items, 0);
    g->setColWidth(kFirstItemCol + items + 1, 0);
    g->setRowHeight(1, 600);
    g->setMergeCells(FlexMerge::Free);
    // Neighbouring items with the same category text share one heading cell; equal categories that
    // do not stand side by side stay apart.
    g->setMergeRow(0, true);
    for (int c = 0; c < kFirstItemCol; ++c)
        g->setMergeCol(c, true);
    sheetRows_->reload();
    g->setSourceModel(sheetRows_);
    // The post's code and name stand on two lines.
    const int twoLines = pxToTwips(QFontMetrics(g->font()).height() * 2) + 80;
    // Possible now and not earlier, because the data rows exist once the model is attached. Rows
    // already tall enough keep their height.
    for (int r = 2; r < g->rows(); ++r)
        if (g->rowHeight(r) < twoLines)
            g->setRowHeight(r, twoLines);
    g->setRedraw(true);
    // Remembers the widths of the finished layout; Grid1_Click takes them to bring a hidden column
    // back. The two columns hidden above are kept with width 0 and so stay hidden.
    columnWidths_.clear();
    for (int c = 0; c < g->cols(); ++c)
        columnWidths_.push_back(g->colWidth(c));
    // An open chooser mirrors the old columns, so it is closed; it is filled again the next time
    // it opens.
    if (Picture8->isVisible()) {
        Picture8->hide();
        placeControls();
    }
}

void Frm月工时考勤表::Command4_Click()
{
    Text1_Commit();
    MSFlexGrid2->hide();
    Picture2->hide();
    Command3->setEnabled(false);
    placeControls();
    // Three outcomes: a sheet that may be rebuilt, a sheet that can just be viewed, or none for
    // the month, in which case a new one is built.
    const MonthCheck check =
        checkMonthForNewSheet(Db::shared(), clerk_.groupId, month().toString(QStringLiteral("yyyyMM")), true);
    if (const auto& e = check.replaceable) {
        if (Messages::ask(QStringLiteral("考勤表已经建立，是否要重建考勤表？"))) {
            // Makes the sheet's node the current one, since Command9_Click and Command10_Click act
            // on the current node of the tree.
            TreeView1->selectKey(QString::number(e->id) + QLatin1Char('B'));
            // Loads the stored sheet first: the rebuild works with sheet_ and with the stamp_ that
            // belongs to it.
            showSheet(e->id);
            const HourSaveResult r = rebuildHourSheet(Db::shared(), sheet_, month(), cutOffDay_, stamp_);
            if (!r.refusal.isEmpty()) {
                Messages::info(r.refusal);
                // Reads the sheet again, so that after a refusal the window shows the stored
                // state.
                showSheet(e->id);
                return;
            }
            // The rebuild returns a new stamp; with the old one, the next save would be held
            // against a state that is gone.
            stamp_ = r.stamp;
            fillSheetGrid();
            setStoredButtons();
            return;
        }
        if (Messages::ask(QStringLiteral("是否要查看考勤表？"))) {
            TreeView1->selectKey(QString::number(e->id) + QLatin1Char('B'));
            showSheet(e->id);
        }
        return;
    }
    if (const auto& e = check.blocking) {
        if (Messages::ask(QStringLiteral("考勤表已经建立，不能新建！，是否要查看考勤表？"))) {
            TreeView1->selectKey(QString::number(e->id) + QLatin1Char('B'));
            showSheet(e->id);
        }
        return;
    }
    buildNew();
}

void Frm月工时考勤表::buildNew()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sheet_ = newHourSheet(Db::shared(), clerk_.groupId, month(), cutOffDay_);
    QApplication::restoreOverrideCursor();
    // The stamp still belongs to the sheet shown before and must not go along with the first save
    // of the new one.
    stamp_ = {};
    days_.clear();
    dayChoices_.clear();
    fillSheetGrid();
    setStoredButtons();
}

// Lays out the day grid for the sheet's period with one column per day. It brings neither
// schedules nor marks: those come from Command17_Click and Command3_Click.
void Frm月工时考勤表::Command2_Click()
{
    closeDayPanel();
    period_ = hourSheetPeriodOf(Db::shared(), clerk_.groupId, month(), cutOffDay_);
    FlexGrid* g = MSFlexGrid2;
    // Takes the old model off the grid before it is deleted further down.
    g->setSourceModel(nullptr);
    kit::applyFormatString(g, kDayFormat);
    g->setRows(1);
    // The position in this list is the day index used by the columns, the marks and the leave
    // notes: the third day has index 2 and stands in column 7.
    dayKeys_ = period_.dayKeys();
    g->setCols(kFirstDayCol + int(dayKeys_.size()));
    for (int i = 0; i < dayKeys_.size(); ++i) {
        g->setTextMatrix(0, kFirstDayCol + i, dayKeys_[i]);
        g->setColWidth(kFirstDayCol + i, 1000); // the whole day key shows
        g->setColAlignment(kFirstDayCol + i, 7);
    }
    // One column per day of the period: the day's mark gives the cell its colour.
    std::vector<GridRows<HourDayRow>::Column> columns{
        GridRows<HourDayRow>::number(),
        GridRows<HourDayRow>::text([](const HourDayRow& d) { return d.dept; }),
        GridRows<HourDayRow>::text([](const HourDayRow& d) { return d.post; }),
        GridRows<HourDayRow>::text([](const HourDayRow& d) { return d.staffNo; }),
        GridRows<HourDayRow>::text([](const HourDayRow& d) { return d.name; })};
    // The index is captured by value because the functions are called long after the loop has
    // ended. They return no display text, so a day cell shows its colour and perhaps a tooltip.
    for (int i = 0; i < dayKeys_.size(); ++i)
        columns.push_back([i](const HourDayRow& d, int, int role) -> QVariant {
            // The list of leave entered on another sheet may be shorter than the period, hence the
            // size test before the index.
            if (role == Qt::ToolTipRole && i < int(d.otherSheetLeave.size()) &&
                !d.otherSheetLeave[size_t(i)].isEmpty())
                return d.otherSheetLeave[size_t(i)];
            if (role != Qt::BackgroundRole || d.mark(i) == HourDayMark::None)
                return {};
            return colourOf(d.mark(i));
        });
    delete dayRows_;
    dayRows_ = new GridRows<HourDayRow>(std::move(columns), this);
    g->setSourceModel(dayRows_);
    // Shown before placeControls, which divides the height between the grids when it finds this
    // one visible.
    g->show();
    Picture2->show();
    placeControls();
    Command17->setEnabled(true);
    // Schedules read earlier can be matched again at once. The new day rows are empty, so marks
    // appear after the next match.
    Command3->setEnabled(!days_.empty());
}

void Frm月工时考勤表::Command17_Click()
{
    // Needs lines to read for and day columns from Command2_Click.
    if (sheet_.lines.empty() || MSFlexGrid2->cols() <= kFirstDayCol)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    days_ = hourScheduleDays(Db::shared(), sheet_.lines, period_);
    // Remembered entries are found by line and slot of the day table, which has just been
    // replaced.
    dayChoices_.clear();
    closeDayPanel();
    QStringList staff;
    for (const HourSheetLine& l : sheet_.lines)
        staff << l.staffNo;
    // An employee may stand on two lines; his punches are asked for once.
    staff.removeDuplicates();
    // Puts the punches into the schedule days read above, so the schedules have to come first.
    assignHourPunches(days_, hourPunches(Db::shared(), staff, period_));
    QApplication::restoreOverrideCursor();
    Command3->setEnabled(true);
    Messages::info(QStringLiteral("考勤机数据读取完成！"));
}

void Frm月工时考勤表::Command3_Click()
{
    // The day table must be the one of the lines now in the grid.
    if (days_.size() != sheet_.lines.size())
        return;
    closeDayPanel();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FlexGrid* g = MSFlexGrid2;
    g->setRedraw(false);
    std::vector<HourDayRow> listed;
    // The result runs parallel to the sheet's lines: matches[i] belongs to lines[i].
    const std::vector<HourLineMatch> matches = matchHourSheet(Db::shared(), sheet_, days_, period_);
    for (size_t i = 0; i < matches.size(); ++i) {
        const HourSheetLine& l = sheet_.lines[i];
        const HourLineMatch& m = matches[i];
        sheetRows_->lineChanged(int(i));
        // The day grid takes the listed lines alone, so its row numbers differ from the sheet's.
        // MSFlexGrid2_Click finds its way back by staff number.
        if (m.listed())
            listed.push_back({l.deptCode + QLatin1Char(' ') + l.deptName,
                              l.postCode + QLatin1Char(' ') + l.postName, l.staffNo, l.name, m.marks,
                              m.otherSheetLeave});
    }
    if (dayRows_)
        dayRows_->reset(std::move(listed));
    g->setMergeCells(FlexMerge::Free);
    g->setMergeCol(1, true);
    g->setRedraw(true);
    QApplication::restoreOverrideCursor();
}

// Serves as the way into a cell for the mouse, Enter and the arrow keys alike, so highlight,
// scrolling and editor placement stay the same for all three.
void Frm月工时考勤表::MSFlexGrid1_Click(int row, int col)
{
    const int lastItemCol = kFirstItemCol + int(sheet_.items.size()) - 1;
    // Rows 0 and 1 are headings, and a row beyond the last line has nothing to edit.
    if (row < 2 || lineOfRow(row) >= int(sheet_.lines.size()))
        return;
    highlightRow(row);
    const bool open = sheet_.state == kStateUnsubmitted;
    // Columns before 工作天数 and those after the last item are not edited, nor is a submitted sheet;
    // the row is still highlighted. Without items the last editable column is 13.
    if (!open || col < 6 || col > std::max(lastItemCol, 13)) {
        Text1_Commit();
        return;
    }
    MSFlexGrid1->scrollTo(MSFlexGrid1->model()->index(row, col)); // may hide the editor
    // Set after the scroll, whose handler resets both to -1, and before the text is given, because
    // Text1_Change writes to the cell named here.
    editRow_ = row;
    editCol_ = col;
    const QRect rect = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(row, col));
    Text1->setGeometry(rect);
    // Giving the editor the cell's text is a change: the cell's pair takes it too.
    const QString* value = editableText(sheet_.lines[size_t(lineOfRow(row))], col);
    Text1->setText(value ? *value : QString());
    Text1->show();
    Text1->setFocus();
    Text1->selectAll();
}

void Frm月工时考勤表::highlightRow(int row)
{
    const QPalette& pal = MSFlexGrid1->palette();
    sheetRows_->highlight(lineOfRow(row), pal.color(QPalette::Highlight),
                          pal.color(QPalette::HighlightedText));
}

// Writes one editable cell and has its line repainted; a column that editableText does not know is
// ignored. The row must be one that holds a line, as the index is not checked here.
void Frm月工时考勤表::setCell(int row, int col, const QString& text)
{
    QString* cell = editableText(sheet_.lines[size_t(lineOfRow(row))], col);
    if (!cell)
        return;
    *cell = text;
    sheetRows_->lineChanged(lineOfRow(row));
}

// Writes each keystroke to the line and copies it to the paired cell, if there is one. The copies
// go through setCell and not through the editor, so they do not start this handler again.
void Frm月工时考勤表::Text1_Change(const QString& text)
{
    // No cell is open, so the text belongs nowhere.
    if (editRow_ < 0)
        return;
    const int row = editRow_, col = editCol_;
    setCell(row, col, text);
    const int items = int(sheet_.items.size());
    // Hour figure to item: typing "8" in column 11 looks up the item paired with 平时加班小时; if that
    // is the sheet's third item, column 16 gets "8" as well. Column 7 does not copy this way,
    // though it can receive a value below.
    if (col >= 8 && col <= 13) {
        const QString code = itemPairedWithHour(Db::shared(), sheetHeading(col));
        if (code.isEmpty())
            return;
        // The paired item may not be among this sheet's columns; then just the figure changes.
        for (int i = 0; i < items; ++i)
            if (sheet_.items[size_t(i)].code == code) {
                setCell(row, kFirstItemCol + i, text);
                return;
            }
    } else if (col >= kFirstItemCol && col < kFirstItemCol + items) {
        const QString hour = hourPairedWithItem(Db::shared(), sheet_.items[size_t(col - kFirstItemCol)].code);
        if (hour.isEmpty())
            return;
        // Item to hour figure: the pairing gives a heading, which is searched among columns 7 to
        // 13.
        for (int c = 7; c <= 13; ++c)
            if (sheetHeading(c) == hour) {
                setCell(row, c, text);
                return;
            }
    }
}

// Replaces 出勤天数 with the value computed from the line and its items, whatever stood there. It
// therefore has to run after the quantities it depends on have been written.
void Frm月工时考勤表::RecomputeAttendanceDays(int row)
{
    const HourSheetLine& l = sheet_.lines[size_t(lineOfRow(row))];
    setCell(row, 7, plainNumber(attendedDaysAfterDeductions(l, sheet_.items)));
}

// Takes a day's earlier quantity off the month total of its item, before Command7_Click adds the
// new one. An empty earlier item means the day was not counted yet, and just the attended days are
// computed again.
void Frm月工时考勤表::扣减考勤数量(int row, const QString& earlierItem, const QString& earlierQuantity)
{
    // A day without a line arrives as row -1 + 2 = 1 and ends here.
    if (row < 2 || lineOfRow(row) >= int(sheet_.lines.size()))
        return;
    // The item arrives as the combo shows it, code, blank, name; the part before the first blank
    // is the code.
    const QString code = earlierItem.section(QLatin1Char(' '), 0, 0);
    if (!code.isEmpty())
        for (size_t i = 0; i < sheet_.items.size(); ++i) {
            if (sheet_.items[i].code != code)
                continue;
            const int col = kFirstItemCol + int(i);
            const Decimal total = leadingDecimal(sheet_.lines[size_t(lineOfRow(row))].items[i]);
            // The result does not go below zero: 3 less 1 gives 2, and 1 less 2 gives 0. A total
            // that is empty or zero is left as it is, so a blank cell stays blank.
            if (total > Decimal{})
                setCell(row, col, plainNumber(std::max(Decimal{}, total - leadingDecimal(earlierQuantity))));
            break;
        }
    RecomputeAttendanceDays(row);
}

void Frm月工时考勤表::Text1_Enter()
{
    if (!Text1->isVisible() || editRow_ < 0)
        return;
    const int row = editRow_, col = editCol_;
    setCell(row, col, Text1->text());
    // Runs before the figures are compared, so that column 7 used below already reflects the value
    // just entered.
    RecomputeAttendanceDays(row);
    const int lastItemCol = kFirstItemCol + int(sheet_.items.size()) - 1;
    const HourSheetLine& line = sheet_.lines[size_t(lineOfRow(row))];
    const auto num = [&](int c) { return leadingDecimal(*editableText(line, c)); };
    if (col < std::max(lastItemCol, 13)) {
        int next = col + 1;
        // Skips 出勤天数, which has just been computed.
        if (col == 6) {
            next = 8;
        } else if (col == 9) {
            // Hours beyond the statutory ones become overtime: 176 statutory and 180 actual put 4
            // in column 11. With no statutory hours entered, or none exceeded, the overtime stays
            // as it was.
            if (!line.figures.statutory.trimmed().isEmpty() && num(8) < num(9))
                setCell(row, 11, plainNumber(num(9) - num(8)));
            next = 10;
        } else if (col == 10) {
            // Attended days that were not nights become lunch days: 22 attended and 5 nights put
            // 17 in column 13. If the nights are not fewer than the days, the cell is left alone.
            if (num(10) < num(7))
                setCell(row, 13, plainNumber(num(7) - num(10)));
            next = 11;
        }
        MSFlexGrid1_Click(row, next);
        return;
    }
    // After the last column, entry goes on at 工作天数 of the next employee; after the last employee
    // the editor closes.
    if (lineOfRow(row) + 1 < int(sheet_.lines.size())) {
        MSFlexGrid1_Click(row + 1, 6);
        return;
    }
    Text1_Commit();
}

// The editor has already written every change into its cell; closing it only hides it.
void Frm月工时考勤表::Text1_Commit()
{
    // With both at -1, Text1_Change ignores any later change of the editor's text.
    editRow_ = editCol_ = -1;
    Text1->hide();
}

void Frm月工时考勤表::Command9_Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    // Needs a stored sheet and a node that is current and also selected, as Qt keeps the two
    // apart.
    if (!node || sheet_.isNew() || !node->isSelected())
        return;
    if (sheet_.state != kStateUnsubmitted) {
        Messages::info(kSubmittedNoDelete);
        return;
    }
    if (!Messages::ask(QStringLiteral("您确定要删除该考勤表吗？"), QStringLiteral("提示"),
                       MsgIcon::Information))
        return;
    // The stamp goes along so that the stored sheet can be compared with the one shown; on a
    // refusal the window stays unchanged.
    const QString refusal = deleteHourSheet(Db::shared(), sheet_.sheetId, stamp_);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    delete node;
    // Deleting the current item can make another one current. Clearing both keeps a neighbouring
    // sheet from looking chosen.
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(nullptr);
    showNoSheet();
}

// The grid keeps its item columns and holds no sheet; nothing can be read, matched, saved,
// submitted or deleted until a sheet is built or chosen.
void Frm月工时考勤表::showNoSheet()
{
    sheet_ = {};
    // The item columns are read anew because the empty sheet has none, and fillSheetGrid builds
    // its headings from them.
    sheet_.items = readItemColumns(Db::shared());
    stamp_ = {};
    days_.clear();
    dayChoices_.clear();
    MSFlexGrid2->hide();
    Picture2->hide();
    Picture7->hide();
    fillSheetGrid();
    for (QPushButton* b : {Command2, Command17, Command3, Command11, Command10, Command9})
        b->setEnabled(false);
    // A submitted sheet shown before may have left the caption of the approval trail on the
    // button.
    Command10->setText(QStringLiteral("提交考勤表"));
    placeControls();
}

void Frm月工时考勤表::Command13_Click()
{
    if (Picture8->isVisible()) {
        Picture8->hide();
        placeControls();
        return;
    }
    // Filled at each opening, since the item columns may have changed with the sheet.
    FillColumnChooser();
    Picture8->show();
    Picture8->raise();
    placeControls();
}

void Frm月工时考勤表::Command28_Click()
{
    // The grid is about to change its width, which can move the cell under the editor.
    Text1_Commit();
    TreeView1->show();
    Command29->show();
    Command28->hide();
    placeControls();
}

void Frm月工时考勤表::Command29_Click()
{
    Text1_Commit();
    TreeView1->hide();
    Command28->show();
    Command29->hide();
    placeControls();
}

void Frm月工时考勤表::FillColumnChooser()
{
    FlexGrid* g = Grid1;
    g->setRedraw(false);
    // One chooser column per sheet column under the same number; the click handlers pass that
    // number straight to the sheet grid.
    g->setCols(MSFlexGrid1->cols());
    g->setRows(3);
    g->setFixedRows(2);
    g->setFixedCols(0);
    for (int c = 0; c < g->cols(); ++c) {
        g->setTextMatrix(0, c, MSFlexGrid1->textMatrix(0, c));
        g->setTextMatrix(1, c, MSFlexGrid1->textMatrix(1, c));
        // Row 2 holds the ticks: a click sets one and shows the column, a double click clears it
        // and hides the column.
        g->setTextMatrix(2, c, QStringLiteral("√"));
        g->setFixedAlignment(c, MSFlexGrid1->fixedAlignment(c));
        g->setColAlignment(c, 4);
    }
    g->setRowHeight(1, 600);
    AutoFitColumns(g, this);
    // Runs after the automatic fit, which it corrects. A column without a heading is one of the
    // two hidden ones and gets width 0.
    for (int c = 0; c < g->cols(); ++c) {
        if (g->textMatrix(0, c).isEmpty())
            g->setColWidth(c, 0);
        else if (c >= kFirstItemCol) // the two-line item headings fit in the sheet's width
            g->setColWidth(c, std::max(g->colWidth(c), 900));
    }
    g->setRedraw(true);
}

void Frm月工时考勤表::Grid1_Click(int, int col)
{
    if (col < 0 || col >= Grid1->cols() || col >= MSFlexGrid1->cols())
        return;
    Grid1->setTextMatrix(2, col, QStringLiteral("√"));
    // Goes back to the width noted by fillSheetGrid and not to one fitted anew.
    if (size_t(col) < columnWidths_.size())
        MSFlexGrid1->setColWidth(col, columnWidths_[size_t(col)]);
}

void Frm月工时考勤表::Grid1_DblClick(int, int col)
{
    if (col < 0 || col >= Grid1->cols() || col >= MSFlexGrid1->cols())
        return;
    // The editor may be standing in the very column that is about to vanish.
    Text1_Commit();
    Grid1->setTextMatrix(2, col, QStringLiteral(""));
    MSFlexGrid1->setColWidth(col, 0);
}

void Frm月工时考勤表::Command11_Click()
{
    Text1_Commit();
    if (!Messages::ask(QStringLiteral("是否要保存") + month().toString(QStringLiteral("yyyyMM")) +
                       QStringLiteral("月的考勤表")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Noted before the save, which gives a new sheet its id; afterwards the sheet no longer counts
    // as new.
    const bool wasNew = sheet_.isNew();
    HourSaveResult r;
    const bool ok = guard(this, [&] {
        r = saveHourSheet(Db::shared(), sheet_, {login().OperatorDeptCode, login().OperatorName}, stamp_);
    });
    // Restored before either way out below, so a failed or refused save does not leave the wait
    // cursor on.
    QApplication::restoreOverrideCursor();
    if (!ok)
        return;
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal);
        return;
    }
    // The next save or delete has to be checked against the state just written.
    stamp_ = r.stamp;
    // The save can change what a line shows, such as its id, so the lines are painted again.
    for (size_t i = 0; i < sheet_.lines.size(); ++i)
        sheetRows_->lineChanged(int(i));
    // A first save adds the sheet to the tree under its month, with the keys 考勤表列表 uses, so a
    // later click finds it in the same way.
    if (wasNew) {
        TreeView1->addNode(sheet_.monthKey + QLatin1Char('K'),
                           QString::number(sheet_.sheetId) + QLatin1Char('B'),
                           sheet_.number + QLatin1Char(' ') + sheet_.state);
        TreeView1->selectKey(QString::number(sheet_.sheetId) + QLatin1Char('B'));
    }
    Command10->setEnabled(true);
    Command9->setEnabled(true);
}

void Frm月工时考勤表::Command10_Click()
{
    if (sheet_.isNew())
        return;
    // The button has a second use: for a submitted sheet it opens the approval trail, read anew
    // each time.
    if (sheet_.state != kStateUnsubmitted) {
        审批情况列表();
        Picture7->show();
        Picture7->raise();
        placeControls();
        return;
    }
    if (!Messages::ask(QStringLiteral("确认要提交审批？")))
        return;
    // The sheet goes by its id and not by its lines, so what the grid holds beyond the last save
    // is not part of the call.
    const QString refusal = submitHourSheet(Db::shared(), sheet_.sheetId,
                                            {clerk_.groupId, clerk_.deptHeadFirst, login().OperatorDeptCode},
                                            QDateTime::currentDateTime());
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    // The state is changed here as well, because setStoredButtons reads it from sheet_ to turn off
    // saving and deleting and to change the caption.
    sheet_.state = kStateInApproval;
    if (auto* node = TreeView1->currentItem())
        node->setText(0, sheet_.number + QLatin1Char(' ') + sheet_.state);
    审批情况列表();
    setStoredButtons();
}

// The arrow keys move the cell editor, on release, between column 6 and the last item column
// and among the employee rows.
bool Frm月工时考勤表::eventFilter(QObject* watched, QEvent* event)
{
    // A false result means the bar has no use for the event, which then takes its normal course.
    if (watched == Picture2 && Picture2_Drag(event))
        return true;
    if (watched == Text1 && event->type() == QEvent::KeyRelease && Text1->isVisible() && editRow_ >= 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Leaves out the two hidden columns: with 3 items there are 19 columns, and 19 - 3 = 16 is
        // the last item.
        const int lastCol = MSFlexGrid1->cols() - 3;
        const int lastRow = MSFlexGrid1->rows() - 1;
        int row = editRow_, col = editCol_;
        if (key == Qt::Key_Left && col > 6)
            --col;
        else if (key == Qt::Key_Right && col < lastCol)
            ++col;
        else if (key == Qt::Key_Up && row > 2)
            --row;
        else if (key == Qt::Key_Down && row < lastRow)
            ++row;
        // At an edge nothing changes and the key release goes on to the base class.
        if (row != editRow_ || col != editCol_) {
            MSFlexGrid1_Click(row, col);
            return true;
        }
    }
    return MdiChild::eventFilter(watched, event);
}

void Frm月工时考勤表::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    placeControls();
}

// Computes the whole layout from the window's size: button bar at the foot, tree at the left,
// grids in the rest. It goes by which parts are visible, so it has to be called after the tree,
// the chooser or the day grid is shown or hidden.
void Frm月工时考勤表::placeControls()
{
    const int w = width();
    const int h = height();
    const int status = twipsToPx(330);
    // A window too narrow for the whole row of commands takes 关闭 onto a second row at its
    // right, rather than laying it over the row's last command.
    const int margin = twipsToPx(120);
    const bool twoRows = Command13->geometry().right() + margin + Command6->width() + margin > w;
    const int barH = twipsToPx(600) + (twoRows ? Command6->height() + twipsToPx(60) : 0);
    Picture1->setGeometry(0, h - status - barH, w, barH);
    Command6->move(w - Command6->width() - margin,
                   twoRows ? Command4->geometry().bottom() + 1 + twipsToPx(60) : Command4->y());
    const int bottom = Picture1->y();
    TreeView1->setGeometry(0, 0, twipsToPx(2600), std::max(40, bottom));
    // isHidden reports an explicit hide, whereas isVisible is also false while the window itself
    // is not yet shown. The tree's space is thus kept from the first layout on.
    const int left = TreeView1->isHidden() ? twipsToPx(10) : TreeView1->width() + twipsToPx(30);
    const int gw = std::max(100, w - left - twipsToPx(45));
    // The column chooser, when open, takes the foot of the sheet grid's area.
    const auto placeSheet = [&](int areaBottom) {
        if (!Picture8->isVisible()) {
            MSFlexGrid1->setGeometry(left, 0, gw, std::max(60, areaBottom));
            return;
        }
        // The chooser is 2000 twips high: its grid reaches down to 60 + 1450 = 1510, and the
        // button stands at 1560.
        const int ph = twipsToPx(2000);
        MSFlexGrid1->setGeometry(left, 0, gw, std::max(60, areaBottom - ph - twipsToPx(45)));
        Picture8->setGeometry(left, MSFlexGrid1->geometry().bottom() + 1 + twipsToPx(45), gw, ph);
        Grid1->setGeometry(twipsToPx(60), twipsToPx(60), gw - twipsToPx(120), twipsToPx(1450));
        Command14->move(twipsToPx(60), twipsToPx(1560));
    };
    // The approval trail lies over the foot of the grids, just above the button bar.
    const auto placeTrail = [&] {
        const int th = twipsToPx(3000);
        Picture7->setGeometry(left, std::max(0, bottom - th), gw, th);
        MSFlexGrid3->resize(gw - twipsToPx(240), MSFlexGrid3->height());
        Picture7->findChild<QPushButton*>(QStringLiteral("Command16"))
            ->move(gw - twipsToPx(1600 + 240), twipsToPx(2500));
    };
    // Without the day grid there is nothing to divide, and the sheet grid takes the height down to
    // the button bar.
    if (!MSFlexGrid2->isVisible()) {
        placeSheet(bottom - twipsToPx(60));
        placeTrail();
        return;
    }
    // The splitter bar divides the height between the two grids at the share the clerk dragged
    // it to, leaving each grid room for its headings and a few rows.
    const int legendH = twipsToPx(420);
    // The chooser takes its room from the sheet grid's share, so the least height grows from 1200
    // to 3245 twips while it is open.
    const int minTop = twipsToPx(kMinGridTwips) + (Picture8->isVisible() ? twipsToPx(2000 + 45) : 0);
    const int maxTop = bottom - twipsToPx(45 + 60 + kMinGridTwips) - legendH;
    // With a height of 600 pixels and a share of 0.5 the border falls at 300. A share of 0.95 asks
    // for 570 and is cut to maxTop. In a window too low for both limits minTop wins, as it is
    // applied last.
    const int half = std::max(minTop, std::min(maxTop, int(split_ * bottom)));
    placeSheet(half);
    placeTrail();
    Picture2->setGeometry(left, half + twipsToPx(45), gw, legendH);
    const int top = Picture2->geometry().bottom() + 1;
    MSFlexGrid2->setGeometry(left, top, gw, std::max(40, bottom - top - twipsToPx(60)));
    // The panel hangs on a cell of the day grid, which has just moved; the voucher form follows
    // the panel.
    if (Picture5->isVisible())
        placeDayPanel();
    if (Picture4->isVisible())
        placeVoucherPane();
}

// Dragging the bar over the day grid moves the border between the sheet grid and the day grid.
bool Frm月工时考勤表::Picture2_Drag(QEvent* event)
{
    // The filter passes events of other types too; m is used in the mouse cases alone, and the
    // rest fall to the default.
    const auto* m = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton)
            return false;
        dragFrom_ = int(m->position().y()); // the grip's offset within the bar
        return true;
    case QEvent::MouseMove: {
        // A negative dragFrom_ means that no drag is under way.
        if (dragFrom_ < 0 || !(m->buttons() & Qt::LeftButton))
            return false;
        const int bottom = Picture1->y();
        // The share is a division by this height, so a bar without height above it changes
        // nothing.
        if (bottom <= 0)
            return true;
        // The bar's new top, less the gap above it, is the sheet grid's new foot.
        const int y = Picture2->y() + int(m->position().y()) - dragFrom_ - twipsToPx(45);
        split_ = std::clamp(double(y) / bottom, 0.0, 1.0);
        placeControls();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (dragFrom_ < 0)
            return false;
        dragFrom_ = -1;
        return true;
    default:
        return false;
    }
}

// Points into days_ and holds until that table is replaced. It is null when the open cell has no
// line or when the line has no day with the clicked key.
const HourDay* Frm月工时考勤表::openDay() const
{
    if (open_.line < 0 || size_t(open_.line) >= days_.size() || open_.slot < 0)
        return nullptr;
    const auto& days = days_[size_t(open_.line)].days;
    return size_t(open_.slot) < days.size() ? &days[size_t(open_.slot)] : nullptr;
}

// Hides the panel with its frame and voucher form, but leaves open_ as it is; the next click on a
// marked day fills it anew.
void Frm月工时考勤表::closeDayPanel()
{
    Picture5->hide();
    Picture3->hide();
    Picture4->hide();
}

// A click on a marked day opens the day panel beside its cell; the day's mark decides, whatever
// the cell looks like.
void Frm月工时考勤表::MSFlexGrid2_Click(int row, int col)
{
    closeDayPanel();
    {
        const QSignalBlocker block(Combo1);
        // Reset so that choosing the same item again for the next day counts as a change;
        // otherwise Combo1_Click would not run and the unit cleared below would stay empty.
        Combo1->setCurrentIndex(-1);
    }
    FlexGrid* g = MSFlexGrid2;
    // The clicked grid row is translated to the model's row first; a heading or a grid not yet
    // laid out gives no row.
    const HourDayRow* marked = dayRows_ ? dayRows_->find(g->sourceRow(row)) : nullptr;
    const int dayIndex = col - kFirstDayCol;
    if (!marked || dayIndex < 0 || dayIndex >= dayKeys_.size())
        return;
    const HourDayMark mark = marked->mark(dayIndex);
    if (mark == HourDayMark::None)
        return;
    const QColor colour = colourOf(mark);
    // Cleared before the early returns below, so no line, slot, stamp or earlier entry of another
    // day is carried over.
    open_ = {};
    open_.gridRow = row;
    open_.gridCol = col;
    open_.dayRow = g->sourceRow(row);
    open_.dayIndex = dayIndex;
    open_.staffNo = marked->staffNo;
    open_.name = marked->name;
    const QString dayKey = dayKeys_[dayIndex];
    open_.day = dateOfDayKey(dayKey);
    open_.processed = mark == HourDayMark::Processed;
    // An employee on two lines is taken at his first line.
    for (size_t i = 0; i < sheet_.lines.size(); ++i)
        if (sheet_.lines[i].staffNo == open_.staffNo) {
            open_.line = int(i);
            break;
        }
    if (open_.line < 0 || !open_.day.isValid())
        return;
    // The slot is the day's place in this line's own list and is found by key, as it need not
    // equal the column's day index. If none matches it stays -1, and the labels say there is no
    // schedule.
    if (size_t(open_.line) < days_.size()) {
        const auto& days = days_[size_t(open_.line)].days;
        for (size_t k = 0; k < days.size(); ++k)
            if (days[k].dayKey == dayKey) {
                open_.slot = int(k);
                break;
            }
    }

    Label1_10->setText(open_.day.toString(QStringLiteral("yyyy-MM-dd")));
    setBackColor(Label1_10, colour);
    // Nothing of the day opened before stays in the panel: not its remark, unit or voucher tick.
    Text3->setText(QStringLiteral("1"));
    Text4->clear();
    Label6_1->clear();
    Check1->setChecked(false);
    Check1->setEnabled(false);
    const auto remembered = dayChoices_.find({open_.line, open_.slot});
    if (remembered != dayChoices_.end()) {
        // Choosing the entry runs Combo1_Click, which puts its own default in the quantity; the
        // remembered quantity therefore has to be set afterwards.
        Combo1->setCurrentIndex(Combo1->findText(remembered->second.item));
        Text3->setText(remembered->second.quantity);
        open_.earlier = remembered->second;
    }
    考勤记录列表();
    const HourDay* d = openDay();
    const QString on = d ? d->planOn : QString(), off = d ? d->planOff : QString();
    Label2->setText(QStringLiteral("上班时间：") + (on.isEmpty() ? kNoSchedule : on));
    Label3->setText(QStringLiteral("下班时间：") + (off.isEmpty() ? kNoSchedule : off));

    // The day's stored row: shown for a processed day; its stamp guards the save.
    if (const auto stored = readHourDayItem(Db::shared(), open_.staffNo, open_.day, sheet_.groupId)) {
        // Taken even when the day is not shown as processed, so that a save is checked against the
        // row that exists.
        open_.stamp = stored->stamp;
        if (open_.processed) {
            int entry = -1;
            // Compares codes and not whole texts: the entry is the code, a blank and the name, and
            // the stored row gives the code alone.
            for (int i = 0; i < Combo1->count(); ++i)
                if (Combo1->itemText(i).section(QLatin1Char(' '), 0, 0) == stored->code) {
                    entry = i;
                    break;
                }
            if (entry >= 0) {
                // Here too the entry comes first and the stored quantity and unit after it, over
                // the defaults of Combo1_Click.
                Combo1->setCurrentIndex(entry);
                Text3->setText(stored->quantity);
                Text4->setText(stored->remark);
                Label6_1->setText(stored->unit);
                // A stored sheet's totals hold the stored quantity unless this window already
                // entered the day since the day table was built.
                if (remembered == dayChoices_.end() && !sheet_.isNew())
                    open_.earlier = {Combo1->itemText(entry), stored->quantity};
            }
        }
    }
    // Placed before it is shown, and raised after the frame, so the panel lies on top where the
    // two overlap.
    placeDayPanel();
    Picture3->raise();
    Picture5->show();
    Picture5->raise();
}

void Frm月工时考勤表::placeDayPanel()
{
    FlexGrid* g = MSFlexGrid2;
    // The grid may have been laid out with fewer rows or columns since the click.
    if (open_.gridRow < 0 || open_.gridRow >= g->rows() || open_.gridCol >= g->cols())
        return;
    const QRect cellRect = g->cellRect(open_.gridRow, open_.gridCol);
    const int innerBottom = Picture1->y(); // the panel leaves the button bar uncovered
    const int pw = Picture5->width(), ph = Picture5->height();
    if (cellRect.isEmpty()) { // scrolled out of sight: not framed, and the panel stays put
        Picture3->hide();      // as far as the window, narrowed meanwhile, still holds it
        Picture5->move(std::max(0, std::min(Picture5->x(), width() - pw)),
                       std::max(0, std::min(Picture5->y(), innerBottom - ph)));
        return;
    }
    // The cell's rectangle is relative to the grid's viewport, whereas the panel and the frame are
    // placed within the window.
    const QRect cell(g->viewport()->mapTo(this, cellRect.topLeft()), cellRect.size());
    int top = cell.bottom() + 1;
    // Below the cell if it fits, otherwise above. For a cell from 400 to 420, a panel 250 high and
    // a lower limit of 600, 421 + 250 is too far down, so the top becomes 400 - 250 = 150.
    if (top + ph > innerBottom)
        top = cell.top() - ph;
    int left = cell.left();
    if (left + pw > width())
        left = cell.left() - pw;
    // Whatever the cell's place, the panel stays inside the window.
    left = std::max(0, std::min(left, width() - pw));
    top = std::max(0, std::min(top, innerBottom - ph));
    Picture5->move(left, top);
    // The mark is looked up again at each placing, by the model's row, so the frame shows the
    // colour the day has now.
    const HourDayRow* marked = dayRows_ ? dayRows_->find(open_.dayRow) : nullptr;
    const QColor colour = colourOf(marked ? marked->mark(open_.dayIndex) : HourDayMark::None);
    // The frame lies over the cell in the day's colour, outlined so that it stands out.
    Picture3->setGeometry(cell.adjusted(-2, -2, 2, 2));
    Picture3->show();
    Picture3->setStyleSheet(QStringLiteral("QFrame#Picture3 { background: %1; border: 2px solid %2; }")
                                .arg(colour.name(), colour.darker(170).name()));
}

void Frm月工时考勤表::考勤记录列表()
{
    MSFlexGrid4->setRows(1);
    const QStringList punches = punchesOfDay(Db::shared(), open_.staffNo, open_.day);
    for (int i = 0; i < punches.size(); ++i)
        MSFlexGrid4->addItem(QString::number(i + 1) + QLatin1Char('\t') + punches[i]);
}

// Runs for a choice by the clerk and for one made in code, and sets what depends on the item: the
// unit, a default quantity and the voucher tick.
void Frm月工时考勤表::Combo1_Click()
{
    const int i = Combo1->currentIndex();
    if (i < 0 || size_t(i) >= sheet_.items.size())
        return;
    const ItemColumn& it = sheet_.items[size_t(i)];
    Label6_1->setText(it.unit);
    // Items counted in times start with 1; for other units the field is emptied and the quantity
    // has to be typed.
    Text3->setText(it.unit == QStringLiteral("次数") || it.unit == QStringLiteral("次") ? QStringLiteral("1")
                                                                                        : QString());
    const bool vouchers = voucherItems_.contains(it.code);
    // Clearing the tick also disables the print button through its toggled handler; a disabled box
    // that stayed ticked would leave printing on.
    if (!vouchers)
        Check1->setChecked(false);
    Check1->setEnabled(vouchers);
}

// 确定: stores the day's item, then the month total of the item takes the day's earlier
// quantity off and the new one on, and the day shows as processed.
void Frm月工时考勤表::Command7_Click()
{
    const int i = Combo1->currentIndex();
    HourDayItemSave s;
    s.sheetId = sheet_.sheetId;
    s.monthKey = sheet_.monthKey;
    s.staffNo = open_.staffNo;
    s.day = open_.day;
    // The combo index is also the item's index; with nothing chosen the code stays empty.
    s.itemCode = i >= 0 && size_t(i) < sheet_.items.size() ? sheet_.items[size_t(i)].code : QString();
    s.quantityText = Text3->text();
    s.unit = Label6_1->text();
    s.remark = Text4->text();
    // The stamp read when the panel was opened, so a change made since then by someone else can be
    // noticed.
    s.loaded = open_.stamp;
    s.typeId = sheet_.groupId;
    if (open_.line >= 0 && size_t(open_.line) < sheet_.lines.size())
        s.postCode = sheet_.lines[size_t(open_.line)].postCode;
    const HourDayItemResult r = saveHourDayItem(Db::shared(), s);
    // Another user changed or removed the day's row. Repeating the click reads the row and its
    // stamp anew; if the clerk declines, the panel stays open with what was typed.
    if (r.refusal == kRowChangedByOtherUser || r.refusal == kRowDeletedByOtherUser) {
        Messages::info(r.refusal);
        if (Messages::ask(kReloadQuestion))
            MSFlexGrid2_Click(open_.gridRow, open_.gridCol);
        return;
    }
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal);
        return;
    }
    const int row = open_.line + 2;
    // A day the match left out stays out: its leave is not taken off the days again.
    if (open_.line >= 0 && size_t(open_.line) < sheet_.lines.size())
        keepDayLeftOut(sheet_.lines[size_t(open_.line)], sheet_.items, open_.day,
                       open_.earlier.item.section(QLatin1Char(' '), 0, 0), open_.earlier.quantity, s.itemCode,
                       r.quantity);
    // The old quantity goes off before the total is read below. With a total of 3, an earlier 1
    // and a new 0.5 of the same item, it becomes 2 and then 2.5. If the item changed, the old one
    // loses its 1 and the new one gains 0.5.
    扣减考勤数量(row, open_.earlier.item, open_.earlier.quantity);
    const int col = kFirstItemCol + i;
    const QString total = sheet_.lines[size_t(open_.line)].items[size_t(i)];
    // A quantity of zero on an empty total leaves the cell empty instead of writing 0.
    if (r.quantity > Decimal{} || !total.trimmed().isEmpty())
        setCell(row, col, plainNumber(leadingDecimal(total) + r.quantity));
    // Needed a second time: 扣减考勤数量 computed the days before the new quantity was added.
    RecomputeAttendanceDays(row);
    MSFlexGrid1->setRow(row);
    // Remembered as the amount now contained in the total, so a second entry for the same day
    // takes exactly this off again.
    dayChoices_[{open_.line, open_.slot}] = {Combo1->currentText(), plainNumber(r.quantity)};
    // Changed through the model so that the cell repaints; from now on a click on the day opens it
    // as processed.
    if (dayRows_ && dayRows_->find(open_.dayRow))
        dayRows_->change(open_.dayRow, [&](HourDayRow& d) {
            if (open_.dayIndex < int(d.marks.size()))
                d.marks[size_t(open_.dayIndex)] = HourDayMark::Processed;
        });
    closeDayPanel();
}

// 调休单打印: the day's voucher, a new one from the day's first and last punch or the one
// already issued, read-only.
void Frm月工时考勤表::Command1_Click()
{
    const HourDay* d = openDay();
    // A new voucher takes its times from the first and the last punch, so a day lacking either has
    // nothing to fill it with.
    if (!d || d->firstPunch.isEmpty() || d->lastPunch.isEmpty()) {
        Messages::info(kNoPunchesForVoucher);
        return;
    }
    const QString dayKey = d->dayKey;
    // A voucher already issued is shown as stored, with its reason locked and the confirm button
    // hidden, so it cannot be issued a second time from here.
    if (const auto v = hourVoucherOfDay(Db::shared(), open_.staffNo, dayKey)) {
        if (!Messages::ask(kViewIssuedVoucher))
            return;
        Label1_15->setText(v->number);
        Label1_19->setText(open_.name);
        Label1_18->setText(v->dayKey);
        Label1_21->setText(v->on);
        Label1_23->setText(v->off);
        Label1_29->setText(v->doubled ? kHolidayOvertime : QString());
        Text2->setText(v->reason);
        Text2->setReadOnly(true);
        Label1_27->setText(v->issued.date().toString(QStringLiteral("yyyy-MM-dd")));
        Label1_28->setText(v->issuer);
        // The hours are worked out from the two times; with either one missing the field stays
        // blank.
        Label1_31->setText(v->on.isEmpty() || v->off.isEmpty()
                               ? QString()
                               : QString::number(hourVoucherHours(v->on, v->off)));
        Command8->hide();
    } else {
        // Kept apart from open_, so that Command8_Click issues for the employee the form was
        // filled for.
        voucherStaffNo_ = open_.staffNo;
        Label1_15->setText(kNewVoucherNumber);
        Label1_19->setText(open_.name);
        Label1_18->setText(dayKey);
        Label1_21->setText(d->firstPunch);
        Label1_23->setText(d->lastPunch);
        // A first statement from the calendar; once the voucher is issued, the result decides the
        // type shown.
        Label1_29->setText(isPublicHoliday(Db::shared(), dayKey) ? kHolidayOvertime : kRestDayOvertime);
        Label1_27->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        Label1_28->setText(login().OperatorName);
        Label1_31->setText(QString::number(hourVoucherHours(d->firstPunch, d->lastPunch)));
        // The lock tells where the text came from, so it must be tested before it is lifted. A
        // reason typed for a new voucher is not locked and stays when the form is opened again.
        if (Text2->isReadOnly()) // what a shown voucher left is no reason for this one
            Text2->setText(kReasonPrompt);
        Text2->setReadOnly(false);
        Command8->show();
        Command8->setEnabled(true);
    }
    placeVoucherPane();
    Picture4->show();
    Picture4->raise();
}

// Centres the form on the day panel and then keeps it inside the window and above the button bar.
// The form is the wider one, so the offset is negative: a panel 420 wide at 400 and a form 440
// wide give 400 - 10 = 390.
void Frm月工时考勤表::placeVoucherPane()
{
    const int innerBottom = Picture1->y();
    const int left = Picture5->x() + (Picture5->width() - Picture4->width()) / 2;
    const int top = Picture5->y() + (Picture5->height() - Picture4->height()) / 2;
    Picture4->move(std::max(0, std::min(left, width() - Picture4->width())),
                   std::max(0, std::min(top, innerBottom - Picture4->height())));
}

void Frm月工时考勤表::Command8_Click()
{
    // Switched off before anything else, so a second click cannot start another voucher while the
    // first is being written.
    Command8->setEnabled(false);
    // A real number in the label means that this voucher has already been issued.
    if (Label1_15->text() != kNewVoucherNumber)
        return;
    HourVoucherResult r;
    const bool ok = guard(this, [&] {
        // Day and times are taken from the labels, so what is issued is what the clerk sees on the
        // form.
        r = issueHourVoucher(Db::shared(), {voucherStaffNo_, Label1_18->text(), Label1_21->text(),
                                            Label1_23->text(), Text2->text(), login().OperatorName,
                                            QDateTime::currentDateTime(), sheet_.sheetId, sheet_.groupId,
                                            sheet_.monthKey});
    });
    // A failed attempt may be repeated, so the button comes back on. After a refusal it stays off
    // until Command1_Click opens the form again.
    if (!ok) {
        Command8->setEnabled(true);
        return;
    }
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal);
        return;
    }
    // The real number replaces the placeholder, which closes this form for further issuing.
    Label1_15->setText(r.number);
    Label1_29->setText(r.doubled ? kHolidayOvertime : kRestDayOvertime);
}

} // namespace q::attendance
