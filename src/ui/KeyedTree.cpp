#include "ui/KeyedTree.h"

namespace q {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
} // namespace

KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { Q_EMIT nodeClicked(keyOf(item)); });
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
    items_.remove(keyOf(item));
}

void KeyedTree::removeNode(const QString& key)
{
    QTreeWidgetItem* i = items_.value(key);
    if (!i)
        return;
    forget(i);
    delete i;
}

void KeyedTree::clearNodes()
{
    items_.clear();
    clear();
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

} // namespace q
