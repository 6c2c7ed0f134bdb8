#pragma once
// Driving a window as a user does: its controls are found by their object names (the
// program's control names) and worked with the mouse and the keyboard.

#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace qt_test {

// The control of that name; fails the test when there is none.
template <class T = QWidget> T* ctl(const QObject* window, const char* name)
{
    T* c = window->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << "no control " << name;
    return c;
}

// Clicks a button with the mouse; a disabled button ignores it, as on screen. The button must
// have its size (a button in a layout has it once the window was shown), or the click would
// miss it unseen.
inline void press(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_FALSE(b->rect().isEmpty()) << b->objectName().toStdString() << " has no size to click";
    QTest::mouseClick(b, Qt::LeftButton);
}

// Chooses an entry of a combo box as the user would (the choice raises `activated`).
inline void choose(QComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}
inline void choose(QComboBox* box, int index)
{
    ASSERT_NE(box, nullptr);
    ASSERT_LT(index, box->count());
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Clicks the node of that key with the mouse; the tree must be shown.
inline void clickNode(q::KeyedTree* t, const QString& key)
{
    ASSERT_NE(t, nullptr);
    QTreeWidgetItem* n = t->node(key);
    ASSERT_NE(n, nullptr) << "no node " << key.toStdString();
    if (n->parent())
        n->parent()->setExpanded(true);
    t->scrollToItem(n);
    const QRect r = t->visualItemRect(n);
    ASSERT_TRUE(r.isValid()) << "node " << key.toStdString() << " is not on screen";
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
}

// Clicks an entry of a list with the mouse, by its row or its text; the list must be shown.
inline void clickRow(QListWidget* l, int row)
{
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(row >= 0 && row < l->count()) << "no row " << row;
    l->scrollToItem(l->item(row));
    const QRect r = l->visualItemRect(l->item(row));
    ASSERT_TRUE(r.isValid()) << "row " << row << " is not on screen";
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}
inline void clickItem(QListWidget* l, const QString& text)
{
    ASSERT_NE(l, nullptr);
    const auto found = l->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    clickRow(l, l->row(found[0]));
}

// Clicks a cell of a grid with the mouse; the grid must be shown.
inline void clickCell(q::FlexGrid* g, int row, int col)
{
    ASSERT_NE(g, nullptr);
    const QModelIndex i = g->model()->index(row, col);
    g->scrollTo(i);
    const QRect r = g->visualRect(i);
    ASSERT_TRUE(r.isValid()) << row << "," << col;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// The texts of a grid's column below its heading row.
inline QStringList column(const q::FlexGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->textMatrix(r, col);
    return out;
}

// Replaces the text of a box by typing it: keys for plain characters, the input method's
// committed text for Chinese ones.
inline void type(QLineEdit* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(box, QString(c));
        } else {
            QInputMethodEvent ime;
            ime.setCommitString(QString(c));
            QApplication::sendEvent(box, &ime);
        }
    }
}

} // namespace qt_test
