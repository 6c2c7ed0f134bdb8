/*
 * Exercises the attendance settings rules: leave days per year, seniority, the department and
 * category pairs and item mappings of the hour sheet, the attendance period and the lateness
 * limits. Database tests seed master data in SetUp, call a rule, then check both its answer and
 * the rows left behind, since a refused save must leave nothing. Savers answer with an empty
 * string on success and a refusal text otherwise. Edits carry what the user was shown, an old
 * value or a row stamp, so that a change made meanwhile by someone else is refused instead of
 * overwritten. The plain TEST cases need no database and work from tables of inputs and results.
 */
#include "AttendanceFixture.h"

#include "attendance/items/AnnualLeaveRules.h"
#include "attendance/items/AttendanceItemRules.h"
#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/hoursheet/HourMatching.h"
#include "attendance/items/PeriodRules.h"
#include "core/RowCheck.h"

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

// D1 with posts P1 (E1, category 01) and P2 (E2, category 02); E3 holds P3 in D2.
class LeaveRulesTest : public AttendanceTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the override, so the base set-up has to be run here, before the
        // seeding helpers.
        AttendanceTest::SetUp();
        topDept("D1", "生产部");
        topDept("D2", "行政部");
        postCategory("01", "操作");
        postCategory("02", "管理");
        employeeCategory("C1", "正式 员工");
        person("E1", "正式 员工");
        person("E2", "正式 员工");
        person("E3", "正式 员工");
        catPost("P1", "D1", "01", "E1");
        catPost("P2", "D1", "02", "E2");
        catPost("P3", "D2", "01", "E3");
    }
    // The filter holds department, employee categories, post categories and year. Saves in these
    // tests use the same year, 2018, or the list would not show them.
    std::vector<LeaveRow> list(const QStringList& postCats = {"01", "02"})
    {
        return leaveList(db(), {"D1", {"正式 员工"}, postCats, 2018});
    }
};

} // namespace

TEST_F(LeaveRulesTest, TheListHoldsTheDepartmentsHoldersOfTheChosenCategories)
{
    std::vector<LeaveRow> rows = list();
    ASSERT_EQ(rows.size(), 2u) << "a category name with a blank is matched whole";
    EXPECT_EQ(rows[0].staffNo, "E1");
    // With no stored row for the year an employee is still listed, with 0 days and id 0;
    // saveLeaveDays takes that id back as "not stored yet".
    EXPECT_EQ(rows[0].days, 0);
    EXPECT_EQ(rows[0].id, 0);
    EXPECT_EQ(list({"02"}).size(), 1u);
    // An empty choice of employee categories selects nobody, not everybody.
    EXPECT_TRUE(leaveList(db(), {"D1", {}, {"01"}, 2018}).empty());
}

TEST_F(LeaveRulesTest, ZeroDaysInsertNothingTypedDaysInsertOneRowPerYear)
{
    // Each entry is staff number, row id, days as loaded, days as typed. E1 has no row and typed
    // 0, so nothing is inserted for it.
    ASSERT_EQ(saveLeaveDays(db(), 2018, {{"E1", 0, 0, "0"}, {"E2", 0, 0, "5"}}), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工公休假设置"), 1);
    const std::vector<LeaveRow> rows = list();
    EXPECT_EQ(rows[1].days, 5);
    EXPECT_NE(rows[1].id, 0);
    ASSERT_EQ(saveLeaveDays(db(), 2018, {{"E2", rows[1].id, 5, "0"}}), QString());
    EXPECT_EQ(count("SELECT 公休天数 FROM 员工公休假设置 WHERE 工号 = 'E2'"), 0) << "the row stays with 0";
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工公休假设置"), 1);
}

// "Lower" means further down the list, not smaller: 3 is typed above and 7 below, so 7 is kept.
TEST_F(LeaveRulesTest, AnEmployeeListedTwiceGetsOneRowWithTheLowerValue)
{
    ASSERT_EQ(saveLeaveDays(db(), 2018, {{"E1", 0, 0, "3"}, {"E1", 0, 0, "7"}}), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工公休假设置"), 1);
    EXPECT_EQ(count("SELECT 公休天数 FROM 员工公休假设置"), 7);
}

TEST_F(LeaveRulesTest, AnEmployeeListedTwiceKeepsTheDaysTypedIntoEitherRow)
{
    // Both rows show what was stored (no row: 0); "" in `stored` is no row, in `days` none kept.
    struct Case
    {
        QString stored, upper, lower, days;
    };
    // Only a row whose typed value differs from the loaded one counts as an edit. With 5 stored, 7
    // above and an untouched 5 below keep 7, while an untouched 5 above and 0 below keep 0. Taking
    // the last row blindly would lose the 7.
    const std::vector<Case> cases = {
        {"", "5", "0", "5"},  {"", "0", "5", "5"},  {"", "0", "0", ""},
        {"5", "7", "5", "7"}, {"5", "5", "0", "0"}, {"5", "5", "5", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.stored + "|" + c.upper + "|" + c.lower).toStdString());
        sql("DELETE FROM 员工公休假设置");
        qint64 id = 0;
        if (!c.stored.isEmpty())
            id = db().insertReturningId(
                "INSERT INTO 员工公休假设置 (年度, 工号, 公休天数) VALUES (2018, 'E1', ?)",
                {c.stored.toInt()});
        // An empty string converts to 0, the same value the list shows for an employee without a
        // row.
        const int loaded = c.stored.toInt();
        ASSERT_EQ(saveLeaveDays(db(), 2018, {{"E1", id, loaded, c.upper}, {"E1", id, loaded, c.lower}}),
                  QString());
        QStringList kept;
        Query r(db(), "SELECT 公休天数 FROM 员工公休假设置 WHERE 工号 = 'E1' AND 年度 = 2018");
        while (r.next())
            kept << r.str(0);
        // Joining all rows checks their number too: a duplicate would read "5,5" and no row reads
        // as empty.
        EXPECT_EQ(kept.join(','), c.days);
    }
}

TEST_F(LeaveRulesTest, AnotherUsersDaysAreNotOverwrittenAndNothingOfTheSaveIsKept)
{
    ASSERT_EQ(saveLeaveDays(db(), 2018, {{"E1", 0, 0, "3"}}), QString());
    const std::vector<LeaveRow> rows = list();
    sql("UPDATE 员工公休假设置 SET 公休天数 = 9");
    // E2 comes first and would be inserted; E1 then fails because 9 is stored where 3 was loaded.
    // The count of 1 shows that E2's insert was undone with it.
    EXPECT_EQ(saveLeaveDays(db(), 2018, {{"E2", 0, 0, "4"}, {"E1", rows[0].id, 3, "6"}}),
              kRowChangedByOtherUser);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工公休假设置"), 1);
    // Here the other user created the row after it was loaded with id 0. The save is refused
    // rather than adding a second row for the same year.
    sql("INSERT INTO 员工公休假设置 (年度, 工号, 公休天数) VALUES (2018, 'E2', 2)");
    EXPECT_EQ(saveLeaveDays(db(), 2018, {{"E2", 0, 0, "4"}}), kRowChangedByOtherUser);
}

TEST_F(LeaveRulesTest, OwnPostDepartmentsComeOnceEach)
{
    // E1 now holds two posts in D1, P1 and P4, which must still give a single department.
    catPost("P4", "D1", "01", "E1");
    const std::vector<LeaveChoice> d = ownPostDepartments(db(), "E1");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].text(), "D1 生产部");
}

TEST(Seniority, CountsMonthBoundariesInTenthsOfAYear)
{
    const QDate today(2018, 6, 1);
    struct Case
    {
        QDate from;
        QString shown;
    } cases[] = {
        {QDate(2010, 3, 31), "8.3"},
        {QDate(2017, 3, 1), "1.3"},
        {QDate(2018, 12, 1), "-0.5"},
        {QDate(2018, 6, 30), "0.0"},
        {QDate(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seniorityYears(c.from, today), c.shown) << c.from.toString().toStdString();
}

namespace {

class HourRulesTest : public AttendanceTest
{
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        topDept("D1", "生产部");
        topDept("D2", "行政部");
        postCategory("01", "操作");
        postCategory("2", "管理");
    }
};

} // namespace

TEST_F(HourRulesTest, PairsAreAddedOnceEndedAndAddedAgain)
{
    // The shorter code comes first; plain text order would put "01" before "2".
    EXPECT_EQ(postCategoriesByCodeLength(db()).front().code, "2");
    ASSERT_EQ(saveHourPairs(db(), {{"D1", "01"}, {"D2", "01"}}, QDate(2024, 3, 1), "0001"), QString());
    const std::vector<HourPair> all = currentHourPairs(db());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(currentHourPairs(db(), "D1").size(), 1u);
    std::vector<PairKey> listed{{"D1", "01"}};
    // One pair already listed refuses the whole choice, even though D1 with "2" is new. The key is
    // department and category together, so D2 may still take "01".
    EXPECT_EQ(checkNewPairs(listed, "D1", {"2", "01"}), kPairExists);
    EXPECT_EQ(checkNewPairs(listed, "D2", {"01"}), QString());
    EXPECT_EQ(saveHourPairs(db(), {{"D1", "2"}, {"D1", "01"}}, QDate(2024, 3, 2), "0001"), kPairExists);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工时考勤设置"), 2) << "nothing of a refused save is kept";
    EXPECT_EQ(endHourPair(db(), {"D1", "01"}, QDate(2024, 4, 1)), 1);
    ASSERT_EQ(saveHourPairs(db(), {{"D1", "01"}}, QDate(2024, 5, 1), "0002"), QString());
    // Ending touches only the open row: the pair now has two rows, yet 1 is returned. The ended
    // rows stay, and a pair can be added again once its earlier row is ended.
    EXPECT_EQ(endHourPair(db(), {"D1", "01"}, QDate(2024, 6, 1)), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工时考勤设置 WHERE 终止日期 IS NOT NULL"), 2);
    EXPECT_EQ(currentHourPairs(db(), "D1").size(), 0u);
}

TEST_F(HourRulesTest, MappingsPointNamesAtItems)
{
    addAttendanceCategory(db(), {"01", "加班", {}, false, false});
    addAttendanceItem(db(), {"A1", "平时加班", "小时", "01", {}});
    addAttendanceItem(db(), {"A2", "节日加班", "小时", "01", {}});
    ASSERT_TRUE(addHourMapping(db(), {"平时加班小时", "A1", ""}, "0001").stored);
    // Several hour names may point at one item, but each name has only one mapping, so the next
    // add is refused although it names another item.
    ASSERT_TRUE(addHourMapping(db(), {"节日加班小时", "A1", "同一项目"}, "0001").stored);
    EXPECT_EQ(addHourMapping(db(), {"平时加班小时", "A2", ""}, "0001").refusal, kMappingExists);
    EXPECT_FALSE(changeHourMapping(db(), {"夜班天数", "A2", ""}, "0001", {}).stored);
    EXPECT_TRUE(
        value("SELECT 备注 FROM 工时项目对应考勤项目设置 WHERE 工时项目名称 = '平时加班小时'").isNull());
    const RowStamp shown = stampHourMapping(db(), "节日加班小时");
    // Without a WHERE this alters every mapping, including the one stamped just before, so that
    // stamp no longer fits.
    sql("UPDATE 工时项目对应考勤项目设置 SET 备注 = '他改'");
    EXPECT_EQ(changeHourMapping(db(), {"节日加班小时", "A2", ""}, "0002", shown).refusal,
              kRowChangedByOtherUser);
    deleteAttendanceItem(db(), "A1");
    EXPECT_TRUE(hourMappings(db()).empty()) << "rows of a deleted item are not listed";
    // Deleting the item hides its mappings but does not remove them, so the name is still taken.
    // Changing the mapping to an existing item brings it back into the list.
    EXPECT_EQ(addHourMapping(db(), {"平时加班小时", "A2", ""}, "0001").refusal, kMappingExists);
    EXPECT_TRUE(changeHourMapping(db(), {"平时加班小时", "A2", ""}, "0002", shown).stored);
    ASSERT_EQ(hourMappings(db()).size(), 1u);
    EXPECT_EQ(hourMappings(db())[0].itemName, "节日加班");
}

// Blank text gets the caller's own message, other bad text the common one. Surrounding blanks are
// ignored and a trailing point is refused; zero and negative numbers pass, as no range is checked.
TEST(WholeNumberCheck, EmptyThenNoNumber)
{
    const QString empty = QStringLiteral("请输入起始日期！");
    struct Case
    {
        QString text, refusal;
    } cases[] = {{"", empty},
                 {"  ", empty},
                 {"1.5", kNotWholeNumber},
                 {"7.", kNotWholeNumber},
                 {"x", kNotWholeNumber},
                 {" 26 ", ""},
                 {"-3", ""},
                 {"0", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(checkWholeNumber(c.text, empty), c.refusal) << c.text.toStdString();
}

TEST_F(HourRulesTest, ThePeriodIsOneRowAddedOnceAndTheLimitsOneRowPerName)
{
    // Without a stored row the period reads as 1 to 31. Its stamp stands for "no row", so it
    // serves for the first save and is out of date for the second.
    AttendancePeriod p = readAttendancePeriod(db());
    EXPECT_EQ(p.start, 1);
    EXPECT_EQ(p.end, 31);
    ASSERT_EQ(saveAttendancePeriod(db(), 26, 25, p.stamp), QString());
    ASSERT_EQ(saveAttendancePeriod(db(), 26, 25, p.stamp), kRowChangedByOtherUser);
    p = readAttendancePeriod(db());
    // The end day is not held to the length of a month: 40 is stored as typed.
    ASSERT_EQ(saveAttendancePeriod(db(), 1, 40, p.stamp), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤期设置"), 1);
    EXPECT_EQ(count("SELECT 截止日期 FROM 考勤期设置"), 40);

    const LimitSave late = addLatenessLimit(db(), "迟到", 10);
    ASSERT_NE(late.id, 0);
    EXPECT_EQ(addLatenessLimit(db(), "迟到", 5).refusal, kLimitNameExists);
    ASSERT_EQ(addLatenessLimit(db(), "早退", -5).refusal, QString());
    const RowStamp s = stampLatenessLimit(db(), late.id);
    ASSERT_EQ(changeLatenessLimit(db(), late.id, "迟到", 0, s).refusal, QString());
    // The stamp was taken before the change to 0 minutes, so a second change with it is refused
    // and 0 stays.
    EXPECT_EQ(changeLatenessLimit(db(), late.id, "迟到", 3, s).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(latenessLimits(db()).size(), 2u);
    EXPECT_EQ(latenessLimits(db())[0].minutes, 0);
}

// A period starts the day after the previous month's cut-off. With 25, March 2023 runs from 26
// February to 25 March; with 29, February 2023 already ends on the 28th, so March starts on the
// 1st. A cut-off of 0 gives the calendar month, as 31 does.
TEST(SheetPeriodRule, ACutOffPastAMonthsEndStandsForItsLastDay)
{
    struct Case
    {
        int cutOff;
        QDate month, first, last;
    } cases[] = {
        {0, {2023, 2, 1}, {2023, 2, 1}, {2023, 2, 28}},
        {0, {2024, 2, 1}, {2024, 2, 1}, {2024, 2, 29}},
        {25, {2023, 3, 1}, {2023, 2, 26}, {2023, 3, 25}},
        {29, {2023, 3, 1}, {2023, 3, 1}, {2023, 3, 29}}, // after 1 to 28 February
        {29, {2024, 3, 1}, {2024, 3, 1}, {2024, 3, 29}}, // after 31 January to 29 February
        {30, {2023, 5, 1}, {2023, 5, 1}, {2023, 5, 30}}, // after 1 to 30 April
        {31, {2023, 2, 1}, {2023, 2, 1}, {2023, 2, 28}},
        {31, {2023, 3, 1}, {2023, 3, 1}, {2023, 3, 31}},
        {31, {2023, 4, 1}, {2023, 4, 1}, {2023, 4, 30}},
        {31, {2024, 1, 1}, {2024, 1, 1}, {2024, 1, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month.toString(Qt::ISODate).toStdString() + " / " + std::to_string(c.cutOff));
        const DayRange r = sheetPeriod(c.month, c.cutOff);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
        // The day sheet and the hour sheet take the same days.
        EXPECT_EQ(attendance::Period::of(c.month, c.cutOff).start, c.first);
        EXPECT_EQ(attendance::Period::of(c.month, c.cutOff).end, c.last);
        // hourSheetPeriod takes the cut-off first and the month second, the reverse of the two
        // functions above.
        EXPECT_EQ(hourSheetPeriod(c.cutOff, c.month).first, c.first);
        EXPECT_EQ(hourSheetPeriod(c.cutOff, c.month).last, c.last);
    }
}

// Each period must start the day after the one before it ends, so that no day is missed or counted
// twice. The two years include the leap February of 2024, and the second check rules out a period
// that ends before it starts.
TEST(SheetPeriodRule, ConsecutiveMonthsTileTheCalendarWhateverTheCutOff)
{
    for (int cutOff = 0; cutOff <= 31; ++cutOff)
        for (QDate m(2023, 1, 1); m < QDate(2025, 1, 1); m = m.addMonths(1)) {
            SCOPED_TRACE(m.toString(Qt::ISODate).toStdString() + " / " + std::to_string(cutOff));
            EXPECT_EQ(sheetPeriod(m, cutOff).first, sheetPeriod(m.addMonths(-1), cutOff).last.addDays(1));
            EXPECT_LE(sheetPeriod(m, cutOff).first, sheetPeriod(m, cutOff).last);
        }
}
