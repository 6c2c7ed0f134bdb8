// The attendance mapping: the authoring check, formulas stored exactly as typed, changes that
// touch only formula and precision.

#include "PayrollFixture.h"

#include "payroll/items/AttendanceMappingRules.h"

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Checks the attendance mapping rules in two ways: a table of formulas goes straight through
// checkMappingFormula, then rows are added, changed and read back through db(). The database tests
// share the structure S1 and the pay item A1, so a row built by the fixture is found again under
// that pair. A change also needs a stamp of the row, and the tests pass either a fresh one or one
// made stale through otherUser().
class AttendanceMappingRules : public PayrollTest
{
protected:
    AttendanceMapping row(const QString& formula) { return {0, "S1", "A1", "0000", formula, "分"}; }
};

} // namespace

TEST(AttendanceMappingCheck, RefusesWhatTheEvaluatorCannotRead)
{
    struct Case
    {
        const char* formula;
        QString refusal;
    };
    // An empty refusal means the formula is accepted. One detail decides many pairs: a single
    // blank after Then or End is refused, and {工龄} passes in an If condition but not in a formula
    // without one.
    const std::vector<Case> cases{
        {"", kEnterFormula},
        {"   ", kEnterFormula},
        {"[0000]*{日工资}", {}},
        {"[0000]*{超时工时}+{夜班天数}", {}},
        {"[0000]*{工龄}", kNoPersonnelParameters},
        {"{户口类型}", kNoPersonnelParameters},
        {"If {工龄}>5 Then\r\n[0000]*2\r\nElse\r\n[0000]\r\nEnd", {}},
        {"if {工龄}>5 then\n1\nelseif {司龄}>2 then\n2\nend", {}},
        {"If {工龄}>5 Then \r\n1\r\nEnd", kNothingAfterThen},
        {"if a>1 then\r\n1\r\nelseif b>1 then x\r\n2\r\nend", kNothingAfterThen},
        {"If {工龄}>5 Then\r\n1\r\nEnd ", kNothingAfterEnd},
        {"If {工龄}>5 Then\r\n1\r\nElse\r\n2", kIfEndIncomplete},
        {"if {工龄}>5\r\n1\r\nend", kThenMissing},
        {"if a>1 then\r\n1\r\nend if", {}},
        {"if a>1 then\r\n1\r\nendif", {}},
        {"if a>1 then\r\n1\r\nend if ", kNothingAfterEnd},
        {"1\r\nend", kIfEndIncomplete},
        // Letters inside a reference, a parameter or a compared text are no keywords.
        {"[DIF1]*2", {}},
        {"[END1]*{日工资}", {}},
        {"[DIF1]*{工龄}", kNoPersonnelParameters},
        {"If {工龄}>5 Then\r\n[END1]\r\nEnd", {}},
        {"if {职称}=!then! then\r\n1\r\nend", {}},
        {"if a>1 then\r\n1\r\nelse if b>1 then\r\n2\r\nend", kIfEndIncomplete},
    };
    for (const Case& k : cases)
        EXPECT_EQ(checkMappingFormula(QString::fromUtf8(k.formula)), k.refusal) << k.formula;
}

TEST_F(AttendanceMappingRules, AFormulaIsStoredExactlyAsTypedAndChangesTouchOnlyFormulaAndPrecision)
{
    // Single quotes and CR LF are in the text on purpose: a store that broke on quotes or changed
    // line ends would fail the comparison below.
    const QString typed = "If {学历}=!'本科'! Then\r\n[A'1]*1.5\r\nElse\r\n[A'1]\r\nEnd";
    qint64 id = 0;
    EXPECT_EQ(addAttendanceMapping(db(), row(typed), &id), QString());
    EXPECT_EQ(addAttendanceMapping(db(), {0, "S1", "A1", "", "1", "元"}, nullptr), kChooseAttendanceItem);
    auto rows = attendanceMappings(db(), "S1", "A1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, id);
    EXPECT_EQ(rows[0].formula, typed);

    AttendanceMapping changed = rows[0];
    changed.attendanceItem = "1111"; // the attendance item of a row never changes
    changed.formula = "[1111]*2";
    changed.precision = "角";
    // The stamp is read right at the call, so it matches the row and the change goes through.
    EXPECT_EQ(changeAttendanceMapping(db(), changed, stampAttendanceMapping(db(), id)), QString());
    rows = attendanceMappings(db(), "S1", "A1");
    EXPECT_EQ(rows[0].attendanceItem, "0000");
    EXPECT_EQ(rows[0].formula, "[1111]*2");
    EXPECT_EQ(rows[0].precision, "角");
}

TEST_F(AttendanceMappingRules, AnotherUsersChangeIsNotOverwritten)
{
    qint64 id = 0;
    addAttendanceMapping(db(), row("[0000]*10"), &id);
    const RowStamp shown = stampAttendanceMapping(db(), id);
    // Only 精度 changes here, not the formula being edited, and the old stamp must still be refused.
    otherUser().exec("UPDATE 工资项目对应考勤项目 SET 精度 = '元' WHERE ID = ?", {id});
    AttendanceMapping mine = row("[0000]*20");
    mine.id = id;
    EXPECT_EQ(changeAttendanceMapping(db(), mine, shown), kRowChangedByOtherUser);
    EXPECT_EQ(attendanceMappings(db(), "S1", "A1")[0].formula, "[0000]*10");
    otherUser().exec("DELETE FROM 工资项目对应考勤项目 WHERE ID = ?", {id});
    EXPECT_EQ(changeAttendanceMapping(db(), mine, shown), kRowDeletedByOtherUser);
}

TEST_F(AttendanceMappingRules, TheQuantitiesOfferedStartWithDaysAndHours)
{
    // B2 goes in before A1 and is expected at q[2], directly after the two fixed quantities;
    // sorting by number would put A1 there.
    sql("INSERT INTO 考勤项目 (考勤项目编号, 考勤项目) VALUES ('B2', '病假')");
    sql("INSERT INTO 考勤项目 (考勤项目编号, 考勤项目) VALUES ('A1', '事假')");
    const auto q = mappableAttendanceQuantities(db());
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0], kAttendanceDaysQuantity);
    EXPECT_EQ(q[1], kAttendanceHoursQuantity);
    EXPECT_EQ(q[2].text(), "B2 病假");
    structure("S1", "管理");
    structure("S0", "旧结构", true);
    const auto s = payStructuresInUse(db());
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].text(), "S1 管理");
}
