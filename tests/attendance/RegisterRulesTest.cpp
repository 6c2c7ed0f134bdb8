// The manual attendance register: the cell text, the week grid, the day-column save and the
// lists of the uniform setting.

#include "Punches.h"
#include "SheetFixture.h"
#include "Teams.h"

#include "attendance/register/RegisterRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "core/Dates.h"
#include "core/RowCheck.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "scheduling/shifts/MembershipRules.h"

using namespace q;
using namespace q::attendance;
using namespace q::scheduling;

namespace qt_test {
namespace {

class RegisterRulesTest : public SheetTest
{
protected:
    const QDate sunday{2024, 6, 9};

    void SetUp() override
    {
        SheetTest::SetUp();
        memberFrom("E1", "P1", QDate(2024, 1, 1));
        memberFrom("E2", "P2", QDate(2024, 1, 1));
    }
    void typed(const QString& staff, const QDateTime& at, const QVariant& code, const QString& name,
               const QVariant& qty = 1, const QVariant& remark = {})
    {
        sql("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤项目编号, 考勤项目名称, 数量, 备注) VALUES (?, ?, ?, "
            "?, ?, ?)",
            {staff, at, code, name, qty, remark});
    }
    void punch(const QString& staff, const QDateTime& at) { qt_test::importedPunches(db(), staff, {at}); }
    QDateTime midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
    // The stored rows of an employee and day as "code|name|qty|remark" in insertion order.
    QStringList stored(const QString& staff, const QDate& day)
    {
        QStringList out;
        for (const RegisterEntry& e : loadRegisterDay(db(), staff, day))
            out << e.text();
        return out;
    }
    int punches(const QString& staff)
    {
        return count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo = ? AND 考勤项目名称 IS NULL", {staff});
    }
    void sheet(const QString& month, const QVariant& decided, const QVariant& passed)
    {
        sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 审批日期, 审批通过, 流水号) "
            "VALUES (?, ?, 'D1', ?, ?, ?, 1)",
            {QStringLiteral("K") + month, group, month, decided, passed});
    }
};

TEST(RegisterCellText, ReadsAndWritesTheEntriesOfACell)
{
    const auto e = parseDayEntryText(QStringLiteral("$01|事假|2|看病$|休息|1|"));
    ASSERT_TRUE(e);
    ASSERT_EQ(e->size(), 2u) << "the empty first piece carries no entry";
    EXPECT_EQ((*e)[0], (RegisterEntry{"01", "事假", "2", "看病"}));
    EXPECT_EQ((*e)[1], (RegisterEntry{"", "休息", "1", ""}));
    EXPECT_EQ(dayEntryText(*e), "01|事假|2|看病$|休息|1|");
    EXPECT_FALSE(parseDayEntryText(QStringLiteral("01|事假|2"))) << "three fields cannot be saved";
    EXPECT_TRUE(parseDayEntryText(QString())->empty());

    EXPECT_EQ(visibleDayText({{"", "正常", "1", ""}}), "") << "a plain normal day shows empty";
    EXPECT_EQ(visibleDayText({{"01", "事假", "1", ""}, {"", "正常", "1", ""}}), "事假,正常");
}

TEST(RegisterCellText, QuantityIsTheLeadingNumberAsPlainText)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"abc", "0"},     {"1.50", "1.5"}, {"2", "2"},     {"   ", "0"},
        {"0.5天", "0.5"}, {"3.", "3"},     {".25", "0.25"}};
    for (const auto& [typed, written] : cases)
        EXPECT_EQ(quantityText(QString::fromUtf8(typed)), QString::fromUtf8(written)) << typed;
}

TEST(RegisterCellText, UniformItemIsAppendedByTheStateOfTheDay)
{
    const RegisterEntry rest{"", "休息", "1", "调班"};
    struct Case
    {
        DayCellTexts before;
        bool registered;
        DayCellTexts after;
    };
    const std::vector<Case> cases = {
        {{"", ""}, false, {"休息", "|休息|1|调班"}},
        {{"", ""}, true, {"正常,休息", "$|休息|1|调班"}},
        {{"", "|正常|1|"}, false, {"休息", "|正常|1|$|休息|1|调班"}},
        {{"", "|正常|1|"}, true, {"正常,休息", "|正常|1|$|休息|1|调班"}},
        {{"事假", "01|事假|2|"}, true, {"事假,休息", "01|事假|2|$|休息|1|调班"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appendUniformItem(c.before, c.registered, rest), c.after) << c.before.entries.toStdString();
}

TEST(RegisterCellText, WeekStartsOnSunday)
{
    EXPECT_EQ(weekStart(QDate(2024, 6, 9)), QDate(2024, 6, 9));  // a Sunday
    EXPECT_EQ(weekStart(QDate(2024, 6, 15)), QDate(2024, 6, 9)); // a Saturday
    EXPECT_EQ(weekStart(QDate(2024, 6, 12)), QDate(2024, 6, 9));
}

TEST_F(RegisterRulesTest, WeekGridShowsTypedRowsOfMembersAndLeavesPunchesOut)
{
    memberFrom("E1", "P2", QDate(2024, 1, 1));                     // a second post: still one row
    memberFrom("E0", "P0", QDate(2024, 1, 1), QDate(2024, 5, 20)); // ended before June
    memberFrom("E9", "P1", QDate(2024, 7, 1));                     // set up after June
    const QDate mon = sunday.addDays(1);
    typed("E1", midnight(mon), "01", "事假", 2, "看病");
    typed("E1", midnight(mon), "01", "事假", 2, "看病"); // the same row twice: one entry
    typed("E1", midnight(mon), QVariant(), "正常");
    typed("E1", midnight(sunday.addDays(2)), QVariant(), "正常");
    typed("E1", midnight(sunday.addDays(7)), "01", "事假"); // the next week
    punch("E1", QDateTime(mon, QTime(8, 0)));
    punch("E1", QDateTime(sunday.addDays(3), QTime(8, 0)));

    const auto rows = loadRegisterWeek(db(), group, "D1", sunday);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].staffNo, "E1");
    EXPECT_EQ(rows[0].name, "姓名E1");
    EXPECT_EQ(rows[0].shown[1], "事假,正常");
    EXPECT_EQ(rows[0].entries[1], "01|事假|2|看病$|正常|1|");
    EXPECT_EQ(rows[0].shown[2], "");
    EXPECT_EQ(rows[0].entries[2], "|正常|1|");
    EXPECT_EQ(rows[0].entries[3], "") << "a punch at a time of day is not a typed entry";
    EXPECT_EQ(rows[1].staffNo, "E2");
    for (const QString& e : rows[1].entries)
        EXPECT_TRUE(e.isEmpty());

    EXPECT_TRUE(loadRegisterWeek(db(), group, "", sunday).empty()) << "no department chosen";
    // Membership is judged day by day: the week of 30 June lists E9 from 1 July on, not E0.
    typed("E9", midnight(QDate(2024, 6, 30)), "01", "事假"); // before his start
    typed("E9", midnight(QDate(2024, 7, 1)), "01", "事假");
    const auto july = loadRegisterWeek(db(), group, "D1", QDate(2024, 6, 30));
    ASSERT_EQ(july.size(), 3u);
    EXPECT_EQ(july[2].staffNo, "E9");
    EXPECT_EQ(july[2].held, (std::array<bool, 7>{false, true, true, true, true, true, true}));
    EXPECT_EQ(july[2].entries[0], "") << "a day the department's sheet does not hold him";
    EXPECT_EQ(july[2].entries[1], "01|事假|1|");
    EXPECT_EQ(july[0].held, (std::array<bool, 7>{true, true, true, true, true, true, true}));
}

TEST_F(RegisterRulesTest, SavingADayReplacesTheTypedRowsOfEveryListedEmployee)
{
    const QDate day = sunday.addDays(1);
    typed("E1", midnight(day), "02", "旷工", 1);
    typed("E2", midnight(day), "01", "事假", 1);
    typed("E1", midnight(day.addDays(1)), "01", "事假", 1); // another day: untouched
    punch("E1", QDateTime(day, QTime(8, 0)));

    const QString refused =
        saveRegisterDay(db(), group, "D1", day, {{"E1", "$01|事假|0.5|看病$|||$|休息||"}, {"E2", ""}}, "0001",
                        QDate(2024, 6, 11));
    ASSERT_EQ(refused, "");
    EXPECT_EQ(stored("E1", day), (QStringList{"01|事假|0.5|看病", "|休息|0|"}))
        << "blank entries are passed over, an empty quantity is 0";
    EXPECT_EQ(stored("E2", day), (QStringList{"|正常|1|"})) << "an empty cell is a normal day";
    EXPECT_EQ(stored("E1", day.addDays(1)), (QStringList{"01|事假|1|"}));
    EXPECT_EQ(punches("E1"), 1) << "the punch at 08:00 stays";
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE 时间 = ? AND (CZYDH <> '0001' OR updatedate <> ? "
                    "OR 读取 <> 0)",
                    {midnight(day), QDate(2024, 6, 11)}),
              0);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM 考勤机数据 WHERE 考勤项目编号 IS NULL AND 时间 = ? AND 备注 IS NULL",
              {midnight(day)}),
        2)
        << "empty codes and remarks are Null";

    // Saved again from the loaded grid, the day stays as it is.
    const auto rows = loadRegisterWeek(db(), group, "D1", sunday);
    ASSERT_EQ(saveRegisterDay(db(), group, "D1", day,
                              {{"E1", rows[0].entries[1]}, {"E2", rows[1].entries[1]}}, "0001",
                              QDate(2024, 6, 11)),
              "");
    EXPECT_EQ(stored("E1", day), (QStringList{"01|事假|0.5|看病", "|休息|0|"}));
    EXPECT_EQ(stored("E2", day), (QStringList{"|正常|1|"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo = 'E1'"), 4)
        << "no punch became a typed row";
}

// Someone the department's sheet does not hold that day (his membership ended, or he never had
// one here): entries typed for him refuse the column, an empty cell of his writes nothing.
TEST_F(RegisterRulesTest, ADayIsWrittenOnlyForTheEmployeesTheSheetHolds)
{
    const QDate day = sunday.addDays(1);
    memberFrom("E3", "P1", QDate(2024, 1, 1), QDate(2024, 5, 31));
    for (const char* outsider : {"E3", "E4"}) {
        const QString who = QString::fromLatin1(outsider);
        typed("E1", midnight(day), "02", "旷工", 1);
        EXPECT_EQ(saveRegisterDay(db(), group, "D1", day, {{"E1", "01|事假|1|"}, {who, "01|事假|1|"}}, "0001",
                                  QDate(2024, 6, 11)),
                  kRegisterNotHeld.arg(who, isoDate(day)));
        EXPECT_EQ(stored("E1", day), (QStringList{"02|旷工|1|"}))
            << outsider << ": nothing of the column is written";
        EXPECT_TRUE(stored(who, day).isEmpty()) << outsider;

        ASSERT_EQ(
            saveRegisterDay(db(), group, "D1", day, {{"E1", ""}, {who, ""}}, "0001", QDate(2024, 6, 11)), "");
        EXPECT_EQ(stored("E1", day), (QStringList{"|正常|1|"})) << outsider;
        EXPECT_TRUE(stored(who, day).isEmpty()) << outsider << ": no normal day for him";
        EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据 WHERE CodeNo = ?", {who}), 0) << outsider;
        sql("DELETE FROM 考勤机数据");
    }
}

TEST_F(RegisterRulesTest, UnreadableCellsAreRefusedBeforeAnythingIsWritten)
{
    const QDate day = sunday.addDays(1);
    typed("E1", midnight(day), "02", "旷工", 1);
    for (const char* bad : {"01|事假|2", "01|事假|两天|"}) {
        const QString refused = saveRegisterDay(
            db(), group, "D1", day, {{"E1", ""}, {"E2", QString::fromUtf8(bad)}}, "0001", QDate(2024, 6, 11));
        EXPECT_FALSE(refused.isEmpty()) << bad;
        EXPECT_EQ(stored("E1", day), (QStringList{"02|旷工|1|"})) << bad;
        EXPECT_TRUE(stored("E2", day).isEmpty()) << bad;
    }
}

TEST_F(RegisterRulesTest, AFailingSaveLeavesTheDayAsItWas)
{
    const QDate day = sunday.addDays(1);
    typed("E1", midnight(day), "02", "旷工", 1);
    typed("E2", midnight(day), "01", "事假", 1);
    failWritesOf("考勤机数据", "CodeNo", "E2");
    EXPECT_THROW(
        saveRegisterDay(db(), group, "D1", day, {{"E1", ""}, {"E2", ""}}, "0001", QDate(2024, 6, 11)),
        DbError);
    EXPECT_EQ(stored("E1", day), (QStringList{"02|旷工|1|"}));
    EXPECT_EQ(stored("E2", day), (QStringList{"01|事假|1|"}));
}

TEST_F(RegisterRulesTest, APendingOrRejectedSheetLocksItsDaysInEveryDepartment)
{
    struct Case
    {
        const char* month;
        QVariant decided, passed;
        bool locked;
    };
    const std::vector<Case> cases = {
        {"202401", QVariant(), QVariant(), true}, // not yet decided
        {"202402", QDate(2024, 3, 5), 0, true},   // ended rejected
        {"202403", QDate(2024, 4, 5), 1, false},  // ended approved
    };
    for (const Case& c : cases)
        sheet(c.month, c.decided, c.passed);
    for (const Case& c : cases)
        for (const QString dept : {"D1", "D2"}) {
            const QDate first = fromMonthKey(QString::fromLatin1(c.month));
            EXPECT_EQ(registerDayLocked(db(), group, first), c.locked) << c.month;
            EXPECT_EQ(registerDayLocked(db(), group, first.addMonths(1).addDays(-1)), c.locked) << c.month;
            // The type's one sheet of the month holds the members of all its departments.
            EXPECT_EQ(saveRegisterDay(db(), group, dept, first, {{"E1", ""}}, "0001", first) ==
                          kRegisterMonthLocked,
                      c.locked)
                << c.month << " " << dept.toStdString();
        }
    EXPECT_FALSE(registerDayLocked(db(), group, QDate(2024, 4, 1))) << "no sheet";
}

// With a cut-off day the days belong to the sheet whose period holds them, not to the calendar
// month: 28 May is June's, 27 June July's.
TEST_F(RegisterRulesTest, TheLockFollowsThePeriodOfTheSheetThatHoldsTheDay)
{
    setCutOffDays(db(), {group}, 25, QDate(2024, 5, 1));
    SheetModel model = build(june, 25).model;
    ASSERT_EQ(saveSheet(db(), model, ctx(), {}).refusal, "");

    const std::vector<std::pair<QDate, bool>> cases = {
        {QDate(2024, 5, 25), false}, {QDate(2024, 5, 26), true},  {QDate(2024, 5, 28), true},
        {QDate(2024, 6, 25), true},  {QDate(2024, 6, 26), false}, {QDate(2024, 6, 27), false},
    };
    for (const auto& [day, locked] : cases) {
        EXPECT_EQ(registerDayLocked(db(), group, day), locked) << isoDate(day).toStdString();
        EXPECT_EQ(saveRegisterDay(db(), group, "D1", day, {{"E1", ""}}, "0001", day) == kRegisterMonthLocked,
                  locked)
            << isoDate(day).toStdString();
    }
}

// Another clerk builds the month's sheet after the column was chosen: the save sees it.
TEST_F(RegisterRulesTest, ASheetBuiltMeanwhileOnAnotherConnectionStopsTheSave)
{
    const QDate day = sunday.addDays(1);
    typed("E1", midnight(day), "02", "旷工", 1);
    ASSERT_FALSE(registerDayLocked(db(), group, day));
    {
        Db other(QStringLiteral("other_clerk"));
        other.open(login().MainTarget);
        other.exec(QStringLiteral("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 流水号) "
                                  "VALUES ('K1', ?, 'D1', '202406', 1)"),
                   {group});
    }
    EXPECT_EQ(saveRegisterDay(db(), group, "D1", day, {{"E1", ""}}, "0001", QDate(2024, 6, 11)),
              kRegisterMonthLocked);
    EXPECT_EQ(stored("E1", day), (QStringList{"02|旷工|1|"}));
}

// A sheet being built at the same moment: the save waits for it, then sees it.
TEST_F(RegisterRulesTest, ASaveWaitsForASheetBeingBuiltAndThenRefuses)
{
    const QDate day = sunday.addDays(1);
    typed("E1", midnight(day), "02", "旷工", 1);
    const auto save = [&](Db& on) {
        return saveRegisterDay(on, group, "D1", day, {{"E1", ""}}, "0002", QDate(2024, 6, 11));
    };
    QString during, refused;
    {
        Transaction t(db());
        lockTableForNewCodes(db(), "考勤表");
        sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 流水号) VALUES ('K1', ?, 'D1', "
            "'202406', 1)",
            {group});
        otherClerk([&](Db& o) { refused = save(o); }, during, 200).join();
        t.commit();
    }
    EXPECT_NE(during, QString()) << "the save did not wait for the sheet";
    QString after;
    otherClerk([&](Db& o) { refused = save(o); }, after).join();
    ASSERT_EQ(after, QString());
    EXPECT_EQ(refused, kRegisterMonthLocked);
    EXPECT_EQ(stored("E1", day), (QStringList{"02|旷工|1|"}));
}

TEST_F(RegisterRulesTest, UniformSettingListsEmployeesByPostCategoryAndTeam)
{
    postCategory("C1", "工人");
    postCategory("C2", "管理");
    catPost("P3", "D1", "C2", "E10");
    memberFrom("E10", "P3", QDate(2024, 1, 1));
    // Lists go by days, as the monthly sheet does: ended on 10 May, E0 is listed that day and
    // on no later one.
    memberFrom("E0", "P0", QDate(2024, 1, 1), QDate(2024, 5, 10));
    EXPECT_EQ(registerPostCategories(db(), "D1"), (QStringList{"C1 工人", "C2 管理"}));

    const QDate day(2024, 6, 10);
    const auto texts = [](const std::vector<StaffPick>& l) {
        QStringList out;
        for (const StaffPick& p : l)
            out << p.text();
        return out;
    };
    EXPECT_EQ(texts(registerStaffByCategory(db(), group, "D1", {"C1"}, day)),
              (QStringList{"E1 姓名E1", "E2 姓名E2"}));
    EXPECT_EQ(texts(registerStaffByCategory(db(), group, "D1", {"C1", "C2"}, day)),
              (QStringList{"E1 姓名E1", "E10 姓名E10", "E2 姓名E2"}));
    EXPECT_TRUE(registerStaffByCategory(db(), group, "D1", {}, day).empty());
    EXPECT_EQ(texts(registerStaffByCategory(db(), group, "D1", {"C1"}, QDate(2024, 5, 10))),
              (QStringList{"E0 姓名E0", "E1 姓名E1", "E2 姓名E2"}));
    EXPECT_EQ(texts(registerStaffByCategory(db(), group, "D1", {"C1"}, QDate(2024, 5, 11))),
              (QStringList{"E1 姓名E1", "E2 姓名E2"}));

    qt_test::teamCategory(db(), "B1", "运转", "D1");
    const int team = qt_test::addTeam(db(), {"B1", "T01", "甲班"});
    qt_test::joinTeam(db(), team, {{"E1", "P1"}, {"E2", "P2"}}, QDate(2024, 1, 1));
    // E2's membership has ended: he counts as without a team, but not as in the team.
    ASSERT_EQ(removeMembers(db(), team, {teamMembers(db(), team, true).back().id}, QDate(2024, 5, 1)),
              std::vector<QString>{"E2"});
    const auto teams = registerTeams(db(), "D1");
    ASSERT_EQ(teams.size(), 1u);
    ASSERT_EQ(teams[0].teams.size(), 1u);
    EXPECT_EQ(teams[0].teams[0], (std::pair<qint64, QString>{qint64(team), "T01 甲班"}));
    EXPECT_EQ(texts(registerStaffByTeam(db(), group, "D1", team, day)), (QStringList{"E1 姓名E1"}));
    EXPECT_EQ(texts(registerStaffByTeam(db(), group, "D1", 0, day)),
              (QStringList{"E10 姓名E10", "E2 姓名E2"}));
}

// Joining or leaving a team on the 15th moves the member from one list to the other that day:
// on every day each member is in exactly one of the team's list and the list without a team.
TEST_F(RegisterRulesTest, EveryMemberIsInTheTeamListOrTheListWithoutATeamOnEachDay)
{
    postCategory("C1", "工人");
    qt_test::teamCategory(db(), "B1", "运转", "D1");
    const int team = qt_test::addTeam(db(), {"B1", "T01", "甲班"});
    const QDate joined(2024, 6, 15), left(2024, 6, 15);
    ASSERT_EQ(addMembers(db(), team, {{"E2", "P2"}}, QDate(2024, 1, 1)).added, std::vector<QString>{"E2"});
    ASSERT_EQ(addMembers(db(), team, {{"E1", "P1"}}, joined).added, std::vector<QString>{"E1"});
    const int e2 = teamMembers(db(), team, true).back().id;
    ASSERT_EQ(removeMembers(db(), team, {e2}, left), std::vector<QString>{"E2"});

    const auto staff = [](const std::vector<StaffPick>& l) {
        QStringList out;
        for (const StaffPick& p : l)
            out << p.staffNo;
        return out;
    };
    const std::vector<std::tuple<QDate, QStringList, QStringList>> cases = {
        // day, in the team, without a team
        {QDate(2024, 6, 10), {"E2"}, {"E1"}},
        {QDate(2024, 6, 14), {"E2"}, {"E1"}},
        {QDate(2024, 6, 15), {"E1"}, {"E2"}},
        {QDate(2024, 6, 20), {"E1"}, {"E2"}},
    };
    for (const auto& [day, inTeam, withoutTeam] : cases) {
        EXPECT_EQ(staff(registerStaffByTeam(db(), group, "D1", team, day)), inTeam)
            << isoDate(day).toStdString();
        EXPECT_EQ(staff(registerStaffByTeam(db(), group, "D1", 0, day)), withoutTeam)
            << isoDate(day).toStdString();
    }
}

} // namespace
// A database from before register entries carried their type: an entry of a day one type held
// its employee on goes to that type, and to the post when one membership held it; a day two
// types held, a day after the employee left, and a clock punch stay without a type (any sheet
// holding the day takes them, as before), a day two posts of one type held without a post.
TEST(RegisterEntryUpgrade, OlderEntriesTakeTheTypeAndPostThatAloneHeldTheirDay)
{
    const ConnectionTarget target = createEmptyDatabase();
    qint64 t1 = 0, t2 = 0;
    const auto at = [](int day, int hour = 0) { return QDateTime(QDate(2024, 6, day), QTime(hour, 0)); };
    try {
        Db old(QStringLiteral("older_database"));
        old.open(target);
        applySchema(old, schemaFilesWithout({QStringLiteral("13_4_register_entry_type")}));
        // The older version's rows are written as it wrote them, around today's owners, whose
        // rules would never leave them so: they are what the upgrade is tested on.
        const auto type = [&](const char* code) {
            return old.insertReturningId(
                "INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称, 考勤部门编号, "
                "考勤截止日期) VALUES (?, '考勤', 'D1', 0)",
                {code}, "考勤ID");
        };
        t1 = type("T1");
        t2 = type("T2");
        const auto member = [&](qint64 t, const char* post, const char* staff, const QDate& from) {
            old.exec("INSERT INTO 员工考勤部门设置 (考勤ID, 部门编号, 岗位编号, 员工编号, 设置日期) VALUES "
                     "(?, 'D1', ?, ?, ?)",
                     {t, post, staff, from});
        };
        member(t1, "P1", "E1", QDate(2024, 1, 1));
        member(t2, "P3", "E1", QDate(2024, 6, 15));
        member(t1, "P1", "E2", QDate(2024, 1, 1));
        member(t1, "P2", "E2", QDate(2024, 1, 1));
        member(t1, "P1", "E3", QDate(2024, 1, 1));
        old.exec("INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES ('E3', '姓名E3', ?)",
                 {QDate(2024, 6, 10)});
        const auto entry = [&](const char* staff, const QDateTime& when, const QVariant& code) {
            old.exec("INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤项目编号, 考勤项目名称, 数量) VALUES (?, ?, "
                     "?, ?, 1)",
                     {staff, when, code, code.isNull() ? QVariant() : QVariant(QStringLiteral("事假"))});
        };
        entry("E1", at(5), "01");
        entry("E1", at(16), "01");
        entry("E1", at(5, 8), QVariant());
        entry("E2", at(5), "01");
        entry("E3", at(12), "01");
        entry("E3", at(7), "01");
        old.close();
    } catch (const DbError& e) {
        FAIL() << qPrintable(e.description() + " / " + e.detail());
    }
    Db db(QStringLiteral("upgraded_database"));
    ASSERT_NO_FATAL_FAILURE(upgradeDatabase(db, target));
    struct Case
    {
        const char* staff;
        QDateTime when;
        QVariant type, post;
    } cases[] = {
        {"E1", at(5), t1, "P1"},  {"E1", at(16), {}, {}}, // two types held the 16th
        {"E1", at(5, 8), {}, {}},                         // a clock punch
        {"E2", at(5), t1, {}},                            // two posts of one type
        {"E3", at(12), {}, {}},                           // after he left
        {"E3", at(7), t1, "P1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.staff) + " " + c.when.toString(Qt::ISODate).toStdString());
        Query q(db, "SELECT 考勤ID, 岗位编号 FROM 考勤机数据 WHERE CodeNo = ? AND 时间 = ?",
                {c.staff, c.when});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.isNull(0) ? QVariant() : QVariant(q.value(0).toLongLong()),
                  c.type.isNull() ? QVariant() : QVariant(c.type.toLongLong()));
        EXPECT_EQ(q.isNull(1) ? QVariant() : QVariant(q.str(1)),
                  c.post.isNull() ? QVariant() : QVariant(c.post.toString()));
    }
    db.close();
    dropEmptyDatabase(target);
}

} // namespace qt_test
