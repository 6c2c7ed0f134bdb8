#pragma once
// The common flat look of windows and grids: a light window background, captioned panels,
// and grids with fitted columns, a fixed row height and alternately coloured rows.
//
// A captioned panel is a QFrame or a plain QWidget whose dynamic property "Tag"
// (QObject::setProperty("Tag", text)) holds non-empty text: the text is the panel's caption.
// Other controls (text boxes, labels, grids, buttons ...) are left alone whatever their Tag.

#include "ui/Kit.h"

#include <QColor>
#include <QString>

class QWidget;

namespace q {

class FlexGrid;

inline const QColor kWindowBackColor{255, 254, 249};
inline const QColor kPanelBackColor{247, 247, 239};
inline const QColor kPanelHeaderColor{192, 203, 190};
inline const QColor kPanelCaptionColor{83, 101, 80};
inline constexpr int kStripeRowHeightTwips = 250;
// Stripe colours: even rows kWindowBackColor, odd rows kPanelBackColor.

// The Tag of a widget (its dynamic property "Tag" as text).
QString widgetTag(const QWidget* w);
// Whether w is a captioned panel (see above).
bool isCaptionedPanel(const QWidget* w);

// Dresses a window: a window without a border (frameless, or whose MDI frame is frameless)
// moves to the top-left corner of the area that holds it; the window gets the light
// background; every captioned panel among its child widgets gets the panel look (background,
// a header strip with the caption in bold, an outline). Shows the wait cursor meanwhile.
void ApplyPanelStyle(QWidget* form);

// Rows FixedRows .. Rows - 1 become 250 twips high, and their cells from FixedCols on get the
// stripe colour of the row number (even: kWindowBackColor, odd: kPanelBackColor). Fixed rows
// keep their colour and height; the current cell and selection stay as they were.
void StripeGridRows(FlexGrid* grid);

// Fits the columns as AutoFitColumns does (texts measured in the font of `measurer`, the
// grid's own font when null), gives the last column 100 twips more when its heading (row 0)
// is not empty, then stripes the rows.
void AutoFitAndStripe(FlexGrid* grid, QWidget* measurer);

} // namespace q
