// Pay structures and their lines: the code before the first blank links a membership to its
// structure, a structure in use keeps its lines, copies are all or nothing, stale edits and
// concurrent line changes are refused.

#include "OwnedRows.h"
#include "PayItems.h"
#include "PayMembers.h"
#include "PayTypes.h"
#include "PayrollFixture.h"

#include "core/Codes.h"
#include "payroll/structures/PayAssignmentRules.h"
#include "payroll/structures/RelatedPay.h"
#include "payroll/structures/StructureRules.h"

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Items A1 to A3 exist before each test, and the helpers below check their own calls. A failed
// EXPECT does not end the test, so the steps after it still run.
class PayStructureRules : public PayrollTest
{
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        for (const char* code : {"A1", "A2", "A3"})
            qt_test::payItem(db(), QString::fromLatin1(code), QStringLiteral("项") + QString::fromLatin1(code));
    }
    // An empty string from addPayStructure means success and any other text is the refusal. The
    // new ID comes back through the last argument.
    qint64 newStructure(const QString& code, const QString& name = QStringLiteral("结构"))
    {
        qint64 id = 0;
        EXPECT_EQ(addPayStructure(db(), code, name, {}, "0", &id), QString());
        return id;
    }
    // The line is named as SetUp names its item, so code A1 goes with 项A1. `position` is the
    // line's order within the structure, counted from 1 in these tests.
    qint64 line(qint64 s, const QString& code, int position)
    {
        qint64 id = 0;
        EXPECT_EQ(addStructureLine(db(), s, {code, QStringLiteral("项") + code}, position, &id), QString());
        return id;
    }
    // The membership refers to its structure only by the text given here, code, blank and name, so
    // a test can give it an outdated name or a code that no structure has.
    void member(const QString& structureText, bool ended = false)
    {
        // The first call in a test adds type T, and later calls find it and only add their
        // membership.
        if (!db().exists("SELECT 1 FROM 工资单类型 WHERE 类型编号 = 'T'"))
            qt_test::payType(db(), "T", "月薪");
        joinPayType(db(), {.type = "T",
                           .staffNo = QStringLiteral("E%1").arg(++members_),
                           .post = "P",
                           .category = {},
                           .end = ended ? QDate(2021, 5, 31) : QDate(),
                           .structure = structureText});
    }
    // Raised before use, so the memberships of one test belong to E1, E2, E3 and so on, one
    // employee each.
    int members_ = 0;
};

} // namespace

TEST_F(PayStructureRules, TheCodeBeforeTheFirstBlankNamesTheStructure)
{
    struct Case
    {
        const char* text;
        const char* code;
    };
    // A leading blank does not count as the first blank: " S1" still gives S1 rather than an empty
    // code. Empty text gives an empty code.
    for (const Case& c : {Case{"S1 月薪 结构", "S1"}, Case{" S1", "S1"}, Case{"S1", "S1"}, Case{"", ""}})
        EXPECT_EQ(structureCodeOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.code)) << c.text;

    const qint64 s = newStructure("S1", "月薪");
    // In an SQL LIKE pattern the underscore in this code would stand for any one character. The
    // structure must still count as free at the end, when only S1 is in use.
    const qint64 other = newStructure("S1_X", "别的");
    EXPECT_FALSE(structureInUse(db(), s));
    member("S1X 其他"); // another code that begins alike
    // The percent sign is plain text here. Read as a wildcard, S%1 would also cover S1 and make
    // that structure look used.
    member("S%1 通配");
    EXPECT_FALSE(structureInUse(db(), s));
    member("S1 旧名称", true); // ended, under an old name: still in use
    EXPECT_TRUE(structureInUse(db(), s));
    EXPECT_FALSE(structureInUse(db(), other));

    // A new name reaches every membership that names the code, and leaves the others.
    EXPECT_EQ(changePayStructure(db(), s, "新名称", "", "1500.5", stampPayStructure(db(), s)), QString());
    // The ended membership was stored as "S1 旧名称", a name the structure did not have when it was
    // renamed. It is found by its code alone, and its whole text is written anew.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 工资结构 = 'S1 新名称'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 工资结构 = 'S1X 其他'"), 1);
    EXPECT_EQ(readPayStructure(db(), s)->minimumWage, Money::parse(u"1500.5"));
}

TEST_F(PayStructureRules, ACodeWithABlankInsideIsRefusedAndARenameMovesOnlyItsOwnMembers)
{
    // One code begins with the other, so a rename that matched on the leading letters alone would
    // carry AB's membership along with A's.
    const qint64 a = newStructure("A", "月薪");
    const qint64 ab = newStructure("AB", "计件");
    // "A B" would be stored in a membership as "A B 名" and read back as structure A.
    const std::pair<const char*, QString> refused[] = {
        {"A B", kStructureCodeBlank},
        {"A\u3000B", kStructureCodeBlank},
        {"A\tB", codeInvisibleRefusal(QStringLiteral("工资结构编号"))}};
    // The ideographic space U+3000 is refused as a blank just as the ordinary one is, while the
    // tab gets the refusal for invisible characters.
    for (const auto& [code, refusal] : refused)
        EXPECT_EQ(addPayStructure(db(), QString::fromUtf8(code), "名", {}, "0"), refusal) << code;
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资结构"), 2);
    EXPECT_EQ(addPayStructure(db(), " A2 ", "名", {}, "0"), QString())
        << "blanks around the code are trimmed";

    member("A 月薪");
    member("AB 计件");
    member("A 月薪", true);
    EXPECT_EQ(changePayStructure(db(), a, "新月薪", "", "0", stampPayStructure(db(), a)), QString());
    // Both memberships of A move, the current one and the ended one, while AB's keeps its text.
    // The rename of AB below checks the same in the other direction.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 工资结构 = 'A 新月薪'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 工资结构 = 'AB 计件'"), 1);
    EXPECT_EQ(changePayStructure(db(), ab, "新计件", "", "0", stampPayStructure(db(), ab)), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 工资结构 = 'AB 新计件'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 工资结构 = 'A 新月薪'"), 2);
}

TEST_F(PayStructureRules, HeaderChecksAndAStaleEditIsRefused)
{
    const qint64 s = newStructure("S1");
    // Voiding does not free the code: the first case below tries S1 again and is told that it is
    // taken.
    EXPECT_EQ(voidPayStructure(db(), s), QString());
    struct Case
    {
        QString code, name, wage, refusal;
    };
    // A code or name of blanks alone counts as empty. The wage must be given and be a plain
    // decimal, so both empty text and 1e3 are refused.
    for (const Case& c :
         {Case{"S1", "重复", "0", "S1" + kStructureCodeTaken}, Case{" ", "名", "0", kStructureCodeEmpty},
          Case{"S2", " ", "0", kStructureNameEmpty}, Case{"S2", "名", "", kMinimumWageInvalid},
          Case{"S2", "名", "1e3", kMinimumWageInvalid}})
        EXPECT_EQ(addPayStructure(db(), c.code, c.name, {}, c.wage), c.refusal) << c.code.toStdString();

    const qint64 t = newStructure("S2", "原名");
    // The stamp must be taken before the other user's update. It then describes the row as first
    // loaded, and the change below is refused because the row no longer matches it.
    const RowStamp loaded = stampPayStructure(db(), t);
    otherUser().exec("UPDATE 工资结构 SET 结构名称 = '他人改名' WHERE ID = ?", {t});
    EXPECT_EQ(changePayStructure(db(), t, "我的名", "", "0", loaded), kRowChangedByOtherUser);
    EXPECT_EQ(readPayStructure(db(), t)->name, "他人改名");
}

TEST_F(PayStructureRules, LinesWithoutAnOrderComeLast)
{
    const qint64 s = newStructure("S1");
    line(s, "A1", 1);
    line(s, "A2", 2);
    line(s, "A3", 3);
    // Older data: the first line has lost its order, the last one is placed first.
    sql("UPDATE 工资结构明细 SET 顺序 = NULL WHERE 结构ID = ? AND 项目编号 = 'A1'", {s});
    // The orders are now NULL for A1, 2 for A2 and 0 for A3, which must read as A3, A2, A1. Both
    // readers below have to agree on this, whatever order the lines were added in.
    sql("UPDATE 工资结构明细 SET 顺序 = 0 WHERE 结构ID = ? AND 项目编号 = 'A3'", {s});
    QStringList shown, assigned;
    for (const StructureLine& l : structureLines(db(), s))
        shown << l.code;
    for (const AssignmentLine& l : structureAssignmentLines(db(), s))
        assigned << l.line.code;
    EXPECT_EQ(shown, (QStringList{"A3", "A2", "A1"}));
    EXPECT_EQ(assigned, (QStringList{"A3", "A2", "A1"}));
}

TEST_F(PayStructureRules, LinesAreNumberedAndFixedOnceTheStructureIsInUse)
{
    const qint64 s = newStructure("S1", "月薪");
    const qint64 a = line(s, "A1", 1), b = line(s, "A2", 2), c = line(s, "A3", 3);
    // An item may stand only once in a structure, so A1 is refused even at the free position 4.
    EXPECT_EQ(addStructureLine(db(), s, {"A1", "项A1"}, 4, nullptr), kStructureItemTaken);
    // Removing a line closes the gap it leaves: A2 goes from 2 to 1 and A3 from 3 to 2.
    EXPECT_EQ(removeStructureLine(db(), s, a), QString());
    EXPECT_EQ(value("SELECT 顺序 FROM 工资结构明细 WHERE ID = ?", {b}).toInt(), 1);
    EXPECT_EQ(value("SELECT 顺序 FROM 工资结构明细 WHERE ID = ?", {c}).toInt(), 2);

    // Saving writes the settings in their stored forms and the order shown.
    std::vector<StructureLine> lines = structureLines(db(), s);
    ASSERT_EQ(lines.size(), 2u);
    // The order saved is the order of the vector. After the swap A3 (`c`) stands first and is
    // expected first when the lines are read back.
    std::swap(lines[0], lines[1]);
    lines[0].taxable = true;
    lines[0].amount = *Money::parse(u"1200.50");
    lines[0].payDay = payDayOf("15 日");
    lines[0].precision = precisionOf("角【0.0】");
    lines[1].formula = "[A3]*2";
    EXPECT_EQ(saveStructureLines(db(), s, lines), QString());
    const std::vector<StructureLine> back = structureLines(db(), s);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].id, c);
    EXPECT_TRUE(back[0].taxable);
    EXPECT_EQ(back[0].amount.toString(), "1200.5");
    EXPECT_EQ(back[0].payDay, 15);
    EXPECT_EQ(precisionText(back[0].precision), "角【0.0】");
    EXPECT_EQ(back[1].formula, "[A3]*2");
    // A3 was saved without a formula, and that is stored as NULL, not as empty text.
    EXPECT_TRUE(value("SELECT 公式 FROM 工资结构明细 WHERE ID = ?", {c}).isNull());

    // Another user's new line makes the lines shown stale.
    otherUser().exec("INSERT INTO 工资结构明细 (结构ID, 结构编号, 项目编号) VALUES (?, 'S1', 'A1')", {s});
    // `back` holds two lines while the table now has three, so the save is refused rather than
    // passing over the line it never saw.
    EXPECT_EQ(saveStructureLines(db(), s, back), kStructureLinesChanged);

    member("S1 月薪");
    EXPECT_EQ(addStructureLine(db(), s, {"A9", "项A9"}, 9, nullptr), "S1 月薪" + kStructureUsedNoAdd);
    EXPECT_EQ(removeStructureLine(db(), s, b), "S1 月薪" + kStructureUsedNoRemove);
    EXPECT_EQ(deletePayStructure(db(), s), "S1" + kStructureUsedNoDelete);
    // All three lines are still there: A2, A3 and the other user's A1. None of the refused calls
    // changed anything.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资结构明细 WHERE 结构ID = ?", {s}), 3);
}

TEST_F(PayStructureRules, CopyingLinesIsAllOrNothing)
{
    const qint64 source = newStructure("S1"), target = newStructure("S2", "目标");
    line(source, "A1", 1);
    line(source, "A2", 2);
    line(target, "A3", 1);
    // With writes of A2 failing, the paste must throw and leave the target as it was, with its own
    // A3 still there and no copy of A1 left behind.
    failWritesOf("工资结构明细", "项目编号", "A2");
    EXPECT_THROW(pasteStructureLines(db(), source, target), DbError);
    ASSERT_EQ(structureLines(db(), target).size(), 1u);
    EXPECT_EQ(structureLines(db(), target)[0].code, "A3");

    const qint64 empty = newStructure("S3");
    // A paste replaces the target's lines and does not add to them, so an empty source removes A3
    // and leaves none.
    EXPECT_EQ(pasteStructureLines(db(), empty, target), QString());
    EXPECT_TRUE(structureLines(db(), target).empty());
    member("S2 目标");
    EXPECT_EQ(pasteStructureLines(db(), source, target), "S2 目标" + kStructureUsedNoPaste);
}

TEST_F(PayStructureRules, DeletingRemovesTheLinesAndDisplayFormsRoundTrip)
{
    const qint64 s = newStructure("S1");
    line(s, "A1", 1);
    EXPECT_EQ(deletePayStructure(db(), s), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资结构明细"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资结构"), 0);

    // A day of one digit is padded with a second blank to the width of the others, and day 0
    // stands for no day and gives empty text.
    EXPECT_EQ(payDayText(9), "9  日");
    EXPECT_EQ(payDayText(10), "10 日");
    EXPECT_EQ(payDayText(0), "");
    for (const char* p : {"元", "角", "分"})
        EXPECT_EQ(precisionOf(precisionText(QString::fromUtf8(p))), QString::fromUtf8(p));
    // Both directions fall back to 分 when the text is unknown or empty.
    EXPECT_EQ(precisionText("X"), "分【0.00】");
    EXPECT_EQ(precisionOf(""), "分");
}

TEST(RelatedPay, SubtotalSplitsAfterBasePayUnrounded)
{
    // What the subtotal leaves after base pay is split 70 to 30 between post pay and bonus. The
    // total is the subtotal plus the additional and seniority pay, with base pay not added again.
    struct Case
    {
        std::vector<RelatedPayEntry> entries;
        const char* subtotal;
        qint64 post, bonus; // hundred-thousandths of a yuan
        const char* total;
    };
    // First case: 8000 − 3000 leaves 5000, so 3500 and 1500, and the total is 8000 + 200 + 150 =
    // 8350. In the third, 2000.5元 counts as 2000.5, and the −0.5 left over gives −0.35 and −0.15.
    const std::vector<Case> cases{
        {{{"01 基本工资", "3000"}, {"02 附加工资", "200"}, {"03 工龄工资", "150"}},
         "8000",
         350000000,
         150000000,
         "8350"},
        {{{"02 附加工资", "abc"}}, "1000", 70000000, 30000000, "1000"}, // no base pay; text gives 0
        {{{"01 基本工资", "1000"}, {"09 基本工资", "2000.5元"}},
         "2000",
         -35000,
         -15000,
         "2000"},                                                                  // the last wins
        {{{"01 基本工资", "0"}}, "0.1234", 8638, 3702, "0.1234"},  // four places, not rounded
        {{{"01基本工资", "5000"}, {"基本工资", "100"}}, "1100", 70000000, 30000000, "1100"}, // names compared whole
    };
    for (const Case& c : cases) {
        const RelatedPayAmounts r =
            computeRelatedPayAmounts(c.entries, *Money::parse(QString::fromUtf8(c.subtotal)));
        EXPECT_EQ(r.postPay.hundredThousandths, c.post) << c.subtotal;
        EXPECT_EQ(r.bonus.hundredThousandths, c.bonus) << c.subtotal;
        EXPECT_EQ(r.total, Money::parse(QString::fromUtf8(c.total))) << c.subtotal;
    }
    EXPECT_EQ(kPostPay, QStringLiteral("岗位（职务）工资"));
    // Shown to 分 from the exact share: 0.0165 × 0.3 = 0.00495 shows 0.00 (a share first
    // rounded to four places, 0.0050, would show 0.01).
    EXPECT_EQ(computeRelatedPayAmounts({}, *Money::parse(u"0.0165")).bonus.fenText(), "0.00");
    EXPECT_EQ(PayShare{-35000}.fenText(), "-0.35");
    // 8638 is 0.08638 yuan, which rounds to 0.09 when shown.
    EXPECT_EQ(PayShare{8638}.fenText(), "0.09");
}
