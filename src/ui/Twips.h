#pragma once
// Window geometry is designed in twips: 15 twips to a pixel.

#include "ui/Kit.h"

#include <QWidget>
#include <cmath>

namespace q {

inline constexpr int kTwipsPerPixel = 15;

inline int twipsToPx(double twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

inline int pxToTwips(int px)
{
    return px * kTwipsPerPixel;
}

// Places a widget at (left, top) with the size (width × height), all in twips.
inline void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

inline void resizeTwips(QWidget* w, int width, int height)
{
    w->resize(twipsToPx(width), twipsToPx(height));
}

} // namespace q
