/*
 * Lays out a block of push buttons from a list of keys and writes the pressed key's text into a
 * target text box. Each click reaches pressed(), which calls the onPress_ callback first and then
 * insertIntoFormula. selectFormulaToken is the counterpart for clicks in the box: the token it
 * selects is what the next insertion replaces.
 */
#include "payroll/items/FormulaKeypad.h"

#include "payroll/formula/FormulaAuthoring.h"

#include "ui/FormKit.h"
#include "ui/Guard.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace q::payroll {

FormulaKeypad::FormulaKeypad(QWidget* parent, const char* name, const char* namePrefix,
                             std::vector<FormulaKey> keys, int left, int top, int perRow, int keyWidth,
                             int keyHeight)
    : QFrame(parent), keys_(std::move(keys))
{
    setObjectName(QString::fromUtf8(name));
    // Rounds up: 28 keys at 7 per row give 34 / 7 = 4 rows, and 29 would give 5.
    const int rows = (int(keys_.size()) + perRow - 1) / perRow;
    // A little room around the keys, so that rounding twips to pixels keeps the last ones inside.
    placeTwips(this, left, top, perRow * keyWidth + 30, rows * keyHeight + 30);
    for (size_t i = 0; i < keys_.size(); ++i) {
        const QByteArray keyName = QByteArray(namePrefix) + '_' + QByteArray::number(qsizetype(i));
        auto* b = kit::button(this, keyName.constData(), keys_[i].caption, int(i) % perRow * keyWidth,
                              int(i) / perRow * keyHeight, keyWidth, keyHeight);
        b->setFocusPolicy(Qt::NoFocus); // the caret stays where the user put it
        buttons_.push_back(b);
        on(b, &QPushButton::clicked, this, [this, i] { pressed(int(i)); });
    }
}

void FormulaKeypad::pressed(int index)
{
    if (onPress_)
        onPress_(index);
    if (target_ && !keys_[size_t(index)].text.isEmpty())
        insertIntoFormula(target_, keys_[size_t(index)].text);
}

void insertIntoFormula(QPlainTextEdit* box, const QString& text)
{
    // textCursor() returns a copy, so the moved caret must be set back on the box.
    QTextCursor c = box->textCursor();
    c.insertText(text); // replaces the selection; the caret ends after the text
    box->setTextCursor(c);
    box->setFocus();
}

void selectFormulaToken(QPlainTextEdit* box)
{
    QTextCursor c = box->textCursor();
    const auto token = formula::tokenSelectionAt(box->toPlainText(), c.selectionStart());
    if (!token)
        return;
    // token holds start and length: 3 and 5 put the anchor at 3 and the caret at 8.
    c.setPosition(token->first);
    c.setPosition(token->first + token->second, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

} // namespace q::payroll
