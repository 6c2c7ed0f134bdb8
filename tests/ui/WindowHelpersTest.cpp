// Centring, column fitting, row painting, focus colours, tree placeholders and the wheel hook.

#include "ui/WindowHelpers.h"
#include "GridTestSupport.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace q;

using ui_test::wheel;
using TallGrid = ui_test::ShownGrid;

// Runs the window helpers and KeyedTree on real widgets built inside each test and reads the
// result back from those widgets. Column widths are expected as 15 units per pixel of text plus a
// margin of 90, with the pixels taken from the form's own font metrics, so the checks hold for
// whatever font is installed. Keyboard and wheel events are sent directly and take effect before
// the next line. The hooked control and the designated wheel grid are shared between tests, so the
// wheel tests set the grid before relying on it and unhook at the end.
TEST(CenterInMdi, CentresTheSubWindowFrameAndAllowsNegativePositions)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    auto* small = new QWidget;
    QMdiSubWindow* sub = area.addSubWindow(small);
    sub->resize(200, 100);
    sub->show();
    CenterInMdi(small);
    // Centring uses the viewport, without the area's own border. In a viewport of 598 by 398, a
    // window of 200 by 100 would land at (199, 149).
    const QSize client = area.viewport()->size();
    EXPECT_EQ(sub->pos(), QPoint((client.width() - 200) / 2, (client.height() - 100) / 2));

    auto* big = new QWidget;
    QMdiSubWindow* bigSub = area.addSubWindow(big);
    bigSub->resize(client.width() + 100, client.height() + 60);
    bigSub->show();
    CenterInMdi(big);
    // The window is 100 wider and 60 higher than the viewport, so half of each excess hangs out at
    // the left and top: -100 / 2 and -60 / 2. The position is not held at zero.
    EXPECT_EQ(bigSub->pos(), QPoint(-50, -30));
}

TEST(AutoFitColumns, FitsTextsPlusMarginLeavesGeneralAlignmentAndEmptyColumns)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(3);
    g.setTextMatrix(0, 1, QStringLiteral("姓名"));
    g.setTextMatrix(2, 1, QStringLiteral("一个很长的名字"));
    g.setTextMatrix(1, 2, QStringLiteral("不量这一列"));
    // General alignment takes column 2 out of the fitting, so its text is not measured and the
    // width set next must survive.
    g.setFixedAlignment(2, flexAlignGeneral);
    g.setColWidth(2, 1234);
    QWidget form;
    const QFontMetrics fm = form.fontMetrics();
    AutoFitColumns(&g, &form);
    EXPECT_EQ(g.colWidth(1), fm.horizontalAdvance(QStringLiteral("一个很长的名字")) * 15 + 90);
    EXPECT_EQ(g.colWidth(2), 1234);
    // A column without text measures 0 pixels and gets the margin alone: 0 * 15 + 90.
    EXPECT_EQ(g.colWidth(3), 90);
    // Zero is the answer for a column that is not to be fitted, not a width to apply.
    EXPECT_EQ(FittedColumnWidth(&g, 2, fm), 0);
}

TEST(AutoFitColumns, NumbersAndDatesFitTheirWidestText)
{
    FlexGrid g;
    g.setCols(2);
    g.setRows(5);
    const QStringList texts{QStringLiteral("金额"), QStringLiteral("9.5"), QStringLiteral("-123,456.78"),
                            QStringLiteral("2024-01-15"), QStringLiteral("1111")};
    QWidget form;
    const QFontMetrics fm = form.fontMetrics();
    int widest = 0;
    for (int r = 0; r < 5; ++r) {
        g.setTextMatrix(r, 1, texts.at(r));
        widest = std::max(widest, fm.horizontalAdvance(texts.at(r)));
    }
    AutoFitColumns(&g, &form);
    // Numbers and dates may come out up to one pixel too wide but never too narrow, which would
    // cut the text. If the widest text takes 70 pixels, widths from 1140 to 1155 pass.
    EXPECT_GE(g.colWidth(1), widest * 15 + 90);
    EXPECT_LE(g.colWidth(1), (widest + 1) * 15 + 90);
}

TEST(AutoFitColumns, AGridShowingAModelFitsTheModelsWidestTextUnlessACellSaysOtherwise)
{
    QStandardItemModel names(4, 1);
    const QStringList texts{QStringLiteral("短"), QStringLiteral("一个很长的名字"), QStringLiteral("一个很长的名字"),
                            QStringLiteral("中等长度")};
    for (int r = 0; r < 4; ++r)
        names.setItem(r, 0, new QStandardItem(texts.at(r)));
    FlexGrid g;
    g.setCols(2);
    g.setRows(1);
    g.setTextMatrix(0, 1, QStringLiteral("名"));
    // The list gives a model column for each grid column: grid column 1 shows model column 0, and
    // -1 leaves grid column 0 without one.
    g.setSourceModel(&names, {-1, 0});
    QWidget form;
    const QFontMetrics fm = form.fontMetrics();
    AutoFitColumns(&g, &form);
    EXPECT_EQ(g.colWidth(1), fm.horizontalAdvance(QStringLiteral("一个很长的名字")) * 15 + 90);
    // A cell's own text stands in for the model's.
    g.setTextMatrix(2, 1, QStringLiteral("这一格自己的文字比模型里的都长"));
    // The second fit has to notice the cell's own text, although the model and its widest text
    // have not changed.
    AutoFitColumns(&g, &form);
    EXPECT_EQ(g.colWidth(1), fm.horizontalAdvance(QStringLiteral("这一格自己的文字比模型里的都长")) * 15 + 90);
}

TEST(AutoFitColumns, EachColumnFitsItsOwnWidestTextWhereverItsRowIs)
{
    // Column by column: its texts from row 0 down, the widest on a different row in each, texts
    // repeated on the rows that follow and numbers among names.
    const std::vector<QStringList> columns{
        {QStringLiteral("部门"), QStringLiteral("一个很长很长的部门名称"), QStringLiteral("短"), QStringLiteral("短")},
        {QStringLiteral("编号"), QStringLiteral("D1"), QStringLiteral("D1"), QStringLiteral("D0001234567")},
        {QStringLiteral("序号很长的标题"), QStringLiteral("1"), QStringLiteral("22"), QStringLiteral("333")},
        {QStringLiteral("岗"), QStringLiteral("岗位"), QStringLiteral("岗位类别"), QStringLiteral("岗位")},
    };
    FlexGrid g;
    // One more than the texts need, because fitting is checked from grid column 1 on: text column
    // c goes into grid column c + 1.
    g.setCols(static_cast<int>(columns.size()) + 1);
    g.setRows(4);
    for (size_t c = 0; c < columns.size(); ++c)
        for (int r = 0; r < 4; ++r)
            g.setTextMatrix(r, static_cast<int>(c) + 1, columns[c].at(r));
    QWidget form;
    const QFontMetrics fm = form.fontMetrics();
    AutoFitColumns(&g, &form);
    for (size_t c = 0; c < columns.size(); ++c) {
        int widest = 0;
        for (const QString& text : columns[c])
            widest = std::max(widest, fm.horizontalAdvance(text));
        // The bounds allow one pixel of excess, since the columns mix numbers with names. Each
        // column is compared with its own widest text, so a maximum carried over from the column
        // before would be caught when that one is wider.
        EXPECT_GE(g.colWidth(static_cast<int>(c) + 1), widest * 15 + 90) << c;
        EXPECT_LE(g.colWidth(static_cast<int>(c) + 1), (widest + 1) * 15 + 90) << c;
    }
}

TEST(AutoFitColumns, TextsMeasuredInOneFontAreMeasuredAgainInAnother)
{
    FlexGrid g;
    g.setCols(2);
    g.setRows(2);
    g.setTextMatrix(1, 1, QStringLiteral("一个很长的名字"));
    // The grid and its text stay the same and only the font changes. A width remembered by text
    // alone would fail at 30 pixels, and one remembered from the last font would fail on the
    // return to 12.
    for (const int pixels : {12, 30, 12}) {
        QWidget form;
        QFont font = form.font();
        font.setPixelSize(pixels);
        form.setFont(font);
        AutoFitColumns(&g, &form);
        EXPECT_EQ(g.colWidth(1), form.fontMetrics().horizontalAdvance(QStringLiteral("一个很长的名字")) * 15 + 90)
            << pixels;
    }
}

TEST(PaintGridRow, PaintsColumnsFromOneAndLeavesTheCurrentCellOnTheLast)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(5);
    // One cell gets its own text colour first, to show that painting the row overrides it with
    // black.
    g.setCellForeColor(2, 2, QColor(Qt::red));
    int row = 2;
    PaintGridRow(row, &g);
    // Column 0 keeps the fixed colour, as painting starts at column 1.
    EXPECT_EQ(g.cellBackColor(2, 0), g.backColorFixed());
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(g.cellBackColor(2, c), QColor(240, 250, 255)) << c;
        EXPECT_EQ(g.cellForeColor(2, c), QColor(Qt::black)) << c;
    }
    EXPECT_EQ(g.cellBackColor(3, 1), QColor(Qt::white));
    // Painting moves the grid's current cell, here to row 2 and the last of the four columns. A
    // caller that needs the old position has to save it first.
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.col(), 3);
    // Five rows are numbered 0 to 4, so 5 is the first row past the end.
    int bad = 5;
    EXPECT_THROW(PaintGridRow(bad, &g), std::out_of_range);
}

TEST(FocusHighlight, ColoursTheFocusedBoxSelectsItsTextAndClearsBack)
{
    QLineEdit box(QStringLiteral("12345"));
    HighlightFocused(&box);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(242, 255, 255));
    EXPECT_EQ(box.selectedText(), QStringLiteral("12345"));
    ClearFocusHighlight(&box);
    // The cleared box is compared with the application's palette for it and not with a fixed
    // white, because the base colour depends on the style in use.
    EXPECT_EQ(box.palette().color(QPalette::Base), QApplication::palette(&box).color(QPalette::Base));
}

TEST(KeyedTree, FindsNodesByKeyAndForgetsRemovedOnes)
{
    KeyedTree t;
    ASSERT_TRUE(t.addNode(QString(), QStringLiteral("$01"), QStringLiteral("01 总部")));
    ASSERT_TRUE(t.addNode(QStringLiteral("$01"), QStringLiteral("$0101"), QStringLiteral("0101 人事部")));
    ASSERT_TRUE(
        t.addNode(QStringLiteral("$0101"), QStringLiteral("$010101"), QStringLiteral("010101 招聘组")));
    // A key already in use is refused with null, and the first node keeps it.
    EXPECT_EQ(t.addNode(QString(), QStringLiteral("$01"), QStringLiteral("重复")), nullptr);
    // An unknown parent key also gives null; the node is not put at the top level instead.
    EXPECT_EQ(t.addNode(QStringLiteral("$99"), QStringLiteral("$9901"), QStringLiteral("无上级")), nullptr);
    EXPECT_EQ(t.parentKey(QStringLiteral("$0101")), QStringLiteral("$01"));
    EXPECT_EQ(t.childKeys(QStringLiteral("$01")), QStringList{QStringLiteral("$0101")});
    // The index counts from 1 with the parent first: $01 is 1 and $0101 is 2.
    EXPECT_EQ(t.nodeIndex(t.node(QStringLiteral("$0101"))), 2);
    EXPECT_TRUE(t.selectKey(QStringLiteral("$0101")));
    EXPECT_EQ(t.selectedKey(), QStringLiteral("$0101"));
    // Deleting an item also deletes the items below it, without any call to KeyedTree. Both keys
    // must then count as gone, and the node count drops from 3 to 1.
    delete t.node(QStringLiteral("$0101")); // removed behind the tree's back
    EXPECT_FALSE(t.contains(QStringLiteral("$0101")));
    EXPECT_FALSE(t.contains(QStringLiteral("$010101")));
    EXPECT_EQ(t.nodeCount(), 1);
    t.clear();
    EXPECT_EQ(t.node(QStringLiteral("$01")), nullptr);
    // Adding the key again works only if clear forgot it; a leftover entry would make this a
    // refused duplicate.
    EXPECT_TRUE(t.addNode(QString(), QStringLiteral("$01"), QStringLiteral("01 总部")));
}

TEST(KeyedTree, MovingToANodeWithTheKeyboardChoosesItButSelectingFromCodeDoesNot)
{
    KeyedTree t;
    t.addNode(QString(), QStringLiteral("$01"), QStringLiteral("01 总部"));
    t.addNode(QString(), QStringLiteral("$02"), QStringLiteral("02 财务部"));
    t.show();
    QStringList chosen;
    QObject::connect(&t, &KeyedTree::nodeClicked, [&](const QString& k) { chosen << k; });
    // Moves the current node without emitting nodeClicked, so a window can restore a selection
    // without setting off its own handler.
    t.selectKey(QStringLiteral("$01"));
    EXPECT_TRUE(chosen.isEmpty());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&t, &down);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("$02")});
    QApplication::sendEvent(&t, &down); // already on the last node: nothing new is chosen
    EXPECT_EQ(chosen.size(), 1);
}

TEST(ListChoice, ClicksAndKeyboardMovesChooseButSelectingFromCodeDoesNot)
{
    QListWidget list;
    list.addItems({QStringLiteral("01 管理"), QStringLiteral("02 生产"), QStringLiteral("03 销售")});
    list.show();
    QStringList chosen;
    connectListChoice(&list, [&](QListWidgetItem* it) { chosen << it->text(); });
    // Changes the current row from code, which must not reach the callback, unlike the same move
    // made with a key.
    list.setCurrentRow(0);
    EXPECT_TRUE(chosen.isEmpty());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&list, &down);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("02 生产")});
    // The current row stays at 1 here, so this choice can come only from the click signal and not
    // from a change of row.
    Q_EMIT list.itemClicked(list.item(1)); // a click on the selected entry chooses it again
    EXPECT_EQ(chosen.size(), 2);
    // A letter makes the list search for an entry starting with it. All three start with "0", so
    // the row stays and the key press alone must not count as a choice.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&list, &letter); // no entry starts with it: nothing moves
    EXPECT_EQ(chosen.size(), 2);
}

TEST(LoadingChild, AddedTwiceLeavesOnePlaceholderAndCollapsesTheNode)
{
    KeyedTree t;
    t.addNode(QString(), QStringLiteral("$01"), QStringLiteral("01 总部"));
    QTreeWidgetItem* n =
        t.addNode(QStringLiteral("$01"), QStringLiteral("$0101"), QStringLiteral("0101 人事部"));
    // Expanded first, so that the collapse checked below is a real change.
    n->setExpanded(true);
    // An empty string means success, also for the second call, which finds the placeholder already
    // there and adds nothing.
    EXPECT_EQ(AddLoadingChild(&t, n), QString());
    EXPECT_EQ(AddLoadingChild(&t, n), QString());
    ASSERT_EQ(n->childCount(), 1);
    QTreeWidgetItem* ph = n->child(0);
    // The placeholder's key is built around its parent's key, $0101 inside "null $01012", so
    // placeholders under different parents do not clash in the tree's key lookup.
    EXPECT_EQ(t.keyOf(ph), QStringLiteral("null $01012"));
    EXPECT_EQ(ph->text(0), QStringLiteral("正在读入..."));
    EXPECT_EQ(t.tagOf(ph), QStringLiteral("null"));
    EXPECT_FALSE(n->isExpanded());
    QTreeWidgetItem stranger;
    // This item belongs to no tree, and the failure comes back as a text instead of an exception.
    EXPECT_FALSE(AddLoadingChild(&t, &stranger).isEmpty());
}

TEST(LoadingChild, HasLoadingChildFindsRemovesOrShowsThePlaceholder)
{
    KeyedTree t;
    QTreeWidgetItem* root = t.addNode(QString(), QStringLiteral("$01"), QStringLiteral("01 总部"));
    QTreeWidgetItem* leaf =
        t.addNode(QStringLiteral("$01"), QStringLiteral("$0101"), QStringLiteral("0101 人事部"));
    // The last argument picks what happens to a placeholder that is found: 1 removes it, 2 expands
    // the node to show it, and 3 only reports it. This leaf has no children, so there is nothing
    // to find.
    EXPECT_FALSE(HasLoadingChild(&t, leaf, 1));
    t.addNode(QStringLiteral("$01"), QStringLiteral("$0102"), QStringLiteral("0102 财务部"));
    AddLoadingChild(&t, root);
    EXPECT_TRUE(HasLoadingChild(&t, root, 3)); // another action: nothing more
    EXPECT_EQ(root->childCount(), 3);
    EXPECT_TRUE(HasLoadingChild(&t, root, 2));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->childCount(), 3);
    // Returns true because the placeholder was there when the call began, although it is gone
    // afterwards. The children drop from three to the two real ones.
    EXPECT_TRUE(HasLoadingChild(&t, root, 1));
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_FALSE(t.contains(LoadingChildKey(&t, root)));
    // The two real children remain, so false means that there is no placeholder, not that the node
    // is empty.
    EXPECT_FALSE(HasLoadingChild(&t, root, 1));
}

TEST(WheelHook, WheelOverTheHookedControlScrollsTheDesignatedGrid)
{
    TallGrid a(100), b(100);
    // An earlier test may have left a grid designated, and the first wheel step needs none.
    setWheelGrid(nullptr);
    HookMouseWheel(&a.grid);
    // The hook takes the wheel event even without a target, so the hooked grid does not scroll
    // itself either.
    wheel(a.grid.viewport(), -120); // no grid designated: nothing scrolls
    EXPECT_EQ(a.grid.topRow(), 1);
    setWheelGrid(&b.grid);
    // One notch downwards over a moves b from top row 1 to 2, while a stays where it is.
    wheel(a.grid.viewport(), -120);
    EXPECT_EQ(a.grid.topRow(), 1);
    EXPECT_EQ(b.grid.topRow(), 2);
    // Other events reach the hooked grid unchanged.
    a.grid.setRow(3);
    a.grid.setCol(1);
    a.grid.setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&a.grid, &down);
    // The hook takes wheel events alone: the Down key still moves the current row from 3 to 4.
    EXPECT_EQ(a.grid.row(), 4);
    HookMouseWheel(&a.grid); // twice: still one hook
    EXPECT_EQ(HookedWheelControl(), &a.grid);
    UnhookMouseWheel(&b.grid); // not the hooked control: nothing
    EXPECT_EQ(HookedWheelControl(), &a.grid);
    // A single unhook is enough although the control was hooked twice, so hooks are not counted.
    UnhookMouseWheel(&a.grid);
    EXPECT_EQ(HookedWheelControl(), nullptr);
    wheel(a.grid.viewport(), -120); // unhooked: the grid scrolls itself
    EXPECT_EQ(a.grid.topRow(), 2);
    EXPECT_EQ(b.grid.topRow(), 2);
    EXPECT_EQ(WheelGrid(), &b.grid); // kept after the unhook
}

TEST(WheelHook, HookingAnotherControlReleasesTheFirst)
{
    TallGrid a(100), b(100);
    setWheelGrid(&b.grid);
    HookMouseWheel(&a.grid);
    // There is one hook at a time, so hooking b lets go of a without a separate unhook.
    HookMouseWheel(&b.grid);
    EXPECT_EQ(HookedWheelControl(), &b.grid);
    wheel(a.grid.viewport(), -120);
    // Grid a handles its own wheel again and goes from 1 to 2. Grid b stays at 1 although it is
    // the designated grid, because the event came from a control that is no longer hooked.
    EXPECT_EQ(a.grid.topRow(), 2);
    EXPECT_EQ(b.grid.topRow(), 1);
    // Both grids die at the end of the test, so the shared hook and the designated grid are
    // cleared while they still exist.
    UnhookMouseWheel(&b.grid);
    setWheelGrid(nullptr);
}

TEST(SelectionLists, SelectedTextsComeInListOrderAndSelectingAllStaysQuiet)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.addItems({QStringLiteral("经理"), QStringLiteral("主管"), QStringLiteral("员工")});
    // Selected from the bottom up, so that a result in order of selection would differ from the
    // expected list order.
    list.item(2)->setSelected(true);
    list.item(0)->setSelected(true);
    EXPECT_EQ(selectedTexts(&list), (QStringList{QStringLiteral("经理"), QStringLiteral("员工")}));
    int changes = 0;
    // Connected after the two selections above, so the count covers selectAll alone.
    QObject::connect(&list, &QListWidget::itemSelectionChanged, [&] { ++changes; });
    for (const bool on : {true, false}) {
        selectAll(&list, on);
        EXPECT_EQ(selectedTexts(&list).size(), on ? 3 : 0);
    }
    EXPECT_EQ(changes, 0) << "the caller acts once, after the change";
}

TEST(CheckLists, EntriesKeepTheirCodesApartFromTheTextAndAreTickedAllAtOnce)
{
    // A type local to this test, which fillCheckList can know only by its members: text() becomes
    // the visible line and code goes into Qt::UserRole. A window can read the code back without
    // cutting it out of the text.
    struct Entry
    {
        QString code, name;
        QString text() const { return code + QLatin1Char(' ') + name; }
    };
    QListWidget list;
    list.addItem(QStringLiteral("旧的"));
    fillCheckList(&list, std::vector<Entry>{{"01", "操作"}, {"02", "管理"}});
    ASSERT_EQ(list.count(), 2) << "the list is emptied first";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.item(i)->text(), i == 0 ? "01 操作" : "02 管理");
        EXPECT_EQ(list.item(i)->data(Qt::UserRole).toString(), i == 0 ? "01" : "02");
        EXPECT_EQ(list.item(i)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(list.item(i)->flags() & Qt::ItemIsUserCheckable);
    }
    for (const bool on : {true, false}) {
        tickAll(&list, on);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(list.item(i)->checkState(), on ? Qt::Checked : Qt::Unchecked);
    }
}

TEST(CheckTrees, ANodeGivesItsStateToEveryNodeBelowItAndToNoneBesideOrAbove)
{
    QTreeWidget tree;
    auto* top = new QTreeWidgetItem(&tree, {QStringLiteral("top")});
    auto* child = new QTreeWidgetItem(top, {QStringLiteral("child")});
    auto* grandchild = new QTreeWidgetItem(child, {QStringLiteral("grandchild")});
    auto* beside = new QTreeWidgetItem(&tree, {QStringLiteral("beside")});
    for (QTreeWidgetItem* n : allNodes(&tree))
        n->setCheckState(0, Qt::Unchecked);

    // Setting the state changes this node alone, as no handler is connected here. The spreading
    // comes from the tickDescendants call that follows.
    top->setCheckState(0, Qt::Checked);
    tickDescendants(top);
    EXPECT_EQ(child->checkState(0), Qt::Checked);
    EXPECT_EQ(grandchild->checkState(0), Qt::Checked);
    EXPECT_EQ(beside->checkState(0), Qt::Unchecked);

    child->setCheckState(0, Qt::Unchecked);
    tickDescendants(child);
    EXPECT_EQ(grandchild->checkState(0), Qt::Unchecked);
    EXPECT_EQ(top->checkState(0), Qt::Checked) << "never upwards";

    // The branch under child is unticked at this point while top is ticked, so the call has to
    // bring a mixed tree to one state.
    tickAll(&tree, true);
    for (QTreeWidgetItem* n : allNodes(&tree))
        EXPECT_EQ(n->checkState(0), Qt::Checked) << n->text(0).toStdString();
}

// A window whose own handler passes ticks down holds the tree's signals while the kit walks;
// one that lets a child keep its children's ticks reaches the children alone.
TEST(CheckTrees, ReachAndSignalsOfATickAreTheCallersChoice)
{
    // Pairs each reach with each way of signalling. Below top lie child and grandchild, so a full
    // walk with signals sent tells of 2 changes and a walk over the children of 1; with signals
    // held it is 0 in both.
    struct Case
    {
        TickReach reach;
        TickSignals signals;
        Qt::CheckState grandchild; // after the top is ticked
        int told;                  // itemChanged signals during the walk
    };
    const Case cases[] = {
        {TickReach::AllBelow, TickSignals::Sent, Qt::Checked, 2},
        {TickReach::AllBelow, TickSignals::Held, Qt::Checked, 0},
        {TickReach::Children, TickSignals::Sent, Qt::Unchecked, 1},
        {TickReach::Children, TickSignals::Held, Qt::Unchecked, 0},
    };
    for (const Case& c : cases) {
        QTreeWidget tree;
        auto* top = new QTreeWidgetItem(&tree, {QStringLiteral("top")});
        auto* child = new QTreeWidgetItem(top, {QStringLiteral("child")});
        auto* grandchild = new QTreeWidgetItem(child, {QStringLiteral("grandchild")});
        tickAll(&tree, false);
        top->setCheckState(0, Qt::Checked);
        int told = 0;
        // Connected after top was ticked, so top's own change is not counted.
        QObject::connect(&tree, &QTreeWidget::itemChanged, [&told] { ++told; });
        tickDescendants(top, c.reach, c.signals);
        EXPECT_EQ(child->checkState(0), Qt::Checked);
        EXPECT_EQ(grandchild->checkState(0), c.grandchild);
        EXPECT_EQ(told, c.told) << int(c.reach) << int(c.signals);
        // A walk that holds the signals must release them at its end, or the tree would stay
        // silent for the window's own handlers.
        EXPECT_FALSE(tree.signalsBlocked());

        told = 0;
        tickAll(&tree, false, c.signals);
        // Only a node whose state changes tells of it.
        const int ticked = c.grandchild == Qt::Checked ? 3 : 2;
        // After a full walk three nodes are ticked and tell of the change. After a walk over the
        // children only top and child are ticked, and grandchild, already unticked, adds no
        // signal.
        EXPECT_EQ(told, c.signals == TickSignals::Held ? 0 : ticked);
        EXPECT_EQ(grandchild->checkState(0), Qt::Unchecked);
    }
}
