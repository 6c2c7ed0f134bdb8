#pragma once
// Attendance types made as the attendance type window makes them: through its editor's save,
// which keeps a type's number one current type's and stores its department as the box shows it,
// and its cut-off day through the rule that keeps the periods before a change their days. A
// fixture that wrote the type by SQL could hold a cut-off day or a department no window stores.
// For the test programs that link attendance.

#include "attendance/setup/AttendanceTypeRules.h"
#include "core/Db.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>

namespace qt_test {

struct AttendanceTypeSetup
{
    QString number, name;
    QString dept;             // the department box: "code name"
    QDate start = QDate(2024, 1, 1);
    int cutOffDay = 0;        // the day its months end (0: the month's last)
    bool headApproval = false;
    QDate ended;              // ended on that day; invalid: current
};

// The type saved by the editor in add mode on its start day (ended as the window's end does);
// its 考勤ID.
inline qint64 attendanceType(q::Db& db, const AttendanceTypeSetup& s)
{
    q::attendance::AttendanceTypeForm f;
    f.adding = true;
    f.number = s.number;
    f.name = s.name;
    f.deptText = s.dept;
    f.cutOffText = QString::number(s.cutOffDay);
    f.start = s.start;
    f.headApproval = s.headApproval;
    f.today = s.start;
    const q::attendance::SaveTypeResult saved = q::attendance::saveAttendanceType(db, f);
    EXPECT_EQ(saved.refusal, QString()) << qPrintable(s.number);
    if (s.ended.isValid()) {
        EXPECT_TRUE(q::attendance::endAttendanceType(db, saved.id, s.ended)) << qPrintable(s.number);
    }
    return saved.id;
}

} // namespace qt_test
