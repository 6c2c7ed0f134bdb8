#pragma once
// Small pieces shared by the attendance settings windows: focus colouring and Enter moving
// on of text boxes, list grids with centred fixed cells, and widening columns to a row.

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace q {
class FlexGrid;
}

namespace q::attendance {

// The box takes the focus colour while it has the focus (its text selected), and Enter moves
// the focus to next (when given).
void focusBehaviour(QWidget* box, QWidget* next = nullptr);
// Centres the texts of the fixed cells (heading row and number column) and aligns the body
// cells left; the grid keeps its heading row only.
void listGrid(FlexGrid* g);
// Widens every column whose text in row r, plus 90 twips, is wider than the column.
void widenToRow(FlexGrid* g, int r);
// Writes the row numbers 1, 2, ... into column 0.
void renumber(FlexGrid* g);
// Selects the first entry equal to text; keeps the selection when none is.
void selectEqual(QComboBox* box, const QString& text);
// Selects the first entry whose text after its first blank equals name; keeps the selection
// when none does. True when one was found.
bool selectByName(QComboBox* box, const QString& name);

} // namespace q::attendance
