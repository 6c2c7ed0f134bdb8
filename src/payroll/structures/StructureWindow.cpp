/*
 * Lets the user keep pay structures: their register, the order of their lines and each line's
 * marks, amount, pay day, precision and formula. Choosing a structure in Combo2 fills List2 and
 * MSFlexGrid1, which must stay in step: list row k is grid column k + 1. The editor writes into
 * the grid's current column, and Command5_Click reads the columns back and stores them together,
 * whereas adding, removing and pasting lines reach the database at once. While code fills the
 * widgets, filling_ keeps selection handlers from acting on half-built contents.
 */
#include "payroll/structures/StructureWindow.h"

#include "payroll/items/FormulaEditorWindow.h"
#include "payroll/items/PayWindowBits.h"
#include "payroll/structures/PayItemGrid.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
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
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace q::payroll {

namespace structure_window {

const QString kSystemTitle = QStringLiteral("系统提示");
// The caption of Command8 is also the state of the header panel. While it reads 新增 the panel edits
// an existing structure; while it reads 取消 it takes in a new one. Command9_Click compares against
// these constants to choose between changing and adding.
const QString kHeaderEditMode = QStringLiteral("新增");
const QString kHeaderNewMode = QStringLiteral("取消");
using enum item_grid::Row;
using item_grid::kRowLabels;
using item_grid::mark;
const QColor kGridSelection(227, 249, 255);
// The design, in twips: the window, the upper panel's height, the line editor's width, the
// title strips over the two item lists, and the top of the formula box in the editor.
constexpr int kDesignWidth = 15200, kDesignHeight = 10400, kUpperHeight = 4620, kEditorWidth = 6860;
constexpr int kStripTop = 360, kStripHeight = 360, kListTop = 720, kFormulaLeft = 1240, kFormulaTop = 2260;
const QColor kListSelection(255, 192, 128);

// List2 entries carry their line's database ID as user data. No entry gives 0.
qint64 itemId(const QListWidgetItem* it)
{
    return it ? it->data(Qt::UserRole).toLongLong() : 0;
}

} // namespace structure_window

using namespace structure_window;

frm工资结构设置::frm工资结构设置() : MdiChild(ids::frm工资结构设置)
{
    setWindowTitle(QStringLiteral("工资结构设置"));
    setFailureTitle(this, kSystemTitle);
    setOpensMaximised(true);
    // The window is not shown yet, so Qt holds back the resize event until it is; by then the
    // widgets that resizeEvent moves have been built.
    resizeTwips(this, kDesignWidth, kDesignHeight);
    // The register and the item grid on the upper panel, the line editing on the lower one.
    buildStructureRegister();
    // Creates Picture2, the parent of the line editor, so it has to run before buildLineEditor.
    buildItemLists();
    buildLineEditor();
    StatusBar1 = kit::operatorStatusBar(this);
    buildHeaderPanel();
    resetGrid();
}

// 工资结构: the register of structures, 显示终止的结构, 编辑结构名称 (the header panel), the mark of a
// revoked structure and 退出; below them the item grid, one column per line of the chosen structure.
void frm工资结构设置::buildStructureRegister()
{
    using namespace kit;
    Picture5 = panel(this, "Picture5", 0, 0, kDesignWidth, kUpperHeight, false);
    label(Picture5, QStringLiteral("工资结构"), 120, 150, 0, "Label2");
    Combo2 = combo(Picture5, "Combo2", 1000, 100, 4200);
    Check1 = checkBox(Picture5, "Check1", QStringLiteral("显示终止的结构"), 5400, 130);
    Command7 = button(Picture5, "Command7", QStringLiteral("编辑结构名称"), 7300, 90, 1500);
    Label1_2 = redLabel(Picture5, QStringLiteral("【本工资结构已作废】"), 9100, 150, 0, "Label1_2");
    Label1_2->hide();
    Command6 = button(Picture5, "Command6", QStringLiteral("退出"), 13980, 90, 1100);
    label(Picture5, QStringLiteral("工资结构详细列表"), 120, 560, 0, "Label3");
    MSFlexGrid1 =
        grid(Picture5, "MSFlexGrid1", 30, 840, kDesignWidth - 60, 3700, QStringLiteral("项目编号"), {1100});

    // activated is sent for a choice by the user and not for setCurrentIndex. Code that sets an
    // index itself therefore has to call the click handler when it wants the contents loaded, as
    // Command7_Click does with Combo3_Click.
    on(Combo2, &QComboBox::activated, this, &frm工资结构设置::Combo2_Click);
    on(Check1, &QCheckBox::clicked, this, &frm工资结构设置::Check1_Click);
    on(Command7, &QPushButton::clicked, this, &frm工资结构设置::Command7_Click);
    connect(Command6, &QPushButton::clicked, this, [this] { unload(); });
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int c) { selectColumn(c, false); });
}

// 工资结构详细设置: the items not in the structure (→ adds the chosen one, ← takes a line out) and
// the structure's lines in their display order, moved up and down by the arrows; choosing a line
// selects its column in the grid and shows it in the line editor.
void frm工资结构设置::buildItemLists()
{
    using namespace kit;
    Picture2 = panel(this, "Picture2", 0, kUpperHeight, kDesignWidth, 5450, false);
    label(Picture2, QStringLiteral("工资结构详细设置"), 120, 60, 0, "Label4");
    // What the editor leaves is shared by two lists: (15200 - 6860 - 45) / 2 - 90 gives 4057 twips
    // each. The second then starts at 4057 + 75 = 4132, which is 45 after the first one ends at
    // 4087. resizeEvent repeats this sum with the real width, so the two must be changed together.
    const int listWidth = (kDesignWidth - kEditorWidth - 45) / 2 - 90;
    Picture3 = panel(Picture2, "Picture3", 30, kStripTop, listWidth, kStripHeight, true);
    label(Picture3, QStringLiteral("工资项目"), 90, 45, 0, "Label5");
    Command1 = button(Picture3, "Command1", {}, 0, 0, 420, 300);
    Command1->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Command1->setToolTip(QStringLiteral("加入工资结构"));
    Command2 = button(Picture3, "Command2", {}, 0, 0, 420, 300);
    Command2->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Command2->setToolTip(QStringLiteral("移出工资结构"));
    List1 = placed<QListWidget>(Picture2, "List1", 30, kListTop, listWidth, 4700);
    Picture4 = panel(Picture2, "Picture4", listWidth + 75, kStripTop, listWidth, kStripHeight, true);
    label(Picture4, QStringLiteral("显示顺序"), 90, 45, 0, "Label6");
    Command3 = button(Picture4, "Command3", {}, 0, 0, 420, 300);
    Command3->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    Command3->setToolTip(QStringLiteral("向上"));
    Command4 = button(Picture4, "Command4", {}, 0, 0, 420, 300);
    Command4->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Command4->setToolTip(QStringLiteral("向下"));
    List2 = placed<QListWidget>(Picture2, "List2", listWidth + 75, kListTop, listWidth, 4700);

    on(Command1, &QPushButton::clicked, this, &frm工资结构设置::Command1_Click);
    on(List1, &QListWidget::itemDoubleClicked, this, &frm工资结构设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm工资结构设置::Command2_Click);
    on(List2, &QListWidget::itemDoubleClicked, this, &frm工资结构设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, [this] { moveLine(-1); });
    on(Command4, &QPushButton::clicked, this, [this] { moveLine(1); });
    // A line is selected by every click on it, also on the entry already selected: adding a
    // line moves the grid's current column away from it, and the click brings the editor back.
    // Keys moving the selection select as well; a click that also moves it selects twice, to
    // the same end.
    on(List2, &QListWidget::currentRowChanged, this, [this](int r) {
        // Row r belongs to column r + 1, since column 0 holds the row labels. Clearing the list
        // reports row -1, which must not select anything.
        if (!filling_ && r >= 0)
            selectColumn(r + 1, true);
    });
    on(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (!filling_ && it)
            selectColumn(List2->row(it) + 1, true);
    });
}

// The line editor: the five marks, 标准, 发放日期 and 精度 with their pick lists and 统一设置,
// 删除/作废, 复制, 粘贴, 工资结构保存, and the formula with 编辑公式.
void frm工资结构设置::buildLineEditor()
{
    using namespace kit;
    Picture6 = panel(Picture2, "Picture6", kDesignWidth - kEditorWidth, kStripTop, kEditorWidth, 5090, true);
    const QStringList marks{"打印项", "应发项", "计税项", "扣减项", "参数项"};
    for (int i = 0; i < 5; ++i) {
        // The array is kept in a variable so that the pointer from constData stays valid during
        // the call.
        const QByteArray name = "Check3_" + QByteArray::number(i);
        Check3[i] = checkBox(Picture6, name.constData(), marks[i], 120 + i * 1300, 120);
    }
    Text4_0 = textBox(Picture6, "Text4_0", 1000, 520, 1800);
    captioned(Picture6, QStringLiteral("标准"), Text4_0, 120);
    installNumericKeyFilter(Text4_0);
    Text4_1 = textBox(Picture6, "Text4_1", 1000, 920, 1400);
    Text4_1->setReadOnly(true);
    captioned(Picture6, QStringLiteral("发放日期"), Text4_1, 120);
    Command16 = button(Picture6, "Command16", QStringLiteral("…"), 2420, 920, 380, 315);
    Check2 = checkBox(Picture6, "Check2", QStringLiteral("统一设置"), 2900, 950);
    Text4_3 = textBox(Picture6, "Text4_3", 1000, 1320, 1400);
    Text4_3->setReadOnly(true);
    captioned(Picture6, QStringLiteral("精度"), Text4_3, 120);
    Command15 = button(Picture6, "Command15", QStringLiteral("…"), 2420, 1320, 380, 315);
    Check4 = checkBox(Picture6, "Check4", QStringLiteral("统一设置"), 2900, 1350);
    Command12 = button(Picture6, "Command12", QStringLiteral("删除/作废"), 120, 1760, 1250);
    Command13 = button(Picture6, "Command13", QStringLiteral("复制"), 1470, 1760, 1000);
    Command14 = button(Picture6, "Command14", QStringLiteral("粘贴"), 2570, 1760, 1000);
    Command5 = button(Picture6, "Command5", QStringLiteral("工资结构保存"), 3670, 1760, 1500);
    label(Picture6, QStringLiteral("公式"), 120, kFormulaTop, 0, "Label7");
    Command11 = button(Picture6, "Command11", QStringLiteral("编辑公式"), 120, kFormulaTop + 380, 1000);
    Text4_2 =
        memoBox(Picture6, "Text4_2", kFormulaLeft, kFormulaTop, kEditorWidth - kFormulaLeft - 120, 2800);
    Text4_2->setReadOnly(true);
    // There is nothing to paste until Command13_Click has noted a source structure.
    Command14->setEnabled(false);
    List3 = placed<QListWidget>(Picture6, "List3", 1000, 1240, 1400, 2600);
    // The entries are made by the same function that fills the grid, so a picked text can be
    // copied into a cell as it is and payDayOf can read it back.
    for (int d = 1; d <= 31; ++d)
        List3->addItem(payDayText(d));
    List4 = placed<QListWidget>(Picture6, "List4", 1000, 1640, 1400, 900);
    for (const char* p : {"分", "角", "元"})
        List4->addItem(precisionText(QString::fromUtf8(p)));
    for (QListWidget* l : {List3, List4}) {
        overlay(l);
        l->hide();
    }

    on(Command12, &QPushButton::clicked, this, &frm工资结构设置::Command12_Click);
    on(Command13, &QPushButton::clicked, this, &frm工资结构设置::Command13_Click);
    on(Command14, &QPushButton::clicked, this, &frm工资结构设置::Command14_Click);
    on(Command5, &QPushButton::clicked, this, &frm工资结构设置::Command5_Click);
    on(Command11, &QPushButton::clicked, this, &frm工资结构设置::Command11_Click);
    for (int i = 0; i < 5; ++i)
        on(Check3[i], &QCheckBox::clicked, this, [this, i] { Check3_Click(i); });
    // textEdited is sent for typing and not for setText, so showing another line in the editor
    // does not write its amount back. Column 0 holds the labels and is left alone.
    connect(Text4_0, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (MSFlexGrid1->col() > 0)
            MSFlexGrid1->setTextMatrix(rAmount, MSFlexGrid1->col(), t);
    });
    // The button both opens and closes the list. Raising it keeps the editor's other controls from
    // covering it.
    connect(Command16, &QPushButton::clicked, this, [this] {
        List3->setVisible(!List3->isVisible());
        List3->raise();
    });
    connect(Command15, &QPushButton::clicked, this, [this] {
        List4->setVisible(!List4->isVisible());
        List4->raise();
    });
    on(List3, &QListWidget::itemClicked, this,
       [this](QListWidgetItem* it) { chooseFromPickList(List3, List3->row(it), Check2); });
    on(List4, &QListWidget::itemClicked, this,
       [this](QListWidgetItem* it) { chooseFromPickList(List4, List4->row(it), Check4); });
    // 统一设置 ticked after the value was picked gives every item the value shown as well.
    const auto applyToAll = [this](int row, const QString& value, bool ticked) {
        // Without the test for an empty value, ticking the box before anything was picked would
        // blank this setting for the whole structure.
        if (!ticked || filling_ || value.isEmpty())
            return;
        for (int c = 1; c < MSFlexGrid1->cols(); ++c)
            MSFlexGrid1->setTextMatrix(row, c, value);
    };
    on(Check2, &QCheckBox::toggled, this,
       [this, applyToAll](bool ticked) { applyToAll(rPayDay, Text4_1->text(), ticked); });
    on(Check4, &QCheckBox::toggled, this,
       [this, applyToAll](bool ticked) { applyToAll(rPrecision, Text4_3->text(), ticked); });
}

// 工资结构名称: the header panel over the window, where a structure is added (新增), its number, name,
// description and lowest wage are saved (保存), and 关闭 hides it.
void frm工资结构设置::buildHeaderPanel()
{
    using namespace kit;
    Picture1 = overPanel(this, "Picture1", QStringLiteral("工资结构名称"), 4600, 2400, 6000, 4300, true, -1);
    Combo3 = combo(Picture1, "Combo3", 1700, 420, 4000);
    captioned(Picture1, QStringLiteral("工资结构列表"), Combo3, 200);
    Text1 = textBox(Picture1, "Text1", 1700, 860, 2000, columnLength(Db::shared(), "工资结构", "结构编号"));
    captioned(Picture1, QStringLiteral("工资结构编号"), Text1, 200);
    Text2 = textBox(Picture1, "Text2", 1700, 1300, 4000, columnLength(Db::shared(), "工资结构", "结构名称"));
    captioned(Picture1, QStringLiteral("工资结构名称"), Text2, 200);
    Text3 = memoBox(Picture1, "Text3", 1700, 1740, 4000, 900, columnLength(Db::shared(), "工资结构", "说明"));
    label(Picture1, QStringLiteral("工资结构说明"), 200, 1740, 0, "Label8");
    Text6 = textBox(Picture1, "Text6", 1700, 2780, 1500);
    captioned(Picture1, QStringLiteral("最低工资标准"), Text6, 200);
    label(Picture1, QStringLiteral("设置0无最低工资标准"), 3300, 2810, 0, "Label9");
    Command8 = button(Picture1, "Command8", kHeaderEditMode, 1700, 3500, 1100);
    Command9 = button(Picture1, "Command9", QStringLiteral("保存"), 2950, 3500, 1100);
    Command10 = button(Picture1, "Command10", QStringLiteral("关闭"), 4200, 3500, 1100);

    on(Combo3, &QComboBox::activated, this, &frm工资结构设置::Combo3_Click);
    on(Command8, &QPushButton::clicked, this, &frm工资结构设置::Command8_Click);
    on(Command9, &QPushButton::clicked, this, &frm工资结构设置::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, [this] { Picture1->hide(); });
}

void frm工资结构设置::onLoad()
{
    // When there are no structures, this call also opens the header panel, ready for a first one.
    guard(this, [&] { 工资结构列表(); });
    // The header panel stands in the middle of the window as loaded.
    Picture1->move((width() - Picture1->width()) / 2, (height() - Picture1->height()) / 2);
}

// A panel's inside, in twips.
static int innerTwips(const QWidget* w, bool wide)
{
    // contentsRect leaves out the frame, so children placed by these sizes do not run under a
    // panel's border.
    return pxToTwips(wide ? w->contentsRect().width() : w->contentsRect().height());
}

// The upper panel takes the window's width, its grid and 退出 follow its right edge; the lower
// panel takes the height left above the status bar: the editor at its right edge down to the
// bottom, the two item lists sharing the rest under their title strips, whose buttons stand at
// the strips' right ends, and the formula box filling the editor downwards. Below the designed
// size the window is clipped, not squeezed.
void frm工资结构设置::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    // The larger of real and designed size is used, so the sums below cannot give negative widths
    // in a small window.
    const int w = std::max(pxToTwips(width()), kDesignWidth);
    const int h = std::max(pxToTwips(height()), kDesignHeight);
    placeTwips(Picture5, 0, 0, w, kUpperHeight);
    const int upperInner = innerTwips(Picture5, true);
    MSFlexGrid1->resize(twipsToPx(upperInner - 60), MSFlexGrid1->height());
    Command6->move(twipsToPx(upperInner - pxToTwips(Command6->width()) - 120), Command6->y());

    const int statusBar = pxToTwips(StatusBar1->sizeHint().height());
    // The upper panel keeps its height, so the lower one gets what remains after kUpperHeight and
    // the status bar.
    placeTwips(Picture2, 0, kUpperHeight, pxToTwips(Picture5->width()), h - kUpperHeight - statusBar);
    const int lowerWidth = innerTwips(Picture2, true), lowerHeight = innerTwips(Picture2, false);
    placeTwips(Picture6, lowerWidth - kEditorWidth, kStripTop, kEditorWidth, lowerHeight - kStripTop);
    // With 20000 twips inside the panel this gives (20000 - 6860 - 45) / 2 - 90 = 6457 for each
    // list; the editor keeps its width and the lists take the gain.
    const int listWidth = (lowerWidth - kEditorWidth - 45) / 2 - 90;
    const int lefts[2] = {30, listWidth + 75};
    QFrame* strips[2] = {Picture3, Picture4};
    QListWidget* lists[2] = {List1, List2};
    QPushButton* buttons[2][2] = {{Command1, Command2}, {Command3, Command4}};
    for (int k = 0; k < 2; ++k) {
        placeTwips(strips[k], lefts[k], kStripTop, listWidth, kStripHeight);
        placeTwips(lists[k], lefts[k], kListTop, listWidth, lowerHeight - kListTop);
        // Measured from the strip's inside, as its title is.
        QPushButton* right = buttons[k][1];
        QPushButton* left = buttons[k][0];
        const QRect inside = strips[k]->contentsRect();
        // QRect::right is the last pixel inside, one less than the edge, hence the + 1. The right
        // button is placed first because the left one is measured from it.
        right->move(inside.right() + 1 - twipsToPx(60) - right->width(), inside.top());
        left->move(right->x() - twipsToPx(30) - left->width(), inside.top());
    }
    const QRect editor = Picture6->contentsRect();
    // The height is the distance from the box's top to the editor's inner bottom edge, less a
    // margin of 45 twips.
    Text4_2->setGeometry(twipsToPx(kFormulaLeft), twipsToPx(kFormulaTop),
                         twipsToPx(kEditorWidth - kFormulaLeft - 120),
                         editor.bottom() + 1 - twipsToPx(45) - twipsToPx(kFormulaTop));
}

qint64 frm工资结构设置::chosenId() const
{
    // 0 stands for no choice, and the handlers that need a structure return on it.
    return Combo2->currentIndex() < 0 ? 0 : Combo2->currentData().toLongLong();
}

QString frm工资结构设置::chosenText() const
{
    return Combo2->currentIndex() < 0 ? QString() : Combo2->currentText();
}

void frm工资结构设置::resetGrid()
{
    FlexGrid* g = MSFlexGrid1;
    // Cutting the grid to the label column drops the lines of the structure shown before;
    // loadLines then adds one column per line.
    g->setCols(1);
    g->setRows(kRowLabels.size());
    g->setFixedRows(2);
    g->setFixedCols(1);
    for (int r = 0; r < kRowLabels.size(); ++r)
        g->setTextMatrix(r, 0, kRowLabels[r]);
    g->setWordWrap(true); // long item names take the name row's two lines
    g->setRowHeight(rName, 450);
    // 0 means that no column is coloured, as column 0 holds labels and cannot be selected.
    highlighted_ = 0;
}

// ---------------------------------------------------------------- the register

void frm工资结构设置::工资结构列表()
{
    // Both combos are filled from one loop, so an index means the same structure in each. Other
    // handlers rely on this when they copy an index from one to the other or set an entry's text
    // in both.
    Combo2->clear();
    Combo3->clear();
    for (const PayStructure& s : payStructures(Db::shared(), Check1->isChecked())) {
        Combo2->addItem(s.listText(), s.id);
        Combo3->addItem(s.listText(), s.id);
    }
    // Qt makes the first entry added to an empty combo current; undoing that leaves no structure
    // chosen until the user picks one.
    Combo2->setCurrentIndex(-1);
    Combo3->setCurrentIndex(-1);
    Label1_2->hide();
    if (Combo2->count() == 0) {
        Messages::plain(QStringLiteral("没有任何工资结构，请设置工资结构"));
        Text1->clear();
        Text1->setReadOnly(false);
        Text2->clear();
        Text3->clear();
        Text6->setText(QStringLiteral("0"));
        // With nothing to edit the panel starts in its new mode: the code can be typed and the
        // wage begins at 0, which the panel describes as no minimum.
        Command8->setText(kHeaderNewMode);
        Command9->setEnabled(true);
        Picture1->show();
        Picture1->raise();
    }
}

void frm工资结构设置::Check1_Click()
{
    // Refilling the combos leaves no structure chosen, so the lines of the former one are cleared
    // as well.
    resetGrid();
    List1->clear();
    List2->clear();
    工资结构列表();
}

void frm工资结构设置::Combo2_Click()
{
    if (Combo2->currentIndex() < 0)
        return;
    // Whether a structure is voided is read from its list text, so the mark has to be added to
    // that text when a structure is voided, as Command12_Click does.
    const bool voided = chosenText().contains(kVoidedMark);
    Label1_2->setVisible(voided);
    Command12->setEnabled(!voided);
    List1->clear();
    for (const CodeName& it : unassignedPayItems(Db::shared(), chosenId()))
        List1->addItem(it.text());
    loadLines();
    setLineButtons();
}

void frm工资结构设置::setLineButtons()
{
    // The structure must be chosen, not voided and not in use. The database is asked last, when
    // the first two tests have passed.
    const bool open =
        chosenId() && !chosenText().contains(kVoidedMark) && !structureInUse(Db::shared(), chosenId());
    for (QPushButton* b : {Command1, Command2, Command3, Command4})
        b->setEnabled(open);
}

void frm工资结构设置::loadLines()
{
    FlexGrid* g = MSFlexGrid1;
    // Keeps selection signals from reaching selectColumn while list and grid do not match yet.
    filling_ = true;
    List2->clear();
    g->setRedraw(false);
    resetGrid();
    for (const StructureLine& l : structureLines(Db::shared(), chosenId())) {
        // Each line adds one list entry and one column in the same pass, which sets up the row k
        // to column k + 1 rule. The entry keeps the line's ID, because the grid has no row for it.
        auto* it = new QListWidgetItem(CodeName{l.code, l.name}.text(), List2);
        it->setData(Qt::UserRole, l.id);
        g->setCols(g->cols() + 1);
        putLine(g->cols() - 1, l);
    }
    if (g->cols() > 1)
        g->setRowHeight(rName, 540);
    g->setRedraw(true);
    filling_ = false;
}

void frm工资结构设置::putLine(int c, const StructureLine& l)
{
    FlexGrid* g = MSFlexGrid1;
    g->setColWidth(c, 1300);  // room for "分【0.00】"
    g->setColAlignment(c, 4); // centred
    g->setTextMatrix(rCode, c, l.code);
    g->setTextMatrix(rName, c, l.name);
    // The order follows the enum from rShown to rDeduction and rParameter, so mark i lands in row
    // rShown + i. lineOf uses the same order; a change in one has to be made in the other, or
    // marks would be stored under the wrong setting.
    const bool flags[5] = {l.shown, l.gross, l.taxable, l.deduction, l.parameter};
    for (int i = 0; i < 5; ++i)
        g->setTextMatrix(rShown + i, c, mark(flags[i]));
    g->setTextMatrix(rAmount, c, l.amount.toString(2));
    g->setTextMatrix(rPayDay, c, payDayText(l.payDay));
    g->setTextMatrix(rFormula, c, l.formula);
    g->setTextMatrix(rPrecision, c, precisionText(l.precision));
}

StructureLine frm工资结构设置::lineOf(int c) const
{
    const FlexGrid* g = MSFlexGrid1;
    StructureLine l;
    // Column c belongs to list entry c - 1. Were the two out of step, the settings of one line
    // would be stored under the ID of another.
    l.id = itemId(List2->item(c - 1));
    l.code = g->textMatrix(rCode, c);
    l.name = g->textMatrix(rName, c);
    bool* flags[5] = {&l.shown, &l.gross, &l.taxable, &l.deduction, &l.parameter};
    for (int i = 0; i < 5; ++i)
        *flags[i] = g->textMatrix(rShown + i, c) == kit::kTicked;
    // A newly added line has a blank amount cell, which is read here as Money(), the same value
    // addStructureLine stored. Its blank precision becomes 分 below.
    l.amount = Money::parse(g->textMatrix(rAmount, c).trimmed()).value_or(Money());
    l.payDay = payDayOf(g->textMatrix(rPayDay, c));
    l.formula = g->textMatrix(rFormula, c);
    l.precision = precisionOf(g->textMatrix(rPrecision, c));
    return l;
}

// ---------------------------------------------------------------- the header panel

void frm工资结构设置::Command7_Click()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
    if (Combo2->count() == 0) {
        Command8->setText(kHeaderNewMode);
        Text1->setReadOnly(false);
    } else {
        // The panel opens on the structure chosen in the register. If none is chosen the index is
        // -1, and Combo3_Click just empties the boxes.
        Combo3->setCurrentIndex(Combo2->currentIndex());
        Combo3_Click();
        Command8->setText(kHeaderEditMode);
    }
    Picture1->show();
    Picture1->raise();
}

void frm工资结构设置::Combo3_Click()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text6->clear();
    // Dropped first, so that a stamp of the structure shown before cannot be used for another one.
    headerStamp_ = {};
    if (Combo3->currentIndex() < 0)
        return;
    const qint64 id = Combo3->currentData().toLongLong();
    if (const auto s = readPayStructure(Db::shared(), id)) {
        Text1->setText(s->code);
        Text2->setText(s->name);
        Text3->setPlainText(s->notes);
        Text6->setText(s->minimumWage.toString());
        // The code links memberships to the structure, and changePayStructure takes no new code,
        // so it can be typed for a new structure only.
        Text1->setReadOnly(true);
        // Saving hands this stamp to changePayStructure, which refuses when the row no longer
        // matches it.
        headerStamp_ = stampPayStructure(Db::shared(), id);
    }
    Command9->setEnabled(!Combo3->currentText().contains(QStringLiteral("已作废")));
}

void frm工资结构设置::Command8_Click()
{
    // The button switches between the two modes. Entering the new mode drops the choice and the
    // stamp and unlocks the code box; leaving it shows the register's current structure again and
    // discards what was typed.
    if (Command8->text() != kHeaderNewMode) {
        Command8->setText(kHeaderNewMode);
        Combo3->setCurrentIndex(-1);
        headerStamp_ = {};
        Text1->clear();
        Text1->setReadOnly(false);
        Text2->clear();
        Text3->clear();
        Text6->setText(QStringLiteral("0"));
        Text1->setFocus();
        Command9->setEnabled(true);
    } else {
        Combo3->setCurrentIndex(Combo2->currentIndex());
        Combo3_Click();
        Command8->setText(kHeaderEditMode);
    }
}

void frm工资结构设置::Command9_Click()
{
    Db& db = Db::shared();
    if (Command8->text() != kHeaderNewMode) {
        const int at = Combo3->currentIndex();
        if (at < 0)
            return;
        const qint64 id = Combo3->currentData().toLongLong();
        // On a refusal the panel stays open with the typed text, so the user can correct it and
        // save again.
        if (QString r =
                changePayStructure(db, id, Text2->text(), Text3->toPlainText(), Text6->text(), headerStamp_);
            !r.isEmpty()) {
            Messages::plain(r);
            return;
        }
        // No voided mark is needed here, since changing a voided structure is refused above.
        const QString text = structureText(Text1->text(), Text2->text());
        Combo3->setItemText(at, text);
        Combo2->setItemText(at, text);
        Picture1->hide();
        return;
    }
    qint64 id = 0;
    if (QString r =
            addPayStructure(db, Text1->text(), Text2->text(), Text3->toPlainText(), Text6->text(), &id);
        !r.isEmpty()) {
        Messages::plain(r);
        return;
    }
    const QString text = structureText(Text1->text(), Text2->text());
    // Listed, not chosen: the first entry of an empty list would otherwise become current.
    const int chosen = Combo2->currentIndex(), shown = Combo3->currentIndex();
    // The new entry goes to the end of both combos, which keeps their indexes equal. It takes its
    // place by code at the next reload of the register.
    Combo2->addItem(text, id);
    Combo3->addItem(text, id);
    Combo2->setCurrentIndex(chosen);
    Combo3->setCurrentIndex(shown);
    Picture1->hide();
}

// ---------------------------------------------------------------- voiding and deleting

void frm工资结构设置::Command12_Click()
{
    const qint64 id = chosenId();
    if (!id)
        return;
    const QString text = chosenText();
    if (Messages::show(QStringLiteral("确认要删除/作废") + text + QStringLiteral(" 工资结构?"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    Db& db = Db::shared();
    bool remove = false;
    // A structure in use may be voided but not deleted, so the choice between the two is offered
    // just for an unused one.
    if (!structureInUse(db, id)) {
        const MsgAnswer a =
            Messages::show(QStringLiteral("请确认删除还是作废？\n\n[是]—删除   [否]—作废  [取消]—操作取消"),
                           MsgButtons::YesNoCancel);
        if (a == MsgAnswer::Cancel)
            return;
        remove = a == MsgAnswer::Yes;
    } else if (Messages::show(text + QStringLiteral("已经被使用，不能删除只能作废，是否确认作废？"),
                              MsgButtons::YesNo) != MsgAnswer::Yes) {
        return;
    }
    // The in-use answer may be out of date by the time the questions are answered.
    // deletePayStructure tests again under its lock, and its refusal is shown here.
    const QString r = remove ? deletePayStructure(db, id) : voidPayStructure(db, id);
    if (!r.isEmpty()) {
        Messages::plain(r);
        return;
    }
    if (remove) {
        // Rereads the register without the deleted structure and empties the lists and the grid.
        Check1_Click();
        return;
    }
    const int at = Combo2->currentIndex();
    // The entry stays in the list with its mark, even when voided structures are not being listed,
    // until the register is read again. setLineButtons below finds the mark in this text and
    // disables the line buttons.
    Combo2->setItemText(at, text + kVoidedMark);
    Combo3->setItemText(at, text + kVoidedMark);
    Label1_2->show();
    Command12->setEnabled(false);
    setLineButtons();
}

// ---------------------------------------------------------------- copying lines

void frm工资结构设置::Command13_Click()
{
    if (!chosenId())
        return;
    // Just the ID is noted. The lines are read when pasting, so changes saved to the source in
    // between are copied too.
    copySourceId_ = chosenId();
    Command14->setEnabled(true);
}

void frm工资结构设置::Command14_Click()
{
    const qint64 target = chosenId();
    if (!target)
        return;
    // Pasting deletes the target's lines before it reads the source's, so a structure pasted onto
    // itself would lose them.
    if (target == copySourceId_) {
        Messages::plain(QStringLiteral("粘贴对象与复制对象为同一对象，不能粘贴"));
        return;
    }
    Db& db = Db::shared();
    // pasteStructureLines makes this test again; asking here first spares the user a question
    // about overwriting lines that cannot be overwritten.
    if (structureInUse(db, target)) {
        Messages::plain(chosenText() + kStructureUsedNoPaste);
        return;
    }
    if (!structureLines(db, target).empty() &&
        Messages::show(chosenText() + QStringLiteral("已经设置工资项目，是否要覆盖这项项目？"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    if (QString r = pasteStructureLines(db, copySourceId_, target); !r.isEmpty()) {
        Messages::plain(r);
        return;
    }
    // The paste has replaced the stored rows, so the list needs their new IDs before the lines can
    // be saved or removed.
    Combo2_Click();
}

// ---------------------------------------------------------------- adding and removing lines

void frm工资结构设置::Command1_Click()
{
    QListWidgetItem* it = List1->currentItem();
    // In Qt an entry can be current without being selected, so both are tested before the list is
    // acted on.
    if (!it || !List1->selectedItems().contains(it)) {
        Messages::info(QStringLiteral("请选择需要显示顺序的工资项目"), kSystemTitle);
        return;
    }
    // A double click on the list also leads here and is not stopped by a disabled button, so the
    // button's state is tested as the rule.
    if (!Command1->isEnabled()) {
        Messages::plain(chosenText() + kStructureUsedNoAdd);
        return;
    }
    const QString text = it->text();
    // The text is cut at its first blank, so a name may contain blanks itself: "05 Night shift"
    // gives the code 05 and the name "Night shift".
    const CodeName item{text.section(QLatin1Char(' '), 0, 0), text.section(QLatin1Char(' '), 1)};
    // With column 0 for labels, the column count is both the index of the next column and the next
    // position: three lines make four columns, and the new line becomes column 4 with position 4.
    const int c = MSFlexGrid1->cols();
    qint64 id = 0;
    // The line is stored first: list and grid change only once it is there.
    if (QString r = addStructureLine(Db::shared(), chosenId(), item, c, &id); !r.isEmpty()) {
        Messages::plain(r);
        return;
    }
    // takeItem hands the entry over to the caller, so it is deleted here. Its text was copied
    // above because it is still needed for List2.
    delete List1->takeItem(List1->row(it));
    filling_ = true;
    auto* entry = new QListWidgetItem(text, List2);
    entry->setData(Qt::UserRole, id);
    filling_ = false;
    MSFlexGrid1->setCols(c + 1);
    StructureLine l;
    l.code = item.code;
    l.name = item.name;
    putLine(c, l);
    // putLine wrote an amount and a precision; both are blanked so that the new line shows them as
    // not yet set.
    MSFlexGrid1->setTextMatrix(rAmount, c, {});
    MSFlexGrid1->setTextMatrix(rPrecision, c, {});
    MSFlexGrid1->setRowHeight(rName, 540);
    MSFlexGrid1->setCol(c);
}

void frm工资结构设置::Command2_Click()
{
    QListWidgetItem* it = List2->currentItem();
    if (!it || !List2->selectedItems().contains(it)) {
        Messages::info(QStringLiteral("请选择需要取消显示顺序的工资项目"), kSystemTitle);
        return;
    }
    if (!Command2->isEnabled()) {
        // As with adding, a double click gets here past a disabled button.
        Messages::plain(chosenText() + kStructureUsedNoRemove);
        return;
    }
    if (Messages::show(QStringLiteral("你选择的要移除的工资项目已经保存，是否要删除？"), MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    // Stored first; the lists and the grid follow only what was stored.
    if (QString r = removeStructureLine(Db::shared(), chosenId(), itemId(it)); !r.isEmpty()) {
        Messages::plain(r);
        return;
    }
    const int k = List2->row(it);
    FlexGrid* g = MSFlexGrid1;
    g->setRedraw(false);
    // Entry k is column k + 1, so the columns from k + 2 on move one to the left and the last is
    // cut off. Removing the first of three lines copies columns 2 and 3 to 1 and 2 and leaves
    // three columns, labels included.
    for (int c = k + 2; c < g->cols(); ++c)
        for (int r = 0; r < kRowLabels.size(); ++r)
            g->setTextMatrix(r, c - 1, g->textMatrix(r, c));
    g->setCols(g->cols() - 1);
    if (highlighted_ >= g->cols())
        highlighted_ = 0;
    g->setRedraw(true);
    // Taking out the current entry makes Qt move the selection, which must not reach selectColumn
    // while the list still has one entry more than the grid has lines.
    filling_ = true;
    List1->addItem(it->text());
    delete List2->takeItem(k);
    // No line stays chosen, so the next click on ← asks for one instead of taking out a neighbour.
    List2->setCurrentRow(-1);
    filling_ = false;
}

// ---------------------------------------------------------------- order

void frm工资结构设置::swapColumns(int a, int b)
{
    FlexGrid* g = MSFlexGrid1;
    for (int r = 0; r < kRowLabels.size(); ++r) {
        const QString t = g->textMatrix(r, a);
        g->setTextMatrix(r, a, g->textMatrix(r, b));
        g->setTextMatrix(r, b, t);
    }
}

void frm工资结构设置::moveLine(int by)
{
    // The new order exists just in the list and the grid until Command5_Click stores it, as saving
    // numbers the lines by their column.
    const int k = List2->currentRow();
    if (k < 0) {
        Messages::info(QStringLiteral("请选择需要调整显示顺序的工资项目"), kSystemTitle);
        return;
    }
    if (by < 0 && k == 0) {
        Messages::info(QStringLiteral("您所选择的项目不能再向上调整顺序了"), kSystemTitle);
        return;
    }
    if (by > 0 && k == List2->count() - 1) {
        Messages::info(QStringLiteral("您所选择的项目不能再向下调整顺序了"), kSystemTitle);
        return;
    }
    // Grid and list change together: moving entry 2 up swaps columns 3 and 2 and puts the entry
    // back at row 1. Doing one without the other would pair settings with the wrong line ID.
    swapColumns(k + 1, k + 1 + by);
    filling_ = true;
    QListWidgetItem* moved = List2->takeItem(k);
    List2->insertItem(k + by, moved);
    filling_ = false;
    // Done with filling_ off, so the change of row reaches selectColumn, which moves the colour
    // and the editor along with the line.
    List2->setCurrentRow(k + by);
}

// ---------------------------------------------------------------- selecting a line, the editor

void frm工资结构设置::selectColumn(int c, bool fromList)
{
    FlexGrid* g = MSFlexGrid1;
    // Column 0 holds labels, and an index past the end can belong to no line.
    if (c < 1 || c >= g->cols())
        return;
    // setCurrentRow below would otherwise call back into this method through the list's signal and
    // paint the column as chosen from the list.
    filling_ = true;
    g->setRedraw(false);
    g->setCol(c);
    // The former column may have been removed since, so its index is checked before its colour is
    // taken off. Colouring starts at rShown, below the two fixed rows.
    if (highlighted_ > 0 && highlighted_ < g->cols())
        for (int r = rShown; r <= rPrecision; ++r)
            g->setCellBackColor(r, highlighted_, QColor());
    for (int r = rShown; r <= rPrecision; ++r)
        g->setCellBackColor(r, c, fromList ? kListSelection : kGridSelection);
    highlighted_ = c;
    g->setRedraw(true);
    // A choice made in the list has already set the row; after one made in the grid the list has
    // to follow.
    if (!fromList)
        List2->setCurrentRow(c - 1);
    for (int i = 0; i < 5; ++i)
        Check3[i]->setChecked(g->textMatrix(rShown + i, c) == kit::kTicked);
    Text4_0->setText(g->textMatrix(rAmount, c));
    Text4_1->setText(g->textMatrix(rPayDay, c));
    Text4_2->setPlainText(g->textMatrix(rFormula, c));
    Text4_3->setText(g->textMatrix(rPrecision, c));
    filling_ = false;
}

void frm工资结构设置::Check3_Click(int i)
{
    // The mark goes straight into the grid cell, where lineOf finds it on saving; nothing is
    // stored yet.
    if (filling_ || MSFlexGrid1->col() < 1)
        return;
    MSFlexGrid1->setTextMatrix(rShown + i, MSFlexGrid1->col(), mark(Check3[i]->isChecked()));
}

void frm工资结构设置::chooseFromPickList(QListWidget* list, int row, QCheckBox* all)
{
    FlexGrid* g = MSFlexGrid1;
    // Both pick lists share this method, and the list decides which grid row and which text box
    // get the value.
    const int r = list == List3 ? rPayDay : rPrecision;
    const QString text = list->item(row)->text();
    if (g->col() > 0)
        g->setTextMatrix(r, g->col(), text);
    (list == List3 ? Text4_1 : Text4_3)->setText(text);
    // With 统一设置 ticked the picked value goes to each line's column; column 0 is skipped to keep
    // the row label.
    if (all->isChecked())
        for (int c = 1; c < g->cols(); ++c)
            g->setTextMatrix(r, c, text);
    list->hide();
}

// ---------------------------------------------------------------- saving, formulas

void frm工资结构设置::Command5_Click()
{
    if (!chosenId())
        return;
    std::vector<StructureLine> lines;
    // Columns are read from left to right, so their order on the screen becomes the stored order.
    // A structure without lines gives an empty list.
    for (int c = 1; c < MSFlexGrid1->cols(); ++c)
        lines.push_back(lineOf(c));
    // The rows are updated in place and keep their IDs, so after a successful save the list and
    // grid stay valid without a reload.
    if (QString r = saveStructureLines(Db::shared(), chosenId(), lines); !r.isEmpty()) {
        Messages::plain(r);
        return;
    }
    Messages::info(QStringLiteral("操作成功"), kSystemTitle);
}

QString frm工资结构设置::公式转换(const QString& stored) const
{
    QString shown = stored;
    for (int k = 0; k < List2->count(); ++k) {
        const QString text = List2->item(k)->text();
        shown.replace(QLatin1Char('[') + text.section(QLatin1Char(' '), 0, 0) + QLatin1Char(']'),
                      QStringLiteral("【") + text.section(QLatin1Char(' '), 1) + QStringLiteral("】"));
    }
    return shown;
}

void frm工资结构设置::Command11_Click()
{
    const int c = MSFlexGrid1->col();
    if (c < 1 || c >= MSFlexGrid1->cols())
        return; // no line to edit
    std::vector<CodeName> items;
    // The editor is offered the structure's own lines as items, taken from the list and cut at the
    // first blank into code and name.
    for (int k = 0; k < List2->count(); ++k) {
        const QString text = List2->item(k)->text();
        items.push_back({text.section(QLatin1Char(' '), 0, 0), text.section(QLatin1Char(' '), 1)});
    }
    const CodeName item{MSFlexGrid1->textMatrix(rCode, c), MSFlexGrid1->textMatrix(rName, c)};
    // An empty result leaves the formula as it was. A new one goes to the cell and the box, and
    // reaches the database with the next save of the structure.
    if (const auto f = frm设置工资公式::edit(this, item, items, MSFlexGrid1->textMatrix(rFormula, c))) {
        MSFlexGrid1->setTextMatrix(rFormula, c, *f);
        Text4_2->setPlainText(*f);
    }
}

} // namespace q::payroll
