// Kept pay corrections of a person on two posts when a post move replaces one of his rows: a
// correction follows its row onto the row the move made, and never lands on his other post's row;
// one whose row nothing replaced is named to the handler.

#include "../workflow/PostMoveFixture.h"
#include "PayStructures.h"
#include "PayTypes.h"
#include "PayrollFixture.h"

#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysheet/PaySheetRules.h"

using namespace q;
using namespace q::payroll::paysheet;
using namespace q::workflow;
using namespace q::payroll;

namespace {

const QString kOp = QStringLiteral("OP1");
const QDate kMoveDay(2026, 3, 31);
const PaySheetKey kApril{"T1", "202604", 1};

class PayCorrectionMoves : public qt_test::PostMoveTest
{
protected:
    // E1 holds 101 (main, P1 5000) and 102 (part-time, P1 2000); on the April sheet 102's P1 is
    // corrected to 2500.50 and his card number to 6222-102, both kept.
    void SetUp() override
    {
        PostMoveTest::SetUp();
        // S1 pays P1 on the 1st: sheets of that pay day are made for its members' types. (Before
        // its members: the structure window adds no line to a structure in use.)
        qt_test::payStructure(db(), "S1", "月薪结构", {qt_test::payLine("P1", "岗位工资", 1)});
        holds("101", true);
        holds("102", false);
        for (const auto& [post, amount] : {std::pair{"101", 5000}, {"102", 2000}})
            qt_test::payItemFrom(
                db(),
                value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 岗位编号 = ?", {QString::fromLatin1(post)})
                    .toLongLong(),
                "P1", Money::whole(amount), 1, "202601");
        const PaySheet typed = buildPaySheet(db(), kApril);
        ASSERT_EQ(typed.size(), 2);
        for (const Member& row : typed.members)
            if (row.postCode == "102") {
                keepItemCorrection(db(), kApril, {row.membershipId, row.staffNo}, "P1", *Money::parse(u"2500.50"),
                                   kOp, QDateTime());
                keepCardCorrection(db(), kApril, {row.membershipId, row.staffNo}, CardField::CardNo, "6222-102",
                                   {}, kOp, QDateTime());
            }
    }

    // The April sheet built anew with the kept corrections: "post gross card" per row, and the
    // notice of those that found no row.
    std::pair<QStringList, QString> april() { return rebuilt(kApril); }
    std::pair<QStringList, QString> rebuilt(const PaySheetKey& key)
    {
        PaySheet s = buildPaySheet(db(), key);
        const KeptCorrections kept = readKeptCorrections(db(), key.typeCode, key.batchDate());
        auto lostItems = applyItemCorrections(s, kept.items);
        auto lostCards = applyCardCorrections(s, kept.cards);
        // As the window tells its handler: those that found no row, then those no sheet takes.
        lostItems.insert(lostItems.end(), kept.unplacedItems.begin(), kept.unplacedItems.end());
        lostCards.insert(lostCards.end(), kept.unplacedCards.begin(), kept.unplacedCards.end());
        computeSheet(s);
        QStringList rows;
        for (const Member& m : s.members)
            rows << m.postCode + u' ' + m.gross.toString(2) + u' ' + m.cardNo;
        rows.sort();
        return {rows, lostCorrectionsNotice(lostItems, lostCards)};
    }

    PostMove partTimeTransfer(const QString& from, const QString& to)
    {
        PostMove m = postMove(MoveKind::PartTimeTransfer, QStringLiteral("E1"), from, to, kMoveDay);
        m.payOnOldPost = false;
        return m;
    }

    // D2's posts are paid on T2 from now on.
    void payD2OnT2()
    {
        sql("DELETE FROM 工资单类型对应部门范围 WHERE 工资单类型 = 'T1' AND 部门编号 = 'D2'");
        qt_test::payType(db(), "T2", "计件", {{"D2"}, {"01"}, {"C1"}});
    }
};

} // namespace

TEST_F(PayCorrectionMoves, ACorrectionFollowsItsRowOntoTheRowTheMoveMade)
{
    ASSERT_EQ(makePostMove(db(), partTimeTransfer("102", "201"), kOp).refusal, QString());
    const auto [rows, notice] = april();
    EXPECT_EQ(rows, (QStringList{"101 5000.00 ", "201 2500.50 6222-102"}));
    EXPECT_EQ(notice, QString());
}

TEST_F(PayCorrectionMoves, ACorrectionWhoseRowNothingReplacedIsNamedAndLandsNowhere)
{
    ASSERT_EQ(leavePost(db(),
                        {QStringLiteral("E1"), "102", seenNow(), kMoveDay, QStringLiteral("调走"), false},
                        kOp),
              QString());
    // The handler ends the pay of the post left.
    const qint64 left = value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 岗位编号 = '102'").toLongLong();
    ASSERT_EQ(endMemberships(db(), {{}, {}, kOp, true}, "T1", {left}, kMoveDay, true), QString());
    const auto [rows, notice] = april();
    EXPECT_EQ(rows, QStringList{"101 5000.00 "});
    EXPECT_EQ(notice, kLostCorrectionsHeading + "\r\nE1 P1 2500.5\r\nE1 银行卡及划账数据");
}

// On 30 March 102's P1 is corrected on the May sheet too, and kept; then 102 moves to 201 on 15
// April and 201 to 202 on 10 May, each with the month paid on the new post. The copy on 201 is
// paid in April only: May's correction lands on the copy on 202, the one paid in May.
TEST_F(PayCorrectionMoves, ACorrectionKeptBeforeTwoMovesLandsOnTheCopyPaidInItsMonth)
{
    const PaySheetKey may{"T1", "202605", 1};
    for (const Member& row : buildPaySheet(db(), may).members)
        if (row.postCode == "102")
            keepItemCorrection(db(), may, {row.membershipId, row.staffNo}, "P1", *Money::parse(u"2500.50"),
                               kOp, QDateTime());
    PostMove first = partTimeTransfer("102", "201");
    first.date = QDate(2026, 4, 15);
    ASSERT_EQ(makePostMove(db(), first, kOp).refusal, QString());
    PostMove second = partTimeTransfer("201", "202");
    second.date = QDate(2026, 5, 10);
    ASSERT_EQ(makePostMove(db(), second, kOp).refusal, QString());
    const auto [rows, notice] = rebuilt(may);
    EXPECT_EQ(rows, (QStringList{"101 5000.00 ", "202 2500.50 "}));
    EXPECT_EQ(notice, QString());
}

// D2's posts are paid on T2: the move of 102 onto 201 on 15 April carries its pay to T2, with
// April paid on the new post (unticked) or on the old one (ticked). April's corrections kept on
// T1's sheet follow the row that pays April: onto T2's April sheet, or staying on T1's.
namespace {
struct TypeMoveCase
{
    const char* name;
    bool payOnOldPost;
    QStringList t1, t2; // the rows of the two types' April sheets
};
class CorrectionsAcrossTypes : public PayCorrectionMoves, public ::testing::WithParamInterface<TypeMoveCase>
{
};
} // namespace

TEST_P(CorrectionsAcrossTypes, ACorrectionFollowsTheRowThatPaysItsMonth)
{
    payD2OnT2();
    PostMove m = partTimeTransfer("102", "201");
    m.date = QDate(2026, 4, 15);
    m.payOnOldPost = GetParam().payOnOldPost;
    ASSERT_EQ(makePostMove(db(), m, kOp).refusal, QString());
    ASSERT_EQ(value("SELECT 工资单类型编号 FROM 工资单类型对应员工 WHERE 岗位编号 = '201'").toString(), "T2");
    const auto [t1Rows, t1Notice] = april();
    EXPECT_EQ(t1Rows, GetParam().t1);
    EXPECT_EQ(t1Notice, QString());
    const auto [t2Rows, t2Notice] = rebuilt({"T2", "202604", 1});
    EXPECT_EQ(t2Rows, GetParam().t2);
    EXPECT_EQ(t2Notice, QString());
}

const TypeMoveCase kTypeMoves[] = {
    {"AprilOnTheNewPost", false, {"101 5000.00 "}, {"201 2500.50 6222-102"}},
    {"AprilOnTheOldPost", true, {"101 5000.00 ", "102 2500.50 6222-102"}, {}},
};
INSTANTIATE_TEST_SUITE_P(Types, CorrectionsAcrossTypes, ::testing::ValuesIn(kTypeMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// The same move, with 102's corrections kept on T1's sheet of the 15th as well: T2's structures
// pay nothing on the 15th, so no T2 sheet of that day takes them and T1's handler is told of them
// when he builds that sheet again; those of the 1st go to T2's sheet, as above.
TEST_F(PayCorrectionMoves, ACorrectionFollowingItsRowOntoATypeWithoutItsPayDayIsNamed)
{
    payD2OnT2();
    const PaySheetKey fifteenth{"T1", "202604", 15};
    for (const Member& row : buildPaySheet(db(), fifteenth).members)
        if (row.postCode == "102") {
            keepItemCorrection(db(), fifteenth, {row.membershipId, row.staffNo}, "P1", *Money::parse(u"700"),
                               kOp, QDateTime());
            keepCardCorrection(db(), fifteenth, {row.membershipId, row.staffNo}, CardField::CardNo, "6222-15",
                               {}, kOp, QDateTime());
        }
    PostMove m = partTimeTransfer("102", "201");
    m.date = QDate(2026, 4, 15);
    ASSERT_EQ(makePostMove(db(), m, kOp).refusal, QString());
    const struct
    {
        PaySheetKey key;
        QString notice;
    } cases[] = {
        {fifteenth, kLostCorrectionsHeading + "\r\nE1 P1 700\r\nE1 银行卡及划账数据"},
        {kApril, QString()},
        {{"T2", "202604", 1}, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rebuilt(c.key).second, c.notice) << c.key.typeCode.toStdString() << ' ' << c.key.payDay;
    EXPECT_EQ(rebuilt({"T2", "202604", 1}).first, QStringList{"201 2500.50 6222-102"});
}
