#pragma once
// Driving the scheduling windows as a user does.

#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace qt_test {

template <class T> T* control(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Chooses an entry of a combo box as the user would.
inline void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

// Clicks a cell of a grid with the mouse.
inline void clickCell(q::FlexGrid* g, int row, int col)
{
    g->scrollTo(g->model()->index(row, col));
    const QRect r = g->visualRect(g->model()->index(row, col));
    ASSERT_TRUE(r.isValid()) << row << "," << col;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

inline void clickNode(q::KeyedTree* t, const QString& key)
{
    QTreeWidgetItem* n = t->node(key);
    ASSERT_NE(n, nullptr) << key.toStdString();
    t->scrollToItem(n);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(n).center());
}

inline void doubleClickNode(q::KeyedTree* t, const QString& key)
{
    QTreeWidgetItem* n = t->node(key);
    ASSERT_NE(n, nullptr) << key.toStdString();
    t->setCurrentItem(n);
    Q_EMIT t->itemDoubleClicked(n, 0);
}

} // namespace qt_test
