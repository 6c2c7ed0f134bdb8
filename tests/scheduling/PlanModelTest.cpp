#include "scheduling/plan/PlanModel.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::scheduling;

namespace {

constexpr quint32 kRed = 0xFF;
constexpr quint32 kGreen = 0xFF00;
constexpr quint32 kBlue = 0xFF0000;

PlanRow row(const char* team, quint32 colour, int slot, int capacity, QDate from = QDate(2024, 1, 1),
            QDate to = {})
{
    PlanRow r;
    r.teamCode = QString::fromUtf8(team);
    r.teamName = QStringLiteral("班");
    r.colour = colour;
    r.slotId = slot;
    r.slotStart = QStringLiteral("08:00");
    r.slotEnd = QStringLiteral("16:00");
    r.capacity = capacity;
    r.slotFrom = from;
    r.slotTo = to;
    return r;
}

// Slot 1 (capacity 2): A, B, C; slot 2 (capacity 1, from the 10th to the 20th): A, B.
PlanModel june()
{
    return PlanModel(QDate(2024, 6, 1), {row("A", kRed, 1, 2), row("B", kGreen, 1, 2), row("C", kBlue, 1, 2),
                                         row("A", kRed, 2, 1, QDate(2024, 6, 10), QDate(2024, 6, 20)),
                                         row("B", kGreen, 2, 1, QDate(2024, 6, 10), QDate(2024, 6, 20))});
}

TEST(PlanModel, SlotGroupsAlternateTheirShadingAndFreeCellsShowIt)
{
    PlanModel p = june();
    EXPECT_EQ(p.row(0).band, 0);
    EXPECT_EQ(p.row(3).band, 1);
    EXPECT_EQ(p.cellColour(0, 5), 0u);
    EXPECT_EQ(p.cellColour(3, 5), kBandShade);
    EXPECT_EQ(p.slotGroups(), (std::vector<int>{1, 2}));
    EXPECT_EQ(p.days(), 30);
}

TEST(PlanModel, ClicksPlaceOrRefuseAsTheGridShowsThem)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> before; // (row, day) placed first
        int row, day;
        const char* refusal;
    };
    const Case cases[] = {
        {"free cell", {}, 0, 3, ""},
        {"second team on a slot of two", {{0, 3}}, 1, 3, ""},
        {"third team on a slot of two", {{0, 3}, {1, 3}}, 2, 3, "同一时间段只能设置2个班组"},
        {"team already on another slot", {{0, 12}}, 3, 12, "一天内班组只能设置一个时间段"},
        {"slot not started", {}, 3, 9, "09日该时间段还未启用，你不能排班"},
        {"slot's first day", {}, 3, 10, ""},
        {"slot's last day", {}, 4, 20, ""},
        {"slot ended", {}, 4, 21, "21日该时间段已经撤销，你不能排班"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanModel p = june();
        for (auto [r, d] : c.before)
            p.setPlaced(r, d, true);
        EXPECT_EQ(p.click(c.row, c.day), QString::fromUtf8(c.refusal));
        EXPECT_EQ(p.isPlanned(c.row, c.day), *c.refusal == 0);
    }
}

TEST(PlanModel, PlannedCellIsTakenOffEvenOutsideTheSlotDates)
{
    PlanModel p = june();
    p.setPlaced(3, 25, true);
    EXPECT_TRUE(p.isPlanned(3, 25));
    EXPECT_EQ(p.click(3, 25), QString());
    EXPECT_FALSE(p.isPlanned(3, 25));
    EXPECT_EQ(p.cellColour(3, 25), kBandShade);
}

TEST(PlanModel, ColoursDecideWhatCountsAsPlanned)
{
    PlanModel p(QDate(2024, 6, 1),
                {row("A", 0, 1, 3), row("B", kBandShade, 1, 3), row("C", kRed, 1, 0), row("D", kRed, 1, 3)});
    // A team coloured like a free cell cannot be placed: its colour is found on the free cells.
    EXPECT_EQ(p.click(0, 1), QStringLiteral("一天内班组只能设置一个时间段"));
    // A placed cell of such a team looks free and is not planned.
    p.setPlaced(1, 1, true);
    EXPECT_FALSE(p.isPlanned(1, 1));
    // An empty capacity refuses every placement.
    EXPECT_EQ(p.click(2, 2), QStringLiteral("同一时间段只能设置0个班组"));
    // Another team of the same colour already planned that day counts as the same team.
    p.setPlaced(3, 3, true);
    EXPECT_EQ(p.click(2, 3), QStringLiteral("一天内班组只能设置一个时间段"));
}

// A ended on the 16th with its plan kept on later days; B, of A's colour, works from the 16th:
// their cells meet only on days one of them does not work, and the plan asks the team editor's
// rule (TeamColourRule.h) whether they may.
TEST(PlanModel, AnotherTeamOfTheColourStandsInTheWayOnlyOnADayBothWork)
{
    PlanRow a = row("A", kRed, 1, 2);
    a.teamDays = {QDate(2024, 1, 1), QDate(2024, 6, 16)};
    PlanRow b = row("B", kRed, 1, 2);
    b.teamDays = {QDate(2024, 6, 16), {}};
    PlanRow c = row("C", kRed, 1, 2); // a team of A's colour over the same days (stored before the rule)
    c.teamDays = a.teamDays;
    PlanModel p(QDate(2024, 6, 1), {a, b, c});
    p.setPlaced(0, 20, true);
    p.setPlaced(0, 3, true);
    EXPECT_EQ(p.click(1, 20), QString());
    EXPECT_TRUE(p.isPlanned(1, 20));
    EXPECT_EQ(p.click(2, 3), QStringLiteral("一天内班组只能设置一个时间段"));
    EXPECT_EQ(teamColoursClash(kRed, a.teamDays, kRed, b.teamDays), false);
    EXPECT_EQ(teamColoursClash(kRed, a.teamDays, kRed, c.teamDays), true);
}

} // namespace
