#pragma once
// What the two vacancy windows share on screen: their status bar, which names the operator
// before the house's department and post panels, and their panels' colours.

#include <QColor>

class QStatusBar;
class QWidget;

namespace q::vacancy {

// The title strip, list pane and button bar colour.
inline const QColor kBandColor{232, 251, 255};
// The back colour of the highlighted step row.
inline const QColor kHighlightColor{224, 224, 224};

// The operator's status bar with "操作员" and the operator's name (label "PanelOperator") in
// front of its department and post.
QStatusBar* operatorNameStatusBar(QWidget* parent);

// Fills a panel with the band colour.
void paintBand(QWidget* panel);

} // namespace q::vacancy
