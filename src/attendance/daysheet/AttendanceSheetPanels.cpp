// The panels of the day sheet window, built one after the other: each builder makes its controls,
// shows its grids' models and connects its own handlers. The order of the builders is the order
// in which the panels lie over one another (a later one in front).

#include "attendance/daysheet/AttendanceSheetWindow.h"

#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace q::attendance {

namespace g = attendance::gridmap;
using namespace kit;

namespace {

// The ten captions stand for gridmap::kSheetFixedColumns: item 0 goes to grid column 10, right
// after 夜班数. A caption added or removed here needs the same change in that constant, or every item
// column would stand under the wrong heading.
const QString kSheetFormat = QStringLiteral(
    "<序 |<部门  |<岗位          |<员工编号  |<姓名     |^考勤  |^考勤  |>排班天数|>出勤天数|夜班数|");
// Five captions, as many as gridmap::kMatchFirstDayColumn, so day 0 of the period falls in grid
// column 5.
const QString kMatchFormat = QStringLiteral("<序 |<部门   |<岗位          |<工号       |<姓名      |");

// Shows a panel list's rows below the grid's headings: grid column c shows the model's column c;
// the grid's columns beyond the model's stay empty.
void showRows(FlexGrid* grid, QAbstractItemModel* rows)
{
    // The grid must already have its columns when this runs, because the mapping is sized from
    // cols() once and does not follow a later change. With six grid columns and a five-column
    // model it becomes 0, 1, 2, 3, 4, -1.
    std::vector<int> columns(size_t(grid->cols()));
    for (int c = 0; c < grid->cols(); ++c)
        columns[size_t(c)] = c < rows->columnCount() ? c : -1;
    grid->setSourceModel(rows, std::move(columns));
}

// The choices of the automatic processing settings, per situation in the order of the panel.
struct AutoGroupDef
{
    // Held as UTF-8 bytes and turned into a QString when the settings panel is built.
    const char* caption;
    // A pointer to member ties the panel row to its rule in the settings. It is copied into the
    // row's AutoGroup, so the order of the table can change without a row editing another
    // situation's rule.
    AutoRule AutoProcessingSettings::*rule;
    // The order in this list does not decide where a choice stands; buildSettingsPanel takes the
    // position from the enum value.
    std::vector<AutoChoice> choices;
    bool item; // the situation counts an attendance item
};

// The table is a local static, built on the first call and kept until the program ends, so the
// returned reference stays valid. Its order gives the rows of the settings panel from top to
// bottom and their names, Picture13_0 to Picture13_6. The item flag is true exactly for the
// situations that offer C::Count; a new row should keep the two together.
const std::vector<AutoGroupDef>& autoGroupDefs()
{
    using S = AutoProcessingSettings;
    using C = AutoChoice;
    static const std::vector<AutoGroupDef> defs{
        {"平时加班", &S::weekdayOvertime, {C::Leave, C::Voucher, C::Normal, C::Count}, true},
        {"迟到", &S::late, {C::Leave, C::Normal, C::Count}, true},
        {"早退", &S::earlyLeave, {C::Leave, C::Normal, C::Count}, true},
        {"不正常考勤", &S::abnormalPunches, {C::Leave, C::Normal}, false},
        {"双休日加班", &S::restDayOvertime, {C::Count, C::Normal, C::Leave, C::Voucher}, true},
        {"国定假加班", &S::holidayOvertime, {C::Leave, C::Normal, C::Count}, true},
        {"未考勤", &S::noPunch, {C::Leave, C::Normal}, false},
    };
    return defs;
}

} // namespace

// Several handlers reach for controls of a later builder: the hide button of the top bar uses
// Picture7, which buildTrailPanel makes. That works because the clicks come after construction; a
// builder that called such a handler itself would use a control that is not there yet.
frm考勤表::frm考勤表() : MdiChild(ids::frm考勤表)
{
    setWindowTitle(QStringLiteral("月考勤表"));
    setOpensMaximised(true);
    // Sizes and positions in the builders are in twips, 1440 to the inch; only direct Qt calls
    // such as resize need twipsToPx first.
    resizeTwips(this, 24000, 14000);
    buildTopBar();
    buildSheetGrid();
    buildLegend();
    buildMatchGrid();
    buildButtonBar();
    StatusBar1 = operatorStatusBar(this);
    buildTrailPanel();
    buildMatchOptions();
    buildDayPanel();
    buildVoucherForm();
    buildOffsetPanel();
    buildPublicLeavePanel();
    buildSettingsPanel();
    buildAttachmentsPanel();
}

// The type, the month with its year list, and the tree of the sheets.
void frm考勤表::buildTopBar()
{
    Picture11 = panel(this, "Picture11", 0, 0, 24000, 480);
    Combo2 = combo(Picture11, "Combo2", 0, 0, 3600);
    Label9 = label(Picture11, QStringLiteral("考勤截止日期： 0"), 0, 0, 2200, "Label9");
    Text6 = textBox(Picture11, "Text6", 0, 0, 1300);
    Text6->setReadOnly(true);
    Command21 = button(Picture11, "Command21", QStringLiteral("选择年份"), 0, 0, 1200, 330);
    Command28 = button(Picture11, "Command28", QStringLiteral("显示列表"), 0, 0, 1200, 330);
    Command29 = button(Picture11, "Command29", QStringLiteral("隐藏列表"), 0, 0, 1200, 330);
    // The controls above are created at 0, 0 because flow sets their places: from x 120 at height
    // 90, one after the other, 160 apart, with plain strings standing between them as captions.
    flow(Picture11, 120, 90,
         {QStringLiteral("考勤类型"), Combo2, Label9, QStringLiteral("考勤年月"), Text6, Command21, Command28,
          Command29},
         160);
    // The tree is visible at the start, so only the hide button shows. The two click handlers
    // below keep exactly one of the pair visible.
    Command28->hide();
    // The year list is a child of the window and not of Picture11: the bar is only 480 high and
    // would clip a list of 3000.
    List3 = placed<QListWidget>(this, "List3", 0, 480, 1300, 3000);
    overlay(List3);
    List3->hide();

    TreeView1 = tree(this, "TreeView1", 0, 480, 2600, 9000);
    TreeView1->setHeaderHidden(true);

    // activated is emitted for the user's choice only, so filling the combo or setting its index
    // in code does not run Combo2_Click.
    on(Combo2, &QComboBox::activated, this, &frm考勤表::Combo2_Click);
    // The button both opens and closes the list. The button's place comes from flow, so the list
    // is moved below its lower edge at each click, in window coordinates. raise() is needed
    // because TreeView1 is built later, starts at the same height and would otherwise lie over the
    // list.
    on(Command21, &QPushButton::clicked, this, [this] {
        List3->setVisible(!List3->isVisible());
        List3->move(Command21->mapTo(this, QPoint(0, Command21->height())));
        List3->raise();
    });
    on(List3, &QListWidget::itemClicked, this, [this] { List3_Click(); });
    // layoutWindow comes last, once the tree's visibility is settled, so that the grids are
    // arranged for the new state.
    on(Command28, &QPushButton::clicked, this, [this] {
        TreeView1->show();
        Command28->hide();
        Command29->show();
        layoutWindow();
    });
    // The approval trail goes away together with the tree. Showing the tree again does not bring
    // it back; Command28 leaves Picture7 as it is.
    on(Command29, &QPushButton::clicked, this, [this] {
        TreeView1->hide();
        Picture7->hide();
        Command29->hide();
        Command28->show();
        layoutWindow();
    });
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm考勤表::TreeView1_NodeClick);
}

// Makes the upper grid, whose rows come from the shared sheet_ through SheetRowsModel. The model
// is only created here and not yet set on the grid.
void frm考勤表::buildSheetGrid()
{
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 2640, 480, 21000, 9000, kSheetFormat);
    // With two heading rows, row 0 of the model is grid row 2; gridmap::sheetRowOf and
    // rowOfSheetRow convert between them.
    MSFlexGrid1->setFixedRows(g::kSheetHeadingRows);
    // No column is frozen. The "fixed columns" of gridmap are only the ones ahead of the items and
    // have nothing to do with this setting.
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setSelectionModeFlex(FlexSelection::ByRow);
    // Shown from the first sheet on (fillSheetGrid); until then the grid keeps its headings.
    sheetRows_ = new SheetRowsModel(sheet_, this);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    MSFlexGrid1->installEventFilter(this);
}

// The splitter and the bar with the legend of the day colours above the match grid; hidden
// until the days are shown.
void frm考勤表::buildLegend()
{
    // The splitter is a bare panel without mouse handling of its own, so the window watches it
    // through the event filter. Its height of 75 from 6000 ends at 6075, where the legend bar
    // starts; the bar ends at 6495, just above the match grid at 6500.
    Picture10 = panel(this, "Picture10", 2640, 6000, 21000, 75, true);
    Picture10->setCursor(Qt::SizeVerCursor);
    Picture10->installEventFilter(this);
    Picture2 = panel(this, "Picture2", 2640, 6075, 21000, 420);
    Check2 = checkBox(Picture2, "Check2", QStringLiteral("只显示匹配情况"), 0, 0);
    // Every paint except None has an entry. The order is that of the legend and independent of the
    // enum; a new DayPaint value that colours cells needs a line here too.
    const std::pair<DayPaint, QString> legendItems[] = {
        {DayPaint::NightShift, QStringLiteral("上夜班")},
        {DayPaint::NoPunch, QStringLiteral("未进")},
        {DayPaint::LateOrEarly, QStringLiteral("迟到或早退")},
        {DayPaint::Overtime, QStringLiteral("加班(顶班/调班)")},
        {DayPaint::OnePunchMissing, QStringLiteral("不正常考勤")},
        {DayPaint::Processed, QStringLiteral("已处理")}};
    int x = flow(Picture2, 120, 60, {Check2, QStringLiteral("匹配图例")}, 160);
    // Each pass places one swatch and its caption and takes x on to the end of the pair: 200
    // between pairs, 60 inside a pair. The colour comes from colourOf, the same function the match
    // grid's model is given, so legend and cells cannot differ.
    for (const auto& [paint, caption] : legendItems) {
        auto* sw = panel(Picture2, nullptr, 0, 0, 400, 240, true);
        // A plain widget does not paint its palette's Window colour unless it fills its own
        // background; without this the swatch would show the bar behind it.
        sw->setAutoFillBackground(true);
        QPalette pal = sw->palette();
        pal.setColor(QPalette::Window, colourOf(paint));
        sw->setPalette(pal);
        x = flow(Picture2, x + 200, 60, {sw, caption}, 60);
    }
    Image2 = button(Picture2, "Image2", QStringLiteral("自动处理设置"), 0, 0, 1500, 330);
    Label7_3 = button(Picture2, "Label7_3", QStringLiteral("未处理自动处理"), 0, 0, 1700, 330);
    // The end of the last legend caption, taken before the two buttons are added; they begin 400
    // further right.
    legendEnd_ = x;
    flow(Picture2, x + 400, 45, {Image2, Label7_3}, 120);
    Picture10->hide();
    Picture2->hide();

    // clicked, unlike toggled, is not emitted when code sets the box, so only the user's own click
    // runs the handler.
    on(Check2, &QCheckBox::clicked, this, [this](bool) { Check2_Click(); });
    on(Image2, &QPushButton::clicked, this, &frm考勤表::showSettings);
    // Processing all unprocessed days at once runs only after the user confirms; any other answer
    // leaves the days alone.
    on(Label7_3, &QPushButton::clicked, this, [this] {
        if (Messages::ask(QStringLiteral(
                "【提醒】请慎用未处理全部作正常处理这个功能\r\n\r\n\r\n确认要继续使用这个功能？")))
            全部自动处理();
    });
}

// The match grid with the frame and the markers over its cells; hidden until the days are shown.
void frm考勤表::buildMatchGrid()
{
    MSFlexGrid2 = grid(this, "MSFlexGrid2", 2640, 6500, 21000, 4000, kMatchFormat);
    // The five employee columns stay in place while the day columns scroll sideways, so a day can
    // still be matched to its person.
    MSFlexGrid2->setFixedCols(g::kMatchFirstDayColumn);
    // The model reads the same sheet_ as the upper grid's model, so both grids show one set of
    // rows.
    matchDays_ = new MatchDaysModel(sheet_, &frm考勤表::colourOf, this);
    // The frame lets clicks through to its cell; markers take their own clicks (removal).
    Picture3 = new QLabel(MSFlexGrid2->viewport());
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Picture3->setFrameShape(QFrame::Box);
    Picture3->setLineWidth(2);
    Picture3->setAutoFillBackground(true);
    Picture3->setBackgroundRole(QPalette::Window); // not the viewport's white
    Picture3->setAttribute(Qt::WA_TransparentForMouseEvents);
    Picture3->hide();
    addMarker();
    MSFlexGrid2->hide();

    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &frm考勤表::MSFlexGrid2_Click);
    // The frame is a widget laid over the viewport and not part of a cell, so scrolling in either
    // direction has to be reported for it to stay with its day.
    on(MSFlexGrid2->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { MSFlexGrid2_Scroll(); });
    on(MSFlexGrid2->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { MSFlexGrid2_Scroll(); });
}

// Makes the command bar along the bottom. All buttons exist from the start; the state of the sheet
// and of a batch is expressed by enabling, showing and hiding them.
void frm考勤表::buildButtonBar()
{
    Picture1 = panel(this, "Picture1", 0, 13000, 24000, 600);
    Command4 = button(Picture1, "Command4", QStringLiteral("新建考勤表"), 0, 0, 1300);
    Command13 = button(Picture1, "Command13", QStringLiteral("根据输入数据新建考勤表"), 0, 0, 2600);
    Command11 = button(Picture1, "Command11", QStringLiteral("保存考勤表"), 0, 0, 1300);
    Command10 = button(Picture1, "Command10", QStringLiteral("提交考勤表"), 0, 0, 1300);
    Command19 = button(Picture1, "Command19", QStringLiteral("输出EXCEL"), 0, 0, 1300);
    Command3 = button(Picture1, "Command3", QStringLiteral("考勤数据匹配"), 0, 0, 1500);
    Command2 = button(Picture1, "Command2", QStringLiteral("考勤处理"), 0, 0, 1300);
    Command9 = button(Picture1, "Command9", QStringLiteral("批处理选择确定"), 0, 0, 1700);
    Command17 = button(Picture1, "Command17", QStringLiteral("取消批处理"), 0, 0, 1300);
    Command18 = button(Picture1, "Command18", QStringLiteral("同类全选"), 0, 0, 1300);
    Command6 = button(Picture1, "Command6", QStringLiteral("退出"), 0, 0, 1100);
    // Command6 is not part of this flow, so its place is not settled here.
    flow(Picture1, 120, 110,
         {Command4, Command13, Command11, Command10, Command19, Command3, Command2, Command9, Command17,
          Command18},
         120);
    // These four work on a loaded sheet, and there is none yet. It has to be said explicitly,
    // because an empty SheetModel starts in kStateNew and its editable() already returns true.
    for (QPushButton* b : {Command11, Command10, Command3, Command2})
        b->setEnabled(false);
    // The three batch buttons appear only for a batch selection. They are hidden after flow has
    // run, so each already has its place in the bar.
    for (QPushButton* b : {Command9, Command17, Command18})
        b->hide();

    on(Command4, &QPushButton::clicked, this, &frm考勤表::Command4_Click);
    on(Command13, &QPushButton::clicked, this, &frm考勤表::Command13_Click);
    on(Command11, &QPushButton::clicked, this, &frm考勤表::Command11_Click);
    on(Command10, &QPushButton::clicked, this, &frm考勤表::Command10_Click);
    on(Command19, &QPushButton::clicked, this, &frm考勤表::Command19_Click);
    on(Command3, &QPushButton::clicked, this, &frm考勤表::Command3_Click);
    on(Command2, &QPushButton::clicked, this, &frm考勤表::Command2_Click);
    on(Command6, &QPushButton::clicked, this, [this] { unload(); });
    on(Command17, &QPushButton::clicked, this, &frm考勤表::cancelBatch);
    on(Command18, &QPushButton::clicked, this, &frm考勤表::Command18_Click);
    on(Command9, &QPushButton::clicked, this, &frm考勤表::Command9_Click);
}

// Makes the panel with the approval steps of a sheet. The grid is bound to trailRows_ once, here;
// what it shows afterwards depends on the rows put into that model.
void frm考勤表::buildTrailPanel()
{
    Picture7 = panel(this, "Picture7", 2640, 9000, 21000, 3000, true);
    overlay(Picture7);
    label(Picture7, QStringLiteral("审批情况"), 120, 60, 0, "Label5_1");
    MSFlexGrid3 = grid(Picture7, "MSFlexGrid3", 120, 420, 20700, 2000,
                       QStringLiteral("<序 |<部门                           |<审批人     |<审批日期          "
                                      " |<结果       |<审批意见                                    |"));
    trailRows_ = new GridRows<TrailRow>(trailColumns(), this);
    // Has to follow the creation of the grid with its format, since showRows maps the columns the
    // grid has at that moment.
    showRows(MSFlexGrid3, trailRows_);
    Command16 = button(Picture7, "Command16", QStringLiteral("关闭"), 19500, 2500);
    on(Command16, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    Picture7->hide();
}

// Makes the small panel that asks which days to match before runMatchingCommand starts.
void frm考勤表::buildMatchOptions()
{
    Picture17 = panel(this, "Picture17", 9000, 9000, 5200, 2000, true);
    overlay(Picture17);
    label(Picture17, QStringLiteral("匹配处理选项"), 120, 60, 0, "Label1_51");
    Option3[0] = option(Picture17, "Option3_0", QStringLiteral("全部（重新）匹配"), 240, 420);
    Option3[1] = option(Picture17, "Option3_1", QStringLiteral("只匹配未匹配的记录"), 240, 780);
    Option3[2] = option(Picture17, "Option3_2", QStringLiteral("匹配未处理的记录"), 240, 1140);
    // The default is the narrowest run, only the records not matched yet. The three options
    // exclude one another because Qt groups radio buttons that share a parent.
    Option3[1]->setChecked(true);
    auto* Label7_1 = button(Picture17, "Label7_1", QStringLiteral("确定"), 2600, 1500, 1100, 375);
    auto* Image1_6 = button(Picture17, "Image1_6", QStringLiteral("关闭"), 3900, 1500, 1100, 375);
    on(Label7_1, &QPushButton::clicked, this, &frm考勤表::runMatchingCommand);
    on(Image1_6, &QPushButton::clicked, this, [this] { Picture17->hide(); });
    Picture17->hide();
}

// The day panel: its heading, the day's times and punches, the item list with its editor, and
// the specified times inside it.
void frm考勤表::buildDayPanel()
{
    Picture5 = panel(this, "Picture5", 3000, 3000, 9600, 6150, true);
    overlay(Picture5);
    buildDayHeading();
    buildItemEditor();
    Picture5->hide();
    // Built last because Picture16 lies over its siblings: it covers 1350 to 3450 of the day
    // panel, which includes the match text and the top of the item grid. A control created after
    // it would show through in front.
    buildSpecifiedTimes();
}

// The employee and date with the arrows and the close button, the schedule, the actual times,
// the match text and the punches of the day.
void frm考勤表::buildDayHeading()
{
    Label1_10 = label(Picture5, {}, 120, 60, 6900, "Label1_10");
    Label1_10->setAutoFillBackground(true);
    // Day arrows, by index: next day, previous day, previous employee, next employee.
    const std::pair<const char*, QString> arrows[] = {{"Image3_1", QStringLiteral("前一天")},
                                                      {"Image3_0", QStringLiteral("后一天")},
                                                      {"Image3_2", QStringLiteral("上一个员工")},
                                                      {"Image3_3", QStringLiteral("下一个员工")}};
    // Runs parallel to the arrows above; both lists must keep the same order.
    const QString arrowTexts[] = {QStringLiteral("←"), QStringLiteral("→"), QStringLiteral("↑"),
                                  QStringLiteral("↓")};
    // The buttons stand at 7140, 7610, 8080 and 8550, so the last ends at 9000, just before the
    // close button at 9060.
    for (int i = 0; i < 4; ++i) {
        auto* b = button(Picture5, arrows[i].first, arrowTexts[i], 7140 + i * 470, 30, 450, 330);
        b->setToolTip(arrows[i].second);
        // The index comes from the last character of the name and not from i, since the order on
        // screen differs from the index: the first button, Image3_1, gives 1 while i is 0. This
        // reads a single digit only.
        const int index = QByteArray(arrows[i].first).back() - '0';
        on(b, &QPushButton::clicked, this, [this, index] { Image3_Click(index); });
    }
    auto* Image1_0 = button(Picture5, "Image1_0", QStringLiteral("×"), 9060, 30, 450, 330);
    Label2 = label(Picture5, {}, 120, 420, 4000, "Label2");
    Label3 = label(Picture5, {}, 120, 720, 4000, "Label3");
    Label1_14 = label(Picture5, {}, 4300, 420, 2600, "Label1_14");
    Label1_38 = label(Picture5, {}, 0, 0, 2200, "Label1_38");
    Label1_39 = label(Picture5, {}, 0, 0, 2200, "Label1_39");
    // The two labels are empty until a day is shown, so they get a set width of 2200 that reserves
    // the room for their times.
    flow(Picture5, 120, 1020,
         {QStringLiteral("实际上班："), Label1_38, QStringLiteral("实际下班："), Label1_39}, 120);
    label(Picture5, QStringLiteral("匹配情况"), 120, 1350, 0, "Label1_0");
    Text7 = memoBox(Picture5, "Text7", 120, 1650, 4300, 1100);
    Text7->setReadOnly(true);
    MSFlexGrid4 = grid(Picture5, "MSFlexGrid4", 4560, 1350, 4900, 1400,
                       QStringLiteral("序 |^考勤记录                 "), {450, 3000});
    punchRows_ = new GridRows<QString>(punchColumns(), this);
    showRows(MSFlexGrid4, punchRows_);

    // Closing during a batch would lose the selection, so the user is asked first, and a refusal
    // leaves the panel and the batch untouched. Otherwise the batch is cancelled before the panel
    // goes.
    on(Image1_0, &QPushButton::clicked, this, [this] {
        if (Check1->isChecked()) {
            if (!Messages::ask(QStringLiteral("正在进行批处理，是否要取消批处理？")))
                return;
            cancelBatch();
        }
        // The voucher, offset, public leave and attachment panels are children of the window, so
        // hiding the day panel does not take them along.
        closeSidePanels();
        Picture5->hide();
        Picture3->hide();
        // -1 in both means that no day is open, as in a default CellRef.
        curRow_ = curDay_ = -1;
        // The match grid must be usable again once the day is closed; if it was locked while the
        // panel was open, this is what frees it.
        MSFlexGrid2->setEnabled(true);
    });
    on(MSFlexGrid4, &FlexGrid::cellClicked, this, [this](int r, int) { MSFlexGrid4_Click(r); });
}

// The day's item list and the editor for one item below it, with the day's buttons.
void frm考勤表::buildItemEditor()
{
    // Eight columns with eight widths. Columns 5 and 7 have width 0 and stay invisible; column 6
    // is visible but has no heading. The widths must be changed together with the format.
    MSFlexGrid5 = grid(Picture5, "MSFlexGrid5", 120, 2850, 9340, 1700,
                       QStringLiteral("序 |<考勤项目                  |>数量  |情况说明|单位|||"),
                       {450, 2600, 900, 3000, 800, 0, 1200, 0});
    itemLines_ = new GridRows<ItemLine>(itemLineColumns(), this);
    showRows(MSFlexGrid5, itemLines_);
    Combo1 = combo(Picture5, "Combo1", 0, 0, 2500);
    Text3 = textBox(Picture5, "Text3", 0, 0, 800, 16);
    Label6_1 = label(Picture5, QStringLiteral("次数"), 0, 0, 500, "Label6_1");
    flow(Picture5, 120, 4650,
         {QStringLiteral("考勤项目"), Combo1, QStringLiteral("考勤数量"), Text3, Label6_1}, 100);
    Text4 = textBox(Picture5, "Text4", 0, 0, 5200, 255);
    Command14 = button(Picture5, "Command14", QStringLiteral("＋"), 0, 0, 500);
    Command15 = button(Picture5, "Command15", QStringLiteral("×"), 0, 0, 500);
    flow(Picture5, 120, 5070, {QStringLiteral("情况说明"), Text4, Command14, Command15}, 100);
    Command1 = button(Picture5, "Command1", QStringLiteral("签发调休单"), 0, 0, 1500);
    Label1_34 = label(Picture5, QStringLiteral("调休单已签发"), 0, 0, 2000, "Label1_34");
    // This box is also the sign of a running batch: the panel's close button reads it to decide
    // whether to ask.
    Check1 = checkBox(Picture5, "Check1", QStringLiteral("批处理"), 0, 0);
    Label7_5 = button(Picture5, "Label7_5", QStringLiteral("附件"), 0, 0, 900);
    // The close buttons of the voucher, offset and public leave panels enable this button again. A
    // further panel that disables it while open has to do the same.
    Command7 = button(Picture5, "Command7", QStringLiteral("确定"), 0, 0, 1000);
    flow(Picture5, 120, 5600, {Command1, Label1_34, Check1, Label7_5, Command7}, 160);

    on(MSFlexGrid5, &FlexGrid::cellClicked, this, [this](int r, int) { MSFlexGrid5_Click(r); });
    // Only a choice by the user runs Combo1_Click; filling the combo for a day in code does not.
    on(Combo1, &QComboBox::activated, this, &frm考勤表::Combo1_Click);
    on(Command14, &QPushButton::clicked, this, &frm考勤表::Command14_Click);
    on(Command15, &QPushButton::clicked, this, &frm考勤表::Command15_Click);
    on(Command7, &QPushButton::clicked, this, &frm考勤表::Command7_Click);
    on(Command1, &QPushButton::clicked, this, &frm考勤表::Command1_Click);
    on(Check1, &QCheckBox::clicked, this, &frm考勤表::Check1_Click);
    on(Label7_5, &QPushButton::clicked, this, &frm考勤表::showAttachments);
}

// Specified times, inside the day panel.
void frm考勤表::buildSpecifiedTimes()
{
    // As a child of the day panel it moves and disappears with it. Its own shown state survives
    // that, however: unless it is hidden itself, it comes back when the day panel is shown again.
    Picture16 = panel(Picture5, "Picture16", 120, 1350, 4400, 2100, true);
    label(Picture16, QStringLiteral("指定上下班时间"), 90, 30, 0, "Label1_13");
    Option2[0] = option(Picture16, "Option2_0", QStringLiteral("指定下班时间"), 90, 330);
    Option2[1] = option(Picture16, "Option2_1", QStringLiteral("夜班上班"), 2250, 330);
    Option2[2] = option(Picture16, "Option2_2", QStringLiteral("当天无上班考勤"), 90, 690);
    Option2[3] = option(Picture16, "Option2_3", QStringLiteral("当天无下班考勤"), 2250, 690);
    Combo3 = combo(Picture16, "Combo3", 0, 0, 2400);
    Label1_50 = label(Picture16, QStringLiteral("指定下班"), 0, 0, 0, "Label1_50");
    flow(Picture16, 90, 1080, {Label1_50, Combo3}, 100);
    auto* Label7_0 = button(Picture16, "Label7_0", QStringLiteral("确定"), 2000, 1550, 1100);
    auto* Image1_5 = button(Picture16, "Image1_5", QStringLiteral("关闭"), 3200, 1550, 1100);
    Picture16->hide();

    // i is captured by value, so each option reports its own index: 0 for a specified end, 1 for a
    // night shift start, 2 for no punch in, 3 for no punch out. A reference would outlive the loop
    // variable.
    for (int i = 0; i < 4; ++i)
        on(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    on(Label7_0, &QPushButton::clicked, this, &frm考勤表::specifyTimesCommand);
    on(Image1_5, &QPushButton::clicked, this, [this] { Picture16->hide(); });
}

// Makes the form for issuing a time-off voucher. Of its fields only the reason is typed; number,
// employee, dates and issuer are labels filled in code.
void frm考勤表::buildVoucherForm()
{
    Picture4 = panel(this, "Picture4", 4000, 3000, 6400, 4350, true);
    overlay(Picture4);
    label(Picture4, QStringLiteral("调 休 单"), 2700, 90, 0, "Label8_0");
    Label8_2 = label(Picture4, {}, 0, 0, 2600, "Label8_2");
    flow(Picture4, 240, 480, {QStringLiteral("编号"), Label8_2}, 120);
    Label8_4 = label(Picture4, {}, 0, 0, 1400, "Label8_4");
    Label8_6 = label(Picture4, {}, 0, 0, 1600, "Label8_6");
    flow(Picture4, 240, 840, {QStringLiteral("工号"), Label8_4, QStringLiteral("姓名"), Label8_6}, 120);
    Label8_8 = label(Picture4, {}, 0, 0, 1400, "Label8_8");
    Text5 = textBox(Picture4, "Text5", 0, 0, 900);
    // The hours are shown in a text box but cannot be typed over.
    Text5->setReadOnly(true);
    flow(Picture4, 240, 1200, {QStringLiteral("加班时间"), Label8_8, QStringLiteral("调休小时数"), Text5},
         120);
    label(Picture4, QStringLiteral("加班原因："), 240, 1600, 0, "Label8_10");
    Text2 = memoBox(Picture4, "Text2", 240, 1900, 5900, 1200, 255);
    Text2->setPlaceholderText(QStringLiteral("[请输入加班原因]"));
    Label8_12 = label(Picture4, {}, 0, 0, 1400, "Label8_12");
    Label8_14 = label(Picture4, {}, 0, 0, 1600, "Label8_14");
    flow(Picture4, 240, 3250, {QStringLiteral("签发日期"), Label8_12, QStringLiteral("签发人"), Label8_14},
         120);
    Command8 = button(Picture4, "Command8", QStringLiteral("签发确定"), 3000, 3650, 1400);
    auto* Command12 = button(Picture4, "Command12", QStringLiteral("关闭"), 4700, 3650, 1200);
    Picture4->hide();

    on(Command8, &QPushButton::clicked, this, &frm考勤表::Command8_Click);
    // Closing without issuing must also release the day panel's confirm button, or the day could
    // not be confirmed any more.
    on(Command12, &QPushButton::clicked, this, [this] {
        Picture4->hide();
        Command7->setEnabled(true);
    });
}

// Makes the list of vouchers from which the user ticks those that offset the day, with the running
// total of their hours below.
void frm考勤表::buildOffsetPanel()
{
    Picture12 = panel(this, "Picture12", 4000, 3000, 6400, 3800, true);
    overlay(Picture12);
    label(Picture12, QStringLiteral("调休单抵充处理"), 240, 90, 0, "Label1_17");
    // Column 1 has no heading and is the narrow one for the tick; the last column has width 0 and
    // is invisible.
    MSFlexGrid7 = grid(Picture12, "MSFlexGrid7", 240, 450, 5900, 2400,
                       QStringLiteral("序  |   |编号                |签发日期         |加班时数|"),
                       {450, 450, 2200, 1500, 1000, 0});
    offsetLines_ = new GridRows<OffsetTick>(offsetLineColumns(), this);
    showRows(MSFlexGrid7, offsetLines_);
    // Starts at the total of an empty selection.
    Label1_19 = label(Picture12, QStringLiteral("0.00"), 0, 0, 900, "Label1_19");
    flow(Picture12, 240, 3000, {QStringLiteral("核销时数合计"), Label1_19}, 120);
    auto* Label7_2 = button(Picture12, "Label7_2", QStringLiteral("确定"), 3500, 3300, 1200);
    auto* Image1_1 = button(Picture12, "Image1_1", QStringLiteral("关闭"), 4900, 3300, 1200);
    Picture12->hide();

    on(MSFlexGrid7, &FlexGrid::cellClicked, this, [this](int r, int) { MSFlexGrid7_Click(r); });
    on(Label7_2, &QPushButton::clicked, this, &frm考勤表::offsetCommand);
    on(Image1_1, &QPushButton::clicked, this, [this] {
        Picture12->hide();
        Command7->setEnabled(true);
    });
}

// Makes the panel for taking a day as public leave, built like the offset panel: a list, the
// figures below it, and a close button that enables Command7 again.
void frm考勤表::buildPublicLeavePanel()
{
    Picture14 = panel(this, "Picture14", 4000, 3000, 6000, 3800, true);
    overlay(Picture14);
    label(Picture14, QStringLiteral("公休处理"), 240, 90, 0, "Label1_44");
    MSFlexGrid8 =
        grid(Picture14, "MSFlexGrid8", 240, 450, 5500, 2000,
             QStringLiteral("序 |    |<休假日期                  |>天数|"), {450, 450, 2600, 900, 0});
    leaveLines_ = new GridRows<LeaveLine>(leaveLineColumns(), this);
    showRows(MSFlexGrid8, leaveLines_);
    // Caption and figure share one label here and in the next two, so setting a figure means
    // writing the caption again with it.
    Label1_45 = label(Picture14, QStringLiteral("年度公休天数："), 240, 2550, 2600, "Label1_45");
    Label1_46 = label(Picture14, QStringLiteral("已休假天数："), 240, 2880, 2600, "Label1_46");
    Label1_47 = label(Picture14, QStringLiteral("剩余天数："), 3000, 2550, 2600, "Label1_47");
    Command20 = button(Picture14, "Command20", QStringLiteral("确定"), 3300, 3300, 1100);
    auto* Image1_3 = button(Picture14, "Image1_3", QStringLiteral("关闭"), 4600, 3300, 1100);
    Picture14->hide();

    on(Command20, &QPushButton::clicked, this, &frm考勤表::Command20_Click);
    on(Image1_3, &QPushButton::clicked, this, [this] {
        Picture14->hide();
        Command7->setEnabled(true);
    });
}

// The automatic processing settings: one row of choices per situation, the night shift
// counting and its items.
void frm考勤表::buildSettingsPanel()
{
    Picture6 = panel(this, "Picture6", 3000, 1500, 11400, 5200, true);
    overlay(Picture6);
    label(Picture6, QStringLiteral("自动处理设置"), 240, 60, 0, "Label1_20");
    int gy = 420, gi = 0;
    for (const AutoGroupDef& d : autoGroupDefs()) {
        // Each situation gets its own panel as the parent of its radio buttons. With one common
        // parent Qt would allow a single choice over all situations together.
        auto* row =
            panel(Picture6, QStringLiteral("Picture13_%1").arg(gi).toUtf8().constData(), 120, gy, 11100, 420);
        // The combo pointer stays null for a situation without an attendance item, so code going
        // through autoGroups_ has to check it.
        AutoGroup grp{d.rule, {}, nullptr};
        label(row, QString::fromUtf8(d.caption), 60, 60, 1300);
        // Columns are 1350 apart and a button is 1300 wide. A choice with the enum value 3 runs
        // from 5550 to 6850 and ends before the item part at 7200; the value 4 would run into it.
        for (AutoChoice c : d.choices) {
            // One column per choice on every row, so that a choice stands under the same choice.
            auto* o = option(row, nullptr, autoChoiceCaption(c), 1500 + 1350 * static_cast<int>(c), 60, 1300);
            grp.options.push_back({c, o});
        }
        if (d.item) {
            grp.item = combo(row, nullptr, 0, 0, 2200);
            flow(row, 7200, 30, {QStringLiteral("对应考勤项目"), grp.item}, 60);
        }
        // Added only now that options and combo are complete, because the vector keeps a copy of
        // grp.
        autoGroups_.push_back(grp);
        gy += 450;
        ++gi;
    }
    label(Picture6, QStringLiteral("夜班处理"), 180, gy + 60, 1300, "Label1_43");
    // The row panels start at 120, so their first two choice columns lie at 1620 and 2970 of this
    // panel; the two boxes are set under them.
    Check3[0] = checkBox(Picture6, "Check3_0", QStringLiteral("夜班计数"), 1620, gy + 60);
    Check3[1] = checkBox(Picture6, "Check3_1", QStringLiteral("考勤项目计数"), 2970, gy + 60);
    List2 = placed<QListWidget>(Picture6, "List2", 4500, gy + 30, 6600, 1000);
    auto* Label7_4 = button(Picture6, "Label7_4", QStringLiteral("确定"), 8700, gy + 1150, 1100);
    auto* Image1_2 = button(Picture6, "Image1_2", QStringLiteral("关闭"), 10000, gy + 1150, 1100);
    // The height follows the number of situations and replaces the one given above: seven rows
    // take gy from 420 to 3570, which makes the panel 5220 high.
    Picture6->resize(Picture6->width(), twipsToPx(gy + 1650));
    Picture6->hide();

    on(Label7_4, &QPushButton::clicked, this, &frm考勤表::保存自动处理设置);
    on(Image1_2, &QPushButton::clicked, this, [this] {
        // Closing without saving keeps the choices for this window's automatic processing;
        // only the file keeps what was last saved.
        autoSettings_ = settingsFromPanel();
        Picture6->hide();
    });
}

// Makes the attachment list opened from the day panel. Unlike the voucher, offset and leave
// panels, closing it leaves Command7 alone.
void frm考勤表::buildAttachmentsPanel()
{
    Picture15 = panel(this, "Picture15", 4000, 4000, 6400, 3200, true);
    overlay(Picture15);
    label(Picture15, QStringLiteral("考勤附件"), 240, 90, 0, "Label1_49");
    Label1_48 = label(Picture15, QStringLiteral("共有 0 件"), 2000, 90, 1600, "Label1_48");
    // The third column has width 0 and is invisible; the user sees the file name and the 浏览
    // column.
    MSFlexGrid9 = grid(
        Picture15, "MSFlexGrid9", 240, 450, 5900, 2000,
        QStringLiteral("<附件文件名                                                            |^浏览   |"),
        {4600, 900, 0});
    MSFlexGrid9->setFixedCols(0);
    attachmentRows_ = new GridRows<Attachment>(attachmentColumns(), this);
    showRows(MSFlexGrid9, attachmentRows_);
    auto* Label7_6 = button(Picture15, "Label7_6", QStringLiteral("添加"), 2400, 2650, 1100);
    Label7_7 = button(Picture15, "Label7_7", QStringLiteral("删除"), 3650, 2650, 1100);
    auto* Image1_4 = button(Picture15, "Image1_4", QStringLiteral("关闭"), 4900, 2650, 1100);
    Picture15->hide();

    on(Label7_6, &QPushButton::clicked, this, &frm考勤表::addAttachmentCommand);
    on(Label7_7, &QPushButton::clicked, this, &frm考勤表::deleteAttachmentCommand);
    // Connected directly, so the handler receives the column as well as the row; the grids for
    // punches, items and vouchers pass on the row only.
    on(MSFlexGrid9, &FlexGrid::cellClicked, this, &frm考勤表::MSFlexGrid9_Click);
    on(Image1_4, &QPushButton::clicked, this, [this] { Picture15->hide(); });
}

} // namespace q::attendance
