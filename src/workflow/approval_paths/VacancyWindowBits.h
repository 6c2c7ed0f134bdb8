#pragma once
// What the two vacancy windows share on screen: their status bar, which names the operator
// before the house's department and post panels, and their panels' colours.

#include <QColor>

class QStatusBar;
class QWidget;

namespace q::workflow::vacancy {

// The title strip, list pane and button bar colour.
inline const QColor kBandColor{232, 251, 255};
// The back colour of the highlighted step row.
inline const QColor kHighlightColor{224, 224, 224};

// The operator's status bar with "操作员" and the operator's name (label "PanelOperator") in
// front of its department and post.
QStatusBar* operatorNameStatusBar(QWidget* parent);

// Fills a panel with the band colour.
void paintBand(QWidget* panel);

// The height of the title strip, in twips.
inline constexpr int kTitleBandTwips = 570;

// The bands both windows are made of: the title strip along the top, the list pane down the
// left with its list, the main pane right of it and the button bar under the main pane, above
// the status bar.
struct Bands
{
    QWidget* title;
    QWidget* listPane;
    QWidget* list;
    QWidget* mainPane;
    QWidget* buttonBar;
    int listPaneTwips;  // width of the list pane
    int buttonBarTwips; // height of the button bar
};

// Lays the bands out over the window's size. Each step that would give a negative size (a
// window made very small) is skipped and the others still happen.
void layoutBands(QWidget* window, const QStatusBar* statusBar, const Bands& b);

} // namespace q::workflow::vacancy
