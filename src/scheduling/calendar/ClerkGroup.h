#pragma once
// The attendance type an operator keeps: the current type owned by the department he acts
// in that has a current clerk row for the post he acts in. Windows that act on one type's
// data (the roster calendar, the hour-based sheet, the manual attendance register, the
// personal rule rosters) look it up when they load and refuse a non-clerk with
// kNotAClerkText. No widgets; database failures are thrown as DbError.

#include "core/Db.h"

#include <QString>

namespace q::scheduling {

inline const QString kNotAClerkText = QStringLiteral("您不是考勤人员，不能处理考勤事务。");

struct ClerkGroup
{
    bool found = false;
    qint64 考勤ID = 0;
    bool 部门主管审批 = false;
};

// Only the end dates count: a type or clerk row holds from its creation on. Of several
// matching types the one with the smallest 考勤ID is taken.
ClerkGroup FindClerkAttendanceGroup(Db& db, const QString& operatorDeptCode, const QString& operatorPostCode);

} // namespace q::scheduling
