// The scope chooser's columns: what the box and a node's tick reach, in a tree and in lists
// marked by ticks or by selection.

#include "ui/ScopeChooser.h"
#include "ui/KeyedTree.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QWidget>
#include <gtest/gtest.h>

using namespace q;

namespace {

// Builds scope columns on a bare panel and checks how marks spread from the "all" box and from a
// tree's nodes. The layout is the same for each test and only the control names vary; a null box
// name asks for a column without the box. The tests fill the returned entries, change marks
// through the box or an item, and read the states back from the items. In the tree the spreading
// hangs on signals: a tick set while they are blocked stays on its own node.
ScopeColumnPlace place(const char* name, const char* allName)
{
    return {name,
            60,
            420,
            3000,
            2000,
            "Caption",
            QStringLiteral("选择部门"),
            60,
            60,
            allName,
            QStringLiteral("全选"),
            2500,
            60};
}

} // namespace

TEST(ScopeChooser, AUsersTickReachesEveryNodeBelowWhileTheWindowsOwnTicksStayPut)
{
    QWidget panel;
    const ScopeColumn<KeyedTree> c = scopeTreeColumn(&panel, place("Tree", "All"));
    ASSERT_EQ(panel.findChild<KeyedTree*>("Tree"), c.entries);
    ASSERT_EQ(panel.findChild<QCheckBox*>("All"), c.all);
    EXPECT_EQ(c.caption->text(), QStringLiteral("选择部门"));
    auto* top = new QTreeWidgetItem(c.entries, {QStringLiteral("D1")});
    auto* child = new QTreeWidgetItem(top, {QStringLiteral("D11")});
    auto* grandchild = new QTreeWidgetItem(child, {QStringLiteral("D111")});
    auto* beside = new QTreeWidgetItem(c.entries, {QStringLiteral("D2")});
    {
        // With the tree's signals blocked the column does not hear of the changes, so ticking
        // child leaves grandchild alone. The block ends with this scope, before the ticks that
        // should spread.
        const QSignalBlocker quiet(c.entries);
        tickAll(c.entries, false);
        child->setCheckState(0, Qt::Checked); // as a window shows what is stored
    }
    EXPECT_EQ(grandchild->checkState(0), Qt::Unchecked);

    // Signals flow again, so a tick set from code takes the same path as a click.
    top->setCheckState(0, Qt::Checked); // the user
    for (QTreeWidgetItem* n : {top, child, grandchild})
        EXPECT_EQ(n->checkState(0), Qt::Checked) << n->text(0).toStdString();
    EXPECT_EQ(beside->checkState(0), Qt::Unchecked);
    child->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(grandchild->checkState(0), Qt::Unchecked);
    EXPECT_EQ(top->checkState(0), Qt::Checked) << "never upwards";

    // The nodes start out mixed, with child's branch unticked and top ticked, so the click has to
    // set them all rather than flip each one.
    c.all->click();
    for (QTreeWidgetItem* n : allNodes(c.entries))
        EXPECT_EQ(n->checkState(0), Qt::Checked) << n->text(0).toStdString();
    c.all->click();
    for (QTreeWidgetItem* n : allNodes(c.entries))
        EXPECT_EQ(n->checkState(0), Qt::Unchecked) << n->text(0).toStdString();
}

TEST(ScopeChooser, TheBoxMarksEveryEntryOfAListByTicksOrBySelection)
{
    for (const ScopeMarks marks : {ScopeMarks::Ticks, ScopeMarks::Selection}) {
        QWidget panel;
        const ScopeColumn<QListWidget> c = scopeListColumn(&panel, place("List", "All"), marks);
        if (marks == ScopeMarks::Ticks)
            fillCheckList(c.entries, {{QStringLiteral("01 正式工"), QStringLiteral("01")},
                                      {QStringLiteral("02 临时工"), QStringLiteral("02")}});
        else
            c.entries->addItems({QStringLiteral("远航人力"), QStringLiteral("蓝海劳务")});
        // Each click flips the box: the first turns it on, the second off.
        for (const bool on : {true, false}) {
            c.all->click();
            ASSERT_EQ(c.all->isChecked(), on);
            for (int i = 0; i < c.entries->count(); ++i) {
                const QListWidgetItem* item = c.entries->item(i);
                if (marks == ScopeMarks::Ticks)
                    EXPECT_EQ(item->checkState(), on ? Qt::Checked : Qt::Unchecked);
                // In Ticks mode the entries must stay unselected even when the box is on, so the
                // two kinds of mark never mix.
                EXPECT_EQ(item->isSelected(), marks == ScopeMarks::Selection && on) << int(marks) << on;
            }
        }
    }
}

TEST(ScopeChooser, AColumnWithoutBoxAndTheStoredCodesTicked)
{
    QWidget panel;
    const ScopeColumn<QListWidget> c = scopeListColumn(&panel, place("List", nullptr));
    EXPECT_EQ(c.all, nullptr);
    EXPECT_EQ(panel.findChildren<QCheckBox*>().size(), 0);
    fillCheckList(c.entries, {{QStringLiteral("01 正式工"), QStringLiteral("01")},
                              {QStringLiteral("02 临时工"), QStringLiteral("02")},
                              {QStringLiteral("03 实习"), QStringLiteral("03")}});
    // Ticked beforehand to show that tickCodes replaces the marks instead of adding to them: 02 is
    // not among the codes and ends unticked. The code 09 matches no entry and changes nothing.
    c.entries->item(1)->setCheckState(Qt::Checked);
    tickCodes(c.entries, {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("09")});
    EXPECT_EQ(c.entries->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(c.entries->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(c.entries->item(2)->checkState(), Qt::Checked);
}
