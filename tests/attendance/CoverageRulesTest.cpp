/*
 * Saves attendance coverage choices to the test database and reads back both the returned write
 * count and the stored rows. Each test creates an attendance type, then passes saveCoverage a
 * choice that pairs a code with the row id the panel knew and a tick. Id 0 stands for an item that
 * had no running row when the panel was loaded. Ending a row sets its 终止日期 rather than deleting
 * it, so the assertions look at ended and running rows side by side.
 */
#include "AttendanceFixture.h"

#include "attendance/setup/CoverageRules.h"

using namespace q;
using namespace q::attendance;
using qt_test::AttendanceTest;

namespace {

class CoverageRulesTest : public AttendanceTest
{
protected:
    // Gives one word per row, with (止) added when an end date is set. Sorting makes the result
    // independent of the order the database returns rows in, so a test can compare it with one
    // literal.
    QString rowsOf(const QString& table, const QString& column)
    {
        QStringList out;
        Query r(db(), QStringLiteral("SELECT %1, 终止日期 FROM %2").arg(column, table));
        while (r.next())
            out << r.str(0) + (r.isNull(1) ? QString() : QStringLiteral("(止)"));
        out.sort();
        return out.join(' ');
    }
};

} // namespace

TEST_F(CoverageRulesTest, SaveInsertsTickedEndsUntickedAndLeavesTheRestAlone)
{
    const qint64 t = type("K1", "D1");
    coverDepts(t, {"D1", "D2"});
    coverPostCategories(t, {"01"});
    Coverage c = loadCoverage(db(), t);
    ASSERT_EQ(c.departments.size(), 2u);

    CoverageChoice choice;
    // The expected 5 writes are: D2 ended, the pseudo department inserted, 01 ended, 02 inserted
    // and E1 inserted. D1 is ticked and already running, and D3 is unticked with no row, so
    // neither counts.
    choice.departments = {{"D1", c.departments[0].id, true},
                          {"D2", c.departments[1].id, false},
                          {"D3", 0, false},
                          {kNoPostPseudoDepartment, 0, true}};
    choice.postCategories = {{"01", c.postCategories[0].id, false}, {"02", 0, true}};
    choice.employeeCategories = {{"E1", 0, true}};
    EXPECT_EQ(saveCoverage(db(), t, choice, "0001", QDate(2024, 7, 1)), 5);
    EXPECT_EQ(rowsOf("考勤范围设置", "部门编号"), "D1 D2(止) 未入岗人员");
    EXPECT_EQ(rowsOf("考勤岗位类别范围设置", "岗位类别编号"), "01(止) 02");
    EXPECT_EQ(value("SELECT czydh FROM 考勤员工类别范围设置").toString(), "0001");
    EXPECT_EQ(value("SELECT 设置日期 FROM 考勤员工类别范围设置").toDate(), QDate(2024, 7, 1));

    // The panel read back and saved unchanged writes nothing.
    c = loadCoverage(db(), t);
    // Both category lists stay empty although 02 and E1 are still running. The expected 0
    // therefore also shows that an item missing from the choice is not taken as unticked.
    CoverageChoice same;
    for (const CoverageRow& r : c.departments)
        same.departments.push_back({r.code, r.id, true});
    EXPECT_EQ(saveCoverage(db(), t, same, "0001", QDate(2024, 7, 2)), 0);
}

TEST_F(CoverageRulesTest, ChangesMadeMeanwhileByAnotherUserAreNotDoubledOrOverwritten)
{
    const qint64 t = type("K1", "D1");
    coverDepts(t, {"D1"});
    const qint64 d1 = loadCoverage(db(), t).departments[0].id;
    // Another user ends D1's row and covers D2 after this panel was opened.
    sql("UPDATE 考勤范围设置 SET 终止日期 = ? WHERE 考勤范围ID = ?", {QDate(2024, 6, 1), d1});
    coverDepts(t, {"D2"});

    // The choice still holds what the panel knew: D1 running under its old id and D2 without a
    // row. Both wishes are already met in the database, so the save must count 0 and keep the end
    // date of 1 June.
    CoverageChoice choice;
    choice.departments = {{"D1", d1, false}, {"D2", 0, true}};
    EXPECT_EQ(saveCoverage(db(), t, choice, "0001", QDate(2024, 7, 1)), 0);
    EXPECT_EQ(value("SELECT 终止日期 FROM 考勤范围设置 WHERE 考勤范围ID = ?", {d1}).toDate(),
              QDate(2024, 6, 1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤范围设置 WHERE 部门编号 = 'D2'"), 1);
}

TEST_F(CoverageRulesTest, AFailedSaveLeavesTheCoverageAsItWas)
{
    const qint64 t = type("K1", "D1");
    failWritesOf("考勤员工类别范围设置", "员工类别编号", "BAD");
    CoverageChoice choice;
    // The department is valid by itself and only the employee category fails. Finding no
    // department row afterwards shows that the lists are saved as one unit.
    choice.departments = {{"D1", 0, true}};
    choice.employeeCategories = {{"BAD", 0, true}};
    EXPECT_THROW(saveCoverage(db(), t, choice, "0001", QDate(2024, 7, 1)), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤范围设置"), 0);
}

TEST_F(CoverageRulesTest, AnItemEndedAndTickedAgainIsCoveredAgainFromThatDay)
{
    const qint64 t = type("K1", "D1");
    // Ticks or unticks what the panel would show. A list without running rows gets its default
    // code with id 0, which is how an item that was ended before comes back as a new one.
    auto ticked = [](const Coverage& c, bool tick) {
        auto items = [tick](const std::vector<CoverageRow>& rows, const QString& code) {
            std::vector<CoverageItem> out;
            for (const CoverageRow& r : rows)
                out.push_back({r.code, r.id, tick});
            if (rows.empty())
                out.push_back({code, 0, tick});
            return out;
        };
        return CoverageChoice{items(c.departments, "D1"), items(c.postCategories, "01"),
                              items(c.employeeCategories, "E1")};
    };
    const QDate lastOfJune(2024, 6, 30), firstOfJuly(2024, 7, 1);
    EXPECT_EQ(saveCoverage(db(), t, ticked(loadCoverage(db(), t), true), "0001", lastOfJune), 3);
    // Ending on the day the rows were set is allowed. The next load finds no running rows, so the
    // third save inserts new ones with id 0 instead of reopening the ended ones. Each save counts
    // 3, one per table.
    EXPECT_EQ(saveCoverage(db(), t, ticked(loadCoverage(db(), t), false), "0001", lastOfJune), 3);
    EXPECT_EQ(saveCoverage(db(), t, ticked(loadCoverage(db(), t), true), "0001", firstOfJuly), 3);

    const Coverage c = loadCoverage(db(), t);
    ASSERT_EQ(c.departments.size(), 1u);
    ASSERT_EQ(c.postCategories.size(), 1u);
    ASSERT_EQ(c.employeeCategories.size(), 1u);
    EXPECT_EQ(rowsOf("考勤范围设置", "部门编号"), "D1 D1(止)");
    EXPECT_EQ(rowsOf("考勤岗位类别范围设置", "岗位类别编号"), "01 01(止)");
    EXPECT_EQ(rowsOf("考勤员工类别范围设置", "员工类别编号"), "E1 E1(止)");
    EXPECT_EQ(value("SELECT 设置日期 FROM 考勤范围设置 WHERE 考勤范围ID = ?", {c.departments[0].id}).toDate(),
              firstOfJuly);
    // The query relies on the table holding exactly two rows, as asserted above: excluding the
    // running row's id leaves the ended one, whose end date the new tick must not clear.
    EXPECT_EQ(value("SELECT 终止日期 FROM 考勤范围设置 WHERE 考勤范围ID <> ?", {c.departments[0].id}).toDate(),
              lastOfJune);
}
