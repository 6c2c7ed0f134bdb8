#pragma once
// Kept for windows not yet moved to the one kit (ui/FormKit.h).

#include "ui/FormKit.h"

namespace q::form {

using kit::named;

inline QLabel* label(QWidget* parent, const QString& text, int left, int top, int width)
{
    return kit::label(parent, text, left, top, width);
}

} // namespace q::form
