/*
 * Lists the bonus sheets of the operator's department and opens one in a panel to edit, save,
 * submit or pay it, or to list its people. A click on a row clears the panel, sets the commands by
 * the row's status and, in the link columns, opens the sheet or its approval trail. The boxes show
 * names while itemCode_, budgetDeptCode_ and accountCode_ hold the codes behind them; a save
 * gathers both into a BonusHeader. panelMode_, shownId_ and shownStamp_ tell which sheet the panel
 * holds and from which read. Writes go through functions that return a refusal text, which is
 * shown as it comes.
 */
#include "payroll/bonus/BonusSheetWindow.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "organisation/DepartmentTree.h"
#include "payroll/bonus/BonusListWindow.h"
#include "payroll/bonus/BonusPayment.h"
#include "payroll/bonus/BonusTemplateEditor.h"
#include "payroll/structures/RelatedPay.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace q::payroll {

namespace {

// Columns of the sheet list, in the order of the header text in buildSheetList and of the column
// functions in makeSheetRows; a column added in one place must be added in the others.
// MSFlexGrid1_Click recognises the two link columns by sOpen (12) and sTrail (13).
enum SheetCol {
    sNo = 0,
    sNumber,
    sTitle,
    sItem,
    sQuota,
    sTotal,
    sPeople,
    sDate,
    sBudget,
    sPaidOn,
    sTax,
    sStatus,
    sOpen,
    sTrail
};

// Value of panelMode_ while the panel holds a sheet not yet stored; for an opened sheet panelMode_
// holds the status read with it. On this value Command4_Click saves under id 0 and Command5_Click
// does nothing.
const QString kNewSheetMode = QStringLiteral("新表单");
const QColor kBlue(0, 0, 255);

// An invalid date gives an empty text, so unset dates stay blank. The text also goes into the 制单日期
// box, from which Command4_Click gets the date back, so the format must stay one that parseDate
// reads.
QString shownDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Sets one corner of the selection in column 0 and then the opposite corner in the last column, so
// that the whole row is marked: columns 0 to 14 in the sheet list.
void selectListRow(FlexGrid* g, int row)
{
    g->setRow(row);
    g->setCol(0);
    g->setRowSel(row);
    g->setColSel(g->cols() - 1);
}

} // namespace

frm奖金补贴处理::frm奖金补贴处理() : MdiChild(ids::frm奖金补贴处理)
{
    setWindowTitle(QStringLiteral("奖金补贴处理"));
    setFailureTitle(this, Messages::programTitle());
    setOpensMaximised(true);
    // resizeEvent uses the bars, the status bar, the list and the panels, so all of them must
    // exist before a resize event arrives. Qt holds that event back while a widget is hidden,
    // which is why the size can be set before the build calls.
    resizeTwips(this, 17400, 10200);
    buildFilterBar();
    buildSheetList();
    buildSheetCommands();
    StatusBar1 = kit::operatorStatusBar(this, "StatusBar1");
    buildSheetPanel();
    buildSheetPickers();
    buildApprovalTrailPanel();
    buildTemplatePanel();
}

// The bar titled 奖金、补贴处理: the 检索条件 of the list, its dates, 刷新 and 退出.
void frm奖金补贴处理::buildFilterBar()
{
    using namespace kit;
    QFrame* top = Picture_top = panel(this, "Picture_top", 0, 0, 17400, 495);
    label(top, QStringLiteral("奖金、补贴处理"), 120, 110, 0, "Label_title");
    label(top, QStringLiteral("检索条件："), 1900, 110, 0, "Label_filter");
    const QStringList filters = {QStringLiteral("默认"),   QStringLiteral("未提交审批"),
                                 QStringLiteral("审批中"), QStringLiteral("审批未通过"),
                                 QStringLiteral("未发放"), QStringLiteral("已发放")};
    int left = 3000;
    // The order of the buttons is the order of BonusFilter, because filter() casts the index of
    // the checked button: index 3 is 审批未通过, BonusFilter::Rejected. The buttons have no handler, so
    // a choice takes effect at the next ReloadSheetList.
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "Option2_" + QByteArray::number(i);
        Option2[static_cast<size_t>(i)] = option(top, name.constData(), filters[i], left, 110);
        left += 1450;
    }
    Option2[0]->setChecked(true);
    Text11_0 = dateBox(top, "Text11_0", 11550, 80, 1400);
    Text11_1 = dateBox(top, "Text11_1", 13450, 80, 1400);
    label(top, QStringLiteral("至"), 13130, 110, 0, "Label_to");
    Command10 = button(top, "Command10", QStringLiteral("刷新"), 14950, 50, 1095, 390);
    Command11 = button(top, "Command11", QStringLiteral("退出"), 16150, 50, 1095, 390);
    on(Command10, &QPushButton::clicked, this, &frm奖金补贴处理::ReloadSheetList);
    on(Command11, &QPushButton::clicked, this, [this] { unload(); });
}

// The list of the department's sheets; 查看 and 审批情况 are its blue link columns.
void frm奖金补贴处理::buildSheetList()
{
    using namespace kit;
    MSFlexGrid1 =
        grid(this, "MSFlexGrid1", 0, 495, 17400, 8600,
             QStringLiteral("<序  |<编号          |<标题                    |奖金补贴项目      |>额度      "
                            "|>总金额      |>人数  |<制单日期    |<预算          |<发放日期    |<计税方式  "
                            "|<状态        |^操作  |^操作      |"),
             {500, 1800, 2000, 1600, 1100, 1200, 700, 1300, 1600, 1300, 1100, 1200, 700, 1100, 0});
    sheets_ = makeSheetRows();
    // Grid columns 0 to 13 show the model's columns of the same number; the fifteenth, hidden by
    // its width of 0, has no source and gets -1.
    MSFlexGrid1->setSourceModel(sheets_, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1});
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm奖金补贴处理::MSFlexGrid1_Click);
    on(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this](int row, int) {
        // sourceRow is negative for a grid row that shows no sheet, such as the header; a double
        // click there opens nothing.
        if (MSFlexGrid1->sourceRow(row) >= 0)
            OpenSelectedSheet();
    });
}

// The rows of the sheet list; 查看 and 审批情况 (not before a submission) show in blue.
GridRows<BonusSheetRow>* frm奖金补贴处理::makeSheetRows()
{
    using Rows = GridRows<BonusSheetRow>;
    // Builds a link column from a text function, answering the display role with the text and the
    // foreground role with blue; other roles get an empty QVariant. The function is captured by
    // value because the column outlives this call.
    const auto blue = [](std::function<QString(const BonusSheetRow&)> text) -> Rows::Column {
        return [text](const BonusSheetRow& s, int, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return text(s);
            return role == Qt::ForegroundRole ? QVariant(kBlue) : QVariant();
        };
    };
    // The functions stand in the order of SheetCol. The item column looks its name up in items_
    // when the text is asked for, so items_ has to be filled before the list is.
    return new Rows({Rows::number(), Rows::text([](const BonusSheetRow& s) { return s.number; }),
                     Rows::text([](const BonusSheetRow& s) { return s.title; }),
                     Rows::text([this](const BonusSheetRow& s) { return 项目名称(s.itemCode); }),
                     Rows::text([](const BonusSheetRow& s) { return s.quota.toString(2); }),
                     Rows::text([](const BonusSheetRow& s) { return s.total.toString(2); }),
                     Rows::text([](const BonusSheetRow& s) { return QString::number(s.people); }),
                     Rows::text([](const BonusSheetRow& s) { return shownDate(s.date); }),
                     Rows::text([](const BonusSheetRow& s) { return bonusCostSourceListText(s.source); }),
                     Rows::text([](const BonusSheetRow& s) {
                         // The date is shown only together with the status 已发放, even if paidOn is
                         // set on a row in another state.
                         return s.status == kBonusPaid ? shownDate(s.paidOn) : QString();
                     }),
                     Rows::text([](const BonusSheetRow& s) { return s.taxKind; }),
                     Rows::text([](const BonusSheetRow& s) { return s.status; }),
                     blue([](const BonusSheetRow&) { return QStringLiteral("查看"); }),
                     blue([](const BonusSheetRow& s) {
                         // Blank under the same condition that makes MSFlexGrid1_Click ignore the
                         // column; change both together.
                         return s.status == kBonusUnsubmitted ? QString() : QStringLiteral("审批情况");
                     })},
                    this);
}

// The bar under the list: 新表单, 表单删除 and 奖金补贴预定义名单模板设置.
void frm奖金补贴处理::buildSheetCommands()
{
    using namespace kit;
    QFrame* bottom = PictureBottom = panel(this, "Picture_bottom", 0, 9100, 17400, 520);
    Command3 = button(bottom, "Command3", QStringLiteral("新表单"), 120, 60, 1300, 390);
    Command6 = button(bottom, "Command6", QStringLiteral("表单删除"), 1520, 60, 1300, 390);
    Command22 =
        button(bottom, "Command22", QStringLiteral("奖金补贴预定义名单模板设置"), 2920, 60, 3600, 390);
    // Stays off until a click on a row switches it by that row's status.
    Command6->setEnabled(false);
    on(Command3, &QPushButton::clicked, this, &frm奖金补贴处理::Command3_Click);
    on(Command6, &QPushButton::clicked, this, &frm奖金补贴处理::Command6_Click);
    on(Command22, &QPushButton::clicked, this, &frm奖金补贴处理::Command22_Click);
}

// One captioned box of the sheet panel: Text1_<i> with its label Label1_<i>.
QLineEdit* frm奖金补贴处理::sheetField(int i, const QString& caption, int labelLeft, int boxLeft, int top,
                                       int width)
{
    using namespace kit;
    // The index i names the box, its label and its place in Text1, and other methods address the
    // box by it. Index 2 is never made here, since 说明 is the separate memo box Text1_2, so a loop
    // over Text1 must expect a null pointer.
    const QByteArray name = "Text1_" + QByteArray::number(i);
    QLineEdit* b = textBox(Picture3, name.constData(), boxLeft, top, width);
    captioned(Picture3, caption, b, labelLeft, ("Label1_" + QByteArray::number(i)).constData());
    Text1[static_cast<size_t>(i)] = b;
    return b;
}

// The panel 奖金、补贴单, in which a sheet is made, saved, submitted, listed by people and paid.
void frm奖金补贴处理::buildSheetPanel()
{
    // The four calls below put their controls on Picture3, so it has to be created first.
    Picture3 = kit::overPanel(this, "Picture3", QStringLiteral("奖金、补贴单"), 3900, 1100, 9600, 5400, true);
    buildSheetHeading();
    buildCostSource();
    buildSheetAmounts();
    buildSheetPanelCommands();
}

// 编号, 制单日期, 标题, 奖金及补贴项目 and 计税方式, with the buttons of their pickers.
void frm奖金补贴处理::buildSheetHeading()
{
    using namespace kit;
    sheetField(0, QStringLiteral("编号"), 120, 1500, 480, 2900)->setReadOnly(true);
    sheetField(5, QStringLiteral("制单日期"), 5000, 6300, 480, 2300)->setReadOnly(true);
    Command24 = button(Picture3, "Command24", QStringLiteral("…"), 8650, 480, 330, 300);
    sheetField(1, QStringLiteral("标题"), 120, 1500, 880, 7480);
    limitToColumn(Text1[1], Db::shared(), QStringLiteral("奖金单"), QStringLiteral("标题"));
    sheetField(8, QStringLiteral("奖金及补贴项目"), 120, 1500, 1280, 2900)->setReadOnly(true);
    Command1 = button(Picture3, "Command1", QStringLiteral("…"), 4450, 1280, 330, 300);
    sheetField(7, QStringLiteral("计税方式"), 5000, 6300, 1280, 2300)->setReadOnly(true);
    Command25 = button(Picture3, "Command25", QStringLiteral("…"), 8650, 1280, 330, 300);
    on(Command1, &QPushButton::clicked, this, [this] { togglePicker(MSFlexGrid3, Command1); });
    on(Command25, &QPushButton::clicked, this, [this] { togglePicker(List1, Command25); });
    // The calendar opens on the date in the box, or on today if the box holds no readable date.
    on(Command24, &QPushButton::clicked, this, [this] {
        const QDate shown = parseDate(Text1[5]->text());
        MonthView1->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
        togglePicker(MonthView1, Command24);
    });
}

// 费用来源 and what it charges: 预算部门 and 对应科目, with the buttons of their pickers.
void frm奖金补贴处理::buildCostSource()
{
    using namespace kit;
    label(Picture3, QStringLiteral("费用来源"), 120, 1700, 0, "Label_source");
    const QStringList sources = {QStringLiteral("本部门预算"), QStringLiteral("指定部门预算"),
                                 QStringLiteral("员工所在部门预算"), QStringLiteral("非预算")};
    int left = 1500;
    // The order follows BonusCostSource, because costSource() casts the index. The third caption
    // is the longest, so the step after it is wider: the buttons stand at 1500, 3250, 5000 and
    // 7300 twips.
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "Option1_" + QByteArray::number(i);
        Option1[static_cast<size_t>(i)] = option(Picture3, name.constData(), sources[i], left, 1700);
        left += i == 2 ? 2300 : 1750;
    }
    sheetField(9, QStringLiteral("预算部门"), 120, 1500, 2080, 2900)->setReadOnly(true);
    // sheetField returns only the box, so the label is fetched by the name it was given there.
    // Option1_Click needs it to grey the caption together with the picker's button.
    LabelDept = Picture3->findChild<QLabel*>(QStringLiteral("Label1_9"));
    Command2 = button(Picture3, "Command2", QStringLiteral("…"), 4450, 2080, 330, 300);
    sheetField(10, QStringLiteral("对应科目"), 5000, 6300, 2080, 2300)->setReadOnly(true);
    LabelAccount = Picture3->findChild<QLabel*>(QStringLiteral("Label1_10"));
    Command23 = button(Picture3, "Command23", QStringLiteral("…"), 8650, 2080, 330, 300);
    // QRadioButton emits clicked for the user's action but not for setChecked. Code that checks a
    // button and also wants the clearing and enabling must call Option1_Click itself, as
    // Command3_Click does.
    for (int i = 0; i < 4; ++i)
        on(Option1[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    on(Command2, &QPushButton::clicked, this, [this] { togglePicker(TreeView1, Command2); });
    on(Command23, &QPushButton::clicked, this, [this] { togglePicker(TreeView2, Command23); });
}

// 额度, 制单人, 说明, 实发 and 人数, and the mark of a sheet paid by bases.
void frm奖金补贴处理::buildSheetAmounts()
{
    using namespace kit;
    sheetField(3, QStringLiteral("额度"), 120, 1500, 2480, 1500);
    label(Picture3, QStringLiteral("额度为0表示无额度控制"), 3100, 2500, 0, "Label_quotaNote");
    sheetField(6, QStringLiteral("制单人"), 7000, 7700, 3900, 1600)->setReadOnly(true);
    Text1_2 = memoBox(Picture3, "Text1_2", 1500, 2880, 7480, 900);
    label(Picture3, QStringLiteral("说明"), 120, 2880, 0, "Label1_2");
    limitToColumn(Text1_2, Db::shared(), QStringLiteral("奖金单"), QStringLiteral("说明"));
    sheetField(11, QStringLiteral("实发"), 120, 1500, 3900, 1500)->setReadOnly(true);
    sheetField(4, QStringLiteral("人数"), 3200, 3800, 3900, 800)->setReadOnly(true);
    Label1_24 = label(Picture3, QStringLiteral("此单按基数计算金额"), 5000, 3920, 0, "Label1_24");
    Label1_24->setStyleSheet(QStringLiteral("color: red;"));
    Label1_24->hide();
}

// 表单保存, 表单提交审批, 表单名册, 发放确定, 关闭 and the panel's ×.
void frm奖金补贴处理::buildSheetPanelCommands()
{
    using namespace kit;
    Command4 = button(Picture3, "Command4", QStringLiteral("表单保存"), 1500, 4600, 1300, 390);
    Command5 = button(Picture3, "Command5", QStringLiteral("表单提交审批"), 2900, 4600, 1700, 390);
    Command7 = button(Picture3, "Command7", QStringLiteral("表单名册"), 4700, 4600, 1300, 390);
    Command8 = button(Picture3, "Command8", QStringLiteral("发放确定"), 6100, 4600, 1300, 390);
    Command9 = button(Picture3, "Command9", QStringLiteral("关闭"), 7500, 4600, 1300, 390);
    Image1 = button(Picture3, "Image1", QStringLiteral("×"), 9200, 20, 360, 300);
    on(Command4, &QPushButton::clicked, this, &frm奖金补贴处理::Command4_Click);
    on(Command5, &QPushButton::clicked, this, &frm奖金补贴处理::Command5_Click);
    on(Command7, &QPushButton::clicked, this, &frm奖金补贴处理::Command7_Click);
    on(Command8, &QPushButton::clicked, this, &frm奖金补贴处理::Command8_Click);
    on(Command9, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    on(Image1, &QPushButton::clicked, this, [this] { Picture3->hide(); });
}

// The pickers of the sheet panel, opened under their buttons: the bonus items, the budget
// departments, the finance accounts, the calendar of 制单日期 and the ways of taxing.
void frm奖金补贴处理::buildSheetPickers()
{
    using namespace kit;
    MSFlexGrid3 = grid(this, "MSFlexGrid3", 0, 0, 3300, 3000, QStringLiteral("<项目||"), {3210, 0});
    // Without a fixed row the grid's row number equals the index in items_, on which
    // MSFlexGrid3_Click relies. The second column, of width 0, carries the code.
    MSFlexGrid3->setFixedRows(0);
    overlay(MSFlexGrid3);
    // The pickers are children of the window and not of Picture3, so they can reach beyond the
    // panel's edge; togglePicker maps the button's position into the window for that reason.
    TreeView1 = tree(this, "TreeView1", 0, 0, 4200, 4000);
    overlay(TreeView1);
    TreeView2 = tree(this, "TreeView2", 0, 0, 4200, 4000);
    overlay(TreeView2);
    MonthView1 = placed<QCalendarWidget>(this, "MonthView1", 0, 0, 4200, 3000);
    overlay(MonthView1);
    List1 = placed<QListWidget>(this, "List1", 0, 0, 2300, 1000);
    // These words are data: the chosen text goes into the 计税方式 box and is saved from there as
    // taxKind, with no code behind it.
    List1->addItems({QStringLiteral("一般计税"), QStringLiteral("全年分摊"), QStringLiteral("免税")});
    overlay(List1);
    for (QWidget* w : std::initializer_list<QWidget*>{MSFlexGrid3, TreeView1, TreeView2, MonthView1, List1})
        w->hide();
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm奖金补贴处理::MSFlexGrid3_Click);
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm奖金补贴处理::TreeView1_NodeClick);
    on(TreeView2, &KeyedTree::nodeClicked, this, &frm奖金补贴处理::TreeView2_NodeClick);
    on(MonthView1, &QCalendarWidget::clicked, this, &frm奖金补贴处理::MonthView1_DateClick);
    on(List1, &QListWidget::itemClicked, this, &frm奖金补贴处理::List1_Click);
}

void frm奖金补贴处理::MSFlexGrid3_Click(int row, int)
{
    // The list shows the bonus items, then "other" without a code.
    if (row < 0 || row > int(items_.size()))
        return;
    const bool other = row == int(items_.size());
    // The name and the code change together because Command4_Click saves both. An entry without a
    // code has to empty itemCode_, or the code of the previous choice would be saved under the new
    // name.
    Text1[8]->setText(other ? kOtherBonus : items_[size_t(row)].name);
    itemCode_ = other ? QString() : items_[size_t(row)].code;
    // An empty title is filled with the item's name; one already entered is kept.
    if (Text1[1]->text().isEmpty())
        Text1[1]->setText(Text1[8]->text());
    MSFlexGrid3->hide();
}

// The node's text holds the code and the name. The box shows the name alone, while budgetDeptCode_
// keeps the code, which is the value Command4_Click saves.
void frm奖金补贴处理::TreeView1_NodeClick(const QString& key)
{
    const QString text = TreeView1->node(key)->text(0);
    Text1[9]->setText(nameOf(text));
    budgetDeptCode_ = codeOf(text);
    TreeView1->hide();
}

// The key is "K" and the account code, as fillAccountTree builds it, so mid(1) turns "K1001" into
// 1001. The box and accountCode_ are set together. A click on an account without a budget changes
// neither and leaves the tree open for another choice.
void frm奖金补贴处理::TreeView2_NodeClick(const QString& key)
{
    const QString code = key.mid(1);
    for (const FinanceAccount& a : accounts_)
        if (a.code == code) {
            if (!a.budget)
                return; // an account without a budget cannot be charged
            Text1[10]->setText(codeAndName(a.code, a.name));
            accountCode_ = a.code;
        }
    TreeView2->hide();
}

void frm奖金补贴处理::MonthView1_DateClick(QDate d)
{
    Text1[5]->setText(shownDate(d));
    MonthView1->hide();
}

void frm奖金补贴处理::List1_Click(QListWidgetItem* item)
{
    Text1[7]->setText(item->text());
    List1->hide();
}

// The panel 奖金、补贴单审批情况: who decided what on the sheet.
void frm奖金补贴处理::buildApprovalTrailPanel()
{
    using namespace kit;
    Picture6 =
        overPanel(this, "Picture6", QStringLiteral("奖金、补贴单审批情况"), 3900, 1100, 9600, 4200, true);
    MSFlexGrid2 =
        grid(Picture6, "MSFlexGrid2", 120, 420, 9360, 3100,
             QStringLiteral(
                 "序 |<审批人                               |<审批意见                                  "
                 "                    |结果|"));
    MSFlexGrid2->setColWidth(MSFlexGrid2->cols() - 1, 0);
    for (int c = 0; c < MSFlexGrid2->cols(); ++c)
        MSFlexGrid2->setFixedAlignment(c, flexAlignCenterCenter);
    // Leaves the header row alone; 审批情况 appends the steps beneath it.
    MSFlexGrid2->setRows(1);
    Command26 = button(Picture6, "Command26", QStringLiteral("确定"), 8300, 3650, 1100, 390);
    Image4 = button(Picture6, "Image4", QStringLiteral("×"), 9200, 20, 360, 300);
    on(Command26, &QPushButton::clicked, this, [this] { Picture6->hide(); });
    on(Image4, &QPushButton::clicked, this, [this] { Picture6->hide(); });
}

// The panel 奖金补贴预定义名单模板: the department's base templates.
void frm奖金补贴处理::buildTemplatePanel()
{
    using namespace kit;
    Picture1 =
        overPanel(this, "Picture1", QStringLiteral("奖金补贴预定义名单模板"), 1200, 700, 15000, 8200, true);
    templates_ = new BonusTemplateEditor(Picture1, BonusTemplateEditor::LocalFiles, 60, 400, 14880, 7740);
    Image2 = button(Picture1, "Image2", QStringLiteral("×"), 14600, 20, 360, 300);
    on(Image2, &QPushButton::clicked, this, [this] { Picture1->hide(); });
}

// Departments, accounts and items are loaded for the pickers and for turning the codes of an
// opened sheet into names. ReloadSheetList comes last, because its query takes the dates set here
// and its item column reads items_.
void frm奖金补贴处理::onLoad()
{
    organisation::LoadDepartmentTree(*TreeView1, departments_);
    fillAccountTree();
    templates_->load(login().OperatorDeptCode, login().OperatorDeptName);
    const QDate today = QDate::currentDate();
    // The range runs from the first of the current month to today, for example 1 to 17 May on 17
    // May. Under the default filter it limits only the paid sheets.
    Text11_0->setDate(QDate(today.year(), today.month(), 1));
    Text11_1->setDate(today);
    items_ = bonusItems(Db::shared());
    MSFlexGrid3->setRows(0);
    for (const BonusItem& i : items_)
        MSFlexGrid3->addItem(i.name + QLatin1Char('\t') + i.code);
    MSFlexGrid3->addItem(kOtherBonus + QLatin1Char('\t'));
    MSFlexGrid3->addItem(kOtherSubsidy + QLatin1Char('\t'));
    ReloadSheetList();
}

void frm奖金补贴处理::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    // A window too narrow for the bar's whole line takes 刷新 and 退出 onto a second line at its
    // right, beneath the dates.
    const int margin = twipsToPx(120), gap = twipsToPx(105);
    const int refreshLeft = twipsToPx(14950), quitLeft = twipsToPx(16150); // as designed
    // The test uses the designed positions and not the present ones, so a window made wide again
    // returns to a single line. 退出 ends at 16150 + 1095 = 17245 twips, and a narrower window
    // wraps. The second test catches date boxes that grow as far as 刷新.
    const bool twoRows = quitLeft + Command11->width() > width() || Text11_1->geometry().right() >= refreshLeft;
    const int rowTop = twoRows ? Text11_1->geometry().bottom() + 1 + twipsToPx(60) : twipsToPx(50);
    // 退出 moves first, because on a second line 刷新 is placed from its new left edge.
    Command11->move(twoRows ? width() - margin - Command11->width() : quitLeft, rowTop);
    Command10->move(twoRows ? Command11->x() - gap - Command10->width() : refreshLeft, rowTop);
    Picture_top->resize(width(), twoRows ? Command11->geometry().bottom() + 1 + twipsToPx(60) : twipsToPx(495));
    // The list fills the room between the bars; the panels stay centred over it.
    const int bottom = height() - StatusBar1->height() - PictureBottom->height();
    // With no height left for the list, the lower bar, the list and the panels keep their last
    // places instead of getting a height of zero or less.
    if (bottom <= Picture_top->height())
        return;
    PictureBottom->setGeometry(0, bottom, width(), PictureBottom->height());
    MSFlexGrid1->setGeometry(0, Picture_top->height(), width(), bottom - Picture_top->height());
    for (QFrame* p : {Picture3, Picture1}) {
        const QRect list = MSFlexGrid1->geometry();
        // Centres the panel but never puts it left of the window or above the list. For a list 600
        // high and a panel 700 high the offset would be -50; the maximum keeps the panel's top,
        // with its title and ×, at the top of the list.
        p->move(std::max(0, list.x() + (list.width() - p->width()) / 2),
                std::max(list.y(), list.y() + (list.height() - p->height()) / 2));
    }
    // Picture6 is as wide as Picture3, so the same corner centres it across the list as well.
    Picture6->move(Picture3->pos());
}

void frm奖金补贴处理::fillAccountTree()
{
    accounts_ = readFinanceAccounts(Db::shared());
    TreeView2->clearNodes();
    // Parents first where the chart allows; an account whose parent is unknown stays on top.
    std::vector<const FinanceAccount*> pending;
    // The pointers lead into accounts_, which must not be changed until the loop below has ended.
    for (const FinanceAccount& a : accounts_)
        pending.push_back(&a);
    bool added = true;
    // Each pass adds the accounts whose parent node exists and leaves the rest for the next one.
    // If 100101 with the parent 1001 is listed before 1001, the first pass skips it and adds 1001,
    // and the second adds 100101. A pass that adds nothing ends the loop, so accounts naming each
    // other as parent cannot keep it running.
    while (!pending.empty() && added) {
        added = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const FinanceAccount& a = **it;
            const QString parentKey = QStringLiteral("K") + a.parent;
            // The search in accounts_ separates a parent that is merely not added yet, worth
            // waiting for, from one that the chart lacks and that would never appear.
            const bool parentKnown = std::any_of(accounts_.begin(), accounts_.end(),
                                                 [&](const FinanceAccount& p) { return p.code == a.parent; });
            if (!a.parent.isEmpty() && parentKnown && !TreeView2->contains(parentKey)) {
                ++it;
                continue;
            }
            QTreeWidgetItem* node =
                TreeView2->addNode(a.parent.isEmpty() || !parentKnown ? QString() : parentKey,
                                   QStringLiteral("K") + a.code, codeAndName(a.code, a.name));
            // Grey marks the accounts that TreeView2_NodeClick does not accept.
            if (node && !a.budget)
                node->setForeground(0, QColor(128, 128, 128));
            it = pending.erase(it);
            added = true;
        }
    }
}

QString frm奖金补贴处理::项目名称(const QString& code) const
{
    if (code.isEmpty())
        return kOtherBonus;
    for (const BonusItem& i : items_)
        if (i.code == code)
            return i.name;
    // A code that is not among the items gives an empty name, so the cell or box stays blank.
    return {};
}

BonusFilter frm奖金补贴处理::filter() const
{
    for (size_t i = 0; i < Option2.size(); ++i)
        if (Option2[i]->isChecked())
            return static_cast<BonusFilter>(i);
    return BonusFilter::Default;
}

// Replaces the rows and hides the sheet panel and the pickers, since their contents belonged to
// the old list. A caller that wants a sheet shown again must find it with selectSheet and then
// call OpenSelectedSheet. 表单删除 stays off until a row is chosen.
void frm奖金补贴处理::ReloadSheetList()
{
    sheets_->reset(listBonusSheets(Db::shared(), login().OperatorDeptCode, Text11_0->date(), Text11_1->date(),
                                   filter()));
    for (QWidget* w : std::initializer_list<QWidget*>{TreeView1, TreeView2, Picture1, Picture3, MSFlexGrid3,
                                                      MonthView1, List1})
        w->hide();
    Command6->setEnabled(false);
}

// Null when no sheet is selected, which callers have to test. The pointer refers to the loaded
// rows, so take what is needed from it before ReloadSheetList replaces them.
const BonusSheetRow* frm奖金补贴处理::currentRow() const
{
    return sheets_->find(MSFlexGrid1->currentSourceRow());
}

// Sets the commands from the status alone. For 审批中, for example, saving, submitting, deleting and
// paying are off and only 表单名册 is on. Run it after 清空输入框, which switches most of these commands
// off.
void frm奖金补贴处理::EnableCommandsForStatus(const QString& status)
{
    const bool editable = bonusSheetEditable(status);
    for (QPushButton* b : {Command4, Command5, Command6})
        b->setEnabled(editable);
    // The people list opens in any state; Command7_Click passes a mode that depends on the status.
    Command7->setEnabled(true);
    Command8->setEnabled(status == kBonusUnpaid);
    if (editable)
        for (QPushButton* b : {Command1, Command2, Command23, Command24, Command25})
            b->show();
}

// Empties the codes along with the boxes, as a new sheet would otherwise be saved with the item,
// department or account of the one shown before. It also turns commands off and hides picker
// buttons, so callers enable what they need afterwards. shownId_, shownStamp_ and panelMode_ are
// left for the next opening to set.
void frm奖金补贴处理::清空输入框()
{
    for (QLineEdit* b : Text1)
        if (b)
            b->clear();
    Text1_2->clear();
    itemCode_.clear();
    budgetDeptCode_.clear();
    accountCode_.clear();
    for (QWidget* w : std::initializer_list<QWidget*>{TreeView1, TreeView2, Picture1, Picture3, List1,
                                                      MonthView1, MSFlexGrid3})
        w->hide();
    for (QPushButton* b : {Command5, Command6, Command7, Command8})
        b->setEnabled(false);
    for (QPushButton* b : {Command1, Command2, Command23})
        b->hide();
    Label1_24->hide();
    byBase_ = false;
}

void frm奖金补贴处理::MSFlexGrid1_Click(int row, int col)
{
    const int r = MSFlexGrid1->sourceRow(row);
    // A click outside the sheets' rows, such as on the header, returns before the clearing and
    // leaves an open panel as it is.
    if (r < 0)
        return;
    // The clearing comes first: it hides the panel and disables the commands, which the next steps
    // enable and show again for the clicked row.
    清空输入框();
    const BonusSheetRow s = sheets_->at(r);
    EnableCommandsForStatus(s.status);
    if (col == sOpen)
        OpenSelectedSheet();
    else if (col == sTrail && s.status != kBonusUnsubmitted) {
        审批情况();
        Picture6->show();
        Picture6->raise();
    }
    selectListRow(MSFlexGrid1, row);
}

void frm奖金补贴处理::OpenSelectedSheet()
{
    const BonusSheetRow* row = currentRow();
    if (!row)
        return;
    EnableCommandsForStatus(row->status);
    // The header is read from the database again, since a list row has no stamp and may be out of
    // date. No result means that the sheet was deleted after the list was loaded.
    const auto h = readBonusHeader(Db::shared(), row->id, login().OperatorDeptCode);
    if (!h)
        return Messages::info(kRowDeletedByOtherUser, Messages::programTitle());
    shownId_ = h->id;
    // The stamp belongs to exactly this read. Command4_Click hands it back, so that a header
    // changed by someone else in between is refused and not overwritten.
    shownStamp_ = h->stamp;
    Text1[0]->setText(h->number);
    Text1[1]->setText(h->title);
    Text1[8]->setText(项目名称(h->itemCode));
    itemCode_ = h->itemCode;
    budgetDeptCode_ = h->budgetDept;
    if (const organisation::DepartmentTreeEntry* d = departments_.find(h->budgetDept))
        Text1[9]->setText(d->name);
    accountCode_ = h->account;
    for (const FinanceAccount& a : accounts_)
        if (a.code == h->account)
            Text1[10]->setText(codeAndName(a.code, a.name));
    // An account missing from the loaded chart is shown by its bare code, so the box does not look
    // as if none were set.
    if (!h->account.isEmpty() && Text1[10]->text().isEmpty())
        Text1[10]->setText(h->account);
    Text1[3]->setText(h->quota.toString());
    Text1[4]->setText(QString::number(h->people));
    Text1_2->setPlainText(h->remark);
    Text1[5]->setText(shownDate(h->date));
    Text1[6]->setText(h->maker);
    Text1[7]->setText(h->taxKind);
    Text1[11]->setText(h->total.toString(2));
    // setChecked emits no clicked signal, so Option1_Click does not run and cannot clear the item,
    // department or account filled in above.
    Option1[static_cast<size_t>(h->source)]->setChecked(true);
    byBase_ = h->byBase;
    Label1_24->setVisible(h->byBase);
    panelMode_ = h->status;
    Picture3->show();
    Picture3->raise();
    selectListRow(MSFlexGrid1, MSFlexGrid1->row());
}

// Opens the picker below its button with the right edges aligned, or closes it if it is open. A
// button ending at x = 500 gives a picker 280 wide the left edge 220; where the result would be
// negative it becomes 0, so the picker starts inside the window. Raising it puts it above the
// sheet panel.
void frm奖金补贴处理::togglePicker(QWidget* picker, QPushButton* opener)
{
    if (picker->isVisible())
        return picker->hide();
    const QPoint at = opener->mapTo(this, QPoint(opener->width(), opener->height()));
    picker->move(std::max(0, at.x() - picker->width()), at.y());
    picker->show();
    picker->raise();
}

void frm奖金补贴处理::Command3_Click()
{
    清空输入框();
    Text1[0]->setText(kBonusNewNumber);
    Text1[5]->setText(shownDate(QDate::currentDate()));
    Text1[6]->setText(login().OperatorName);
    for (QPushButton* b : {Command1, Command2, Command23, Command24, Command25}) {
        b->show();
        b->raise();
    }
    Command4->setEnabled(true);
    // Checking the button does not run its handler, so the call below is needed to enable the item
    // picker and disable those for department and account.
    Option1[0]->setChecked(true);
    Option1_Click(0);
    panelMode_ = kNewSheetMode;
    shownId_ = 0;
    Picture3->show();
    Picture3->raise();
    Text1[8]->setFocus();
}

// Own department and employee's department (0 and 2) take an item; the chosen department (1) takes
// a department and an account; 非预算 (3) takes an account. What the new source does not use is
// cleared with its code: going from 1 to 0 drops both department and account. Going from 1 to 3
// keeps the department, though its picker is disabled.
void frm奖金补贴处理::Option1_Click(int k)
{
    LabelDept->setEnabled(k == 1);
    Command2->setEnabled(k == 1);
    LabelAccount->setEnabled(k == 1 || k == 3);
    Command23->setEnabled(k == 1 || k == 3);
    Command1->setEnabled(k == 0 || k == 2);
    if (k == 1 || k == 3) {
        Text1[8]->clear();
        itemCode_.clear();
    } else {
        Text1[9]->clear();
        budgetDeptCode_.clear();
        Text1[10]->clear();
        accountCode_.clear();
    }
}

BonusCostSource frm奖金补贴处理::costSource() const
{
    for (size_t i = 0; i < Option1.size(); ++i)
        if (Option1[i]->isChecked())
            return static_cast<BonusCostSource>(i);
    return BonusCostSource::OwnDept;
}

// Moves only the grid's current row, which currentRow() goes by; it opens nothing. False means
// that the sheet is not in the list under the present filter and dates, and the current row stays
// where it was.
bool frm奖金补贴处理::selectSheet(const QString& number)
{
    for (int r = 0; r < sheets_->size(); ++r)
        if (sheets_->at(r).number == number) {
            MSFlexGrid1->setRow(MSFlexGrid1->gridRow(r));
            return true;
        }
    return false;
}

void frm奖金补贴处理::Command4_Click()
{
    BonusHeader h;
    // The mode and not shownId_ alone decides between creating and changing a sheet; id 0 makes
    // saveBonusHeader draw a new number.
    h.id = panelMode_ == kNewSheetMode ? 0 : shownId_;
    h.number = Text1[0]->text();
    h.title = Text1[1]->text();
    h.remark = Text1_2->toPlainText();
    h.quota = leadingAmount(Text1[3]->text());
    h.date = parseDate(Text1[5]->text());
    h.taxKind = Text1[7]->text();
    h.itemName = Text1[8]->text();
    h.itemCode = itemCode_;
    h.source = costSource();
    h.budgetDept = budgetDeptCode_;
    h.account = accountCode_;
    // A new sheet has no earlier read to compare with, so it gets an empty stamp and not the one
    // left by a sheet opened before.
    h.stamp = h.id == 0 ? RowStamp() : shownStamp_;
    const BonusHeaderSave saved = saveBonusHeader(Db::shared(), h, login().OperatorDeptCode,
                                                  login().OperatorName, QDate::currentDate());
    if (!saved.refusal.isEmpty()) {
        Messages::info(saved.refusal, Messages::programTitle());
        // Yes reads the sheet again, which replaces the user's input and takes the new stamp. No
        // keeps the input and also the old stamp, so another save is refused in the same way.
        if (saved.refusal == kRowChangedByOtherUser &&
            Messages::ask(kReloadQuestion, Messages::programTitle()))
            OpenSelectedSheet();
        return;
    }
    const bool wasNew = h.id == 0;
    // The default filter lists every unpaid sheet whatever its date, so the saved one is in the
    // reloaded list. Under 未发放, for instance, it would be missing and selectSheet would fail.
    Option2[0]->setChecked(true);
    ReloadSheetList();
    // A new sheet is found in the list by the user; an opened one is shown again.
    if (!wasNew && selectSheet(saved.number))
        OpenSelectedSheet();
    for (QPushButton* b : {Command4, Command5, Command6, Command7})
        b->setEnabled(true);
    Command8->setEnabled(false);
}

void frm奖金补贴处理::Command5_Click()
{
    const BonusSheetRow* row = currentRow();
    // Submitting needs a stored sheet in the panel. Only its id is passed on, so input in the
    // boxes counts only once it has been saved.
    if (!row || shownId_ == 0 || panelMode_ == kNewSheetMode)
        return;
    // Taken before the submission and the reload, while the row still shows the old status; it
    // only selects the wording of the success message.
    const bool resubmission = row->status == kBonusReturned;
    const QString number = Text1[0]->text();
    const QString refused = submitBonusSheet(
        Db::shared(), shownId_, login().OperatorDeptCode + QLatin1Char(' ') + login().OperatorDeptName,
        QDate::currentDate());
    if (!refused.isEmpty())
        return Messages::info(refused, Messages::programTitle());
    Messages::info(resubmission ? QStringLiteral("重新提交成功") : QStringLiteral("提交成功"),
                   Messages::programTitle());
    ReloadSheetList();
    // Under a filter such as 未提交审批 the submitted sheet is no longer listed; selectSheet then
    // returns false and the panel stays hidden.
    if (selectSheet(number))
        OpenSelectedSheet();
}

void frm奖金补贴处理::Command6_Click()
{
    const BonusSheetRow* row = currentRow();
    if (!row)
        return;
    // The button is also enabled for 退回, but only 未提交 may be deleted, so a returned sheet is
    // turned away here before the question is asked.
    if (row->status != kBonusUnsubmitted)
        return Messages::info(kBonusSubmittedNoDelete, Messages::programTitle());
    if (!Messages::ask(QStringLiteral("确认要删除 ") + row->number + QLatin1Char(' ') + row->title +
                           QStringLiteral(" 这个奖金或补贴单？"),
                       Messages::programTitle()))
        return;
    if (const QString refused = deleteBonusSheet(Db::shared(), row->id); !refused.isEmpty())
        Messages::info(refused, Messages::programTitle());
    // Runs after a refusal too, so the list then shows the state that caused it.
    ReloadSheetList();
}

void frm奖金补贴处理::Command7_Click()
{
    const BonusSheetRow* row = currentRow();
    if (Text1[0]->text() == kBonusNewNumber || !row)
        return;
    BonusListOpening o;
    o.sheetNumber = Text1[0]->text();
    o.title = Text1[1]->text();
    o.caption = QStringLiteral("编号：") + row->number + QStringLiteral(" 标题：：") + row->title;
    // The mode is empty while the status allows changes to the people list; in the other states
    // the list window gets this word.
    o.mode = bonusSheetEditable(row->status) ? QString() : QStringLiteral("budexiugai");
    // The list window calls this with its new totals, so that 实发 and 人数 in the panel follow
    // without reading the sheet again. It captures this window, which must therefore outlive any
    // such call.
    o.saved = [this](const BonusListTotals& t) {
        Text1[11]->setText(t.paid.toString(2));
        Text1[4]->setText(QString::number(t.people));
    };
    // The header keeps the stamp it was read with: the list writes none of the columns it
    // stamps, and a header change another user made meanwhile is refused at its next save.
    OpenBonusList(o, this);
}

void frm奖金补贴处理::Command8_Click()
{
    const BonusSheetRow* row = currentRow();
    if (!row)
        return;
    if (!Messages::ask(QStringLiteral("确认要按这个表单发放"), Messages::programTitle()))
        return;
    const QString number = row->number;
    const BonusPaymentResult paid = payBonusSheet(Db::shared(), number, QDate::currentDate());
    if (!paid.refusal.isEmpty())
        return Messages::info(paid.refusal, Messages::programTitle());
    const int at = MSFlexGrid1->currentSourceRow();
    // Changes only the loaded row, without a reload, so the sheet stays in its place in the list
    // even if the filter no longer fits its new status.
    sheets_->change(at, [](BonusSheetRow& s) { s.status = kBonusPaid; });
    Command8->setEnabled(false);
}

void frm奖金补贴处理::审批情况()
{
    const BonusSheetRow* row = currentRow();
    // Drops the steps of the sheet shown before, and does so ahead of the test, so that without a
    // selected sheet the trail is empty.
    MSFlexGrid2->setRows(1);
    if (!row)
        return;
    for (const BonusTrailStep& s : bonusTrail(Db::shared(), row->number, QDate::currentDate())) {
        // Row 0 is the header, so the first step finds one row and gets r = 1; the row number thus
        // doubles as the running number in column 0.
        const int r = MSFlexGrid2->rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setTextMatrix(r, 0, QString::number(r));
        MSFlexGrid2->setTextMatrix(r, 1,
                                   s.deptName + QLatin1Char(' ') + s.postName + QStringLiteral(" [") +
                                       s.approver + QStringLiteral("]"));
        // A step with a return date shows the reason for the return, any other step the approver's
        // opinion.
        MSFlexGrid2->setTextMatrix(r, 2, s.returnedOn.isValid() ? s.returnReason : s.opinion);
        MSFlexGrid2->setTextMatrix(r, 3, s.resultText(true));
        // Counts the line breaks to size the row: a text with two breaks has three lines and gets
        // 300 × 3 + 150 = 1050. A single line keeps the default height, and a row is never made
        // lower than it was.
        const int lines =
            std::max(1, static_cast<int>(MSFlexGrid2->textMatrix(r, 2).count(QStringLiteral("\r\n"))) + 1);
        if (lines > 1)
            MSFlexGrid2->setRowHeight(r, std::max(MSFlexGrid2->rowHeight(r), 300 * lines + 150));
    }
}

void frm奖金补贴处理::Command22_Click()
{
    Picture1->show();
    Picture1->raise();
}

} // namespace q::payroll
