#pragma once
// A tree whose nodes are found by key, as the windows' department and post trees are.

#include "ui/Kit.h"

#include <QHash>
#include <QTreeWidget>

namespace q {

class KeyedTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit KeyedTree(QWidget* parent = nullptr);
    ~KeyedTree() override;

    // Adds a node under parentKey (a root node when parentKey is empty). Returns nullptr
    // when the key is already used or the parent does not exist.
    QTreeWidgetItem* addNode(const QString& parentKey, const QString& key, const QString& text);
    QTreeWidgetItem* node(const QString& key) const;
    bool contains(const QString& key) const { return items_.contains(key); }
    QString keyOf(const QTreeWidgetItem* item) const;
    // The node's index: a number given when the node was added (1 for the first node of the
    // tree), unique among the nodes added since the tree was last cleared.
    int nodeIndex(const QTreeWidgetItem* item) const;
    QString tagOf(const QTreeWidgetItem* item) const;
    void setTag(QTreeWidgetItem* item, const QString& tag);
    QString parentKey(const QString& key) const;
    QStringList childKeys(const QString& key) const;
    // Removes the node and everything beneath it.
    void removeNode(const QString& key);
    void clearNodes();
    int nodeCount() const { return static_cast<int>(items_.size()); }

    QString selectedKey() const;
    bool selectKey(const QString& key);

Q_SIGNALS:
    // The user chose a node: by a click, or by moving to it with the keyboard.
    // Selecting a node from code (selectKey) does not emit it.
    void nodeClicked(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void forget(QTreeWidgetItem* item);
    QHash<QString, QTreeWidgetItem*> items_;
    int lastIndex_ = 0;
};

} // namespace q
