/*
 * Runs the window in which the clerk picks a pay type, lists its members and edits their pay
 * items, bank data and memberships. Choosing a type resets the state and loads its scope, 全部员工列表
 * then loads the member, new-employee and departed tables, and a click in the department tree
 * filters those tables without reading again. The member, new-employee, departed and pay-item
 * grids hold indices into the lists of state_, so those lists may grow at their end but must not
 * be reordered while a grid shows them. Opening a member's detail fixes his membership id and
 * keeps what was read, which the saves hand back so that a change made meanwhile is noticed. The
 * called database functions answer with a refusal text, empty when all went well, and the grids
 * are touched only after an empty one.
 */
#include "payroll/paysettings/PaySettingsWindow.h"

#include "payroll/paysettings/AdjustmentPanel.h"
#include "payroll/paysettings/PayOverviewPanel.h"
#include "payroll/paysettings/UniformSetupPanel.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentTree.h"
#include "payroll/items/PayWindowBits.h"
#include "shell/SpecialRights.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace q::payroll {

using payroll::MemberRow;

namespace pay_settings_window {

// Both the text of the 详细 cells and the caption of Command5, which is laid over the marked row's
// cell, so that cell and button look alike.
const QString kEllipsis = QString(QChar(0x2026));
// Ground of the tree's departments that belong to the chosen type's scope; Combo3_Click paints all
// nodes white before it sets this.
const QColor kScopeNode(175, 245, 201);
// Ground of the marked member's row from column 1 on; column 0 shows ">" in place of the row
// number.
const QColor kMarkedMember(255, 200, 130);
const QString kChooseCategory = QStringLiteral("请选择员工类别");
const QString kChoosePostCategory = QStringLiteral("请选择岗位类别");
// This and the next text are endings: the callers put the type's text from Combo3 in front.
const QString kNoCategoryScope = QStringLiteral("未设置对应员工类别范围");
const QString kNoPostCategoryScope = QStringLiteral("未设置对应岗位类别范围");
const QString kChooseDepartment = QStringLiteral("请在左面选择部门");
const QString kNotHandler = QStringLiteral("您不是指定的工资事务处理人，无权处理员工工资福利待遇设定。");
const QString kBadEndDate = QStringLiteral("日期格式不正确，请重新输入中止日期！");

// An absent amount gives an empty cell and not a zero, so the clerk can tell "none recorded" from
// 0.
QString moneyCell(const std::optional<Money>& m)
{
    return m ? m->toString(2) : QString();
}

// Columns 1 to 6 of the member and the departed grid: department, post, staff number, name,
// category and structure.
QString memberCell(const MemberRow& m, int c)
{
    // Both callers deal with column 0 and the columns past 6 themselves before they fall through
    // to here, because those differ between the two grids.
    switch (c) {
    case 1:
        return m.departmentText();
    case 2:
        return m.postName;
    case 3:
        return m.staffNo;
    case 4:
        return m.name;
    case 5:
        return m.categoryName;
    case 6:
        return m.structureText;
    default:
        return {};
    }
}

// A model of indices into one of the state's lists; text(index, column) is what a cell shows
// and back(model row, column) its ground (invalid: the grid's own).
GridRows<size_t>* indexRows(QObject* parent, int columns, std::function<QString(size_t, int, int)> text,
                            std::function<QVariant(int, int)> back = {})
{
    // Every column's function takes its own copies of text and back, since the model goes on
    // calling them long after this call has returned.
    std::vector<GridRows<size_t>::Column> cols;
    for (int c = 0; c < columns; ++c)
        cols.push_back([c, text, back](const size_t& i, int r, int role) -> QVariant {
            // `i` is the index kept in the row and `r` the row's place in the model; the two
            // differ as soon as a filter or a sort applies.
            if (role == Qt::DisplayRole)
                return text(i, r, c);
            if (role == Qt::BackgroundRole && back)
                return back(r, c);
            // An invalid value leaves the role to the grid's own look.
            return {};
        });
    return new GridRows<size_t>(std::move(cols), parent);
}

// Repaints a row whose look follows the state (its mark and colour); -1 or a row gone: nothing.
void repaintRow(GridRows<size_t>* rows, int r)
{
    // The index itself stays as it is; the change is made for its notice to the grid, which then
    // asks for text and ground again.
    if (rows->find(r))
        rows->change(r, [](size_t&) {});
}

// Sets up a list the way this window's grids share: centred headings, columns taken from the
// format text, and a last column that carries the row's id.
FlexGrid* listGrid(QWidget* parent, const char* name, const QString& format, QAbstractItemModel* model)
{
    FlexGrid* g = kit::grid(parent, name, 0, 0, 1000, 1000, format);
    for (int c = 0; c < g->cols(); ++c)
        g->setFixedAlignment(c, flexAlignCenterCenter);
    // The id column is kept but given no width. Its heading is the empty text after the format's
    // last "|": the departed grid has nine headings and so ten columns, which must equal the count
    // its model is made with.
    g->setColWidth(g->cols() - 1, 0);
    g->setSourceModel(model);
    return g;
}

// Used for the tick columns of the pay item grid and for the editor's flag labels, so that both
// show a flag in the same way.
QString flagCell(bool on)
{
    return on ? kit::kTicked : kit::kUnticked;
}

// Selects or clears every entry of a list.
void selectEvery(QListWidget* list, bool on)
{
    // Relies on the lists' MultiSelection mode, in which selecting one entry leaves the others
    // selected.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(on);
}

// Puts the characters typed into a box through GetKeyascii and swallows the refused ones. It is a
// child of the box and goes with it, so box_ stays valid as long as the filter does. Only key
// presses come by here, not text set by the program or pasted.
class SignedKeyFilter : public QObject
{
public:
    explicit SignedKeyFilter(QLineEdit* box) : QObject(box), box_(box) {}

protected:
    // True swallows the event, false lets the box have it.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys that carry no printable character (arrows, Backspace, Enter) and combinations with
        // Ctrl or Alt pass unjudged; otherwise editing keys and copy and paste would be answered
        // with a message.
        if (k->text().isEmpty() || k->text()[0].unicode() < 32 ||
            (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // GetKeyascii has already told the clerk the reason when it gives 0, so the character only
        // has to be kept from the box.
        return GetKeyascii(k->text()[0].unicode(), box_) == 0;
    }

private:
    QLineEdit* box_;
};

} // namespace pay_settings_window

using namespace pay_settings_window;

// Gives the key back when the box may take it and 0, after a message, when not. It judges one
// character against the text already there: with "1.5" in the box a second '.' is refused while a
// digit passes. Where the sign or the point stands is not looked at here.
int GetKeyascii(int key, const QLineEdit* box)
{
    // Without a box the text counts as empty, so no key is refused as a repeated point or sign.
    const QString text = box ? box->text() : QString();
    // The two repeat checks come before the list of allowed keys, which would let any '.' or '-'
    // through.
    if (key == '.' && text.contains(QLatin1Char('.'))) {
        Messages::plain(QStringLiteral("小数点已经存在"));
        return 0;
    }
    if (key == '-' && text.contains(QLatin1Char('-'))) {
        Messages::plain(QStringLiteral("请输入正确的负数"));
        return 0;
    }
    // 8 and 13 are Backspace and Enter. The event filter does not send them, as it passes
    // everything below 32 by itself, but a direct caller may.
    if ((key >= '0' && key <= '9') || key == 8 || key == 13 || key == '.' || key == '-')
        return key;
    Messages::plain(QStringLiteral("只能输入正负数字、小数点"));
    return 0;
}

// The filter belongs to the box, so the caller has nothing to keep or delete. Call it once per
// box, or each refusal is judged by two filters.
void installSignedKeyFilter(QLineEdit* box)
{
    box->installEventFilter(new SignedKeyFilter(box));
}

// Builds the widgets only; types, departments and dates come in onLoad. buildMemberList must run
// before buildListingBar, whose bar is a child of Picture1. The toolbar may be built first
// although its handlers use the panels built last, because they read those members at the click.
frm员工工资福利待遇设定::frm员工工资福利待遇设定() : MdiChild(ids::frm员工工资福利待遇设定)
{
    setWindowTitle(QStringLiteral("员工工资福利待遇设定"));
    setFailureTitle(this, kPromptTitle);
    setOpensMaximised(true);
    resizeTwips(this, 15360, 10200);
    buildToolbar();
    buildMemberList();
    buildListingBar();
    buildPayDetailPanel();
    buildNewEmployeesPanel();
    buildDepartedPanel();
    buildQuickLocatePanel();
    buildAddEmployeePanel();
    buildEndDatePanel();
    buildBulkPages();
}

// The toolbar: 工资福利一览表, 统一设置工资福利待遇, 员工工资福利待遇调整 and 退出. The bulk
// panels act on the members listed at the moment they open.
void frm员工工资福利待遇设定::buildToolbar()
{
    using namespace kit;
    Picture4 = panel(this, "Picture4", 0, 0, 15360, 540);
    Command6 = button(Picture4, "Command6", QStringLiteral("工资福利一览表"), 120, 80, 1900);
    Command1_0 = button(Picture4, "Command1_0", QStringLiteral("统一设置工资福利待遇"), 2140, 80, 2300);
    Command1_1 = button(Picture4, "Command1_1", QStringLiteral("员工工资福利待遇调整"), 4560, 80, 2300);
    Command1_2 = button(Picture4, "Command1_2", QStringLiteral("退出"), 6980, 80, 1000);
    Command1_0->setEnabled(false); // until members are listed
    Command1_1->setEnabled(false);
    // 新增员工 and 已离开员工 are hidden first because placePanels centres them on the same spot as this
    // panel.
    on(Command1_0, &QPushButton::clicked, this, [this] {
        Picture6->hide();
        Picture7->hide();
        Picture2->open(listedScope());
        showPanel(Picture2);
    });
    on(Command1_1, &QPushButton::clicked, this, [this] {
        Picture9->open(listedScope());
        showPanel(Picture9);
    });
    connect(Command1_2, &QPushButton::clicked, this, [this] { unload(); });
    // This button does not wait for a listing, so the scope handed over can be without members
    // and, before a type is chosen, without a type code.
    on(Command6, &QPushButton::clicked, this, [this] {
        Picture8->open(listedScope());
        showPanel(Picture8);
    });
}

// The main area: the department tree, the 岗位类别 and 员工类别 lists with their 全部, and the
// member grid with the … button that opens a member's detail.
void frm员工工资福利待遇设定::buildMemberList()
{
    using namespace kit;
    // The positions given here are starting values: resizeEvent lays out the tree, the lists,
    // their labels and the grid from the window's size.
    Picture1 = panel(this, "Picture1", 0, 540, 15360, 9660);
    TreeView1 = tree(Picture1, "TreeView1", 60, 60, 3600, 5000);
    Label1_64 = label(Picture1, QStringLiteral("岗位类别"), 60, 0, 0, "Label1_64");
    Check17 = checkBox(Picture1, "Check17", QStringLiteral("全部"), 1100, 0);
    Label1_0 = label(Picture1, QStringLiteral("员工类别"), 1890, 0, 0, "Label1_0");
    Check16 = checkBox(Picture1, "Check16", QStringLiteral("全部"), 2930, 0);
    List10 = placed<QListWidget>(Picture1, "List10", 60, 0, 1770, 1600);
    List1 = placed<QListWidget>(Picture1, "List1", 1890, 0, 1770, 1600);
    // A click adds or removes one entry, and the selected entries together are the filter
    // passesSelection applies.
    for (QListWidget* l : {List1, List10})
        l->setSelectionMode(QAbstractItemView::MultiSelection);
    // The model has to exist before listGrid, which hands it to the grid.
    memberRows_ = makeMemberRows();
    // In the format "|" separates columns and the leading sign aligns them: "<" left, "^" centred,
    // ">" right. The ten headings and the empty last one make the 11 columns makeMemberRows
    // provides.
    MSFlexGrid1 =
        listGrid(Picture1, "MSFlexGrid1",
                 QStringLiteral("<序  |<所属部门          |<岗位        |<员工编号  |<员工姓名  |^类别      |"
                                "<工资结构          |>上年月平均工资|>日工资      |^详细|"),
                 memberRows_);
    // One button serves the whole grid: markMember moves it over the 详细 cell of the marked row. It
    // is a child of Picture1, so it has to be kept in place by hand.
    Command5 = button(Picture1, "Command5", kEllipsis, 0, 0, 300, 300);
    overlay(Command5);
    Command5->hide();
    // Bound to clicked, which setChecked does not send. Combo3_Click therefore sets these boxes
    // without running the handlers and selects the entries itself.
    on(Check16, &QCheckBox::clicked, this, [this](bool on) { selectEvery(List1, on); });
    on(Check17, &QCheckBox::clicked, this, [this](bool on) { selectEvery(List10, on); });
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm员工工资福利待遇设定::TreeView1_NodeClick);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    // The button does not move with the cells, so scrolling either way hides it; the next click on
    // a row brings it back.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, Command5, &QWidget::hide);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, Command5, &QWidget::hide);
    on(Command5, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command5_Click);
}

// The member grid's rows: the marked member shows ">" and its colour.
GridRows<size_t>* frm员工工资福利待遇设定::makeMemberRows()
{
    return indexRows(
        this, 11,
        [this](size_t i, int r, int c) -> QString {
            // The index leads to the member's data, while the mark is compared with the row
            // number, because currentMember is a row of the grid's model and not an index into the
            // table.
            const MemberRow& m = state_.tables.members[i];
            switch (c) {
            case 0:
                return r == state_.currentMember ? QStringLiteral(">") : QString::number(r + 1);
            case 7:
                return moneyCell(m.lastYearAverage);
            case 8:
                return moneyCell(m.dailyWage);
            case 9:
                return kEllipsis;
            case 10:
                return QString::number(m.membershipId);
            default:
                return memberCell(m, c);
            }
        },
        [this](int r, int c) -> QVariant {
            // Asked again whenever the row is repainted; markMember therefore repaints both the
            // row that loses the mark and the one that gains it.
            return r == state_.currentMember && c >= 1 ? QVariant(kMarkedMember) : QVariant();
        });
}

// The bar under the member grid: 工资单类别 and the listings and commands on its members.
void frm员工工资福利待遇设定::buildListingBar()
{
    using namespace kit;
    Picture5 = panel(Picture1, "Picture5", 0, 9120, 15360, 540);
    Combo3 = combo(Picture5, "Combo3", 0, 120, 2600);
    Command13 = button(Picture5, "Command13", QStringLiteral("全部员工列表"), 0, 80, 1500);
    Command8 = button(Picture5, "Command8", QStringLiteral("当前新增员工"), 0, 80, 1500);
    Command9 = button(Picture5, "Command9", QStringLiteral("当前已离开员工"), 0, 80, 1700);
    Command29 = button(Picture5, "Command29", QStringLiteral("终止员工工资处理"), 0, 80, 1900);
    Command32 = button(Picture5, "Command32", QStringLiteral("快速定位"), 0, 80, 1200);
    Command35 = button(Picture5, "Command35", QStringLiteral("添加员工处理"), 0, 80, 1500);
    // flow puts the widgets one after another, so the zero left positions given above do not last.
    flow(Picture5, 60, 120,
         {QStringLiteral("工资单类别"), Combo3, Command13, Command8, Command9, Command29, Command32,
          Command35},
         120);
    // The commands wait for a listing, the type box for the types the operator handles.
    for (QPushButton* b : {Command8, Command9, Command29, Command35})
        b->setEnabled(false);
    Combo3->setEnabled(false);
    // activated comes from the clerk's choice only, so filling the box by program starts nothing;
    // choosing the same type once more does run the handler and resets the window.
    on(Combo3, &QComboBox::activated, this, &frm员工工资福利待遇设定::Combo3_Click);
    on(Command13, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command13_Click);
    on(Command29, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command29_Click);
    on(Command32, &QPushButton::clicked, this, [this] {
        const QRect g = MSFlexGrid1->geometry();
        // Picture11 is a child of the window while the grid lies in Picture1, so the grid's corner
        // is mapped to the window before the panel is centred over it.
        Picture11->move(Picture1->mapTo(this, g.topLeft()) +
                        QPoint((g.width() - Picture11->width()) / 2, (g.height() - Picture11->height()) / 2));
        Text22->clear();
        Picture11->show();
        Picture11->raise();
        Text22->setFocus();
    });
    // The panels share the window's centre, so the two others are hidden before this one shows.
    // The rows are those of the last listing; nothing is read here.
    on(Command8, &QPushButton::clicked, this, [this] {
        Picture7->hide();
        Picture2->hide();
        showPanel(Picture6);
    });
    on(Command9, &QPushButton::clicked, this, [this] {
        Picture6->hide();
        Picture2->hide();
        showPanel(Picture7);
    });
    on(Command35, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command35_Click);
}

// A member's pay detail, headed "工号：… 姓名：… 的工资福利待遇": his pay items, the editor of
// one and his bank card.
void frm员工工资福利待遇设定::buildPayDetailPanel()
{
    using namespace kit;
    // A child of the window and not of Picture1, so that it can cover the tree and the list.
    // placePanels gives it its size, and only while it is visible.
    Picture3 = panel(this, "Picture3", 10, 100, 15000, 9500, true);
    overlay(Picture3);
    Picture3->hide();
    Label2 = label(Picture3, QString(), 0, 0, 15000, "Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setAutoFillBackground(true);
    buildPayItemsGrid();
    buildPayItemEditor();
    buildBankCardFrame();
}

// The grid of the member's pay items: 工资项目, 金额, 设置日期, 执行年月 … 备注.
void frm员工工资福利待遇设定::buildPayItemsGrid()
{
    standardRows_ = makeStandardRows();
    MSFlexGrid2 = listGrid(
        Picture3, "MSFlexGrid2",
        QStringLiteral("<序|<工资项目     |>金额       |<设置日期     |<执行年月|^发放日|^显示项|^应发项|"
                       "^计税项|^扣减项|^参数项|<公式说明                     |精度|备注          |"),
        standardRows_);
    for (int c = 6; c <= 10; ++c)
        MSFlexGrid2->setColAlignment(c, flexAlignCenterCenter);
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid2_Click(); });
}

// The rows of the pay item grid: the standard taken into the editor shows ">" and its colour.
GridRows<size_t>* frm员工工资福利待遇设定::makeStandardRows()
{
    return indexRows(
        this, 15,
        [this](size_t i, int r, int c) -> QString {
            // Index and row agree here, since showDetail lists the standards in their read order,
            // but the mark still goes by row as in the member grid.
            const PayStandardRow& s = state_.standards[i];
            switch (c) {
            case 0:
                return r == state_.editing ? QStringLiteral(">") : QString::number(r + 1);
            case 1:
                return s.itemText();
            case 2:
                // An absent amount shows as "0" here, and fillEditor does the same, whereas the
                // member grid leaves such a cell empty.
                return s.amount ? s.amount->toString() : QStringLiteral("0");
            case 3:
                return s.setDate.isValid() ? isoDate(s.setDate) : QString();
            case 4:
                return s.month;
            case 5:
                return s.payDay ? QString::number(*s.payDay) : QString();
            case 6:
                return flagCell(s.shown);
            case 7:
                return flagCell(s.gross);
            case 8:
                return flagCell(s.taxable);
            case 9:
                return flagCell(s.deduction);
            case 10:
                return flagCell(s.parameter);
            case 11:
                return s.formula;
            case 12:
                return s.precision;
            case 13:
                return s.remark;
            default:
                return QString::number(s.id);
            }
        },
        [this](int r, int c) -> QVariant {
            // Derived from the window's palette at each call, so the mark follows a change of the
            // palette.
            return r == state_.editing && c >= 1 ? QVariant(palette().color(QPalette::Highlight).lighter(160))
                                                 : QVariant();
        });
}

// The editor of one pay item: 工资项目, 金额, 执行年月, 发放日, 公式, 备注, its flags,
// 修改当前记录的数据 and 关联项目同时处理, and 查询历史记录, 上一个, 下一个, 保存, 关闭.
void frm员工工资福利待遇设定::buildPayItemEditor()
{
    using namespace kit;
    Picture12 = panel(Picture3, "Picture12", 0, 0, 15000, 1300);
    // The order is fixed: 0 item, 1 amount, 2 month, 3 pay day, 4 formula, 5 remark. fillEditor,
    // clearEditor and Command4_Click address the boxes by these numbers.
    const char* editorNames[] = {"Text2_0", "Text2_1", "Text2_2", "Text2_3", "Text2_4", "Text2_5"};
    const int editorWidths[] = {2400, 1400, 900, 600, 3600, 2800};
    for (int i = 0; i < 6; ++i)
        Text2[i] = textBox(Picture12, editorNames[i], 0, 60, editorWidths[i]);
    // Item and formula are shown, never typed. Amount and month are opened or locked by
    // fillEditor, clearEditor and Check2_Click.
    Text2[0]->setReadOnly(true);
    Text2[4]->setReadOnly(true);
    flow(Picture12, 60, 60,
         {QStringLiteral("工资项目"), Text2[0], QStringLiteral("金额"), Text2[1], QStringLiteral("执行年月"),
          Text2[2], QStringLiteral("发放日"), Text2[3], QStringLiteral("公式"), Text2[4],
          QStringLiteral("备注"), Text2[5]});
    // The order must match the flags array in fillEditor: shown, gross, taxable, deduction,
    // parameter. The labels have no click handler here; they only display.
    const char* flagNames[] = {"Image3_0", "Image3_1", "Image3_2", "Image3_3", "Image3_4"};
    const QString flagCaptions[] = {QStringLiteral("打印显示项"), QStringLiteral("应发项"),
                                    QStringLiteral("计税项"), QStringLiteral("扣减项"),
                                    QStringLiteral("参数项")};
    int x = 60;
    for (int i = 0; i < 5; ++i) {
        Image3[i] = label(Picture12, kit::kUnticked, x, 480, 0, flagNames[i]);
        // flow returns where the pair ended, so each label starts 180 twips after the caption
        // before it, however wide the font makes that caption.
        x = flow(Picture12, x, 480, {Image3[i], flagCaptions[i]}, 30) + 180;
    }
    Check2 = checkBox(Picture12, "Check2", QStringLiteral("修改当前记录的数据"), x + 120, 480);
    Check18 = checkBox(Picture12, "Check18", QStringLiteral("关联项目同时处理"), 0, 480);
    flow(Picture12, x + 120, 480, {Check2, Check18}, 240);
    redLabel(Picture12, QStringLiteral("【注】如果选择“修改当前记录的数据”选项。将不能保存历史数据。"), 60,
             870, 0, "Label3");
    Command4_0 = button(Picture12, "Command4_0", QStringLiteral("保存"), 0, 840, 900);
    Command4_1 = button(Picture12, "Command4_1", QStringLiteral("关闭"), 0, 840, 900);
    Command23 = button(Picture12, "Command23", QStringLiteral("查询历史记录"), 0, 840, 1400);
    Command28_0 = button(Picture12, "Command28_0", QStringLiteral("上一个"), 0, 840, 900);
    Command28_1 = button(Picture12, "Command28_1", QStringLiteral("下一个"), 0, 840, 900);
    flow(Picture12, 7400, 840, {Command23, Command28_0, Command28_1, Command4_0, Command4_1}, 120);
    // A child of the detail panel, not of the editor, so that it can lie over the item grid.
    // Command23_Click places it each time it opens.
    List7 = placed<QListWidget>(Picture3, "List7", 0, 0, 4200, 1800);
    overlay(List7);
    List7->hide();
    // Only the amount is filtered while typing; month and pay day are judged by
    // checkPayStandardEntry when saving.
    installSignedKeyFilter(Text2[1]);
    limitToColumn(Text2[5], Db::shared(), QStringLiteral("工资福利待遇"), QStringLiteral("备注"));
    // The two buttons walk through the members of the list, not through the pay items.
    on(Command28_0, &QPushButton::clicked, this, [this] { Command28_Click(0); });
    on(Command28_1, &QPushButton::clicked, this, [this] { Command28_Click(1); });
    // Also bound to clicked, so onLoad can clear the box without touching the editor.
    on(Check2, &QCheckBox::clicked, this, &frm员工工资福利待遇设定::Check2_Click);
    on(Command4_0, &QPushButton::clicked, this, [this] { Command4_Click(0); });
    on(Command4_1, &QPushButton::clicked, this, [this] { Command4_Click(1); });
    on(Command23, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command23_Click);
}

// The frame 个人银行卡号及入卡金额、划账金额设置: 卡号, 入卡金额, 全部入卡, 上年度月平均工资,
// 划账金额, 对方账号, 单位名称, 在本工资中计税 and its 保存.
void frm员工工资福利待遇设定::buildBankCardFrame()
{
    using namespace kit;
    Frame6 = kit::frame(Picture3, "Frame6", QStringLiteral("个人银行卡号及入卡金额、划账金额设置"), 0, 0,
                        15000, 1200);
    Text13 = textBox(Frame6, "Text13", 0, 330, 2400);
    Text14 = textBox(Frame6, "Text14", 0, 330, 1300);
    Text15 = textBox(Frame6, "Text15", 0, 330, 1300);
    Check12 = checkBox(Frame6, "Check12", QStringLiteral("全部入卡"), 0, 360);
    flow(Frame6, 120, 330,
         {QStringLiteral("卡号"), Text13, QStringLiteral("入卡金额"), Text14, Check12,
          QStringLiteral("上年度月平均工资"), Text15},
         120);
    Text19 = textBox(Frame6, "Text19", 0, 750, 1300);
    Text23 = textBox(Frame6, "Text23", 0, 750, 2400);
    Text24 = textBox(Frame6, "Text24", 0, 750, 3000);
    Check4 = checkBox(Frame6, "Check4", QStringLiteral("在本工资中计税"), 0, 780);
    Command22 = button(Frame6, "Command22", QStringLiteral("保存"), 0, 720, 900);
    flow(Frame6, 120, 750,
         {QStringLiteral("划账金额"), Text19, QStringLiteral("对方账号"), Text23, QStringLiteral("单位名称"),
          Text24, Check4, Command22},
         120);
    limitToColumn(Text13, Db::shared(), QStringLiteral("工资单类型对应员工"), QStringLiteral("卡号"));
    limitToColumn(Text23, Db::shared(), QStringLiteral("工资单类型对应员工"), QStringLiteral("对方账号"));
    limitToColumn(Text24, Db::shared(), QStringLiteral("工资单类型对应员工"), QStringLiteral("单位名称"));
    // The bank data has its own save: this button writes no pay item, and the editor's 保存 writes
    // no bank data.
    on(Command22, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command22_Click);
}

// The panel 新增员工: the type's new employees, their order, 添加开始日期 and the adding.
void frm员工工资福利待遇设定::buildNewEmployeesPanel()
{
    using namespace kit;
    newRows_ = makeNewEmployeeRows();
    Picture6 = overPanel(this, "Picture6", QStringLiteral("新增员工"), 0, 0, 12600, 6600, true);
    MSFlexGrid3 = listGrid(
        Picture6, "MSFlexGrid3",
        QStringLiteral("<序  |<所属部门        |<岗位          |<员工编号 |<员工姓名 |^类别    |^岗位情况|"
                       "<代理公司    |<账号        |>划账金额|"),
        newRows_);
    placeTwips(MSFlexGrid3, 120, 420, 12360, 4700);
    // The numbers of the options are the `order` values listNewEmployees sorts by: 0 department
    // and post, 1 staff number, 2 name.
    Option5[0] = option(Picture6, "Option5_0", QStringLiteral("按部门+岗位排序"), 0, 5260);
    Option5[1] = option(Picture6, "Option5_1", QStringLiteral("按员工编号排序"), 0, 5260);
    Option5[2] = option(Picture6, "Option5_2", QStringLiteral("按员工姓名排序"), 0, 5260);
    Check1 = checkBox(Picture6, "Check1", QStringLiteral("忽略兼职岗位"), 0, 5260);
    flow(Picture6, 120, 5260, {Option5[0], Option5[1], Option5[2], Check1}, 300);
    Option5[0]->setChecked(true);
    // The box does not filter the grid; addNewEmployees reads it when all rows are added, and a
    // single row is added whatever it says.
    Check1->setChecked(true);
    DTPicker1 = dateBox(Picture6, "DTPicker1", 0, 5800, 1500);
    Check3 = checkBox(Picture6, "Check3", QStringLiteral("在本处计算所得税"), 0, 5830);
    Command10 = button(Picture6, "Command10", QStringLiteral("添加确定"), 0, 5760, 1200);
    Command11 = button(Picture6, "Command11", QStringLiteral("全部添加确定"), 0, 5760, 1500);
    Command12 = button(Picture6, "Command12", QStringLiteral("关闭"), 0, 5760, 1000);
    flow(Picture6, 120, 5800,
         {QStringLiteral("添加开始日期"), DTPicker1, Check3, Command10, Command11, Command12}, 240);
    // One setting goes to addNewMembers for the whole batch, as does the start date, so rows that
    // need another have to be added separately.
    Check3->setChecked(true);
    on(Command10, &QPushButton::clicked, this, [this] { addNewEmployees(false); });
    on(Command11, &QPushButton::clicked, this, [this] { addNewEmployees(true); });
    connect(Command12, &QPushButton::clicked, Picture6, &QWidget::hide);
    // Sorting starts with a click on an option. A fresh listing passes -1 and keeps the order in
    // which the table was loaded.
    for (int i = 0; i < 3; ++i)
        on(Option5[i], &QRadioButton::clicked, this, [this, i] { Option5_Click(i); });
}

// The rows of the new employee grid.
GridRows<size_t>* frm员工工资福利待遇设定::makeNewEmployeeRows()
{
    return indexRows(this, 11, [this](size_t i, int r, int c) -> QString {
        const NewEmployeeRow& n = state_.tables.newEmployees[i];
        switch (c) {
        case 0:
            return QString::number(r + 1);
        case 1:
            return codeAndName(n.departmentCode, n.departmentName);
        case 2:
            return codeAndName(n.postCode, n.postName);
        case 3:
            return n.staffNo;
        case 4:
            return n.name;
        case 5:
            return n.categoryName;
        case 6:
            return n.postSituation();
        case 7:
            return n.agency;
        case 8:
            return n.bankAccount;
        case 9:
            return n.transfer ? n.transfer->toString() : QString();
        default:
            return QString::number(n.assignmentId);
        }
    });
}

// The panel 当前已离开的员工: the departed members, 终止日期, and their stopping or continuing.
void frm员工工资福利待遇设定::buildDepartedPanel()
{
    using namespace kit;
    departedRows_ = makeDepartedRows();
    Picture7 = overPanel(this, "Picture7", QStringLiteral("当前已离开的员工"), 0, 0, 12600, 6600, true);
    note(Picture7,
         QStringLiteral("【提醒】如不对列表中的员工做不在发放处理，系统默认这些员工仍在本工资类别中发放。需要"
                        "修改福利待遇请按继续"
                        "发放按钮。"),
         120, 400, 12360, 560, "Label4");
    MSFlexGrid4 =
        listGrid(Picture7, "MSFlexGrid4",
                 QStringLiteral(
                     "<序  |<所属部门        |<岗位        |<员工编号 |<员工姓名 |^类别    |<工资结构      |"
                     "^岗位情况|>上年月平均工资|"),
                 departedRows_);
    placeTwips(MSFlexGrid4, 120, 1000, 12360, 4400);
    DTPicker2 = dateBox(Picture7, "DTPicker2", 0, 5700, 1500);
    Command31 = button(Picture7, "Command31", QStringLiteral("不再发放"), 0, 5660, 1200);
    Command17 = button(Picture7, "Command17", QStringLiteral("全部不再发放"), 0, 5660, 1500);
    Command16 = button(Picture7, "Command16", QStringLiteral("继续发放"), 0, 5660, 1200);
    Command15 = button(Picture7, "Command15", QStringLiteral("全部继续发放"), 0, 5660, 1500);
    Command14 = button(Picture7, "Command14", QStringLiteral("关闭"), 0, 5660, 1000);
    flow(Picture7, 120, 5700,
         {QStringLiteral("终止日期"), DTPicker2, Command31, Command17, Command16, Command15, Command14}, 240);
    // In the four handlers false means the current row and true all rows listed.
    on(Command16, &QPushButton::clicked, this, [this] { continueDeparted(false); });
    on(Command15, &QPushButton::clicked, this, [this] { continueDeparted(true); });
    on(Command31, &QPushButton::clicked, this, [this] { stopDeparted(false); });
    on(Command17, &QPushButton::clicked, this, [this] { stopDeparted(true); });
    connect(Command14, &QPushButton::clicked, Picture7, &QWidget::hide);
    // The selection is stretched from the first to the last column, so that a click marks the
    // whole row. The stop day is offered anew because it belongs to the row.
    on(MSFlexGrid4, &FlexGrid::cellClicked, this, [this](int, int) {
        MSFlexGrid4->setCol(0);
        MSFlexGrid4->setColSel(MSFlexGrid4->cols() - 1);
        offerStopDay();
    });
}

// A departed member's pay stops, unless the clerk says otherwise, on the first day the stop takes:
// the last day his post is his (a leaving or a move dated ahead leaves it his until then), or a
// later one a submitted attendance sheet keeps on his line of it.
void frm员工工资福利待遇设定::offerStopDay()
{
    // listDeparted calls this on an empty list too; then there is no current row and the date
    // stays as it was.
    const int r = MSFlexGrid4->currentSourceRow();
    if (r < 0 || r >= departedRows_->size())
        return;
    // A member without a valid last day is offered today instead.
    const QDate last = state_.tables.departed[departedRows_->at(r)].lastDay;
    DTPicker2->setDate(last.isValid() ? last : QDate::currentDate());
}

// The rows of the departed member grid.
GridRows<size_t>* frm员工工资福利待遇设定::makeDepartedRows()
{
    return indexRows(this, 10, [this](size_t i, int r, int c) -> QString {
        const MemberRow& m = state_.tables.departed[i];
        // Columns 7 and 8 differ from the member grid: the post situation and then the average.
        // There is no daily wage and no 详细 column.
        switch (c) {
        case 0:
            return QString::number(r + 1);
        case 7:
            return m.postSituation;
        case 8:
            return moneyCell(m.lastYearAverage);
        case 9:
            return QString::number(m.membershipId);
        default:
            return memberCell(m, c);
        }
    });
}

// The panel 快速定位: a name looked up in the member grid.
void frm员工工资福利待遇设定::buildQuickLocatePanel()
{
    using namespace kit;
    Picture11 = overPanel(this, "Picture11", QStringLiteral("快速定位"), 0, 0, 4200, 1300, true);
    Text22 = textBox(Picture11, "Text22", 0, 420, 1800);
    flow(Picture11, 120, 420, {QStringLiteral("请输入姓名"), Text22});
    Command33 = button(Picture11, "Command33", QStringLiteral("定位"), 1500, 840, 900);
    Command34 = button(Picture11, "Command34", QStringLiteral("关闭"), 2520, 840, 900);
    on(Command33, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command33_Click);
    connect(Command34, &QPushButton::clicked, Picture11, &QWidget::hide);
}

// The panel 添加员工: employees looked up by the beginning of their names.
void frm员工工资福利待遇设定::buildAddEmployeePanel()
{
    using namespace kit;
    // This grid holds the found employees themselves, as a search result belongs to no list in
    // state_. The first column stays blank, and the eighth is the id that listGrid hides.
    foundRows_ = new GridRows<FoundEmployee>(
        {GridRows<FoundEmployee>::text([](const FoundEmployee&) { return QString(); }),
         GridRows<FoundEmployee>::text([](const FoundEmployee& f) { return f.departmentText; }),
         GridRows<FoundEmployee>::text([](const FoundEmployee& f) { return f.postText; }),
         GridRows<FoundEmployee>::text([](const FoundEmployee& f) { return f.staffNo; }),
         GridRows<FoundEmployee>::text([](const FoundEmployee& f) { return f.name; }),
         GridRows<FoundEmployee>::text([](const FoundEmployee& f) { return f.sex; }),
         GridRows<FoundEmployee>::text([](const FoundEmployee& f) { return f.categoryName; }),
         GridRows<FoundEmployee>::text([](const FoundEmployee& f) { return QString::number(f.id); })},
        this);
    Picture13 = overPanel(this, "Picture13", QStringLiteral("添加员工"), 0, 0, 9600, 4400, true);
    Text26 = textBox(Picture13, "Text26", 0, 420, 2000);
    Command36 = button(Picture13, "Command36", QStringLiteral("查找"), 0, 390, 900);
    Command38 = button(Picture13, "Command38", QStringLiteral("添加"), 0, 390, 900);
    Command37 = button(Picture13, "Command37", QStringLiteral("关闭"), 0, 390, 900);
    flow(Picture13, 120, 420,
         {QStringLiteral("请输入要添加的员工姓名"), Text26, Command36, Command38, Command37}, 120);
    limitToColumn(Text26, Db::shared(), QStringLiteral("员工档案"), QStringLiteral("姓名"));
    MSFlexGrid8 = listGrid(
        Picture13, "MSFlexGrid8",
        QStringLiteral("<序|<部门            |<岗位          |<工号     |<姓名    |^性别|^类别    |"),
        foundRows_);
    placeTwips(MSFlexGrid8, 120, 900, 9360, 3360);
    on(Command36, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command36_Click);
    connect(Command37, &QPushButton::clicked, Picture13, &QWidget::hide);
}

// The panel 请输入终止日期: the end date of the member being taken off the type.
void frm员工工资福利待遇设定::buildEndDatePanel()
{
    using namespace kit;
    Picture14 = overPanel(this, "Picture14", QStringLiteral("请输入终止日期"), 0, 0, 6000, 1900, true);
    note(Picture14, QStringLiteral("终止日期是指该员工终止日期当月后的月份开始不计算工资！"), 120, 400, 5760,
         300, "Label5");
    Text27 = textBox(Picture14, "Text27", 120, 840, 1800, 10);
    Command39 = button(Picture14, "Command39", QStringLiteral("确定"), 3600, 1380, 1000);
    Command40 = button(Picture14, "Command40", QStringLiteral("取消"), 4760, 1380, 1000);
    on(Command39, &QPushButton::clicked, this, &frm员工工资福利待遇设定::Command39_Click);
    // Cancelling forgets the membership as well, so that nothing is left for 确定 to end;
    // Command39_Click does nothing for id 0.
    connect(Command40, &QPushButton::clicked, this, [this] {
        state_.endingMembership = 0;
        Picture14->hide();
    });
}

// The pages of the bulk panels: 统一设置工资福利待遇, 员工工资福利待遇调整 and 工资福利一览表.
void frm员工工资福利待遇设定::buildBulkPages()
{
    // The pages belong to the window and are created once; their contents are renewed by open()
    // from the toolbar.
    Picture2 = new UniformSetupPanel(this);
    Picture9 = new AdjustmentPanel(this);
    Picture8 = new PayOverviewPanel(this);
    // The three are of different classes, and the list needs one common type, hence the casts.
    for (QFrame* p :
         {static_cast<QFrame*>(Picture2), static_cast<QFrame*>(Picture9), static_cast<QFrame*>(Picture8)}) {
        kit::overlay(p);
        p->hide();
    }
    // Both panels report a structure they have set, so the member grid shows it without loading
    // the tables again.
    connect(Picture2, &UniformSetupPanel::structureSet, this, &frm员工工资福利待遇设定::structureSet);
    connect(Picture9, &AdjustmentPanel::structureSet, this, &frm员工工资福利待遇设定::structureSet);
}

frm员工工资福利待遇设定::~frm员工工资福利待遇设定() = default;

// Fills what the constructor left empty. A missing income tax item is only reported; the window
// opens all the same. The tree must be loaded before a type can be chosen, since Combo3_Click
// colours its nodes.
void frm员工工资福利待遇设定::onLoad()
{
    if (const QString missing = checkIncomeTaxItem(Db::shared()); !missing.isEmpty())
        Messages::info(missing);
    organisation::LoadDepartmentTree(*TreeView1, departments_);
    const QDate today = QDate::currentDate();
    DTPicker1->setDate(today);
    DTPicker2->setDate(today);
    Check18->setChecked(true);
    Check2->setChecked(false);
    // The host reports the activation of any of its windows, and a null one when none is active,
    // so the handler runs only for this window's own frame.
    if (QMdiArea* area = WindowRegistry::instance().host())
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == MdiChild::frame())
                Form_Activate();
        });
    // Called directly as well, so that the right and the type box are set on opening without
    // waiting for an activation.
    Form_Activate();
}

// Runs on opening and at each return to the window, so a right granted or withdrawn meanwhile
// takes effect. The two bulk buttons go off until a listing or a click on a member turns them on,
// although the listed members stay.
void frm员工工资福利待遇设定::Form_Activate()
{
    Command1_0->setEnabled(false);
    Command1_1->setEnabled(false);
    // Kept in a member because the later saves and endings pass it to the database functions as
    // part of who asks.
    payManagementRight_ = shell::HasSpecialRight(QStringLiteral("工资管理"), shell::SpecialRightScope::DepartmentAndPost);
    所负责的部门和员工类别(payManagementRight_);
}

// Fills the type box with the types the operator handles. Without any type, an operator who also
// lacks the right gets a message and cannot list; one with the right merely finds the box
// disabled.
void frm员工工资福利待遇设定::所负责的部门和员工类别(bool hasRight)
{
    const std::vector<CodeName> types = handledPayTypes(
        Db::shared(), {login().OperatorDeptCode, login().OperatorPostCode, login().OperatorNo, hasRight});
    Command13->setEnabled(true);
    if (types.empty()) {
        if (!hasRight) {
            Messages::plain(kNotHandler);
            Command13->setEnabled(false);
        }
        Combo3->setEnabled(false);
        return;
    }
    // A filled box is left alone, because this runs at every activation and refilling would lose
    // the chosen type. The types therefore stay as first read while the window is open.
    if (Combo3->count() > 0)
        return;
    fillCodeNames(Combo3, types);
    Combo3->setEnabled(Combo3->count() > 0);
}

// Gathers what the bulk panels work on. It walks the grid's indices and not the member table, so
// members filtered out by department or category are left out of a bulk change. The order is that
// of the grid.
PaySettingsScope frm员工工资福利待遇设定::listedScope() const
{
    PaySettingsScope s;
    s.payTypeCode = state_.typeCode;
    for (const size_t i : memberRows_->rows()) {
        const MemberRow& m = state_.tables.members[i];
        s.members.push_back({m.membershipId, m.staffNo, m.name, m.categoryName, m.structureText, m.postCode,
                             m.postName, m.postCategoryCode, m.departmentCode, m.departmentName, m.end});
    }
    return s;
}

// ---- choosing a type, listing

void frm员工工资福利待遇设定::Combo3_Click()
{
    // The rows point into state_.tables.members, which is dropped further down, so the grid has to
    // be empty before it paints again.
    memberRows_->reset({});
    state_.currentMember = -1;
    Command5->hide();
    Picture6->hide();
    Picture7->hide();
    Picture3->hide();
    Picture14->hide();
    for (QPushButton* b : {Command8, Command9, Command29})
        b->setEnabled(false);
    if (Combo3->currentIndex() < 0)
        return;
    // The loaded tables go with the old state: after a change of type the tree lists nobody until
    // 全部员工列表 has loaded the new type.
    state_ = PaySettingsState{};
    state_.typeCode = codeOf(Combo3->currentText());
    newRows_->reset({});
    departedRows_->reset({});
    Check16->setChecked(false);
    Check17->setChecked(false);
    // Takes the previous type's colour off before the new scope is painted.
    for (QTreeWidgetItem* n : allNodes(TreeView1))
        n->setBackground(0, Qt::white);
    state_.scope = payTypeScope(Db::shared(), state_.typeCode);
    // The tree's keys are "$" and the department code; department 0102 is looked up as "$0102". A
    // department of the scope that the tree does not have is passed over.
    for (const QString& d : state_.scope.departments)
        if (QTreeWidgetItem* n = TreeView1->node(QStringLiteral("$") + d))
            n->setBackground(0, kScopeNode);
    List1->clear();
    for (const CodeName& c : state_.scope.employeeCategories)
        List1->addItem(c.text());
    List10->clear();
    for (const CodeName& c : state_.scope.postCategories)
        List10->addItem(c.text());
    // Ticking by program does not run the boxes' handlers, so the entries are selected here too. A
    // newly chosen type thus starts with no category filtered out.
    Check16->setChecked(true);
    Check17->setChecked(true);
    selectEvery(List1, true);
    selectEvery(List10, true);
}

// Employee categories are compared by name because the rows carry only the name; it is trimmed
// here and again in passesSelection, so that blanks around it do not matter.
QStringList frm员工工资福利待遇设定::selectedCategoryNames() const
{
    QStringList out;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            out << nameOf(List1->item(i)->text()).trimmed();
    return out;
}

// Post categories are compared by code, unlike the employee categories above.
QStringList frm员工工资福利待遇设定::selectedPostCategories() const
{
    QStringList out;
    for (int i = 0; i < List10->count(); ++i)
        if (List10->item(i)->isSelected())
            out << codeOf(List10->item(i)->text());
    return out;
}

// A row passes only when both its employee category and its post category are selected. The lists
// are read anew for each row, so nothing has to be kept in step with them; with nothing selected
// in either list no row passes.
bool frm员工工资福利待遇设定::passesSelection(const QString& category, const QString& postCategory) const
{
    return selectedCategoryNames().contains(category.trimmed()) &&
           selectedPostCategories().contains(postCategory);
}

// Gives the reason why nothing can be listed, or an empty text. An empty list is tested before an
// empty selection: it means the type has no such scope, and asking the clerk to choose would not
// help him.
QString frm员工工资福利待遇设定::scopeSelectionRefusal() const
{
    if (List1->count() == 0)
        return Combo3->currentText() + kNoCategoryScope;
    if (List10->count() == 0)
        return Combo3->currentText() + kNoPostCategoryScope;
    if (selectedCategoryNames().isEmpty())
        return kChooseCategory;
    if (selectedPostCategories().isEmpty())
        return kChoosePostCategory;
    return {};
}

// The first step of a new listing. It empties the member grid and switches off what depends on it,
// and it drops a pending ending, whose row may not be listed again. The loaded tables stay.
void frm员工工资福利待遇设定::resetView()
{
    Picture14->hide();
    state_.endingMembership = 0;
    Command8->setEnabled(false);
    Command9->setEnabled(false);
    Command29->setEnabled(false);
    Command5->hide();
    memberRows_->reset({});
    state_.currentMember = -1;
}

void frm员工工资福利待遇设定::Command13_Click()
{
    // Done before the checks, so a refused listing leaves an empty grid and not the rows of an
    // earlier selection.
    resetView();
    for (QWidget* p : std::initializer_list<QWidget*>{Picture2, Picture3, Picture6, Picture7, Picture8,
                                                      Picture9, Picture11})
        p->hide();
    if (state_.typeCode.isEmpty())
        return;
    if (state_.scope.departments.isEmpty())
        return Messages::plain(Combo3->currentText() + kNoDepartmentScope);
    if (const QString r = scopeSelectionRefusal(); !r.isEmpty())
        return Messages::plain(r);
    // Loaded into a local and moved over only on success, so a refusal never leaves state_ with
    // half of the tables.
    MemberTables t;
    if (const QString r = loadMemberTables(Db::shared(), state_.typeCode, monthKey(QDate::currentDate()), &t);
        !r.isEmpty())
        return Messages::plain(Combo3->currentText() + r);
    state_.tables = std::move(t);
    state_.loaded = true;
    // One flag per table row, by the same index. A handled row keeps its place in the table, so
    // the other indices stay valid, and is left out of the lists built later. The flags start anew
    // with each load.
    state_.newHandled.assign(state_.tables.newEmployees.size(), false);
    state_.departedHandled.assign(state_.tables.departed.size(), false);
    // An empty department stands for all departments in the three list methods.
    listMembers({});
    listNewEmployees({}, -1);
    listDeparted({});
    reportCounts();
    Command35->setEnabled(true);
}

// Lists one department out of the tables already loaded, without a read. Departments are compared
// for equality, so the members of departments below it are not included.
void frm员工工资福利待遇设定::TreeView1_NodeClick(const QString& key)
{
    resetView();
    for (QWidget* p : std::initializer_list<QWidget*>{Picture6, Picture7, Picture3, Picture9})
        p->hide();
    if (state_.typeCode.isEmpty())
        return;
    if (const QString r = scopeSelectionRefusal(); !r.isEmpty())
        return Messages::plain(r);
    // Drops the leading "$". A key of one character leaves an empty code, which lists all
    // departments.
    const QString dept = key.mid(1);
    listMembers(dept);
    listNewEmployees(dept, -1);
    listDeparted(dept);
    reportCounts();
}

void frm员工工资福利待遇设定::listMembers(const QString& department)
{
    // Before a load the list stays empty, and resetting the grid with it is still needed to clear
    // old rows.
    std::vector<size_t> rows;
    if (state_.loaded)
        for (size_t i = 0; i < state_.tables.members.size(); ++i) {
            const MemberRow& m = state_.tables.members[i];
            if ((department.isEmpty() || m.departmentCode == department) &&
                passesSelection(m.categoryName, m.postCategoryCode))
                rows.push_back(i);
        }
    memberRows_->reset(rows);
    // Up to the structure column; the amounts, 详细 and the hidden id keep their widths.
    widen(MSFlexGrid1, 6);
    setBulkButtons();
}

// Lists the new employees not yet handled that match the department and the selected categories.
// The order is 0, 1 or 2 as in Option5; any other value, such as -1, keeps the table's order.
void frm员工工资福利待遇设定::listNewEmployees(const QString& department, int order)
{
    std::vector<size_t> rows;
    if (state_.loaded)
        for (size_t i = 0; i < state_.tables.newEmployees.size(); ++i) {
            const NewEmployeeRow& n = state_.tables.newEmployees[i];
            if (!state_.newHandled[i] && (department.isEmpty() || n.departmentCode == department) &&
                passesSelection(n.categoryName, n.postCategoryCode))
                rows.push_back(i);
        }
    const auto& all = state_.tables.newEmployees;
    // Only the indices are sorted, never the table, since newHandled goes by table index. The pair
    // compares posts only within one department: 01/05 comes before 02/01. Equal rows keep the
    // table's order because the sort is stable.
    if (order == 0)
        std::stable_sort(rows.begin(), rows.end(), [&all](size_t a, size_t b) {
            return std::pair(all[a].departmentCode, all[a].postCode) <
                   std::pair(all[b].departmentCode, all[b].postCode);
        });
    else if (order == 1)
        std::stable_sort(rows.begin(), rows.end(),
                         [&all](size_t a, size_t b) { return codeLess(all[a].staffNo, all[b].staffNo); });
    else if (order == 2)
        std::stable_sort(rows.begin(), rows.end(),
                         [&all](size_t a, size_t b) { return all[a].name < all[b].name; });
    // The grid takes the finished list in one step, after filter and sort.
    newRows_->reset(rows);
    // Right after a listing the last row is the current one, which 添加确定 takes.
    if (newRows_->size() > 0)
        MSFlexGrid3->setRow(MSFlexGrid3->gridRow(newRows_->size() - 1));
    widen(MSFlexGrid3, 9);
}

// The same filter as for the new employees, on the departed table and its own flags.
void frm员工工资福利待遇设定::listDeparted(const QString& department)
{
    std::vector<size_t> rows;
    if (state_.loaded)
        for (size_t i = 0; i < state_.tables.departed.size(); ++i) {
            const MemberRow& m = state_.tables.departed[i];
            if (!state_.departedHandled[i] && (department.isEmpty() || m.departmentCode == department) &&
                passesSelection(m.categoryName, m.postCategoryCode))
                rows.push_back(i);
        }
    departedRows_->reset(rows);
    // The last row becomes the current one, as with the new employees, and it is the row 不再发放 and
    // 继续发放 take when the clerk clicks none.
    if (departedRows_->size() > 0)
        MSFlexGrid4->setRow(MSFlexGrid4->gridRow(departedRows_->size() - 1));
    // Setting the row by program is no click, so the stop day of that row has to be offered here.
    offerStopDay();
    widen(MSFlexGrid4, 6);
}

// Runs after the lists are filled, as it reads their sizes. With no rows the button stays off and
// no message comes, so the clerk is told only of what he can open.
void frm员工工资福利待遇设定::reportCounts()
{
    Command8->setEnabled(newRows_->size() > 0);
    if (newRows_->size() > 0)
        Messages::plain(QStringLiteral("当月有%1个新增员工").arg(newRows_->size()));
    Command9->setEnabled(departedRows_->size() > 0);
    if (departedRows_->size() > 0)
        Messages::plain(QStringLiteral("当月有%1个离开员工").arg(departedRows_->size()));
}

// The bulk panels need at least one listed member to work on.
void frm员工工资福利待遇设定::setBulkButtons()
{
    const bool any = memberRows_->size() > 0;
    Command1_0->setEnabled(any);
    Command1_1->setEnabled(any);
}

// Columns only grow: a width from the format or a wider one set since is the least a column keeps.
// lastColumn is included, and it must stay below the id column, which would otherwise become
// visible.
void frm员工工资福利待遇设定::widen(FlexGrid* g, int lastColumn)
{
    const QFontMetrics fm = fontMetrics();
    for (int c = 0; c <= lastColumn; ++c)
        g->setColWidth(c, std::max(g->colWidth(c), FittedColumnWidth(g, c, fm)));
}

// ---- the member list

const MemberRow* frm员工工资福利待遇设定::currentMemberRow() const
{
    // Null when no member is marked or the row is gone. The pointer leads into
    // state_.tables.members, so it must not be kept over appendMember or a new load, either of
    // which may move the rows.
    const size_t* i = memberRows_->find(state_.currentMember);
    return i ? &state_.tables.members[*i] : nullptr;
}

// The only place that moves the mark to a row. The new row is stored before either repaint,
// because the grid's text and colour are computed from it; the other order would paint the old
// mark again.
void frm员工工资福利待遇设定::markMember(int row)
{
    const int before = state_.currentMember;
    state_.currentMember = row;
    repaintRow(memberRows_, before);
    repaintRow(memberRows_, row);
    // The model counts members from 0, while the grid's rows include its heading, so the row is
    // translated before it is used on the grid.
    const int gridRow = MSFlexGrid1->gridRow(row);
    MSFlexGrid1->setRow(gridRow);
    MSFlexGrid1->setCol(9);
    // Column 9 is 详细. Its rectangle is in the grid viewport's coordinates and is mapped to
    // Picture1, the button's parent. Without a valid rectangle the button is left as it is.
    const QRect cell = MSFlexGrid1->cellRect(gridRow, 9);
    if (cell.isValid()) {
        Command5->setGeometry(QRect(MSFlexGrid1->viewport()->mapTo(Picture1, cell.topLeft()), cell.size()));
        Command5->show();
        Command5->raise();
    }
}

void frm员工工资福利待遇设定::MSFlexGrid1_Click()
{
    const int row = MSFlexGrid1->currentSourceRow();
    // No member under the click: the buttons that need one go off, and an earlier mark is not
    // moved.
    if (memberRows_->size() == 0 || row < 0) {
        for (QPushButton* b : {Command1_0, Command1_1, Command29})
            b->setEnabled(false);
        return;
    }
    markMember(row);
    for (QPushButton* b : {Command1_0, Command1_1, Command29})
        b->setEnabled(true);
}

void frm员工工资福利待遇设定::Command28_Click(int index)
{
    const int row = state_.currentMember;
    if (row < 0)
        return;
    // 0 goes up and 1 goes down. At either end nothing happens; there is no wrap from the last
    // member to the first.
    const int next = index == 0 ? row - 1 : row + 1;
    if (next < 0 || next >= memberRows_->size())
        return;
    markMember(next);
    // Opens the neighbour's detail from the database, which also empties the editor: an entry
    // typed but not saved is gone.
    Command5_Click();
}

void frm员工工资福利待遇设定::Command29_Click()
{
    const MemberRow* m = currentMemberRow();
    if (!m)
        return;
    if (!Messages::ask(QStringLiteral("确认要终止对%1 %2员工的工资处理？").arg(m->staffNo, m->name), {},
                       MsgIcon::Information))
        return;
    state_.endingMembership = m->membershipId; // the member confirmed, whatever is clicked meanwhile
    // Today is only a proposal; Command39_Click reads whatever date the box holds then.
    Text27->setText(isoDate(QDate::currentDate()));
    Picture14->move((width() - Picture14->width()) / 2, (height() - Picture14->height()) / 2);
    Picture14->show();
    Picture14->raise();
    Text27->setFocus();
}

void frm员工工资福利待遇设定::Command39_Click()
{
    Picture14->hide();
    // Taken and cleared in one step, so one confirmation can end a membership only once. After a
    // date that cannot be read the clerk starts again with 终止员工工资处理.
    const qint64 id = std::exchange(state_.endingMembership, 0);
    const QString typed = Text27->text().trimmed();
    if (id == 0 || typed.isEmpty())
        return;
    // An unreadable date is refused here, before anything is written.
    const QDate end = parseDate(typed);
    if (!end.isValid())
        return Messages::plain(kBadEndDate);
    if (const QString r = endMemberships(
            Db::shared(),
            {login().OperatorDeptCode, login().OperatorPostCode, login().OperatorNo, payManagementRight_},
            state_.typeCode, {id}, end, true);
        !r.isEmpty())
        return Messages::plain(r);
    // The row is looked up by membership id, because the mark may have moved to another member
    // since the question. When the member is not in the grid there is nothing to take out.
    for (int r = 0; r < memberRows_->size(); ++r)
        if (state_.tables.members[memberRows_->at(r)].membershipId == id)
            return removeMemberRow(r);
}

// Takes a row out of the member grid; the member table keeps it. No row stays marked.
void frm员工工资福利待遇设定::removeMemberRow(int row)
{
    // Cleared before the removal: the rows below move up by one, and the old number would put the
    // mark on the next member.
    state_.currentMember = -1;
    memberRows_->remove(row);
    Command5->hide();
    Command29->setEnabled(false);
    // Moves the grid's current row to the one above, or to the first, without marking it.
    if (memberRows_->size() > 0)
        MSFlexGrid1->setRow(MSFlexGrid1->gridRow(std::max(0, row - 1)));
}

void frm员工工资福利待遇设定::Command33_Click()
{
    Picture11->hide();
    const QString text = Text22->text();
    // Finds the first row from the top whose name contains the text anywhere, so repeating a
    // search gives the same member. An empty text is contained in every name and finds the first
    // row. Without a match nothing changes.
    for (int r = 0; r < memberRows_->size(); ++r)
        if (state_.tables.members[memberRows_->at(r)].name.contains(text)) {
            MSFlexGrid1->setRow(MSFlexGrid1->gridRow(r));
            // Setting the row sends no click, so the handler is called to mark the member and
            // switch on the buttons.
            MSFlexGrid1_Click();
            return;
        }
}

// ---- the member's pay detail

void frm员工工资福利待遇设定::Command5_Click()
{
    const MemberRow* m = currentMemberRow();
    if (!m)
        return;
    Label2->setText(QStringLiteral("工号：%1 姓名：%2 的工资福利待遇").arg(m->staffNo, m->name));
    // From here on the detail's reads and saves go by this id and not by the mark in the grid.
    state_.detailMembership = m->membershipId;
    showDetail();
    // Must come before placePanels, which gives the detail its size and layout only when it is
    // visible.
    showPanel(Picture3);
    placePanels();
}

// Reads the member's bank data and open standards afresh, on opening and again after a conflict.
// Whatever was typed and not saved is replaced.
void frm员工工资福利待遇设定::showDetail()
{
    // When the membership has no bank data to give, the boxes show the values of an empty one, and
    // detailSeen carries just the id.
    const auto bank = readMembershipBank(Db::shared(), state_.detailMembership);
    const MembershipBank b = bank.value_or(MembershipBank{});
    state_.detailSeen = bank ? b.membership : MembershipSeen{state_.detailMembership, {}};
    Text13->setText(b.card);
    Text14->setText(b.toCard.toString(2));
    Text15->setText(b.lastYearAverage.toString(2));
    Text19->setText(b.transfer.toString(2));
    Text23->setText(b.account);
    Text24->setText(b.unit);
    Check4->setChecked(b.tax);
    Check12->setChecked(b.allToCard);
    state_.standards = openStandards(Db::shared(), state_.detailMembership);
    std::vector<size_t> rows(state_.standards.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    // Comes before the grid's reset: `editing` is a row of the old list, and the new standard at
    // that number would otherwise appear as taken into the editor.
    clearEditor();
    standardRows_->reset(rows);
    fitStandardColumns();
}

void frm员工工资福利待遇设定::clearEditor()
{
    // -1 means that no standard is taken; Command4_Click and Command23_Click then do nothing.
    state_.editing = -1;
    for (QLineEdit* t : Text2)
        t->clear();
    for (QLabel* l : Image3)
        l->setText(kit::kUnticked);
    Text2[1]->setReadOnly(false);
    // The month box follows Check2 here as well, since that tick outlasts the change of member.
    Text2[2]->setReadOnly(Check2->isChecked());
}

// Takes a row of the item grid into the editor. The row must exist. As in markMember, `editing`
// changes before the two repaints that depend on it.
void frm员工工资福利待遇设定::fillEditor(int row)
{
    const int before = state_.editing;
    state_.editing = row;
    repaintRow(standardRows_, before);
    repaintRow(standardRows_, row);
    const PayStandardRow& s = state_.standards[standardRows_->at(row)];
    Text2[0]->setText(s.itemText());
    Text2[1]->setText(s.amount ? s.amount->toString() : QStringLiteral("0"));
    Text2[2]->setText(s.month);
    Text2[3]->setText(s.payDay ? QString::number(*s.payDay) : QString());
    Text2[4]->setText(s.formula);
    Text2[5]->setText(s.remark);
    // The order of the labels built in buildPayItemEditor.
    const bool flags[] = {s.shown, s.gross, s.taxable, s.deduction, s.parameter};
    for (int i = 0; i < 5; ++i)
        Image3[i]->setText(flagCell(flags[i]));
    // An item with a formula gets its amount from the formula, so the amount is not open for
    // typing.
    Text2[1]->setReadOnly(!s.formula.isEmpty());
    // Correcting the current record leaves its month alone, so the box is locked while Check2 is
    // ticked.
    Text2[2]->setReadOnly(Check2->isChecked());
    Text2[1]->setFocus();
}

void frm员工工资福利待遇设定::MSFlexGrid2_Click()
{
    const int row = MSFlexGrid2->currentSourceRow();
    if (standardRows_->size() == 0 || row < 0)
        return;
    fillEditor(row);
}

void frm员工工资福利待遇设定::Check2_Click()
{
    // Ticking puts the stored month back: where the record starts in March and the clerk had typed
    // May, the box shows March again and is locked. Unticking opens the box and leaves its text.
    if (Check2->isChecked() && state_.editing >= 0)
        Text2[2]->setText(state_.standards[standardRows_->at(state_.editing)].month);
    Text2[2]->setReadOnly(Check2->isChecked());
}

// 1 closes the detail without saving; anything else saves the standard in the editor. The entry is
// checked first, then saved, and the rows shown are replaced by what was written.
void frm员工工资福利待遇设定::Command4_Click(int index)
{
    if (index == 1) {
        Picture3->hide();
        return;
    }
    // Only a standard taken into the editor since the detail was shown is ever written.
    if (state_.editing < 0)
        return;
    const size_t at = standardRows_->at(state_.editing);
    const PayStandardEntry entry{Text2[1]->text(), Text2[2]->text(), Text2[3]->text(), Text2[5]->text()};
    EntryBox box = EntryBox::None;
    // Judged against the month the standard has now, before the database is asked. `box` names the
    // entry at fault, so the cursor can go there.
    if (const QString r = checkPayStandardEntry(entry, state_.standards[at].month, &box); !r.isEmpty()) {
        Messages::plain(r);
        // Indexed by EntryBox: none, amount, month, pay day. A new value in that enum needs its
        // place here.
        QLineEdit* boxes[] = {nullptr, Text2[1], Text2[2], Text2[3]};
        if (QLineEdit* b = boxes[static_cast<int>(box)])
            b->setFocus();
        return;
    }
    std::vector<WrittenStandard> written;
    const PayOperator op{login().OperatorDeptCode, login().OperatorPostCode, login().OperatorNo,
                         payManagementRight_};
    // `read` and `membership` go back as they were read, which lets the save recognise another
    // clerk's change since. The order must match the fields of PayStandardChange.
    PayStandardChange change{state_.standards[at].id,   entry,
                             Check2->isChecked(),       Check18->isChecked(),
                             state_.standards[at].read, state_.standards[at].membership};
    QString r = savePayStandard(Db::shared(), op, change, &written);
    // A change that ends changes dated after it is saved only when the clerk agrees.
    if (isLaterChangesQuestion(r)) {
        if (!Messages::ask(r, Messages::programTitle()))
            return;
        // The same change is sent again with the consent added. It still carries the original
        // read, so a change made while the question stood open is noticed too.
        change.endLaterChanges = true;
        r = savePayStandard(Db::shared(), op, change, &written);
    }
    if (!r.isEmpty()) {
        Messages::plain(r);
        // Another clerk's save since the read: the detail is read again when the clerk wants it.
        // (A membership a post move ended is not: its pay goes on on the new post's row.)
        if ((r == kRowChangedByOtherUser || r == kRowDeletedByOtherUser) &&
            Messages::ask(kReloadQuestion, Messages::programTitle()))
            showDetail();
        return;
    }
    // Several standards can come back from one save. Each takes the place of the row it replaced,
    // found by the old id, and brings its own new id and read state, from which the next save
    // starts. A written standard whose replacedId is not among the rows shown is passed over.
    for (const WrittenStandard& w : written)
        for (size_t i = 0; i < state_.standards.size(); ++i)
            if (state_.standards[i].id == w.replacedId)
                state_.standards[i] = w.row;
    // The list keeps its length and its indices, so repainting is enough and the row in the editor
    // stays marked.
    for (int r = 0; r < standardRows_->size(); ++r)
        repaintRow(standardRows_, r);
    fitStandardColumns();
}

void frm员工工资福利待遇设定::Command23_Click()
{
    // The button opens and closes the history in turn; whether the list is visible decides, not
    // the caption.
    if (List7->isVisible()) {
        List7->hide();
        Command23->setText(QStringLiteral("查询历史记录"));
        return;
    }
    // The history belongs to the item in the editor, so one has to be taken first.
    if (state_.editing < 0 || Text2[0]->text().trimmed().isEmpty())
        return;
    List7->clear();
    for (const HistoryLine& l : itemHistory(Db::shared(), state_.detailMembership,
                                            state_.standards[standardRows_->at(state_.editing)].itemCode))
        List7->addItem(l.text());
    // Over the item grid, just above the editor, so that no box of the editor is covered.
    const QPoint button = Command23->mapTo(Picture3, QPoint(0, 0));
    List7->move(button.x(), std::max(0, Picture12->y() - List7->height()));
    List7->show();
    List7->raise();
    Command23->setText(QStringLiteral("关闭查询"));
}

void frm员工工资福利待遇设定::Command22_Click()
{
    // The row is needed for the name in the tax question; what is saved goes by detailSeen.
    const MemberRow* m = currentMemberRow();
    if (!m || state_.detailMembership == 0)
        return;
    const BankInput in{Text13->text(), Text14->text(), Text15->text(),      Text19->text(),
                       Text23->text(), Text24->text(), Check4->isChecked(), Check12->isChecked()};
    const PayOperator op{login().OperatorDeptCode, login().OperatorPostCode, login().OperatorNo,
                         payManagementRight_};
    // First sent without consent. The tax question comes back as a refusal, and after a yes the
    // same input is sent once more with the last argument true; after a no the clerk is told that
    // nothing was saved.
    QString r = saveMembershipBank(Db::shared(), op, state_.detailSeen, in, false);
    if (r == kTaxElsewhereQuestion) {
        if (!Messages::ask(m->name + kTaxElsewhereQuestion))
            return Messages::plain(kNotSaved);
        r = saveMembershipBank(Db::shared(), op, state_.detailSeen, in, true);
    }
    if (r.isEmpty())
        return;
    Messages::plain(r);
    // Another clerk's change since the read: the detail is read again when the clerk wants it.
    if ((r == kRowChangedByOtherUser || r == kRowDeletedByOtherUser) &&
        Messages::ask(kReloadQuestion, Messages::programTitle()))
        showDetail();
}

// ---- new employees

void frm员工工资福利待遇设定::addNewEmployees(bool all)
{
    if (state_.typeCode.isEmpty())
        return Messages::plain(kNoPayRight);
    if (newRows_->size() == 0)
        return;
    std::vector<int> rows;
    // For all rows, 忽略兼职岗位 leaves out those that are no main post: of three rows with a side post
    // in the middle, rows 0 and 2 are taken.
    if (all) {
        for (int r = 0; r < newRows_->size(); ++r)
            if (!Check1->isChecked() || state_.tables.newEmployees[newRows_->at(r)].mainPost)
                rows.push_back(r);
    } else {
        // For one row, the current one, or the last when the grid has none.
        rows.push_back(std::max(0, MSFlexGrid3->currentSourceRow() < 0 ? newRows_->size() - 1
                                                                       : MSFlexGrid3->currentSourceRow()));
    }
    std::vector<NewMemberInput> input;
    for (const int r : rows) {
        const NewEmployeeRow& n = state_.tables.newEmployees[newRows_->at(r)];
        input.push_back({n.assignmentId, n.staffNo, n.categoryName, n.departmentCode, n.postCode,
                         n.postSituation(), n.agency, n.bankAccount, n.transfer});
    }
    std::vector<AddedMember> added;
    // The whole batch goes in one call with one start date. On a refusal neither table nor grid
    // has been changed, so the clerk can correct and repeat.
    if (const QString r = addNewMembers(
            Db::shared(),
            {login().OperatorDeptCode, login().OperatorPostCode, login().OperatorNo, payManagementRight_},
            state_.typeCode, input, DTPicker1->date(), Check3->isChecked(), &added);
        !r.isEmpty())
        return Messages::plain(r);
    // added[k] belongs to rows[k], as input was built in the order of rows. Changing one of the
    // two loops alone would give members another one's membership id.
    for (size_t k = 0; k < rows.size(); ++k) {
        const size_t i = newRows_->at(rows[k]);
        const NewEmployeeRow& n = state_.tables.newEmployees[i];
        // Built from the new-employee row without reading again. What that row does not know, such
        // as pay structure and average wage, stays empty until the next load.
        MemberRow m;
        m.membershipId = added[k].membershipId;
        m.staffNo = n.staffNo;
        m.name = n.name;
        m.categoryName = n.categoryName;
        m.postCode = n.postCode;
        m.postName = n.postName;
        m.postCategoryCode = n.postCategoryCode;
        m.departmentCode = n.departmentCode;
        m.departmentName = n.departmentName;
        m.postSituation = n.postSituation();
        appendMember(m);
        // Keeps the employee out when the list is sorted or another department is chosen; the
        // table row itself stays.
        state_.newHandled[i] = true;
    }
    // From the last row to the first, because a removal moves the later rows up. With rows 0 and
    // 2, taking 0 first would turn row 2 into row 1, and the second removal would hit the wrong
    // one.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        newRows_->remove(*r);
    setBulkButtons();
}

// Adds a member to the table and shows him at the end of the grid, whatever department is chosen
// in the tree. The table comes first, as the grid's new row is the index of its last entry. The
// row becomes the grid's current one but is not marked.
void frm员工工资福利待遇设定::appendMember(const MemberRow& row)
{
    state_.tables.members.push_back(row);
    memberRows_->append(state_.tables.members.size() - 1);
    MSFlexGrid1->setRow(MSFlexGrid1->gridRow(memberRows_->size() - 1));
}

void frm员工工资福利待遇设定::Option5_Click(int index)
{
    // Sorting builds the list anew for the department selected in the tree, so the categories and
    // a department must be chosen; without them the list stays as it is.
    showPanel(Picture6);
    if (selectedCategoryNames().isEmpty())
        return Messages::plain(kChooseCategory);
    if (selectedPostCategories().isEmpty())
        return Messages::plain(kChoosePostCategory);
    const QString key = TreeView1->selectedKey();
    if (key.isEmpty())
        return Messages::plain(kChooseDepartment);
    listNewEmployees(key.mid(1), index);
}

// ---- departed members

void frm员工工资福利待遇设定::continueDeparted(bool all)
{
    // Continuing writes nothing to the database: the membership has not been ended, so the pay
    // goes on anyway. The member only moves from this list to the member grid.
    if (departedRows_->size() == 0)
        return;
    std::vector<int> rows;
    if (all)
        for (int r = 0; r < departedRows_->size(); ++r)
            rows.push_back(r);
    else
        rows.push_back(MSFlexGrid4->currentSourceRow() < 0 ? departedRows_->size() - 1
                                                           : MSFlexGrid4->currentSourceRow());
    for (const int r : rows) {
        const size_t i = departedRows_->at(r);
        // A copy of the table row, which stays where it is and is flagged as handled.
        MemberRow m = state_.tables.departed[i];
        appendMember(m);
        state_.departedHandled[i] = true;
    }
    // Backwards for the same reason as in addNewEmployees.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        departedRows_->remove(*r);
}

void frm员工工资福利待遇设定::stopDeparted(bool all)
{
    const QDate end = DTPicker2->date();
    // Pay ends with the month of the end date, so the question names the month after it. addMonths
    // keeps to the end of a shorter month: 31 January gives the last day of February and so
    // February, not March.
    const QDate next = end.addMonths(1);
    const QString month = all ? monthKey(next) : next.toString(QStringLiteral("yyyy年MM月"));
    if (!Messages::ask(QStringLiteral("当前终止日期为[%1]，从[%2]将不再发放工资，确定要处理吗？")
                           .arg(isoDate(end), month),
                       QStringLiteral("操作提示"), MsgIcon::Information))
        return;
    std::vector<int> rows;
    if (all)
        for (int r = 0; r < departedRows_->size(); ++r)
            rows.push_back(r);
    else if (departedRows_->size() > 0)
        rows.push_back(MSFlexGrid4->currentSourceRow() < 0 ? departedRows_->size() - 1
                                                           : MSFlexGrid4->currentSourceRow());
    if (rows.empty())
        return;
    // Collected from the grid before the call, so that all chosen memberships end together on one
    // date.
    std::vector<qint64> ids;
    for (const int r : rows)
        ids.push_back(state_.tables.departed[departedRows_->at(r)].membershipId);
    // A refusal leaves the rows in the list for another try.
    if (const QString r = endMemberships(
            Db::shared(),
            {login().OperatorDeptCode, login().OperatorPostCode, login().OperatorNo, payManagementRight_},
            state_.typeCode, ids, end, false);
        !r.isEmpty())
        return Messages::plain(r);
    // Backwards again, and the flag is set before the removal: afterwards the same row number
    // would lead to another member.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        state_.departedHandled[departedRows_->at(*r)] = true;
        departedRows_->remove(*r);
    }
}

// ---- add-employee search

void frm员工工资福利待遇设定::Command35_Click()
{
    // Both rectangles are mapped to the window, whose child the panel is. The panel stands on top
    // of the bar with its right edge at the button's.
    const QRect strip(Picture5->mapTo(this, QPoint(0, 0)), Picture5->size());
    const QRect button(Command35->mapTo(this, QPoint(0, 0)), Command35->size());
    // right() is the last pixel inside, hence + 1: a button at 900 with width 150 ends at 1050,
    // and a panel 640 wide starts at 410. On a narrow window the panel stops at the left or upper
    // edge.
    Picture13->move(std::max(0, button.right() + 1 - Picture13->width()),
                    std::max(0, strip.top() - Picture13->height()));
    Picture13->show();
    Picture13->raise();
    Command38->setEnabled(false);
    // Each opening starts with an empty search, without the names found last time.
    foundRows_->reset({});
    Text26->clear();
}

void frm员工工资福利待遇设定::Command36_Click()
{
    // The result replaces the one before, also when nobody was found.
    foundRows_->reset(searchEmployees(Db::shared(), Text26->text()));
    widen(MSFlexGrid8, 6);
}

// ---- panels and layout

void frm员工工资福利待遇设定::showPanel(QWidget* panel)
{
    // The panels are siblings that overlap, so showing one is not enough to bring it to the front.
    panel->show();
    panel->raise();
}

// Lays out the window in twips from its pixel size. It uses the widgets without a check, so it
// relies on the constructor having built them; Qt holds the resize event of a hidden widget back
// until it is shown.
void frm员工工资福利待遇设定::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int w = pxToTwips(width()), h = pxToTwips(height());
    placeTwips(Picture4, 0, 0, w, 540);
    placeTwips(Picture1, 0, 540, w, h - 540);
    const int ph = h - 540;
    placeTwips(Picture5, 0, ph - 540, w, 540);
    // Measured from the bottom of Picture1. With h = 9000, ph is 8460, the bar starts at 7920 and
    // the lists at 6290; the labels stand at 5945, and the tree gets 5825 from 60 on, which ends
    // 60 above them.
    const int listTop = ph - 540 - 1600 - 30;
    placeTwips(List10, 60, listTop, 1770, 1600);
    placeTwips(List1, 1890, listTop, 1770, 1600);
    // The labels and their 全部 boxes keep their left positions and move only up or down with the
    // lists.
    for (QWidget* c : std::initializer_list<QWidget*>{Label1_64, Check17, Label1_0, Check16})
        c->move(c->x(), twipsToPx(listTop - 345));
    placeTwips(TreeView1, 60, 60, 3600, std::max(600, listTop - 345 - 60 - 60));
    placeTwips(MSFlexGrid1, 3720, 60, std::max(1000, w - 3720 - 30), std::max(600, ph - 540 - 60));
    // The cell under the button has moved or changed its size; a click on a row places the button
    // again.
    Command5->hide();
    placePanels();
}

// Centres the four fixed-size panels and never moves them past the upper left corner. 快速定位, 添加员工
// and the end date panel are not here because their buttons place them at each opening.
void frm员工工资福利待遇设定::placePanels()
{
    for (QWidget* p : {static_cast<QWidget*>(Picture2), static_cast<QWidget*>(Picture6),
                       static_cast<QWidget*>(Picture7), static_cast<QWidget*>(Picture9)})
        p->move(std::max(0, (width() - p->width()) / 2), std::max(0, (height() - p->height()) / 2));
    // The overview covers the whole window, toolbar included.
    Picture8->setGeometry(rect());
    if (Picture3->isVisible()) {
        // Under the toolbar, which stays usable while the detail is open.
        const int top = pxToTwips(Picture4->height()) + 10;
        // A margin of 10 twips on each side: under a toolbar of 540 the panel starts at 550.
        placeTwips(Picture3, 10, top, pxToTwips(width()) - 20, pxToTwips(height()) - top - 10);
        layoutDetail();
    }
}

// Item, amount and remark columns grow to their texts; the formula column takes what is left.
void frm员工工资福利待遇设定::fitStandardColumns()
{
    // Columns 0 to 2 and then 13 alone, so that the ones between keep the widths of the format.
    widen(MSFlexGrid2, 2);
    MSFlexGrid2->setColWidth(
        13, std::max(MSFlexGrid2->colWidth(13), FittedColumnWidth(MSFlexGrid2, 13, fontMetrics())));
    // A hidden detail has no final size yet; Command5_Click lays it out through placePanels once
    // it is shown.
    if (Picture3->isVisible())
        layoutDetail();
}

// Heading, grid, editor and bank frame from top to bottom. Only the grid's height changes with the
// window.
void frm员工工资福利待遇设定::layoutDetail()
{
    const int w = pxToTwips(Picture3->width()), h = pxToTwips(Picture3->height());
    placeTwips(Label2, 0, 0, w, 360);
    const int editor = 1300, bank = 1200;
    // With h = 9000 the grid gets 9000 - 400 - 1300 - 1200 - 200 = 5900, the editor starts at 6310
    // and the frame at 7620, ending at 8820. Below the minimum of 900 the frame runs past the
    // panel's edge and the grid stays usable.
    const int gridHeight = std::max(900, h - 400 - editor - bank - 200);
    placeTwips(MSFlexGrid2, 25, 400, w - 50, gridHeight);
    placeTwips(Picture12, 25, 400 + gridHeight + 10, w - 50, editor);
    placeTwips(Frame6, 25, 400 + gridHeight + 10 + editor + 10, w - 50, bank);
    // Column 11 is the formula. The hidden id column is counted too but adds no width.
    int sum = 0;
    for (int c = 0; c < MSFlexGrid2->cols(); ++c)
        if (c != 11)
            sum += MSFlexGrid2->colWidth(c);
    // The formula column takes the spare width, so that the columns end at the grid's edge.
    MSFlexGrid2->setColWidth(11, std::max(2000, pxToTwips(MSFlexGrid2->width()) - sum - 600));
}

// Takes over a structure set in a bulk panel. The table is changed even when the member is
// filtered out of the grid, so a later listing shows the new text as well.
void frm员工工资福利待遇设定::structureSet(qint64 membershipId, const QString& structureText)
{
    for (MemberRow& m : state_.tables.members)
        if (m.membershipId == membershipId)
            m.structureText = structureText;
    // The grid's index has not changed, but the row has to be painted again to show the new
    // structure.
    for (int r = 0; r < memberRows_->size(); ++r)
        if (state_.tables.members[memberRows_->at(r)].membershipId == membershipId)
            memberRows_->change(r, [](size_t&) {});
}

} // namespace q::payroll
