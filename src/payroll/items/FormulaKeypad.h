#pragma once
// The formula keypad of the pay formula editor and of the attendance mapping window: a block
// of buttons that each put a piece of formula text into the formula box, replacing what is
// selected there (or at the caret) and leaving the caret after it. The two windows differ only
// in their keys.

#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace q::payroll {

struct FormulaKey
{
    QString caption;
    QString text; // what the key puts in; empty: nothing (the key only signals its press)
};

class FormulaKeypad : public QFrame
{
public:
    // Buttons named namePrefix + "_" + index, laid out perRow to a row in keys' order, each
    // keyWidth by keyHeight twips.
    FormulaKeypad(QWidget* parent, const char* name, const char* namePrefix, std::vector<FormulaKey> keys,
                  int left, int top, int perRow, int keyWidth, int keyHeight);

    // The box the keys write into.
    void setTarget(QPlainTextEdit* box) { target_ = box; }
    // Runs before a key's text goes in (index of the key pressed).
    void setOnPress(std::function<void(int)> f) { onPress_ = std::move(f); }
    QPushButton* key(int index) const { return buttons_.at(size_t(index)); }

private:
    void pressed(int index);

    std::vector<FormulaKey> keys_;
    std::vector<QPushButton*> buttons_;
    QPlainTextEdit* target_ = nullptr;
    std::function<void(int)> onPress_;
};

// Puts text into the box in place of its selection (or at the caret) and leaves the caret
// after it; the focus goes back to the box.
void insertIntoFormula(QPlainTextEdit* box, const QString& text);

// Selects the token the caret stands in: scanning left from the character right of the caret
// (the start of the selection), a "[" or "{" starts the selection, which reaches to the next
// "]" or "}"; a "]" or "}" met first, an opening bracket without its closing one, or the start
// of the text changes nothing.
void selectFormulaToken(QPlainTextEdit* box);

} // namespace q::payroll
