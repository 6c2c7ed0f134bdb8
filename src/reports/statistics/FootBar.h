#pragma once
// The layout step the statistics windows share: the button bar across the window's foot, above
// its status bar.

#include "ui/Twips.h"

namespace q::reports {

// The width of a window and its height above its status bar, in twips.
struct AreaTwips
{
    int w = 0;
    int h = 0;
};

// Places `bar` across the foot of the window's area, `barHeight` twips high (not while the window
// has no width), and returns the area for the rest of the layout.
inline AreaTwips placeFootBar(const QWidget* window, const QWidget* statusBar, QWidget* bar, int barHeight)
{
    const AreaTwips a{pxToTwips(window->width()), pxToTwips(window->height()) - pxToTwips(statusBar->height())};
    if (a.w > 0)
        placeTwips(bar, 0, a.h - barHeight, a.w, barHeight);
    return a;
}

} // namespace q::reports
