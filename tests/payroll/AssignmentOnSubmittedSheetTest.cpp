// The pay assignment opens the employee's attendance membership through its owner, which refuses
// new days on an attendance sheet already submitted: the whole save is refused then.

#include "PayAssignmentFixture.h"

#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/SheetDays.h"

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

class AssignmentOnSubmittedSheet : public PayAssignmentTest
{
protected:
    // Attendance type 7's March 2026 sheet, submitted.
    qint64 submittedMarch()
    {
        Transaction t(db());
        const qint64 id = attendance::insertSheetHeader(db(), 7, "D1", "202603", "王考勤", false, 0).id;
        sql("UPDATE 考勤表 SET 提交日期 = ? WHERE 考勤表ID = ?", {QDateTime(QDate(2026, 4, 1), QTime(9, 0)), id});
        t.commit();
        return id;
    }
};

} // namespace

TEST_F(AssignmentOnSubmittedSheet, AMembershipOnDaysOfASubmittedSheetIsRefusedAndNothingIsSaved)
{
    const qint64 sheet = submittedMarch();
    AssignmentInput in = input();
    in.attendanceStart = "2026-03-10";
    const QString expected = attendance::kDaysOnSubmittedSheet.arg(
        attendance::sheetHoldingDaysText(db(), *attendance::storedSheet(db(), sheet)), QStringLiteral("张三"));
    EXPECT_EQ(saveAssignment(db(), in, nullptr), expected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇"), 0);

    // From the day after the sheet's period the membership opens with the rest.
    in.attendanceStart = "2026-04-01";
    EXPECT_EQ(saveAssignment(db(), in, nullptr), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置 WHERE 考勤ID = 7"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工"), 1);
}
