// The roster viewer: the month grid's rows, day shades and punch markers, and the day detail.

#include "SheetFixture.h"

#include "attendance/register/RegisterRules.h"
#include "attendance/register/RosterViewerRules.h"
#include "personnel/record/CardHoldings.h"

using namespace q;
using namespace q::attendance;

namespace qt_test {
namespace {

// The days of June a row marks as punched.
QList<int> daysOf(const RosterViewerRow& r)
{
    QList<int> out;
    for (int d = 0; d < 30; ++d)
        if (r.punched[size_t(d)])
            out << d + 1;
    return out;
}

class RosterViewerRulesTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        postCategory("C1", "工人");
        for (const char* no : {"E1", "E2"})
            holds(QStringLiteral("P") + QString::fromUtf8(no).mid(1), QString::fromUtf8(no), true);
    }
    void roster(const QString& staff, const QString& day, const QVariant& on, const QVariant& off,
                int leave = 0)
    {
        sql("INSERT INTO 员工工作时间表 (工号, 日期, 上班时间, 下班时间, 休假) VALUES (?, ?, ?, ?, ?)",
            {staff, day, on, off, leave});
    }
    void punch(const QString& code, const QDateTime& at)
    {
        sql("INSERT INTO 考勤机数据 (CodeNo, 时间) VALUES (?, ?)", {code, at});
    }
    std::vector<RosterViewerRow> june(Db& on)
    {
        const auto nonWorking = nonWorkingDays(on, "2024", "06", 30);
        return loadRosterMonth(on, {"D1", "2024", "06", false}, readDayShiftTimes(on), nonWorking);
    }
};

TEST(RosterViewerMonth, DaysOfTheMonthFromTheBoxes)
{
    const std::vector<std::tuple<const char*, const char*, int>> cases = {
        {"2024", "01", 31}, {"2024", "04", 30}, {"2024", "02", 29}, {"2023", "02", 28},
        {"1900", "02", 29}, {"2024", "13", 0},  {"2024", "4", 0},   {"abcd", "02", 29}};
    for (const auto& [year, month, days] : cases)
        EXPECT_EQ(rosterDaysInMonth(year, month), days) << year << month;
}

TEST_F(RosterViewerRulesTest, NonWorkingDaysAndDayShiftTimes)
{
    sql("INSERT INTO 年度假期设置 (年月, 日期, 类型) VALUES (202412, 25, '国定假日'), (202412, 1, '双休日'), "
        "(202412, 7, '双休日')");
    const auto days = nonWorkingDays(db(), "2024", "12", 31);
    ASSERT_EQ(days.size(), 31u);
    EXPECT_EQ(days[24], 2);
    EXPECT_EQ(days[0], 1);
    EXPECT_EQ(days[6], 1);
    EXPECT_EQ(std::count(days.begin(), days.end(), 0), 28);
    EXPECT_EQ(nonWorkingDays(db(), "20x4", "12", 31), std::vector<int>(31, 0)) << "a year that is no number";

    EXPECT_EQ(readDayShiftTimes(db()).start, "08:00") << "a new database's regular day shift, 08:00:00";
    sql("DELETE FROM 常日班上下班时间设置");
    EXPECT_EQ(readDayShiftTimes(db()).start, "09:00");
    sql("INSERT INTO 常日班上下班时间设置 (上班时间, 下班时间) VALUES ('08:30', NULL)");
    EXPECT_EQ(readDayShiftTimes(db()).start, "08:30");
    EXPECT_EQ(readDayShiftTimes(db()).end, "17:00");
}

TEST_F(RosterViewerRulesTest, DaysAreShadedByTheRosterAndMarkedByPunches)
{
    memberFrom("E1", "P1", QDate(2024, 1, 1));
    memberFrom("E2", "P2", QDate(2024, 1, 1));
    roster("E1", "20240603", "20240603 20:00", "20240604 08:00");
    roster("E1", "20240604", "20240604 08:00", "20240604 17:00");
    roster("E1", "20240605", QVariant(), QVariant(), 1);    // leave
    roster("E1", "20240606", "20240606 08:00", QVariant()); // no off time: rest
    // (The roster holds one row a day: of a day doubled before it did, the later row holds.)
    roster("E1", "20240607", "20240607 09:00", "20240607 18:00");
    roster("E1", "20240701", "20240701 08:00", "20240701 17:00"); // another month
    roster("E1", "20240611", "20240611 20:00", "20240612 08:00");
    punch("E1", QDateTime(QDate(2024, 6, 4), QTime(7, 58)));
    punch("E1", QDateTime(QDate(2024, 6, 4), QTime(17, 2)));
    punch("E1", QDateTime(QDate(2024, 6, 9), QTime(0, 0)));     // a register row
    punch("E1", QDateTime(QDate(2024, 7, 1), QTime(8, 0)));     // next month
    punch("CARD7", QDateTime(QDate(2024, 6, 10), QTime(8, 0))); // under a card code

    const auto rows = june(db());
    ASSERT_EQ(rows.size(), 2u);
    const RosterViewerRow& e1 = rows[0];
    EXPECT_EQ(e1.staffNo, "E1");
    EXPECT_EQ(e1.postName, "岗位P1");
    EXPECT_EQ(e1.categoryName, "工人");
    ASSERT_EQ(e1.shade.size(), 30u);
    EXPECT_EQ(e1.shade[2], RosterShade::Night);
    EXPECT_EQ(e1.rosterText[2], "20240603 20:00\r\n20240604 08:00");
    EXPECT_EQ(e1.shade[3], RosterShade::Day);
    EXPECT_EQ(e1.shade[4], RosterShade::Rest);
    EXPECT_EQ(e1.rosterText[4], "");
    EXPECT_EQ(e1.shade[5], RosterShade::Rest);
    EXPECT_EQ(e1.shade[6], RosterShade::Day);
    EXPECT_EQ(e1.rosterText[6], "20240607 09:00\r\n20240607 18:00");
    EXPECT_EQ(e1.shade[10], RosterShade::Night);
    EXPECT_EQ(e1.rosterText[10], "20240611 20:00\r\n20240612 08:00");
    EXPECT_EQ(e1.shade[0], RosterShade::Rest) << "a month with roster rows: unplanned days rest";
    QList<int> punched;
    for (int d = 0; d < 30; ++d)
        if (e1.punched[size_t(d)])
            punched << d + 1;
    EXPECT_EQ(punched, (QList<int>{4, 9}));

    const RosterViewerRow& e2 = rows[1];
    EXPECT_TRUE(std::all_of(e2.shade.begin(), e2.shade.end(), [](RosterShade s) {
        return s == RosterShade::None;
    })) << "no roster in the month";
    EXPECT_TRUE(std::none_of(e2.punched.begin(), e2.punched.end(), [](bool b) { return b; }));
}

// The grid and the day detail mark clock punches, a terminal's under the card's holder of the
// day; a day saved in the register is no punch.
TEST_F(RosterViewerRulesTest, TheCardHoldersPunchesMarkHisDaysAndTheRegistersEntriesDoNot)
{
    memberFrom("E1", "P1", QDate(2024, 1, 1));
    memberFrom("E2", "P2", QDate(2024, 1, 1));
    holdsCard("E2", "CARD7", QDate(2024, 6, 1));
    punch("CARD7", QDateTime(QDate(2024, 6, 10), QTime(8, 0)));
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", QDate(2024, 6, 12), {{"E1", ""}, {"E2", "01|事假|8|"}},
                              "clerk", QDate(2024, 6, 12)),
              QString());

    const auto rows = june(db());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(daysOf(rows[0]), QList<int>{});
    EXPECT_EQ(daysOf(rows[1]), QList<int>{10});
    EXPECT_EQ(punchesOn(db(), "E2", {"20240610", "20240612"}),
              std::vector<QDateTime>{QDateTime(QDate(2024, 6, 10), QTime(8, 0))});
    EXPECT_TRUE(punchesOn(db(), "E1", {"20240612"}).empty());
    const auto month = monthPunches(db(), "E2", QDate(2024, 6, 1), 30);
    EXPECT_EQ(month[9], std::vector<QTime>{QTime(8, 0)});
    EXPECT_TRUE(month[11].empty());
}

// A card's punch marks the day of whoever held it that day, by the card issue's history or, for a
// record written before the history, by the card on the record; a card no longer held marks
// nobody's day, not even its last holder's.
TEST_F(RosterViewerRulesTest, ACardsPunchMarksTheDayOfItsHolderOnThatDay)
{
    memberFrom("E1", "P1", QDate(2024, 1, 1));
    memberFrom("E2", "P2", QDate(2024, 1, 1));
    const auto issue = [&](const QString& staffNo, const QString& card, const QDate& day) {
        q::Transaction t(db());
        const qint64 id = db().scalar("SELECT ID FROM 员工档案 WHERE 工号 = ?", {staffNo}).toLongLong();
        ASSERT_EQ(q::personnel::holdCard(db(), id, card, day, q::personnel::HoldingFrom::Day), QString());
        t.commit();
    };
    issue("E2", "C-OLD", QDate(2024, 1, 1));
    issue("E1", "C-PASSED", QDate(2024, 5, 1));
    // On the 15th E1 takes a new card and passes his on to E2, whose C-OLD ends.
    issue("E1", "C-NEW", QDate(2024, 6, 15));
    issue("E2", "C-PASSED", QDate(2024, 6, 15));
    // A card on a record the history never saw (written around the card issue, as an older
    // program left it: the card holdings' owner enters every card it writes into the history).
    sql("UPDATE 员工档案 SET 员工卡号 = 'C-RECORD' WHERE 工号 = 'E1'");
    const std::vector<std::pair<QString, int>> punches = {
        {"C-PASSED", 10}, {"C-PASSED", 20}, {"C-OLD", 5}, {"C-OLD", 21}, {"C-RECORD", 25}, {"C-NONE", 26}};
    for (const auto& [code, day] : punches)
        punch(code, QDateTime(QDate(2024, 6, day), QTime(8, 0)));

    const auto rows = june(db());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(daysOf(rows[0]), (QList<int>{10, 25})) << "E1";
    EXPECT_EQ(daysOf(rows[1]), (QList<int>{5, 20})) << "E2";
}

TEST_F(RosterViewerRulesTest, RegularDayShiftRowsAreComposedFromTheShiftTimes)
{
    memberFrom("E1", "P1", QDate(2024, 1, 1), {}, true);
    roster("E1", "20240603", "20240603 20:00", "20240604 08:00"); // not read for such a row
    sql("INSERT INTO 年度假期设置 (年月, 日期, 类型) VALUES (202406, 1, '双休日')");
    const auto rows = june(db());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].regularDayShift);
    EXPECT_EQ(rows[0].shade[0], RosterShade::Rest);
    EXPECT_EQ(rows[0].rosterText[0], "");
    EXPECT_EQ(rows[0].shade[2], RosterShade::Day);
    EXPECT_EQ(rows[0].rosterText[4], "20240605 08:00\r\n20240605 17:00"); // a new database's times
}

// The month's first and last days belong to it, the days around it do not: for the
// membership's days (its start, its end, the employee's leaving) and for the punches. Ended or
// not, a membership lists the employee in every month of which it holds a day, as the month's
// sheets hold him.
TEST_F(RosterViewerRulesTest, TheMonthsFirstAndLastDaysBoundItsRowsAndPunches)
{
    const QDate none;
    const std::vector<std::tuple<QDate, QDate, QDate, bool>> cases = {
        // membership set up, ended, the employee left; listed in June
        {QDate(2024, 1, 1), QDate(2024, 12, 31), none, true},
        {QDate(2024, 6, 30), none, none, true},
        {QDate(2024, 7, 1), none, none, false},
        {QDate(2024, 1, 1), QDate(2024, 6, 1), none, true},
        {QDate(2024, 1, 1), QDate(2024, 5, 31), none, false},
        {QDate(2024, 1, 1), none, QDate(2024, 6, 1), true},
        {QDate(2024, 1, 1), none, QDate(2024, 5, 31), false},
    };
    qint64 made = 0; // the case before's membership, removed as the membership window removes it
    for (const auto& [setUp, ended, left, listed] : cases) {
        SCOPED_TRACE((setUp.toString(Qt::ISODate) + " " + ended.toString(Qt::ISODate) + " " +
                      left.toString(Qt::ISODate))
                         .toStdString());
        if (made != 0) {
            ASSERT_EQ(deleteMembership(db(), made), QString());
        }
        sql("UPDATE 员工档案 SET 离职日期 = ? WHERE 工号 = 'E1'",
            {left.isValid() ? QVariant(left) : QVariant()});
        made = memberFrom("E1", "P1", setUp, ended);
        EXPECT_EQ(june(db()).size(), listed ? 1u : 0u);
    }
    sql("UPDATE 员工档案 SET 离职日期 = NULL WHERE 工号 = 'E1'");
    punch("E1", QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)));
    punch("E1", QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    punch("E1", QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59)));
    const auto rows = june(db());
    ASSERT_EQ(rows.size(), 1u);
    QList<int> punched;
    for (int d = 0; d < 30; ++d)
        if (rows[0].punched[size_t(d)])
            punched << d + 1;
    EXPECT_EQ(punched, (QList<int>{1, 30}));
}

// One row per membership on a post of the department, with that post, in the chosen order:
// an employee attended on two posts has two rows.
TEST_F(RosterViewerRulesTest, OneRowPerMembershipInTheChosenOrder)
{
    catPost("P9", "D1", "C0", "E10");
    postCategory("C0", "0干部"); // sorts before 工人 in every collation
    holds("P9", "E10", true);
    // E2 is attended on two posts of the department: the viewer lists memberships, whoever holds
    // the post (a post-day has one holder).
    memberFrom("E1", "P1", QDate(2024, 1, 1));
    memberFrom("E2", "P2", QDate(2024, 1, 1));
    memberFrom("E2", "P9", QDate(2024, 1, 1));
    memberFrom("E10", "P9", QDate(2024, 1, 1));
    memberFrom("E9", "P1", QDate(2024, 1, 1), QDate(2024, 5, 31)); // ended before June
    const auto staff = [](const std::vector<RosterViewerRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.staffNo + QLatin1Char('/') + r.postName;
        return out;
    };
    const auto nonWorking = nonWorkingDays(db(), "2024", "06", 30);
    QStringList byNumber = staff(loadRosterMonth(db(), {"D1", "2024", "06", false}, {}, nonWorking));
    ASSERT_EQ(byNumber.size(), 4);
    EXPECT_EQ(byNumber.mid(0, 1), QStringList{"E1/岗位P1"});
    EXPECT_EQ(byNumber.mid(3), QStringList{"E10/岗位P9"}) << "by length, then text";
    EXPECT_EQ(staff(loadRosterMonth(db(), {"D1", "2024", "06", true}, {}, nonWorking)),
              (QStringList{"E2/岗位P9", "E10/岗位P9", "E1/岗位P1", "E2/岗位P2"}))
        << "by category name, post name, then staff number by length";
}

TEST_F(RosterViewerRulesTest, DayDetailReadsTheMatchAndThePunchDays)
{
    category("C", "其他", false);
    item("05", "迟到", "C", "次");
    const auto names = attendanceItemNames(db());
    EXPECT_EQ(itemNameOf(names, "GX"), "公休假");
    EXPECT_EQ(itemNameOf(names, "05"), "迟到");
    EXPECT_EQ(itemNameOf(names, "ZZ"), "");

    const QDate day(2024, 6, 3);
    DayMatch none = readDayMatch(db(), "E1", day, names);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.actualOn, "无");
    // Without a match the rostered days are listed; a night shift lists both days.
    EXPECT_EQ(punchDays(day, "20240603 20:00", "20240604 08:00", none),
              (std::pair<QString, QString>{"20240603", "20240604"}));
    EXPECT_EQ(punchDays(day, "", "", none), (std::pair<QString, QString>{"20240603", "20240603"}));
    EXPECT_EQ(punchDays(day, "20:00", "08:00", none), (std::pair<QString, QString>{"20240603", "20240603"}))
        << "roster times without their day: the clicked day";

    {
        // The day as the match run stores it, with the items the clerk booked on it.
        EmployeeDay matched;
        matched.dayText = QStringLiteral("20240603");
        matched.actualOn = QStringLiteral("2024-06-03 19:55");
        matched.matchText = QStringLiteral("缺下班卡");
        const QString staff = QStringLiteral("E1");
        Transaction t(db());
        storeDays(db(), group, {{&staff, &matched}});
        bookItem(db(), {matched.resultId, QStringLiteral("YB"), dec(1)});
        bookItem(db(), {matched.resultId, QStringLiteral("05"), {}, {}, QStringLiteral("路上堵车")});
        t.commit();
    }
    const DayMatch m = readDayMatch(db(), "E1", day, names);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.actualOn, "20240603 19:55");
    EXPECT_EQ(m.actualOff, "无");
    EXPECT_EQ(m.text, "缺下班卡");
    ASSERT_EQ(m.items.size(), 2u);
    EXPECT_EQ(m.items[0].name, "是否夜班");
    EXPECT_EQ(m.items[0].quantity, "1");
    EXPECT_EQ(m.items[1].remark, "路上堵车");
    EXPECT_EQ(punchDays(day, "20240603 20:00", "20240604 08:00", m),
              (std::pair<QString, QString>{"20240603", "20240604"}));

    punch("E1", QDateTime(QDate(2024, 6, 4), QTime(8, 1)));
    punch("E1", QDateTime(QDate(2024, 6, 3), QTime(19, 55)));
    punch("E1", QDateTime(QDate(2024, 6, 5), QTime(8, 0)));
    const auto listed = punchesOn(db(), "E1", {"20240603", "20240604"});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], QDateTime(QDate(2024, 6, 3), QTime(19, 55)));
    EXPECT_EQ(punchesOn(db(), "E1", {"20240603", "20240603"}).size(), 1u) << "one day asked twice";

    const auto month = monthPunches(db(), "E1", QDate(2024, 6, 1), 30);
    ASSERT_EQ(month.size(), 30u);
    EXPECT_EQ(month[2], (std::vector<QTime>{QTime(19, 55)}));
    EXPECT_EQ(month[3].size(), 1u);
    EXPECT_TRUE(month[0].empty());
}

} // namespace
} // namespace qt_test
