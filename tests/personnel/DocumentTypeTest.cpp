#include "PersonnelFixture.h"

#include "personnel/DocumentTypes.h"

namespace {

TEST(DocumentTypeRule, StoredFromTheBoxesAsLeadingNumbers)
{
    struct Case
    {
        const char *start, *count, *stored;
    };
    const Case cases[] = {
        {"7", "8", "7|8"},   {"", "", "0|0"},    {"7a", "8", "7|8"},  {"7", "8.5", "7|8.5"},
        {" 07", "6", "7|6"}, {"a7", "x", "0|0"}, {"-1", "8", "-1|8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q::birthRuleFromBoxes(QString::fromUtf8(c.start), QString::fromUtf8(c.count)),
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
    const Case cases[] = {
        {"7|8", 7, 8, true},    {"1|6", 1, 6, true},  {"0|8", 0, 8, false}, {"7|0", 7, 0, false},
        {"7|8.5", 0, 0, false}, {"7|7", 7, 7, false}, {"", 0, 0, false},    {"78", 0, 0, false},
    };
    for (const Case& c : cases) {
        const q::BirthDatePlace p = q::birthDatePlace(QString::fromUtf8(c.stored));
        EXPECT_EQ(p.start, c.start) << c.stored;
        EXPECT_EQ(p.count, c.count) << c.stored;
        EXPECT_EQ(p.checked(), c.checked) << c.stored;
    }
    EXPECT_EQ(q::birthRuleDisplay("7|8"), "从第 7 位开始，长度为 8字符 ");
    EXPECT_EQ(q::birthRuleDisplay(QString()), "从第  位开始，长度为 字符 ");
}

TEST(DocumentTypeRule, DuplicateNames)
{
    const QStringList grid{"身份证", "护照", " 军官证 "};
    EXPECT_EQ(q::documentTypeNameRefusal(grid, " 护照 ", true, -1), " 护照 这个证件名称已经设置，请核对");
    EXPECT_EQ(q::documentTypeNameRefusal(grid, "护照", false, 0), "证件名称重复，请核对");
    EXPECT_EQ(q::documentTypeNameRefusal(grid, "护照", false, 1), ""); // its own name
    // Stored names are not trimmed.
    EXPECT_EQ(q::documentTypeNameRefusal(grid, "军官证", true, -1), "");
}

} // namespace
