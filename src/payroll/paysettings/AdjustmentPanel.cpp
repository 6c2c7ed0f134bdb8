/*
 * Lists the members of an opened scope that match a present structure, posts and categories, then
 * runs one of three pay adjustments for those left ticked. open() supplies the members and must
 * come before the other steps; Combo4_Click() loads the picked structure into present_ and into
 * the lists built from it, and Command20_Click() filters scope_.members into candidates_.
 * Command18_Click() checks the month and hands over to the mode picked by the Option1 buttons,
 * which takes its people from chosenMemberships(). The database work is done by the rule functions
 * of the same names, whose non-empty answer is a question or a refusal to show. A run that
 * succeeds ends in finish(), which hides the panel and emits closed().
 */
#include "payroll/paysettings/AdjustmentPanel.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/Db.h"
#include "payroll/paysettings/DailyWageRules.h"
#include "payroll/paysettings/SingleItemRules.h"
#include "payroll/structures/PayAssignmentRules.h"
#include "payroll/structures/StructureRules.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>

namespace q::payroll {

namespace {

// These captions are also the state of Command21: its handler compares the button's text with
// kSelectNone to decide what the next click does.
const QString kSelectAll = QStringLiteral("选择全部");
const QString kSelectNone = QStringLiteral("全部不选");

// Makes a right-aligned amount entry that starts at "0.00". The key filter works while typing; the
// text is still parsed by typedAmount(), or for the percentage by adjustSingleItem(), when the
// adjustment runs.
QLineEdit* amountBox(QWidget* parent, const char* name, int left, int top, int width)
{
    QLineEdit* box = kit::textBox(parent, name, left, top, width, 16);
    box->setText(QStringLiteral("0.00"));
    box->setAlignment(Qt::AlignRight);
    installNumericKeyFilter(box);
    return box;
}

} // namespace

// Builds the widgets once and leaves the panel hidden until open() shows it. The two build
// functions must run before the overlay loop and before the closing Option1_Click(), since both
// use Frame4 and Frame7.
AdjustmentPanel::AdjustmentPanel(QWidget* parent) : QFrame(parent)
{
    using namespace kit;
    setObjectName(QStringLiteral("Picture9"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resizeTwips(this, 11400, 8400);
    label(this, QStringLiteral("员工工资福利待遇调整"), 120, 90, 0, "Label_title");

    Combo4 = combo(this, "Combo4", 1500, 480, 2900);
    captioned(this, QStringLiteral("原有工资结构"), Combo4, 120, "Label_present");
    label(this, QStringLiteral("岗位"), 120, 900, 0, "Label_post");
    Check8 = checkBox(this, "Check8", QStringLiteral("全部"), 1380, 900);
    List4 = placed<QListWidget>(this, "List4", 120, 1200, 2100, 1500);
    label(this, QStringLiteral("员工类别"), 2300, 900, 0, "Label_category");
    Check5 = checkBox(this, "Check5", QStringLiteral("全部"), 3560, 900);
    List5 = placed<QListWidget>(this, "List5", 2300, 1200, 2100, 1500);
    // In MultiSelection a plain click toggles one row and leaves the others, so several posts or
    // categories can be picked without a modifier key.
    for (QListWidget* l : {List4, List5})
        l->setSelectionMode(QAbstractItemView::MultiSelection);
    Check11 = checkBox(this, "Check11", QStringLiteral("原有工资结构为唯一筛选条件"), 120, 2820);
    Command20 = button(this, "Command20", QStringLiteral("列表"), 120, 3180, 1200, 360);
    // Starts as "none" because Command20_Click() lists its candidates already ticked.
    Command21 = button(this, "Command21", kSelectNone, 1440, 3180, 1200, 360);

    label(this, QStringLiteral("符合条件的员工列表"), 4560, 180, 0, "Label_candidates");
    // Ten headings and ten widths, in the same order as the ten cell functions below. The tick has
    // to stay in column 1, the column MSFlexGrid7_Click() tests. The last column holds the
    // membership ID and has no heading and width 0, so it takes no room.
    MSFlexGrid7 =
        grid(this, "MSFlexGrid7", 4560, 480, 6720, 3060,
             QStringLiteral("<序|<选择|<所属部门|<岗位|<员工编号|<员工姓名|^类别|<工资结构|>上年月平均工资|"),
             {450, 500, 1300, 900, 900, 900, 700, 1200, 1300, 0});
    using Rows = GridRows<Candidate>;
    const auto cell = [](std::function<QString(const Candidate&)> f) { return Rows::text(std::move(f)); };
    candidates_ = new Rows({Rows::number(),
                            [](const Candidate& c, int, int role) -> QVariant {
                                // The tick is drawn as text and centred. For other roles an
                                // invalid QVariant leaves the view to its defaults.
                                if (role == Qt::DisplayRole)
                                    return c.chosen ? kit::kTicked : kit::kUnticked;
                                return role == Qt::TextAlignmentRole ? QVariant(Qt::AlignCenter) : QVariant();
                            },
                            cell([](const Candidate& c) {
                                return codeAndName(c.member.departmentCode, c.member.departmentName);
                            }),
                            cell([](const Candidate& c) { return c.member.postName; }),
                            cell([](const Candidate& c) { return c.member.employeeCode; }),
                            cell([](const Candidate& c) { return c.member.name; }),
                            cell([](const Candidate& c) { return c.member.categoryName; }),
                            cell([](const Candidate& c) { return c.member.structureText; }),
                            cell([](const Candidate& c) { return c.average; }),
                            cell([](const Candidate& c) { return QString::number(c.member.membershipId); })},
                           this);
    MSFlexGrid7->setSourceModel(candidates_);

    Text4 = textBox(this, "Text4", 1800, 3720, 1000, 6);
    captioned(this, QStringLiteral("新标准开始执行年月"), Text4, 120, "Label_month");
    // Set here and not in open(), so a month typed earlier is still there when the panel is opened
    // again. The chosen mode is kept in the same way.
    Text4->setText(monthKey(QDate::currentDate()));
    Option1_0 = option(this, "Option1_0", QStringLiteral("采用新的工资结构"), 3100, 3720);
    Option1_1 = option(this, "Option1_1", QStringLiteral("调整单个工资项目"), 5300, 3720);
    Option1_2 = option(this, "Option1_2", QStringLiteral("小时及日工资"), 7500, 3720);
    // setChecked() does not emit clicked, so the matching frame is brought up by the explicit
    // Option1_Click() at the end of the constructor.
    Option1_0->setChecked(true);

    Frame3 = frame(this, "Frame3", QStringLiteral("采用新的工资结构"), 120, 4080, 11160, 3660);
    Combo7 = combo(Frame3, "Combo7", 2100, 360, 3000);
    captioned(Frame3, QStringLiteral("请选择新的工资结构"), Combo7, 120, "Label_new");
    Check6 = checkBox(Frame3, "Check6", QStringLiteral("相同项目保留"), 5400, 360);
    label(Frame3, QStringLiteral("【注】"), 120, 900, 0, "Label_note");
    note(Frame3,
         QStringLiteral(
             "    一旦采用新的工资标准，所有的计算公式会采用新结构中的公式。\n"
             "    如选择相同项目保留选项，则符合条件的员工的工资福利待遇中相同项目的金额会保留下来。"
             "只有新的工资项目会采用工资结构中的标准。\n"
             "    如不选择相同项目保留选项，符合条件的员工的工资福利待遇完全按新的工资结构标准替换。"
             "原来的标准将会成为历史记录。"),
         120, 1200, 10900, 1900, "Label_notes");
    buildSingleItemFrame();
    buildDailyWageFrame();
    // The three mode frames have the same position and size; Option1_Click() shows one and hides
    // the other two.
    for (QWidget* f :
         {static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Frame4), static_cast<QWidget*>(Frame7)})
        overlay(f);

    ProgressBar2 = placed<QProgressBar>(this, "ProgressBar2", 120, 7920, 6000, 240);
    ProgressBar2->setTextVisible(false);
    Command18 = button(this, "Command18", QStringLiteral("调整确定"), 8640, 7860, 1200, 375);
    Command19 = button(this, "Command19", QStringLiteral("关闭"), 9960, 7860, 1200, 375);

    setFailureTitle(this, Messages::programTitle());
    // activated comes from a choice by the user, not from setCurrentIndex(), so refilling the
    // combo in open() does not load a structure.
    on(Combo4, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo4_Click(); });
    // A changed filter makes the listed candidates stale. They are dropped at once, so that an
    // adjustment cannot run for people picked under the previous selection.
    on(List4, &QListWidget::itemSelectionChanged, this, &AdjustmentPanel::emptyCandidates);
    on(List5, &QListWidget::itemSelectionChanged, this, &AdjustmentPanel::emptyCandidates);
    // Connected to clicked and not to toggled: open() unticks both boxes by code without setting
    // off these handlers.
    on(Check8, &QCheckBox::clicked, this, [this] {
        selectAll(List4, Check8->isChecked());
        emptyCandidates();
    });
    on(Check5, &QCheckBox::clicked, this, [this] {
        selectAll(List5, Check5->isChecked());
        emptyCandidates();
    });
    on(Command20, &QPushButton::clicked, this, &AdjustmentPanel::Command20_Click);
    on(Command21, &QPushButton::clicked, this, &AdjustmentPanel::Command21_Click);
    on(MSFlexGrid7, &FlexGrid::cellClicked, this, &AdjustmentPanel::MSFlexGrid7_Click);
    for (QRadioButton* o : {Option1_0, Option1_1, Option1_2})
        on(o, &QRadioButton::clicked, this, &AdjustmentPanel::Option1_Click);
    on(Command18, &QPushButton::clicked, this, &AdjustmentPanel::Command18_Click);
    // Closing writes nothing to the database. The host gets the same signal as after a completed
    // run.
    on(Command19, &QPushButton::clicked, this, [this] {
        hide();
        Q_EMIT closed();
    });
    Option1_Click();
    hide();
}

// Builds the single-item mode as three nested choices: Option2 picks a direct amount or a
// calculated one, Option4 the base to add to, Option3 the way the addition is worked out. The
// handlers called at the end bring the enabled states in line with the defaults.
void AdjustmentPanel::buildSingleItemFrame()
{
    using namespace kit;
    Frame4 = frame(this, "Frame4", QStringLiteral("调整单个工资项目"), 120, 4080, 11160, 3660);
    label(Frame4, QStringLiteral("请选择需调整的工资项目"), 120, 300, 0, "Label_item");
    List6 = placed<QListWidget>(Frame4, "List6", 120, 600, 2700, 2940);
    Option2_0 = option(Frame4, "Option2_0", QStringLiteral("直接调整金额"), 3000, 300);
    Label_amount = label(Frame4, QStringLiteral("金额"), 5000, 300, 0, "Label_amount");
    Text5 = amountBox(Frame4, "Text5", 5600, 270, 1300);
    Option2_1 = option(Frame4, "Option2_1", QStringLiteral("按条件调整金额"), 3000, 660);
    Check7 = checkBox(Frame4, "Check7", QStringLiteral("原有标准作为历史记录"), 7400, 300);
    Check7->setChecked(true);
    // Radio buttons with the same parent exclude one another. Option3 and Option4 both live in
    // Frame5, so without groups of their own picking a base would clear the picked rule.
    Option2 = new QButtonGroup(Frame4);
    Option2->addButton(Option2_0, 0);
    Option2->addButton(Option2_1, 1);
    // The calculated way is the default, so the Option2_Click() at the end of this function
    // disables the direct amount and does not move the focus there.
    Option2_1->setChecked(true);

    Frame5 = frame(Frame4, "Frame5", QString(), 3000, 960, 8040, 2580);
    Option4_0 = option(Frame5, "Option4_0", QStringLiteral("在原有基础上加"), 120, 240);
    Option4_1 = option(Frame5, "Option4_1", QStringLiteral("在固定基数"), 2400, 240);
    Text6 = amountBox(Frame5, "Text6", 3900, 210, 1100);
    label(Frame5, QStringLiteral("上加"), 5100, 240, 0, "Label_base");
    Option4 = new QButtonGroup(Frame5);
    Option4->addButton(Option4_0, 0);
    Option4->addButton(Option4_1, 1);
    Option4_0->setChecked(true);

    // The button has no caption because its row reads as a sentence made of labels and fields: by
    // the basis in Combo5, times the amount in Text7.
    Option3_0 = option(Frame5, "Option3_0", QString(), 120, 640, 300);
    Combo5 = combo(Frame5, "Combo5", 900, 600, 1500);
    Text7 = amountBox(Frame5, "Text7", 2700, 600, 1000);
    // The parts of the row that Option3_Click() enables and disables together. The radio button is
    // left out, as it must stay clickable to bring the row back.
    perYearRow_ = {label(Frame5, QStringLiteral("按"), 500, 640, 0, "Label_by0"), Combo5,
                   label(Frame5, QStringLiteral("×"), 2480, 640, 0, "Label_times0"), Text7,
                   label(Frame5, QStringLiteral("元"), 3780, 640, 0, "Label_yuan0")};

    Option3_1 = option(Frame5, "Option3_1", QString(), 120, 1000, 300);
    Combo6 = combo(Frame5, "Combo6", 900, 960, 1500);
    Text8 = amountBox(Frame5, "Text8", 2700, 960, 1000);
    Check9_0 = checkBox(Frame5, "Check9_0", QStringLiteral("如果低于最低标准采用最低标准"), 4200, 640);
    Check9_1 = checkBox(Frame5, "Check9_1", QStringLiteral("如果高于最高标准采用最高标准"), 4200, 1000);
    Text9 = amountBox(Frame5, "Text9", 4700, 1320, 1000);
    Text10 = amountBox(Frame5, "Text10", 6700, 1320, 1000);
    // The percentage row also holds the minimum and maximum with their check boxes, which are read
    // into the settings for this rule alone or have a use only with it.
    percentRow_ = {label(Frame5, QStringLiteral("按"), 500, 1000, 0, "Label_by1"),
                   Combo6,
                   label(Frame5, QStringLiteral("×"), 2480, 1000, 0, "Label_times1"),
                   Text8,
                   label(Frame5, QStringLiteral("%"), 3780, 1000, 0, "Label_percent"),
                   Check9_0,
                   Check9_1,
                   label(Frame5, QStringLiteral("最低"), 4200, 1350, 0, "Label_min"),
                   Text9,
                   label(Frame5, QStringLiteral("元"), 5780, 1350, 0, "Label_yuan1"),
                   label(Frame5, QStringLiteral("最高"), 6150, 1350, 0, "Label_max"),
                   Text10,
                   label(Frame5, QStringLiteral("元"), 7760, 1350, 0, "Label_yuan2")};

    Option3_2 = option(Frame5, "Option3_2", QStringLiteral("固定金额"), 120, 1360);
    Text25 = amountBox(Frame5, "Text25", 1500, 1320, 1100);
    label(Frame5, QStringLiteral("元"), 2680, 1350, 0, "Label_yuan3");
    Option3 = new QButtonGroup(Frame5);
    Option3->addButton(Option3_0, 0);
    Option3->addButton(Option3_1, 1);
    Option3->addButton(Option3_2, 2);
    Option3_0->setChecked(true);

    // The limits and the precision stay outside the rule rows because adjustSingleItem() reads
    // them whichever rule is chosen.
    Text11 = amountBox(Frame5, "Text11", 1200, 1900, 1100);
    captioned(Frame5, QStringLiteral("调整后上限"), Text11, 120, "Label_upper");
    Text12 = amountBox(Frame5, "Text12", 3300, 1900, 1100);
    captioned(Frame5, QStringLiteral("下限"), Text12, 2700, "Label_lower");
    Combo8 = combo(Frame5, "Combo8", 5300, 1900, 900);
    captioned(Frame5, QStringLiteral("精度"), Combo8, 4700, "Label_precision");
    // The position in this list is what goes into the settings as precision: 分 is 0, 角 is 1, 元 is
    // 2. Reordering the entries would change the meaning of the number.
    Combo8->addItems({QStringLiteral("分"), QStringLiteral("角"), QStringLiteral("元")});
    Combo8->setCurrentIndex(0);

    on(Option2_0, &QRadioButton::clicked, this, &AdjustmentPanel::Option2_Click);
    on(Option2_1, &QRadioButton::clicked, this, &AdjustmentPanel::Option2_Click);
    for (QRadioButton* o : {Option3_0, Option3_1, Option3_2})
        on(o, &QRadioButton::clicked, this, &AdjustmentPanel::Option3_Click);
    for (QRadioButton* o : {Option4_0, Option4_1})
        on(o, &QRadioButton::clicked, this, &AdjustmentPanel::Option4_Click);
    // These need the widgets above to exist: they touch Text5, Text6, Text25, Frame5 and both row
    // lists.
    Option2_Click();
    Option3_Click();
    Option4_Click();
}

// Builds the daily-wage mode: the item list and the keypad both write into the formula box Text16
// at its caret, and the focus goes back there so that typing can go on.
void AdjustmentPanel::buildDailyWageFrame()
{
    using namespace kit;
    Frame7 = frame(this, "Frame7", QStringLiteral("调整小时及日工资"), 120, 4080, 11160, 3660);
    label(Frame7, QStringLiteral("工资项目"), 120, 300, 0, "Label_items");
    List8 = placed<QListWidget>(Frame7, "List8", 120, 600, 2700, 2940);
    label(Frame7, QStringLiteral("日工资计算公式（小时工资为日工资/8）"), 3000, 300, 0, "Label_formula");
    Text16 = memoBox(Frame7, "Text16", 3000, 600, 7980, 900, 1000);
    // Mouse events of a QPlainTextEdit arrive at its viewport, so a filter on Text16 itself would
    // miss the clicks that eventFilter() waits for.
    Text16->viewport()->installEventFilter(this);
    // The keypad: four keys to a row; "←", "Del" and "清" are edits of their own.
    struct Key
    {
        QString caption;
        int index; // of CmdFormula, or -1 for the edit keys
    };
    // The index only goes into the object name; the caption is what gets inserted. The key "7" is
    // named CmdFormula_8 and types 7.
    const std::vector<std::vector<Key>> rows{{{"(", 0}, {")", 1}, {"←", -1}, {"Del", -1}},
                                             {{"7", 8}, {"8", 7}, {"9", 6}, {"+", 2}},
                                             {{"4", 11}, {"5", 10}, {"6", 9}, {"-", 3}},
                                             {{"1", 14}, {"2", 13}, {"3", 12}, {"*", 4}},
                                             {{"0", 16}, {".", 15}, {"清", -1}, {"/", 5}}};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Key& k = rows[r][c];
            // Keys are 660 apart across and 390 down. "5", in row 2 and column 1, lands at left
            // 3000 + 660 = 3660 and top 1600 + 780 = 2380.
            const int left = 3000 + static_cast<int>(c) * 660, top = 1600 + static_cast<int>(r) * 390;
            QPushButton* b = nullptr;
            if (k.index >= 0) {
                b = button(Frame7, QStringLiteral("CmdFormula_%1").arg(k.index).toUtf8().constData(),
                           k.caption, left, top, 600, 360);
                // The caption is copied into the lambda because k refers to the local table, which
                // is gone by the time the button is clicked.
                on(b, &QPushButton::clicked, this, [this, text = k.caption] {
                    Text16->insertPlainText(text);
                    Text16->setFocus();
                });
            } else if (k.caption == QStringLiteral("←")) {
                b = Command24 = button(Frame7, "Command24", k.caption, left, top, 600, 360);
                on(b, &QPushButton::clicked, this, [this] { deleteBeside(true); });
            } else if (k.caption == QStringLiteral("Del")) {
                b = Command25 = button(Frame7, "Command25", k.caption, left, top, 600, 360);
                on(b, &QPushButton::clicked, this, [this] { deleteBeside(false); });
            } else {
                b = Command26 = button(Frame7, "Command26", k.caption, left, top, 600, 360);
                on(b, &QPushButton::clicked, this, [this] {
                    Text16->clear();
                    Text16->setFocus();
                });
            }
        }
    Command27 = button(Frame7, "Command27", QStringLiteral("保存公式"), 5800, 1600, 1200, 360);
    // itemClicked also fires for the row that is already current, so clicking an item twice
    // inserts it twice. Filling the list by code inserts nothing.
    on(List8, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { List8_Click(); });
    on(Command27, &QPushButton::clicked, this, &AdjustmentPanel::Command27_Click);
}

// What depended on the previous members or structure is cleared before the panel shows. The
// structure-bound lists stay empty until Combo4_Click() fills them.
void AdjustmentPanel::open(const PaySettingsScope& scope)
{
    scope_ = scope;
    // Clearing a list with a selection would run emptyCandidates() through the selection signal;
    // with the signals blocked, the candidates are emptied once, below.
    const QSignalBlocker quiet4(List4), quiet5(List5);
    List4->clear();
    List5->clear();
    List4->addItems(distinctPosts(scope.members));
    List5->addItems(distinctCategories(scope.members));
    Check8->setChecked(false);
    Check5->setChecked(false);
    candidates_->reset({});
    Db& db = Db::shared();
    Combo4->clear();
    // The ID goes in as item data for Combo4_Click(). The text is used too: it is the structure
    // filter in Command20_Click() and the source of the code in Command27_Click().
    for (const PayStructure& s : payStructures(db, true))
        Combo4->addItem(structureText(s.code, s.name), s.id);
    // A combo box selects its first entry by itself when filled from empty. Setting -1 afterwards
    // makes "nothing chosen" a state the handlers can test for.
    Combo4->setCurrentIndex(-1);
    Combo7->clear();
    for (const PayStructure& s : payStructures(db, false))
        Combo7->addItem(structureText(s.code, s.name), s.id);
    Combo7->setCurrentIndex(-1);
    Combo5->clear();
    // The two year-based entries and a blank one come before the skill grades. The blank is an
    // entry of its own, with an index of 0 or more, and so differs from no choice, which is -1.
    Combo5->addItems({kByWorkYears, kByServiceYears, QString()});
    Combo5->addItems(skillGrades(db));
    Combo5->setCurrentIndex(-1);
    Combo8->setCurrentIndex(0);
    // Without this, storeDailyWages() could pass on the items of the structure picked the last
    // time the panel was open.
    present_ = {};
    Text16->clear();
    List6->clear();
    List8->clear();
    Combo6->clear();
    ProgressBar2->setValue(0);
    show();
    raise();
}

// Loads the items and the formula of the picked structure and rebuilds the three lists that offer
// its items. A formula edited in Text16 but not saved is replaced.
void AdjustmentPanel::Combo4_Click()
{
    if (Combo4->currentIndex() < 0)
        return;
    present_ = readAdjustmentStructure(Db::shared(), Combo4->currentData().toLongLong());
    Text16->setPlainText(present_.dailyWageFormula);
    List6->clear();
    Combo6->clear();
    List8->clear();
    // The general bases and a blank entry come first, then the structure's own items are added in
    // the loop.
    Combo6->addItems({kBaseGross, kBaseLastYearAverage, kBaseMinimum, kBaseMaximum, QString()});
    // The gross entry must stay at row 0: List8_Click() recognises it by its position and inserts
    // its text whole.
    List8->addItem(kGrossName);
    for (const StandardLine& l : present_.items) {
        const QString text = codeAndName(l.code, l.name);
        // The row text is the only link back to the item: adjustSingleItem() takes the item code
        // out of it with codeOf().
        List6->addItem(text);
        Combo6->addItem(text);
        List8->addItem(text);
    }
    Combo6->setCurrentIndex(-1);
    // The candidates were filtered for the structure chosen before.
    emptyCandidates();
}

// Drops the whole list, ticks included; Command20 has to be clicked to build it again.
void AdjustmentPanel::emptyCandidates()
{
    candidates_->reset({});
}

// Filters the members held in scope_, then fetches the averages for those found in a single call
// instead of one per person.
void AdjustmentPanel::Command20_Click()
{
    CandidateFilter f;
    // With no structure chosen the filter gets an empty text.
    f.structureText = Combo4->currentIndex() < 0 ? QString() : Combo4->currentText();
    f.posts = selectedTexts(List4);
    f.categories = selectedTexts(List5);
    f.structureOnly = Check11->isChecked();
    const std::vector<PayMemberRef> found = adjustmentCandidates(scope_.members, f);
    std::vector<qint64> ids;
    for (const PayMemberRef& m : found)
        ids.push_back(m.membershipId);
    const QHash<qint64, Money> averages = lastYearAverages(Db::shared(), ids);
    std::vector<Candidate> rows;
    // A member with no average on record gets an empty cell, which keeps "no figure" apart from a
    // real average of 0.00. Rows start out ticked.
    for (const PayMemberRef& m : found)
        rows.push_back(
            {m, averages.contains(m.membershipId) ? averages.value(m.membershipId).toString(2) : QString(),
             true});
    candidates_->reset(std::move(rows));
}

void AdjustmentPanel::Command21_Click()
{
    // With the caption 全部不选, choose is false: the rows are unticked and the caption becomes 选择全部.
    // The next click finds that caption, so choose is true, the rows are ticked and the caption
    // goes back.
    const bool choose = Command21->text() != kSelectNone;
    for (int r = 0; r < candidates_->size(); ++r)
        candidates_->change(r, [&](Candidate& c) { c.chosen = choose; });
    Command21->setText(choose ? kSelectNone : kSelectAll);
}

void AdjustmentPanel::MSFlexGrid7_Click(int row, int col)
{
    // The clicked grid row is turned into a row of candidates_ first, as the two need not be
    // equal. A negative result means no candidate lies there.
    const int r = MSFlexGrid7->sourceRow(row);
    if (col != 1 || r < 0)
        return;
    candidates_->change(r, [](Candidate& c) { c.chosen = !c.chosen; });
}

void AdjustmentPanel::Option1_Click()
{
    Frame3->setVisible(Option1_0->isChecked());
    Frame4->setVisible(Option1_1->isChecked());
    Frame7->setVisible(Option1_2->isChecked());
}

// Switches between the direct amount and the calculated adjustment. Text5 goes back to 0.00 either
// way, so an amount typed earlier does not linger after a switch.
void AdjustmentPanel::Option2_Click()
{
    const bool direct = Option2_0->isChecked();
    Text5->setEnabled(direct);
    Label_amount->setEnabled(direct);
    Text5->setText(QStringLiteral("0.00"));
    // Disabling the frame disables its contents but keeps their own states, so the choices made by
    // Option3_Click() and Option4_Click() are back when it is enabled again.
    Frame5->setEnabled(!direct);
    if (direct) {
        Text5->setFocus();
        Text5->selectAll();
    }
}

void AdjustmentPanel::Option3_Click()
{
    // One of three cases holds. With Option3_1 checked, perYear is false: the first row is
    // disabled, the percentage row enabled and Text25 disabled.
    const bool perYear = Option3_0->isChecked();
    for (QWidget* w : perYearRow_)
        w->setEnabled(perYear);
    for (QWidget* w : percentRow_)
        w->setEnabled(!perYear && Option3_1->isChecked());
    // the fixed increment's amount can be typed whenever its rule is chosen
    Text25->setEnabled(Option3_2->isChecked());
}

// Adding to the present amount needs no fixed base, so Text6 is zeroed and locked.
// adjustSingleItem() reads it only in the other case.
void AdjustmentPanel::Option4_Click()
{
    if (Option4_0->isChecked()) {
        Text6->setText(QStringLiteral("0.00"));
        Text6->setEnabled(false);
    } else {
        Text6->setEnabled(true);
    }
}

// Collects the ticked candidates in list order. The membership's end goes along with its ID as it
// stood in the scope, not read anew. The result is empty when nothing is listed or ticked, and the
// callers deal with that.
std::vector<MembershipSeen> AdjustmentPanel::chosenMemberships() const
{
    std::vector<MembershipSeen> chosen;
    for (const Candidate& c : candidates_->rows())
        if (c.chosen)
            chosen.push_back({c.member.membershipId, c.member.end});
    return chosen;
}

std::optional<Money> AdjustmentPanel::typedAmount(QLineEdit* box)
{
    // An empty or blank box becomes a zero amount and passes. Text that does not parse is reported
    // here and selected for retyping, so a caller that gets no value just returns.
    const QString t = box->text().trimmed();
    const std::optional<Money> m = t.isEmpty() ? Money() : Money::parse(t);
    if (!m) {
        Messages::plain(QStringLiteral("非法金额"));
        box->setFocus();
        box->selectAll();
    }
    return m;
}

namespace {

// Runs an adjustment that reads the members' amounts as it goes. A connection lost on the way
// and opened again is told in the words the window has always used, with what became of the
// run; false then. Any other failure, and a connection that could not be opened again, reach
// the guard.
bool ranAfterReconnect(const std::function<void()>& run)
{
    try {
        run();
        return true;
    } catch (const DbError& e) {
        // After a lost connection that is open again the run counts as not saved and the caller
        // leaves the panel as it is. Any other case is thrown on unchanged.
        if (!e.connectionLost() || !Db::shared().isOpen())
            throw;
        Messages::show(kServerReconnected + QStringLiteral("\r\n") + kAdjustmentNotSaved);
        return false;
    }
}

} // namespace

// The common end of a successful run. The candidates and fields are left as they are; open()
// clears the candidates and the structure-bound lists the next time.
void AdjustmentPanel::finish()
{
    ProgressBar2->setValue(ProgressBar2->maximum());
    hide();
    Q_EMIT closed();
}

// The month is checked before the mode is looked at, so it must be valid for the daily wage too,
// although storeDailyWages() does not pass it on.
void AdjustmentPanel::Command18_Click()
{
    if (!isPayMonth(Text4->text().trimmed()))
        return Messages::plain(kAdjustMonthInvalid);
    if (Option1_0->isChecked()) {
        if (Combo7->currentIndex() < 0)
            return Messages::plain(kChooseNewStructure);
        return adoptNewStructure();
    }
    if (!Option1_1->isChecked())
        return storeDailyWages();
    adjustSingleItem();
}

// Moves the ticked members to the structure picked in Combo7 from the month in Text4. A refusal,
// or a "no" to the question, leaves the panel open with its entries intact.
void AdjustmentPanel::adoptNewStructure()
{
    AdoptionInput in;
    in.payTypeCode = scope_.payTypeCode;
    in.structureId = Combo7->currentData().toLongLong();
    in.structureText = Combo7->currentText();
    in.month = Text4->text().trimmed();
    in.keepSameItems = Check6->isChecked();
    in.memberships = chosenMemberships();
    if (in.memberships.empty())
        return; // nothing chosen: nothing is written and the panel stays
    ProgressBar2->setRange(0, candidates_->size() + 1);
    std::vector<qint64> treated;
    // The qualified name is needed: inside the class the plain name means this member function,
    // which hides the free one.
    QString refused = q::payroll::adoptNewStructure(Db::shared(), in, &treated);
    if (isLaterChangesQuestion(refused)) {
        // The adoption ends changes dated after its month: said before it is saved.
        if (!Messages::ask(refused, Messages::programTitle()))
            return;
        // The first call came back with a question and not a result, so the same input is sent
        // again with the consent set.
        in.endLaterChanges = true;
        refused = q::payroll::adoptNewStructure(Db::shared(), in, &treated);
    }
    if (!refused.isEmpty())
        return Messages::plain(refused);
    // The lists show the structure of this month: one adopted from a later month shows then.
    if (in.month <= monthKey(in.today))
        for (qint64 id : treated) {
            // The panel's own copy of the members is updated as well as the window, so a later
            // filter on scope_ compares with the new structure. IDs outside the scope match
            // nothing here.
            for (PayMemberRef& m : scope_.members)
                if (m.membershipId == id)
                    m.structureText = in.structureText;
            Q_EMIT structureSet(id, in.structureText);
        }
    finish();
}

// Reads the form into a SingleItemInput, has it checked, and runs it. Each early return before the
// run leaves the database untouched, and apart from the case with nobody ticked the panel stays
// open for correction.
void AdjustmentPanel::adjustSingleItem()
{
    // A list can have a current item that is not selected, so both are tested.
    if (!List6->currentItem() || !List6->currentItem()->isSelected())
        return Messages::plain(kChooseItem);
    const QString item = List6->currentItem()->text();
    if (!Messages::ask(QStringLiteral("确认要调整") + item + QStringLiteral("项目的标准？"),
                       Messages::programTitle()))
        return;
    SingleItemInput in;
    in.payTypeCode = scope_.payTypeCode;
    in.itemCode = codeOf(item);
    in.month = Text4->text().trimmed();
    in.keepHistory = Check7->isChecked();
    in.memberships = chosenMemberships();
    SingleItemSettings& s = in.settings;
    s.direct = Option2_0->isChecked();
    // In direct mode the amount is the only figure read; the fields of the calculated way keep
    // their initial values.
    if (s.direct) {
        const auto amount = typedAmount(Text5);
        if (!amount)
            return;
        s.directAmount = *amount;
    } else {
        s.addToCurrent = Option4_0->isChecked();
        s.rule = Option3_0->isChecked()   ? SingleItemRule::PerYear
                 : Option3_1->isChecked() ? SingleItemRule::Percentage
                 : Option3_2->isChecked() ? SingleItemRule::FixedIncrement
                                          : SingleItemRule::None;
        s.perYearBasis = Combo5->currentText();
        s.percentageBase = Combo6->currentIndex() < 0 ? QString() : Combo6->currentText();
        s.raiseToMinimum = Check9_0->isChecked();
        s.lowerToMaximum = Check9_1->isChecked();
        s.precision = Combo8->currentIndex();
        // Only boxes that count for the chosen rule are listed, so bad text in a disabled one
        // cannot block the run. Adding to the present amount per year reads Text11, Text12 and
        // Text7; with a fixed base Text6 joins them. The order decides which bad box is reported
        // first.
        std::vector<std::pair<QLineEdit*, Money*>> boxes{{Text11, &s.upperLimit}, {Text12, &s.lowerLimit}};
        if (!s.addToCurrent)
            boxes.push_back({Text6, &s.fixedBase});
        if (s.rule == SingleItemRule::PerYear)
            boxes.push_back({Text7, &s.perYearAmount});
        // Both bounds are read whether or not their check boxes are ticked, so both must hold a
        // valid amount or be empty.
        if (s.rule == SingleItemRule::Percentage)
            boxes.insert(boxes.end(), {{Text9, &s.minimum}, {Text10, &s.maximum}});
        if (s.rule == SingleItemRule::FixedIncrement)
            boxes.push_back({Text25, &s.increment});
        for (auto& [box, value] : boxes) {
            const auto amount = typedAmount(box);
            if (!amount)
                return;
            *value = *amount;
        }
        if (s.rule == SingleItemRule::Percentage) {
            // The percentage is a Decimal and not Money, so typedAmount() cannot read it. An empty
            // box again counts as 0.
            const QString t = Text8->text().trimmed();
            const std::optional<Decimal> pct = t.isEmpty() ? Decimal() : Decimal::parse(t);
            if (!pct) {
                Messages::plain(QStringLiteral("非法金额"));
                return Text8->setFocus();
            }
            s.percent = *pct;
        }
    }
    // The basis text alone cannot tell the blank entry from no choice, as both read as empty, so
    // the index test is passed separately.
    if (const QString r = checkSingleItemSettings(s, Combo5->currentIndex() >= 0); !r.isEmpty())
        return Messages::plain(r);
    // An empty box has become 0 by now, so this also catches an amount that was left out by
    // mistake.
    if (s.direct && s.directAmount.isZero() &&
        !Messages::ask(QStringLiteral("确认") + item + QStringLiteral("项目调整后的标准为0元？"),
                       Messages::programTitle()))
        return;
    // With nobody ticked there is nothing to write: the panel closes without calling the rule.
    if (in.memberships.empty())
        return finish();
    // The lambdas take in and refused by reference, so the second run sees the consent set in
    // between and overwrites the first answer.
    QString refused;
    if (!ranAfterReconnect([&] { refused = q::payroll::adjustSingleItem(Db::shared(), in); }))
        return;
    if (isLaterChangesQuestion(refused)) {
        // The change ends changes dated after it: said before it is saved.
        if (!Messages::ask(refused, Messages::programTitle()))
            return;
        in.endLaterChanges = true;
        if (!ranAfterReconnect([&] { refused = q::payroll::adjustSingleItem(Db::shared(), in); }))
            return;
    }
    if (!refused.isEmpty())
        return Messages::plain(refused);
    finish();
}

// Uses the formula as it stands in Text16, so an edit applies to this run even if it was not saved
// with Command27. The items come from present_, the structure last loaded by Combo4_Click().
void AdjustmentPanel::storeDailyWages()
{
    DailyWageInput in;
    in.payTypeCode = scope_.payTypeCode;
    in.formula = Text16->toPlainText();
    in.items = present_.items;
    in.memberships = chosenMemberships();
    QString refused;
    if (!ranAfterReconnect([&] { refused = q::payroll::storeDailyWages(Db::shared(), in); }))
        return;
    if (!refused.isEmpty())
        return Messages::plain(refused);
    finish();
}

void AdjustmentPanel::List8_Click()
{
    const int k = List8->currentRow();
    if (k < 0)
        return;
    const QString text = List8->currentItem()->text();
    // Row 0 is the gross entry and goes in as it is. The other rows show code and name, and only
    // the name belongs in a formula.
    Text16->insertPlainText(k == 0 ? text : nameOf(text));
    Text16->setFocus();
}

void AdjustmentPanel::deleteBeside(bool before)
{
    // With no selection the cursor is stretched by one character and that is removed: "12|3"
    // becomes "1|3" for ← and "12|" for Del, the bar being the caret. At the edge of the text the
    // cursor cannot move, the selection stays empty and nothing goes.
    QTextCursor c = Text16->textCursor();
    if (!c.hasSelection())
        c.movePosition(before ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter,
                       QTextCursor::KeepAnchor);
    c.removeSelectedText();
    Text16->setTextCursor(c);
    Text16->setFocus();
}

// Selects the whole item name under the caret after a click, so the next key, list item or delete
// replaces it as one piece. A selection the user dragged is left alone.
void AdjustmentPanel::Text16_Click()
{
    QTextCursor c = Text16->textCursor();
    if (c.hasSelection())
        return;
    const auto [start, length] = formulaNameAt(Text16->toPlainText(), c.position());
    if (length <= 0)
        return;
    // The first call sets the anchor, the second moves only the caret. For start 4 and length 3
    // the selection runs from 4 to 7.
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    Text16->setTextCursor(c);
}

// Stores the formula with the structure picked in Combo4, found by the code in its text. No member
// is adjusted and the panel stays open.
void AdjustmentPanel::Command27_Click()
{
    if (Combo4->currentIndex() < 0)
        return Messages::plain(kChooseStructure);
    saveDailyWageFormula(Db::shared(), codeOf(Combo4->currentText()), Text16->toPlainText());
}

bool AdjustmentPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Waits for the release and not the press, so that a dragged selection is complete when
    // Text16_Click() looks for one. The event is then passed on, and the editor still handles it.
    if (watched == Text16->viewport() && event->type() == QEvent::MouseButtonRelease)
        guard(this, [this] { Text16_Click(); });
    return QFrame::eventFilter(watched, event);
}

} // namespace q::payroll
