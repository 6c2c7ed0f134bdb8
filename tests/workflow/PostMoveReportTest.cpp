// The staff movement report: what each count takes in at the edges of the period, and the
// newcomer and leaver lists.

#include "PostMoveFixture.h"

#include "workflow/postmoves/StaffMovementRules.h"

using namespace q::workflow;

namespace {

class StaffMovements : public qt_test::PostMoveTest
{
protected:
    const QDate start{2026, 3, 1}, end{2026, 3, 31};
    QStringList counts(const QDate& from, const QDate& to)
    {
        QStringList out;
        auto cell = [](const std::optional<int>& n) { return n ? QString::number(*n) : QStringLiteral("-"); };
        for (const MovementCounts& c : staffMovements(db(), {"D1", "D2", "D9"}, from, to))
            out << QStringList{c.deptCode,      cell(c.quota), cell(c.atStart),
                               cell(c.entered), cell(c.left),  cell(c.atEnd)}
                       .join(' ');
        return out;
    }
};

} // namespace

TEST_F(StaffMovements, CountsTakeInTheirEdgeDaysAsTheReportDefines)
{
    department("D9", "空部门", QVariant());
    period("101", "E1", true, start);                     // begins on the start date
    period("102", "E1", false, QDate(2026, 1, 1), start); // ends on the start date
    period("201", "E2", true, QDate(2026, 1, 1), end);    // ends on the end date: a transfer
    period("202", "E2", true, end);                       // ... onto another post
    postRow({.code = "203", .dept = "D2"});
    period("203", "X9", false, QDate(2025, 1, 1)); // no employee record: counted, not listed
    // Department: quota, at start, entered, left, at end.
    EXPECT_EQ(counts(start, end), (QStringList{"D1 10 1 1 1 1", "D2 10 2 1 1 2", "D9 - - - - -"}));
    // Reversed dates: nothing entered or left, holdings still counted at their own dates.
    EXPECT_EQ(counts(end, start), (QStringList{"D1 10 1 - - 1", "D2 10 2 - - 2", "D9 - - - - -"}));

    qt_test::giveIdentity(db(), QStringLiteral("E1"), QStringLiteral("110"));
    sql("UPDATE 员工档案 SET 离职日期 = '2026-04-01' WHERE 工号 = 'E1'");
    EXPECT_EQ(newcomers(db(), "D1", start, end),
              (std::vector<QStringList>{{"E1", "员工E1", "110", "", "", "", "职员"}}));
    EXPECT_EQ(leavers(db(), "D1", start, end),
              (std::vector<QStringList>{{"E1", "员工E1", "110", "离岗离职", "2026-03-01", "2026-04-01"}}));
    EXPECT_EQ(leavers(db(), "D2", start, end),
              (std::vector<QStringList>{{"E2", "员工E2", "", "离岗", "2026-03-31", ""}}));
    EXPECT_EQ(newcomers(db(), "D2", end, start), std::vector<QStringList>{});
}
