#pragma once
// Building the controls of the department windows: named controls placed in twips.

#include "ui/Twips.h"

#include <QLabel>
#include <QString>

namespace q::form {

// Gives a control the name its handlers and tests find it by.
template <class W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A caption label at (left, top), one line high.
inline QLabel* label(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    placeTwips(l, left, top, width, 285);
    return l;
}

} // namespace q::form
