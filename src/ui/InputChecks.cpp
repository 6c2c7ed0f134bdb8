/*
 * Keeps unwanted characters out of line edits, tests the form of texts and fills or searches list
 * controls. A key or input-method event reaches KeyFilter before its line edit; each character to
 * be judged goes through filterKey, which tells the user of a refusal and returns 0, and the event
 * is then swallowed or its text emptied. The text checks are pure functions that only answer yes
 * or no. Both FillList overloads share one template, which passes a database failure to the
 * guard's reporting while still inside the catch block.
 */
#include "ui/InputChecks.h"

#include "core/Db.h"
#include "ui/Guard.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>

#include <type_traits>

namespace q {

// ---------------------------------------------------------------- key filters

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kMinus = 45;
constexpr int kPoint = 46;

// Zero can mean "refused" because no accepted code is 0. With a null box the test for a second
// point is skipped, so '.' then passes every time.
int filterKey(int key, const QLineEdit* box, bool minusAllowed)
{
    const bool digit = key >= '0' && key <= '9';
    if (!(digit || key == kBackspace || key == kEnter || key == kPoint || (minusAllowed && key == kMinus))) {
        Messages::plain(QStringLiteral("只能输入数字和小数点"));
        return 0;
    }
    if (key == kPoint && box && box->text().contains(QLatin1Char('.'))) {
        Messages::plain(QStringLiteral("小数点已经存在"));
        return 0;
    }
    return key;
}

} // namespace

int NumericKeyFilter(int key, const QLineEdit* box)
{
    return filterKey(key, box, true);
}

int DecimalKeyFilter(int key, const QLineEdit* box)
{
    return filterKey(key, box, false);
}

// The line edit becomes the parent and deletes the filter with itself, so box_ stays valid for the
// filter's life. box must not be null; installKeyFilter checks that beforehand.
KeyFilter::KeyFilter(KeyFilterKind kind, QLineEdit* box) : QObject(box), kind_(kind), box_(box)
{
    box->installEventFilter(this);
}

int KeyFilter::filter(int key) const
{
    return kind_ == KeyFilterKind::Numeric ? NumericKeyFilter(key, box_) : DecimalKeyFilter(key, box_);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Shift and the keypad flag are left out of this mask, so digits typed on the keypad are
        // still filtered.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (k->key()) {
        case Qt::Key_Backspace:
            return filter(kBackspace) == 0;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return filter(kEnter) == 0;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            break;
        }
        const QString text = k->text();
        // Delete and the other keys that bring control characters are commands, not characters.
        if (text.size() == 1 && (text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f))
            return false;
        // One refused character swallows the whole key event, and returning at once keeps it to
        // one message. Empty text skips the loop and passes.
        for (const QChar ch : text)
            if (filter(ch.unicode()) == 0)
                return true;
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString text = im->commitString();
        // The commit text is taken or dropped as a whole: "12a" loses its digits too. The event
        // itself still goes on to the line edit, emptied, so that the edit can end its
        // composition.
        for (const QChar ch : text) {
            if (filter(ch.unicode()) == 0) {
                im->setCommitString(QString());
                break;
            }
        }
    }
    return false;
}

namespace {

// Asking twice for the same kind returns the filter already there, so a refusal is not told twice.
// A different kind is added beside the first, and a character must then pass both.
KeyFilter* installKeyFilter(QLineEdit* box, KeyFilterKind kind)
{
    if (!box)
        return nullptr;
    for (KeyFilter* f : box->findChildren<KeyFilter*>(Qt::FindDirectChildrenOnly))
        if (f->kind() == kind)
            return f;
    return new KeyFilter(kind, box);
}

} // namespace

KeyFilter* installNumericKeyFilter(QLineEdit* box)
{
    return installKeyFilter(box, KeyFilterKind::Numeric);
}

KeyFilter* installDecimalKeyFilter(QLineEdit* box)
{
    return installKeyFilter(box, KeyFilterKind::Decimal);
}

// ---------------------------------------------------------------- text checks

namespace {

// Compares against the range because QChar::isDigit would also accept digits of other scripts,
// such as full-width ones.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Leading and trailing blanks (character 32) removed; other white space stays.
QString trimBlanks(const QString& s)
{
    // For "  ab " b stops at 2 and e at 4, giving "ab". For blanks alone b reaches e, the second
    // loop does not run and the result is empty.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

} // namespace

bool IsValidIdCardNumber(const QString& text)
{
    // The length test comes first, so n - 1 is a valid index below. Only the form is tested; no
    // check digit is computed.
    const qsizetype n = text.size();
    if (n != 15 && n != 18)
        return false;
    for (qsizetype i = 0; i < n - 1; ++i)
        if (!isAsciiDigit(text.at(i)))
            return false;
    const QChar last = text.at(n - 1);
    return isAsciiDigit(last) || last == QLatin1Char('x') || last == QLatin1Char('X');
}

bool IsAllDigits(const QString& text)
{
    for (const QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

bool HasNoBlank(const QString& text)
{
    return !text.contains(QLatin1Char(' '));
}

// ---------------------------------------------------------------- lists

bool IsPlainIdentifier(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    return re.match(text).hasMatch();
}

namespace {

// The pick lists tell a failure by its description alone, under the program's title.
FailureReport listFailure()
{
    return {.title = Messages::programTitle(), .text = QStringLiteral("{description}")};
}

template <class Control> void fillFrom(Control* control, const ListSource& source)
{
    if (!control)
        return;
    // Clearing comes before reading, so the old entries are gone even if the source fails at its
    // first entry.
    control->clear();
    try {
        source([control](const QVariant& data, const QString& text) {
            if constexpr (std::is_same_v<Control, QComboBox>) {
                control->addItem(text, data);
            } else {
                // Constructing the item with the list as parent appends it and gives the list
                // ownership.
                auto* item = new QListWidgetItem(text, control);
                if (data.isValid())
                    item->setData(Qt::UserRole, data);
            }
        });
    } catch (const DbError&) {
        // Must stay inside the catch block, since reportCurrentFailure rethrows the current
        // exception to learn its type. Exceptions other than DbError pass on to the caller.
        reportCurrentFailure(listFailure());
    }
}

} // namespace

void FillList(QComboBox* box, const ListSource& source)
{
    fillFrom(box, source);
}

void FillList(QListWidget* list, const ListSource& source)
{
    fillFrom(list, source);
}

void SelectComboItem(QComboBox* box, const QString& text)
{
    if (!box)
        return;
    // Deselecting first means a failed search leaves nothing selected. Handlers of the index
    // change can see -1 before the final index, even when the same entry is chosen again.
    box->setCurrentIndex(-1);
    const QString wanted = trimBlanks(text);
    // Looks at the untrimmed text: " " goes on to the search as "" and selects the first entry
    // that is empty or all blanks.
    if (text.isEmpty())
        return;
    for (int i = 0; i < box->count(); ++i) {
        if (trimBlanks(box->itemText(i)) == wanted) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace q
