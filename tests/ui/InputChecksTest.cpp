// Key filters, text checks, and filling lists from lookup tables on both backends.

#include "ui/InputChecks.h"
#include "Answers.h"
#include "DbFixture.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace q;

namespace {

// The complete wording of both refusals. The key table and the installed filter test compare whole
// messages with these, so a change of wording in the checks has to be made here too.
const QString kOnlyDigits = QStringLiteral("只能输入数字和小数点");
const QString kPointExists = QStringLiteral("小数点已经存在");

// One direct call of a key filter. An empty message means that nothing may be logged; otherwise
// exactly one message with that text is expected.
struct KeyCase
{
    bool decimal;
    const char* text;
    // It has to occur in text, since its start is found by searching for it. Its length is counted
    // in bytes, which equals the number of characters for ASCII, so keep it ASCII.
    const char* selected; // the part of the text that is selected
    // A character code, not a Qt::Key value: 8 is backspace, 13 is return, and codes beyond ASCII
    // stand for characters such as 0x4E00.
    int key;
    // The key itself when the filter keeps it, 0 when it refuses it.
    int expected;
    QString message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. The key is printed as a number: '7' in an empty numeric box gives numeric_key55_text[].
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << (c.decimal ? "decimal" : "numeric") << "_key" << c.key << "_text[" << c.text << "]"
        << (*c.selected ? "_selected" : "");
}

class KeyFilterRule : public ::testing::TestWithParam<KeyCase>
{
};

} // namespace

TEST_P(KeyFilterRule, KeepsOrRefusesTheKey)
{
    const KeyCase c = GetParam();
    // The message log is shared by the whole program, so messages left by an earlier case would be
    // counted in this one.
    Messages::clearLog();
    QLineEdit box(QString::fromUtf8(c.text));
    if (*c.selected)
        box.setSelection(box.text().indexOf(QString::fromUtf8(c.selected)),
                         static_cast<int>(qstrlen(c.selected)));
    const int got = c.decimal ? DecimalKeyFilter(c.key, &box) : NumericKeyFilter(c.key, &box);
    EXPECT_EQ(got, c.expected);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(Messages::log().empty());
    } else {
        // Stops the case here when the count differs, because the next lines read entry 0.
        ASSERT_EQ(Messages::log().size(), 1u);
        EXPECT_EQ(Messages::log()[0].text, c.message);
        EXPECT_EQ(Messages::log()[0].icon, MsgIcon::None);
        EXPECT_EQ(Messages::log()[0].title, Messages::programTitle());
    }
}

// The two filters differ in the minus sign: the numeric one keeps '-' even where the text already
// starts with one, the decimal one answers 0. A point is refused as soon as the text holds one,
// and control codes 8 and 13 pass.
INSTANTIATE_TEST_SUITE_P(
    InputChecks, KeyFilterRule,
    ::testing::Values(KeyCase{false, "", "", '7', '7', {}}, KeyCase{false, "12", "", 8, 8, {}},
                      KeyCase{false, "12", "", 13, 13, {}},
                      KeyCase{false, "-5", "", '-', '-', {}}, // second minus
                      KeyCase{true, "5", "", '-', 0, kOnlyDigits}, KeyCase{false, "3", "", '.', '.', {}},
                      KeyCase{false, "3.5", "", '.', 0, kPointExists},
                      KeyCase{true, "3.5", "3.5", '.', 0, kPointExists}, // even with the text selected
                      KeyCase{false, "", "", 'a', 0, kOnlyDigits}, KeyCase{true, "", "", ' ', 0, kOnlyDigits},
                      KeyCase{false, "", "", 0x4E00, 0, kOnlyDigits},  // a character from an input method
                      KeyCase{true, "", "", 0xFF11, 0, kOnlyDigits})); // a full-width digit

TEST(InputChecks, InstalledKeyFilterDropsRefusedCharactersOfKeysAndInputMethods)
{
    Messages::clearLog();
    QLineEdit box;
    installNumericKeyFilter(&box);
    installNumericKeyFilter(&box); // once only
    // sendEvent delivers at once and does not take the event over, so an event on the stack will
    // do and the box can be read straight after the call.
    auto type = [&](int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, m, text);
        QApplication::sendEvent(&box, &e);
    };
    // Six keys, of which the letter and the second point are refused: "-", "1", ".", "5" remain
    // and make -1.5, with one message for each refused key in the order typed.
    type(Qt::Key_Minus, QStringLiteral("-"));
    type(Qt::Key_1, QStringLiteral("1"));
    type(Qt::Key_A, QStringLiteral("a"));
    type(Qt::Key_Period, QStringLiteral("."));
    type(Qt::Key_5, QStringLiteral("5"));
    type(Qt::Key_Period, QStringLiteral("."));
    EXPECT_EQ(box.text(), QStringLiteral("-1.5"));
    EXPECT_EQ(qt_test::messageTexts(), (QStringList{kOnlyDigits, kPointExists}));
    type(Qt::Key_Backspace, QString());
    EXPECT_EQ(box.text(), QStringLiteral("-1."));
    // Left puts the cursor between "1" and the point of "-1.", so that Delete, which removes what
    // follows the cursor, takes the point. Delete carries the character 0x7f and still has to pass
    // without a message.
    type(Qt::Key_Left, QString()); // keys without a character are not filtered
    type(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(Messages::log().size(), 2u);
    EXPECT_EQ(box.text(), QStringLiteral("-1"));

    // Text from an input method arrives in an event of its own and not as a key press, so a filter
    // that watched key presses alone would let this character in.
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("一"));
    QApplication::sendEvent(&box, &ime);
    EXPECT_EQ(box.text(), QStringLiteral("-1"));
    EXPECT_EQ(Messages::lastText(), kOnlyDigits);

    QLineEdit dec;
    installDecimalKeyFilter(&dec);
    // The same key that the numeric box accepted as its first character is refused by the decimal
    // filter, so the box stays empty.
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    QApplication::sendEvent(&dec, &minus);
    EXPECT_EQ(dec.text(), QString());
}

struct IdCase
{
    const char* text;
    bool valid;
};

void PrintTo(const IdCase& c, std::ostream* os)
{
    *os << "[" << c.text << "]";
}

class IdCardRule : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(IdCardRule, Checks)
{
    EXPECT_EQ(IsValidIdCardNumber(QString::fromUtf8(GetParam().text)), GetParam().valid) << GetParam().text;
}

// Lengths 15 and 18 pass, 17 does not. The last character may be a digit, X or x. The same 17
// digits pass with X and with 1 at the end, so the check character is not worked out from the
// others.
INSTANTIATE_TEST_SUITE_P(InputChecks, IdCardRule,
                         ::testing::Values(IdCase{"11010519491231002X", true},
                                           IdCase{"11010519491231002x", true},
                                           IdCase{"110105194912310021", true},
                                           IdCase{"11010519491231002", false},
                                           IdCase{"110105491231002", true}, IdCase{"11010549123100X", true},
                                           IdCase{"1101051949A231002X", false}, IdCase{"", false},
                                           IdCase{"11010519491231002Y", false},
                                           IdCase{"１10105194912310021", false})); // full-width digit

TEST(InputChecks, DigitsAndBlanks)
{
    // Empty text passes both this check and HasNoBlank, so a caller that needs a value has to test
    // for emptiness separately.
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123456789")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12 3")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("１２")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("-1")));
    EXPECT_TRUE(HasNoBlank(QString()));
    EXPECT_TRUE(HasNoBlank(QStringLiteral("张　三"))); // a full-width blank is not looked for
    EXPECT_TRUE(HasNoBlank(QStringLiteral("a\tb")));
    EXPECT_FALSE(HasNoBlank(QStringLiteral("张 三")));
}

TEST(InputChecks, PlainIdentifiers)
{
    // Chinese characters, Latin letters and underscores make a name. Empty text, a digit in front,
    // blanks, semicolons and points do not.
    EXPECT_TRUE(IsPlainIdentifier(QStringLiteral("编辑列表信息")));
    EXPECT_TRUE(IsPlainIdentifier(QStringLiteral("NewAdd_Text")));
    EXPECT_FALSE(IsPlainIdentifier(QString()));
    EXPECT_FALSE(IsPlainIdentifier(QStringLiteral("1abc")));
    EXPECT_FALSE(IsPlainIdentifier(QStringLiteral("t; DROP TABLE x")));
    EXPECT_FALSE(IsPlainIdentifier(QStringLiteral("a.b")));
}

TEST(InputChecks, SelectComboItemComparesWithoutSurroundingBlanks)
{
    QComboBox box;
    // Entries 1 and 2 are equal once the blanks around them are removed, so the expected index 1
    // shows that the first match wins.
    box.addItems({QStringLiteral("女"), QStringLiteral(" 男 "), QStringLiteral("男")});
    SelectComboItem(&box, QStringLiteral("  男 "));
    EXPECT_EQ(box.currentIndex(), 1);
    SelectComboItem(&box, QString());
    EXPECT_EQ(box.currentIndex(), -1);
    // Chooses an entry first, so that the -1 below comes from the failed search and is not left
    // over from the call before.
    box.setCurrentIndex(0);
    SelectComboItem(&box, QStringLiteral("未知"));
    EXPECT_EQ(box.currentIndex(), -1);
    SelectComboItem(&box, QStringLiteral("\t女"));
    EXPECT_EQ(box.currentIndex(), -1); // only blanks are removed
}

// ---------------------------------------------------------------- lists from a source

namespace {

QStringList texts(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// Gives the entries in order; with failAfter >= 0 throws once that many were given.
ListSource entries(const QList<std::pair<QVariant, QString>>& rows, int failAfter = -1)
{
    // The rows are captured by value, so the source still works when the caller's list is gone.
    return [rows, failAfter](const ListEntrySink& add) {
        for (int i = 0; i < rows.size(); ++i) {
            // Checked before the row is handed over: failAfter 2 gives rows 0 and 1 and then
            // throws, 0 throws before the first row, and -1 equals no index.
            if (i == failAfter)
                throw DbError(94, QStringLiteral("无效使用 Null"));
            add(rows[i].first, rows[i].second);
        }
    };
}

} // namespace

TEST(InputChecks, FillListReplacesTheEntriesInTheSourcesOrderWithTheirData)
{
    // The ids 7 and 3 are out of numeric order, so sorting by id would show. The last row has no
    // id, and its apostrophe has to arrive unchanged.
    const QList<std::pair<QVariant, QString>> rows{
        {QVariant::fromValue<qlonglong>(7), QStringLiteral("汉族")},
        {QVariant::fromValue<qlonglong>(3), QStringLiteral("回族")},
        {QVariant(), QStringLiteral("O'Neil")}};
    QComboBox box;
    box.addItem(QStringLiteral("旧的"));
    FillList(&box, entries(rows));
    EXPECT_EQ(texts(box),
              (QStringList{QStringLiteral("汉族"), QStringLiteral("回族"), QStringLiteral("O'Neil")}));
    EXPECT_EQ(box.itemData(1).toLongLong(), 3);

    QListWidget list;
    list.addItem(QStringLiteral("旧的"));
    FillList(&list, entries(rows));
    // Has to hold before the entries are read, because item() gives a null pointer for an index
    // outside the list.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("汉族"));
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toLongLong(), 7);
    // A missing id stays an invalid QVariant and does not become 0, which could pass for a real
    // id.
    EXPECT_FALSE(list.item(2)->data(Qt::UserRole).isValid());
    EXPECT_TRUE(qt_test::messageTexts().isEmpty());
}

TEST(InputChecks, FillListTellsAFailureAndKeepsWhatItAdded)
{
    const QList<std::pair<QVariant, QString>> rows{{QVariant(), QStringLiteral("汉族")},
                                                   {QVariant(), QStringLiteral("回族")},
                                                   {QVariant(), QStringLiteral("满族")}};
    QComboBox box;
    // The source throws before the third row. FillList catches the error, shows its text as an
    // information message and leaves the two entries already added.
    FillList(&box, entries(rows, 2));
    EXPECT_EQ(texts(box), (QStringList{QStringLiteral("汉族"), QStringLiteral("回族")}));
    ASSERT_EQ(qt_test::messageTexts().size(), 1);
    EXPECT_EQ(qt_test::messageTexts().last(), QStringLiteral("无效使用 Null"));
    EXPECT_EQ(Messages::log().back().icon, MsgIcon::Information);

    QListWidget list;
    // Fails before the first row, so the list stays empty. The log was not cleared in between,
    // hence two messages in total.
    FillList(&list, entries(rows, 0));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(qt_test::messageTexts().size(), 2);
}
