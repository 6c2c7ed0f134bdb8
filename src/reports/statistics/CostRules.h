#pragma once
// Personnel cost of one month (no widgets here): the cost ledger's postings (人事费用) of the
// ticked departments summed per pay item for each employee in a post, and per department. Every
// posting counts: those without a pay item (a bonus charged to a chosen department or as
// non-budget) make the last column, kCostWithoutItem; an item code no pay item has is shown by
// its code. Every value is bound; database failures come back as DbError.

#include "core/Money.h"
#include "reports/summaries/SummaryRules.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace q {
class Db;
}

namespace q::reports {

inline const QString kCostWithoutItem = QStringLiteral("其他(未列项目)");

struct CostRequest
{
    QStringList departments;
    QString month; // "YYYYMM" as typed
    bool byPostCategory = false;
    QStringList postCategories; // 岗位类别名称
    bool byEmployeeCategory = false;
    QStringList employeeCategories; // 员工类别 names
};

struct CostDetailRow
{
    QString department; // "code name"
    QString post, staffNo, name;
    std::vector<Money> amounts; // one per item of the result, zero where nothing was posted
};

struct CostSummaryRow
{
    QString department; // "code name"
    int people = 0;     // the department's detail rows
    std::vector<Money> amounts;
};

struct CostResult
{
    QString refusal;
    std::vector<PayItemChoice> items; // the items posted, by code
    std::vector<CostDetailRow> detail;
    std::vector<CostSummaryRow> summary;
};

CostResult personnelCost(Db& db, const CostRequest& r);

} // namespace q::reports
