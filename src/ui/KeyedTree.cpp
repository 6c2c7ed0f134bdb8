#include "ui/KeyedTree.h"

#include <QKeyEvent>

#include <QAbstractItemModel>

namespace q {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
constexpr int kIndexRole = Qt::UserRole + 3;
} // namespace

KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { Q_EMIT nodeClicked(keyOf(item)); });
    // Nodes may leave the tree by any road (removeNode, delete, takeChild, clear()): the key
    // index follows the model so that it never holds a node that is gone.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                for (int r = first; r <= last; ++r)
                    if (QTreeWidgetItem* item = itemFromIndex(model()->index(r, 0, parent)))
                        forget(item);
            });
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        items_.clear();
        lastIndex_ = 0;
    });
}

KeyedTree::~KeyedTree()
{
    // The model outlives this class's members while the base classes are destroyed; it must
    // not reach the key index any more.
    disconnect(model(), nullptr, this, nullptr);
}

QTreeWidgetItem* KeyedTree::addNode(const QString& parentKey, const QString& key, const QString& text)
{
    if (items_.contains(key))
        return nullptr;
    QTreeWidgetItem* item = nullptr;
    if (parentKey.isEmpty()) {
        item = new QTreeWidgetItem(this);
    } else {
        QTreeWidgetItem* p = items_.value(parentKey);
        if (!p)
            return nullptr;
        item = new QTreeWidgetItem(p);
    }
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kIndexRole, ++lastIndex_);
    items_.insert(key, item);
    return item;
}

QTreeWidgetItem* KeyedTree::node(const QString& key) const
{
    return items_.value(key);
}

QString KeyedTree::keyOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

int KeyedTree::nodeIndex(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kIndexRole).toInt() : 0;
}

QString KeyedTree::tagOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kTagRole).toString() : QString();
}

void KeyedTree::setTag(QTreeWidgetItem* item, const QString& tag)
{
    if (item)
        item->setData(0, kTagRole, tag);
}

QString KeyedTree::parentKey(const QString& key) const
{
    QTreeWidgetItem* i = items_.value(key);
    return i && i->parent() ? keyOf(i->parent()) : QString();
}

QStringList KeyedTree::childKeys(const QString& key) const
{
    QStringList out;
    QTreeWidgetItem* i = items_.value(key);
    if (!i)
        return out;
    for (int k = 0; k < i->childCount(); ++k)
        out << keyOf(i->child(k));
    return out;
}

void KeyedTree::forget(QTreeWidgetItem* item)
{
    for (int k = 0; k < item->childCount(); ++k)
        forget(item->child(k));
    const QString key = keyOf(item);
    // Only the node registered under the key: a foreign item may carry the same key text.
    if (items_.value(key) == item)
        items_.remove(key);
}

void KeyedTree::removeNode(const QString& key)
{
    QTreeWidgetItem* i = items_.value(key);
    if (!i)
        return;
    forget(i); // also done by the model signal; harmless twice
    delete i;
}

void KeyedTree::clearNodes()
{
    clear();
    items_.clear();
    lastIndex_ = 0;
}

QString KeyedTree::selectedKey() const
{
    return keyOf(currentItem());
}

bool KeyedTree::selectKey(const QString& key)
{
    QTreeWidgetItem* i = items_.value(key);
    if (!i)
        return false;
    setCurrentItem(i);
    scrollToItem(i);
    return true;
}

void KeyedTree::keyPressEvent(QKeyEvent* e)
{
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(e);
    if (currentItem() && currentItem() != before)
        Q_EMIT nodeClicked(keyOf(currentItem()));
}

} // namespace q
