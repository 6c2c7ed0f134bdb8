/*
 * Builds the columns of a scope panel and wires each box to its entries. Both builders create
 * caption and box first, then the tree or list, and return the pointers; the widgets are made on
 * the given panel. tickCodes() later puts stored codes into a check list.
 */
#include "ui/ScopeChooser.h"

#include "ui/FormKit.h"
#include "ui/KeyedTree.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

namespace q {

namespace {

// The caption and the box; the caller adds the entries after them, so that the tab key goes
// caption, box, entries, as the design has them.
template <class Entries> ScopeColumn<Entries> captionAndBox(QWidget* panel, const ScopeColumnPlace& p)
{
    ScopeColumn<Entries> c;
    c.caption = kit::label(panel, p.caption, p.captionLeft, p.captionTop, 0, p.captionName);
    if (p.allName)
        c.all = kit::checkBox(panel, p.allName, p.allText, p.allLeft, p.allTop);
    return c;
}

} // namespace

ScopeColumn<KeyedTree> scopeTreeColumn(QWidget* panel, const ScopeColumnPlace& p)
{
    ScopeColumn<KeyedTree> c = captionAndBox<KeyedTree>(panel, p);
    c.entries = kit::tree(panel, p.name, p.left, p.top, p.width, p.height);
    KeyedTree* tree = c.entries;
    // Signals are held because ticking a child would otherwise emit itemChanged and enter this
    // handler again for every node below.
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, [](QTreeWidgetItem* item, int) {
        if (item)
            tickDescendants(item, TickReach::AllBelow, TickSignals::Held);
    });
    // clicked comes from the user, not from setChecked(), so code can set the box without touching
    // the entries.
    if (c.all)
        QObject::connect(c.all, &QCheckBox::clicked, tree,
                         [tree](bool on) { tickAll(tree, on, TickSignals::Held); });
    return c;
}

ScopeColumn<QListWidget> scopeListColumn(QWidget* panel, const ScopeColumnPlace& p, ScopeMarks marks)
{
    ScopeColumn<QListWidget> c = captionAndBox<QListWidget>(panel, p);
    c.entries = kit::placed<QListWidget>(panel, p.name, p.left, p.top, p.width, p.height);
    QListWidget* list = c.entries;
    if (marks == ScopeMarks::Selection)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    if (c.all)
        QObject::connect(c.all, &QCheckBox::clicked, list, [list, marks](bool on) {
            // selectAll() holds the list's signals, while tickAll() lets itemChanged through for
            // listeners.
            if (marks == ScopeMarks::Selection)
                selectAll(list, on);
            else
                tickAll(list, on);
        });
    return c;
}

void tickCodes(QListWidget* list, const QStringList& codes)
{
    // With entries 01, 02, 03 and codes 02, 07, only 02 ends up ticked; 07 matches nothing and is
    // ignored.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(
            codes.contains(list->item(i)->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
}

} // namespace q
