#pragma once
// Driving a window as a user does: its controls are found by their object names (the
// program's control names) and worked with the mouse and the keyboard.

#include "Answers.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>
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

// Clicks the button of that name with the mouse, and lets what it started run. The button
// must be enabled: a test that means to click a disabled one passes the button itself.
inline void press(const QObject* window, const char* name)
{
    auto* b = ctl<QAbstractButton>(window, name);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
    press(b);
    QApplication::processEvents();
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
// Where the node of that key is on screen (expanded into view); an invalid rectangle, after
// failing the test, when there is none.
inline QRect nodeRect(q::KeyedTree* t, const QString& key)
{
    EXPECT_NE(t, nullptr);
    QTreeWidgetItem* n = t ? t->node(key) : nullptr;
    EXPECT_NE(n, nullptr) << "no node " << key.toStdString();
    if (!n)
        return {};
    if (n->parent())
        n->parent()->setExpanded(true);
    t->scrollToItem(n);
    const QRect r = t->visualItemRect(n);
    EXPECT_TRUE(r.isValid()) << "node " << key.toStdString() << " is not on screen";
    return r;
}
inline void clickNode(q::KeyedTree* t, const QString& key)
{
    const QRect r = nodeRect(t, key);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
}
// Double-clicks the node of that key with the mouse; the tree must be shown. As on screen,
// the first press of the pair is a click.
inline void doubleClickNode(q::KeyedTree* t, const QString& key)
{
    const QRect r = nodeRect(t, key);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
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

// Clicks a cell of a grid (any table view) with the mouse, and lets what it started run; the
// grid must be shown.
inline void clickCell(QTableView* g, int row, int col)
{
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->isVisible()) << g->objectName().toStdString() << " is not shown";
    const QModelIndex i = g->model()->index(row, col);
    g->scrollTo(i);
    QApplication::processEvents();
    const QRect r = g->visualRect(i);
    ASSERT_TRUE(r.isValid()) << row << "," << col;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
}

// The texts of a grid's column below its heading row.
inline QStringList column(const q::FlexGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->textMatrix(r, col);
    return out;
}

// Whether a cell's text fits its column's width as the user sees it.
inline bool showsWhole(const q::FlexGrid* g, int row, int col)
{
    return QFontMetrics(g->font()).horizontalAdvance(g->textMatrix(row, col)) +
               2 * q::FlexGrid::kTextMarginPx <=
           q::twipsToPx(g->colWidth(col));
}

// Types text into a box where its cursor is (through its key filters): keys for plain
// characters, the input method's committed text for Chinese ones.
inline void typeKeys(QLineEdit* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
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

// Replaces the text of a box by typing it.
inline void type(QLineEdit* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeKeys(box, text);
}

// Presses one key (Enter, Backspace, an arrow) in a control, and lets what it started run.
inline void pressKey(QWidget* w, int key)
{
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, static_cast<Qt::Key>(key));
    QApplication::processEvents();
}

// The tree as indented lines of node text ("  " per level), depth first.
inline QString dumpTree(const QTreeWidget& tree)
{
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* it, int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + it->text(0);
        for (int i = 0; i < it->childCount(); ++i)
            walk(it->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines.join(QLatin1Char('|'));
}

} // namespace qt_test
