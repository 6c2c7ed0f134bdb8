#pragma once
// Running a custom report (no widgets here): the statement is built from the catalogue's own
// expressions for the chosen columns (reports/builder/ReportCatalogue.h), every filter value is
// bound, and a "包含" filter matches the typed text literally ("%", "_" and quotes are plain
// characters). The rows are limited to the departments of the operator's scope.

#include "reports/shared/ReportScope.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace q {
class Db;
}

namespace q::reports {

enum class FilterOp { Equal, Greater, Less, GreaterEqual, LessEqual, NotEqual, Contains };

// The operators as the filter bar lists them, in FilterOp order: "等于" … "包含".
const QStringList& filterOperatorNames();

struct ReportFilter
{
    QString column; // a catalogue name
    FilterOp op = FilterOp::Equal;
    QString value; // as typed; trimmed by the run
};

struct ReportRequest
{
    QStringList columns;               // catalogue names in the order shown; other names are left out
    bool mainPostsOnly = false;        // 仅显示主要岗位
    bool currentPostsOnly = false;     // 仅显示当前岗位
    std::vector<ReportFilter> filters; // all must hold
};

struct ReportRows
{
    QStringList columns;           // the columns shown, as requested
    std::vector<QStringList> rows; // the cells' texts: dates as 2024-05-31, yes/no as 是/否
    QStringList staffNos;          // the employee of each row
};

struct ReportOutcome
{
    QString refusal; // a filter value the column cannot be compared with; nothing was read
    ReportRows rows;
};

// One row per post assignment of the scope's departments, ordered by department and staff
// number. Throws DbError.
ReportOutcome runCustomReport(Db& db, const ReportRequest& request, const ReportScope& scope);
// The people the rows list (总人数): each staff number once, so that an employee listed for two
// posts counts once.
int peopleCount(const ReportRows& rows);

// A scheme's conditions as stored: " col text AND col text …", from (column, typed text) pairs
// whose text is not blank.
QString storedConditionText(const std::vector<std::pair<QString, QString>>& cells);
// The filters of stored conditions. A typed text may start with an operator (">=", "<=", "<>",
// "=", ">", "<" or one of the filter bar's words); without one it means "等于". Chunks that
// name no catalogue column are left out.
std::vector<ReportFilter> storedConditionFilters(const QString& stored);
// The (column, typed text) pairs of stored conditions, for showing them again.
std::vector<std::pair<QString, QString>> storedConditionCells(const QString& stored);

} // namespace q::reports
