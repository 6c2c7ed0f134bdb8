/*
 * Checks how a document type is stored and how its birth-date rule, a text such as "7|8" for start
 * and count, is written and read back. The rule tests are plain tables of texts and need no
 * database. The fixture's tests save types against a table emptied before each test, where a null
 * `loaded` pointer asks for an addition and a pointer to a row read earlier for a change. A save
 * answers with a refusal text, empty when the type was stored.
 */
#include "PersonnelFixture.h"

#include "personnel/settings/DocumentTypes.h"

namespace {

TEST(DocumentTypeRule, StoredFromTheBoxesAsLeadingNumbers)
{
    struct Case
    {
        const char *start, *count, *stored;
    };
    // Each box is read up to where its number stops: "7a" gives 7, " 07" gives 7 and "a7" gives 0.
    // A sign and decimals survive, so "8.5" is stored as it is.
    const Case cases[] = {
        {"7", "8", "7|8"},   {"", "", "0|0"},    {"7a", "8", "7|8"},  {"7", "8.5", "7|8.5"},
        {" 07", "6", "7|6"}, {"a7", "x", "0|0"}, {"-1", "8", "-1|8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q::personnel::birthRuleFromBoxes(QString::fromUtf8(c.start), QString::fromUtf8(c.count)),
                  QString::fromUtf8(c.stored))
            << c.start << "|" << c.count;
}

TEST(DocumentTypeRule, PlaceOfTheBirthDate)
{
    struct Case
    {
        const char* stored;
        int start, count;
        bool checked;
    };
    // A date is checked only with a start from 1 and a count of 6 or 8. "7|7" keeps its numbers
    // without being checked, while "7|8.5", which the boxes can store, reads as 0 and 0.
    const Case cases[] = {
        {"7|8", 7, 8, true},    {"1|6", 1, 6, true},  {"0|8", 0, 8, false}, {"7|0", 7, 0, false},
        {"7|8.5", 0, 0, false}, {"7|7", 7, 7, false}, {"", 0, 0, false},    {"78", 0, 0, false},
    };
    for (const Case& c : cases) {
        const q::personnel::BirthDatePlace p = q::personnel::birthDatePlace(QString::fromUtf8(c.stored));
        EXPECT_EQ(p.start, c.start) << c.stored;
        EXPECT_EQ(p.count, c.count) << c.stored;
        EXPECT_EQ(p.checked(), c.checked) << c.stored;
    }
    EXPECT_EQ(q::personnel::birthRuleDisplay("7|8"), "从第 7 位开始，长度为 8字符 ");
    // Without a rule the sentence stays and only its two numbers are left blank.
    EXPECT_EQ(q::personnel::birthRuleDisplay(QString()), "从第  位开始，长度为 字符 ");
}

class DocumentTypes : public qt_test::PersonnelTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        sql("DELETE FROM 证件类型"); // the tests' own types instead of a new database's
    }
    // The row is inserted directly and not through saveDocumentType, so the name keeps its blanks.
    // The new ID is returned for reading the type again.
    qint64 type(const QString& name)
    {
        return db().insertReturningId(
            "INSERT INTO 证件类型 (名称, 长度, 生日验证, 外籍) VALUES (?, 18, '7|8', ?)", {name, false});
    }
};

TEST_F(DocumentTypes, RefusesEmptyAndDuplicateNames)
{
    type("身份证");
    const qint64 passport = type("护照");
    type(" 军官证 ");
    struct Case
    {
        const char* name;
        bool changingPassport; // else adding
        const char* refusal;
    };
    // The typed name is trimmed for the comparison, but the refusal quotes it as typed, blanks
    // included. The last case is accepted because " 军官证 " in the table differs from the trimmed
    // "军官证".
    const Case cases[] = {
        {"  ", false, "请输入证件名称"},
        {" 护照 ", false, " 护照 这个证件名称已经设置，请核对"},
        {"身份证", true, "证件名称重复，请核对"},
        {"护照", true, ""},    // its own name
        {"军官证", false, ""}, // stored names are not trimmed
    };
    for (const Case& c : cases) {
        q::personnel::DocumentType t;
        t.name = QString::fromUtf8(c.name);
        const auto loaded = q::personnel::readDocumentType(db(), passport);
        EXPECT_EQ(q::personnel::saveDocumentType(db(), c.changingPassport ? &*loaded : nullptr, t),
                  QString::fromUtf8(c.refusal))
            << c.name;
        // Removes what the accepted case added, so each case starts from the same three types. The
        // stored " 军官证 " does not match and stays, which the final count of 3 relies on.
        sql("DELETE FROM 证件类型 WHERE 名称 = '军官证'");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 证件类型"), 3);
}

TEST_F(DocumentTypes, ANegativeNumberLengthIsRefused)
{
    q::personnel::DocumentType t;
    t.name = QStringLiteral("护照");
    // The minus sign survives the reading, so the length is negative here and the save has to
    // refuse it.
    t.length = static_cast<int>(q::leadingNumber(QStringLiteral("-5")));
    EXPECT_EQ(q::personnel::saveDocumentType(db(), nullptr, t), q::personnel::kNegativeNumberLength);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 证件类型"), 0);
}

} // namespace
