#pragma once
// Driving the attendance windows as a clerk does: controls found by object name.

#include "ui/FlexGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace qt_test {

template <class T> T* ctl(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline void press(QWidget* w, const char* name)
{
    auto* b = ctl<QAbstractButton>(w, name);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
    b->click();
    QApplication::processEvents();
}

// Clicks a grid cell as the user does.
inline void clickCell(q::FlexGrid* g, int row, int col)
{
    ASSERT_TRUE(g->isVisible());
    const QModelIndex i = g->model()->index(row, col);
    g->scrollTo(i);
    g->setCurrentIndex(i);
    Q_EMIT g->clicked(i);
    QApplication::processEvents();
}

// Types text into a box key by key (through its key filters), or presses one key.
inline void typeKeys(QLineEdit* box, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}
inline void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
}

inline QStringList column(q::FlexGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->textMatrix(r, col);
    return out;
}

} // namespace qt_test
