#pragma once
// Checks of user input, and the filling of list and combo boxes with entries an area reads
// (the kit runs no query: the area that keeps the entries passes a source of them).

#include "ui/Kit.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace q {

// ---- key filters
// Character codes as a key-press handler receives them ('0'..'9' 48..57, Backspace 8,
// Enter 13, '.' 46, '-' 45). Each returns the code to keep, or 0 when the key is refused
// (after telling the user in a plain box).
// NumericKeyFilter lets digits, Backspace, Enter, '.' and '-' pass ('-' anywhere and any
// number of times); a '.' is refused with "小数点已经存在" when box already holds one
// (whatever is selected); any other key is refused with "只能输入数字和小数点".
int NumericKeyFilter(int key, const QLineEdit* box);
// The same without the minus sign: '-' is refused with "只能输入数字和小数点".
int DecimalKeyFilter(int key, const QLineEdit* box);

// Runs NumericKeyFilter / DecimalKeyFilter on every character typed into a line edit (keys
// and input-method text) and drops the refused ones. Keys without text or with a control
// character (arrows, Delete, Home, function keys), Tab, Escape and shortcuts with Ctrl or Alt
// are commands, not characters, and pass unfiltered. The filter is a child of the line edit.
enum class KeyFilterKind { Numeric, Decimal };
class KeyFilter : public QObject
{
    Q_OBJECT
public:
    KeyFilter(KeyFilterKind kind, QLineEdit* box);
    KeyFilterKind kind() const { return kind_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int filter(int key) const;
    KeyFilterKind kind_;
    QLineEdit* box_;
};
// Installs (once) the filter of that kind on box; returns it.
KeyFilter* installNumericKeyFilter(QLineEdit* box);
KeyFilter* installDecimalKeyFilter(QLineEdit* box);

// ---- text checks
// 15 or 18 characters, all but the last the digits 0-9, the last a digit or x / X.
bool IsValidIdCardNumber(const QString& text);
// Every character one of 0-9 (the empty text passes).
bool IsAllDigits(const QString& text);
// No blank ' ' (other white space does not count; the empty text passes).
bool HasNoBlank(const QString& text);

// ---- lists
// Whether text is a plain SQL identifier (letters of any script, digits, '_', not starting
// with a digit), as table and column names chosen by the program are.
bool IsPlainIdentifier(const QString& text);

// Where a list's entries come from: the source calls add for each entry, in the order to show,
// with the value kept as the entry's data (an invalid QVariant for none) and its text. A failure
// is thrown as DbError, after the entries read until then were added.
using ListEntrySink = std::function<void(const QVariant& data, const QString& text)>;
using ListSource = std::function<void(const ListEntrySink& add)>;

// Clears the control and adds every entry the source gives; an entry keeps its data (Qt::UserRole).
// A failure is told through the guard, by its description alone under the program's title (a
// lost connection in plain words); the control keeps the entries added until then.
void FillList(QComboBox* box, const ListSource& source);
void FillList(QListWidget* list, const ListSource& source);

// Selects the first entry whose text equals text, both without leading and trailing blanks
// (exact, case-sensitive); no entry stays selected when none matches or text is empty.
void SelectComboItem(QComboBox* box, const QString& text);

} // namespace q
