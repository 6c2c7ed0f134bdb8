#pragma once
// The personnel window tests: the rows of PersonnelFixture.h, and a window driven as a user
// drives it, its controls found by their object name.

#include "PersonnelFixture.h"
#include "WindowDriver.h"

#include <QAbstractItemView>

namespace qt_test {

struct PersonnelDriving
{
    template <class T = QWidget> static T* control(QWidget* window, const char* name)
    {
        return ctl<T>(window, name);
    }
    static void click(QWidget* window, const char* name)
    {
        if (auto* b = ctl<QAbstractButton>(window, name))
            press(b);
    }
    // Clicks the entry at (row, column) of a list, tree or grid.
    static void clickItem(QWidget* window, const char* name, int row, int column = 0)
    {
        auto* v = ctl<QAbstractItemView>(window, name);
        if (!v)
            return;
        const QModelIndex i = v->model()->index(row, column);
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    }
    // Clicks the node with this key of a tree.
    static void clickNode(QWidget* window, const char* name, const QString& key)
    {
        qt_test::clickNode(ctl<q::KeyedTree>(window, name), key);
    }
    // Replaces the text of a box by typing.
    static void type(QWidget* window, const char* name, const QString& text)
    {
        qt_test::type(ctl<QLineEdit>(window, name), text);
    }
};

class PersonnelWindowTest : public PersonnelTest, protected PersonnelDriving
{
};

} // namespace qt_test
