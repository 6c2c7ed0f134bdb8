#pragma once
// The staff movement report: per department and period, the post holdings (岗位员工new rows,
// main and part-time alike) open at the close of the first day, begun within the period, ended
// within it and open at the close of its last day; and the newcomers and leavers of one
// department. Read only. A holding belongs to the department of its post.

#include "core/Db.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::workflow {

struct MovementCounts
{
    QString deptCode, deptName;
    std::optional<int> quota;                         // 编制人数
    std::optional<int> atStart, entered, left, atEnd; // none: no holding counted
};

// One row per chosen department that exists, in the order of the departments' codes.
std::vector<MovementCounts> staffMovements(Db& db, const QStringList& deptCodes, const QDate& start,
                                           const QDate& end);

// The newcomers of a department: 工号, 姓名, 身份证, 入司日期, 试用期截止日期, 转正日期, 岗位.
std::vector<QStringList> newcomers(Db& db, const QString& deptCode, const QDate& start, const QDate& end);
// The leavers: 工号, 姓名, 身份证, 类别 ("离岗" or "离岗离职"), 离岗日期, 离职日期.
std::vector<QStringList> leavers(Db& db, const QString& deptCode, const QDate& start, const QDate& end);

} // namespace q::workflow
