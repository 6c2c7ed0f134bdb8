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
#include <optional>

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

// The type as the editor shows it, changed by `change` and saved on `today` (a cut-off day changed
// takes effect as the editor's save says).
template <class Change>
inline void editAttendanceType(q::Db& db, qint64 id, const Change& change, const QDate& today = QDate(2024, 1, 1))
{
    const std::optional<q::attendance::AttendanceType> t = q::attendance::readAttendanceType(db, id);
    ASSERT_TRUE(t.has_value()) << id;
    q::attendance::AttendanceTypeForm f;
    f.id = id;
    f.stamp = q::attendance::stampAttendanceType(db, id);
    f.number = t->number;
    f.name = t->name;
    f.deptText = t->deptText;
    f.cutOffText = QString::number(t->cutOffDay);
    f.start = t->start;
    f.headApproval = t->headApproval;
    f.today = today;
    change(f);
    EXPECT_EQ(q::attendance::saveAttendanceType(db, f).refusal, QString()) << id;
}

} // namespace qt_test
