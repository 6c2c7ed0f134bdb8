#pragma once
// The widths of single-line texts, each text shaped once per font: the grids fit their columns
// to the same names, codes and categories on every fill and measure them again on every paint,
// and shaping a text is most of what either costs.

#include "ui/Kit.h"

class QFont;
class QFontMetrics;
class QString;

namespace q {

// What fm.horizontalAdvance(text) gives, fm being the metrics of font: remembered per font and
// screen resolution, so a text met again is looked up, not shaped. For texts of one line (a line
// break is measured as the font lays it out on one line, as fm does).
int textWidth(const QFont& font, const QFontMetrics& fm, const QString& text);

} // namespace q
