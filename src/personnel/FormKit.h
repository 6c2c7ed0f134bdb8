#pragma once
// Controls of the personnel settings windows, placed in twips and named as their
// handlers know them.

#include <QString>
#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace q {

class FlexGrid;
class KeyedTree;

QLabel* placeLabel(QWidget* parent, const QString& text, int left, int top, int width,
                   const char* name = nullptr);
QLineEdit* placeLineEdit(QWidget* parent, const char* name, int left, int top, int width);
QPushButton* placeButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                         int width = 1095, int height = 375);
KeyedTree* placeTree(QWidget* parent, const char* name, int left, int top, int width, int height);
// A listing grid with one heading row and one fixed column: its columns from the heading
// format string ("序|<名称|^外籍|"), every heading centred, widths in twips.
void setUpListingGrid(FlexGrid* grid, const QString& format, std::initializer_list<int> widths);

// Places a sentence of labels and boxes side by side on one line from (left, top): a label is as
// wide as its text, any other control keeps its width, all take the height of a text box.
void placeInLine(QWidget* parent, int left, int top, std::initializer_list<QWidget*> pieces);

// When a rule refused because another user changed or deleted the row since the window read
// it: shows the refusal, asks whether to read the row again and runs reload on Yes; true. Any
// other text (a refusal of another kind, or empty): false, nothing shown.
bool rowCheckRefused(const QString& refusal, const std::function<void()>& reload);

} // namespace q
