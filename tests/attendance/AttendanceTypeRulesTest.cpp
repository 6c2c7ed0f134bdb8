/*
 * Checks the rules for attendance types directly on the fixture's database, without a window. The
 * tests seed rows with the fixture's helpers, call a rule function and compare its result, or the
 * rows read back, with expected values. Forms start out complete and a test then alters them. An
 * edit also needs the id and the stamp of the row, read before saving, because a save with an
 * outdated stamp is refused.
 */
#include "AttendanceFixture.h"

#include "attendance/setup/AttendanceTypeRules.h"

using namespace q;
using namespace q::attendance;
using qt_test::AttendanceTest;

namespace {

class AttendanceTypeRulesTest : public AttendanceTest
{
protected:
    // Keeps the order of the returned list, so comparing with a literal list checks the sorting as
    // well as the selection.
    QStringList comboNumbers(const TypeViewer& v)
    {
        QStringList out;
        for (const AttendanceGroupItem& i : LoadAttendanceGroupList(db(), v))
            out << i.number;
        return out;
    }
    QStringList gridNumbers(const TypeViewer& v, bool showEnded)
    {
        QStringList out;
        for (const AttendanceTypeRow& r : loadTypeGrid(db(), v, showEnded))
            out << r.number;
        return out;
    }
    // Complete form for a new type, so a test alters just the fields it is about. The department
    // text is code, space, name: "D1 生产部" is stored with the code D1.
    AttendanceTypeForm form(const QString& number = QStringLiteral("K1"))
    {
        AttendanceTypeForm f;
        f.adding = true;
        f.number = number;
        f.name = QStringLiteral("一车间");
        f.deptText = QStringLiteral("D1 生产部");
        f.cutOffText = QStringLiteral("25");
        f.start = QDate(2024, 3, 1);
        return f;
    }
};

} // namespace

TEST_F(AttendanceTypeRulesTest, WhichTypesAnOperatorSees)
{
    // D1's types: 10 (his post P1 a current clerk), 9 (P1's clerk row ended), 8 (no clerk row of
    // his post), 7 (ended type with P1 a clerk); D2's type 20 with P1 a clerk.
    const qint64 t10 = type("10", "D1"), t9 = type("9", "D1"), t8 = type("8", "D1");
    const qint64 t7 = type("7", "D1", "旧", QDate(2024, 2, 1)), t20 = type("20", "D2");
    clerk(t10, "P1");
    clerk(t10, "P2");
    clerk(t9, "P1", {}, QDate(2024, 2, 1));
    clerk(t8, "P2");
    clerk(t7, "P1");
    clerk(t20, "P1");
    // No type belongs to D9 and P9 is no clerk, so whatever this pair sees comes from the right
    // alone.
    right("D9", "P9");

    struct Case
    {
        const char* what;
        TypeViewer viewer;
        QStringList combo, grid, gridWithEnded;
    };
    // Numbers sort as text, character by character, so "10" comes before "8". For D1 with P1 the
    // combo drops 9 for its ended clerk row, 8 because its clerk is P2, and 20 for its department,
    // though P1 is a clerk there. The grid does not ask for a clerk row and keeps 8 and 9.
    const std::vector<Case> cases = {
        {"clerk without the right: combo only where his clerk row is current, grid his department's",
         {"D1", "P1"},
         {"10"},
         {"10", "8", "9"},
         {"10", "7", "8", "9"}},
        {"the personnel right of department and post: every type, by the text of the numbers",
         {"D9", "P9"},
         {"10", "20", "8", "9"},
         {"10", "20", "8", "9"},
         {"10", "20", "7", "8", "9"}},
        {"the right of the department with another post is no right here", {"D9", "P1"}, {}, {}, {}},
        {"the super user, without department or post, holds every right",
         {"", "", true},
         {"10", "20", "8", "9"},
         {"10", "20", "8", "9"},
         {"10", "20", "7", "8", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(comboNumbers(c.viewer), c.combo);
        EXPECT_EQ(gridNumbers(c.viewer, false), c.grid);
        EXPECT_EQ(gridNumbers(c.viewer, true), c.gridWithEnded);
    }
}

TEST_F(AttendanceTypeRulesTest, SaveRefusesIncompleteOrBadFormsAndWritesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(AttendanceTypeForm&)> change;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"blank number", [](auto& f) { f.number = "  "; }, "请输入考勤类型编号！"},
        {"blank name", [](auto& f) { f.name = " "; }, "请输入考勤类型名称！"},
        {"no department", [](auto& f) { f.deptText = ""; }, "请选择考勤部门！"},
        {"department text without a code", [](auto& f) { f.deptText = "生产部"; }, "请选择考勤部门！"},
        {"empty cut-off day", [](auto& f) { f.cutOffText = ""; }, "请输入考勤截止日！"},
        {"cut-off day not a number", [](auto& f) { f.cutOffText = "abc"; }, kBadCutOffDay},
        {"cut-off day beyond 31", [](auto& f) { f.cutOffText = "32"; }, kBadCutOffDay},
        {"negative cut-off day", [](auto& f) { f.cutOffText = "-1"; }, kBadCutOffDay},
        {"cut-off day with a fraction", [](auto& f) { f.cutOffText = "2.5"; }, kBadCutOffDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh form for each case keeps one bad value out of the next case, so the refusal
        // belongs to the single field changed.
        AttendanceTypeForm f = form();
        c.change(f);
        EXPECT_EQ(saveAttendanceType(db(), f).refusal, c.refusal);
    }
    // Nothing was seeded here, so a row found now could only come from a save that was refused.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤部门设置"), 0);
}

TEST_F(AttendanceTypeRulesTest, AddStoresTrimmedValuesAndRefusesTheNumberOfACurrentType)
{
    type("K1", "D1", "旧", QDate(2024, 1, 31));
    AttendanceTypeForm f = form(" K1 ");
    f.name = " 一车间 ";
    f.cutOffText = "0";
    f.headApproval = true;
    const SaveTypeResult added = saveAttendanceType(db(), f);
    ASSERT_EQ(added.refusal, QString()) << "the number of an ended type may be used again";
    const auto t = readAttendanceType(db(), added.id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->number, "K1");
    EXPECT_EQ(t->name, "一车间");
    EXPECT_EQ(t->deptCode, "D1");
    EXPECT_EQ(t->deptText, "D1 生产部");
    EXPECT_EQ(t->start, QDate(2024, 3, 1));
    EXPECT_TRUE(t->headApproval);
    EXPECT_EQ(t->cutOffDay, 0);

    EXPECT_EQ(saveAttendanceType(db(), form("K1")).refusal, "已存在相同编号的考勤类型，请重新输入！");
    // The old K1 has an end date and is not counted; 1 means the second add left no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤部门设置 WHERE 终止日期 IS NULL"), 1);
}

TEST_F(AttendanceTypeRulesTest, EditChangesTheTypeShownOnlyWhileItIsCurrentAndUnchangedByOthers)
{
    const qint64 id = type("K1", "D1");
    AttendanceTypeForm f = form("K1");
    f.adding = false;
    f.id = id;
    f.stamp = stampAttendanceType(db(), id);
    f.name = "改名";
    f.deptText = "D2 二部";
    const SaveTypeResult saved = saveAttendanceType(db(), f);
    ASSERT_EQ(saved.refusal, QString());
    EXPECT_EQ(saved.id, id);
    EXPECT_EQ(readAttendanceType(db(), id)->deptCode, "D2");

    // Another user changes the row meanwhile: the old stamp is refused.
    f.name = "再改";
    sql("UPDATE 考勤部门设置 SET 考勤截止日期 = 20 WHERE 考勤ID = ?", {id});
    EXPECT_EQ(saveAttendanceType(db(), f).refusal, kRowChangedByOtherUser);
    EXPECT_EQ(readAttendanceType(db(), id)->name, "改名");

    // An ended type is not changed, not even through a current type of the same number.
    const qint64 successor = type("K2", "D1");
    // Despite its name, this is the older K2 row: ending it frees the number for the type created
    // next.
    ASSERT_TRUE(endAttendanceType(db(), successor, QDate(2024, 5, 1)));
    const qint64 current = type("K2", "D1", "现行");
    AttendanceTypeForm ended = form("K2");
    ended.adding = false;
    ended.id = successor;
    // The stamp is fresh, so the refusal comes from the row having ended, not from a change by
    // someone else.
    ended.stamp = stampAttendanceType(db(), successor);
    EXPECT_EQ(saveAttendanceType(db(), ended).refusal, "未找到相同编号的考勤类型，无法进行修改！");
    EXPECT_EQ(readAttendanceType(db(), current)->name, "现行");
}

TEST_F(AttendanceTypeRulesTest, EndingIsFinalAndTheBatchWritesTheCutOffDayOfTheListedTypes)
{
    const qint64 a = type("A", "D1"), b = type("B", "D1"), c = type("C", "D1");
    EXPECT_TRUE(endAttendanceType(db(), a, QDate(2024, 5, 1)));
    EXPECT_FALSE(endAttendanceType(db(), a, QDate(2024, 6, 1)));
    EXPECT_EQ(readAttendanceType(db(), a)->ended, QDate(2024, 5, 1));

    // Type a ended on 1 May, before the date passed here, and still gets 26: the batch goes by the
    // ids listed. c is left out and keeps its 0.
    setCutOffDays(db(), {a, b}, 26, QDate(2024, 6, 1));
    EXPECT_EQ(readAttendanceType(db(), a)->cutOffDay, 26);
    EXPECT_EQ(readAttendanceType(db(), b)->cutOffDay, 26);
    EXPECT_EQ(readAttendanceType(db(), c)->cutOffDay, 0);
}
