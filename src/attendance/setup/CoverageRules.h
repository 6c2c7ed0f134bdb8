#pragma once
// The coverage of an attendance type along its three axes: the departments it covers
// (考勤范围设置, also the pseudo-department "未入岗人员" of the employees without a post), the
// post categories (考勤岗位类别范围设置) and the employee categories (考勤员工类别范围设置).
// Rows are dated: a change ends rows and inserts new ones; only current rows count.
//
// Database failures are thrown as DbError. A save is one transaction.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::attendance {

// The department "code" of the employees who hold no post.
inline const QString kNoPostPseudoDepartment = QStringLiteral("未入岗人员");

} // namespace q::attendance

namespace q::attendance {
// A category as its list shows it.
struct CategoryEntry
{
    QString code, name;
    QString text() const { return code + QLatin1Char(' ') + name; }
};
} // namespace q::attendance

namespace q::attendance {
// Every post category (岗位类别) and employee category (员工类别), by code.
std::vector<attendance::CategoryEntry> postCategoryList(Db& db);
std::vector<attendance::CategoryEntry> employeeCategoryList(Db& db);

// One current coverage row: its code and key.
struct CoverageRow
{
    QString code;
    qint64 id = 0;
};
struct Coverage
{
    std::vector<CoverageRow> departments, postCategories, employeeCategories;
};
// The current rows of the type, in key order.
Coverage loadCoverage(Db& db, qint64 typeId);

// One item of a coverage list as the panel holds it: its code, the key of the current row it
// was shown with (0 = none) and whether it is ticked now.
struct CoverageItem
{
    QString code;
    qint64 rowId = 0;
    bool ticked = false;
};
struct CoverageChoice
{
    std::vector<CoverageItem> departments, postCategories, employeeCategories;
};

// Makes the stored coverage what the panel shows, in one transaction: a ticked item without a
// row gets a new row dated `day` (unless another user added a current one meanwhile), an
// unticked item with a row has that row ended on `day` (unless it is ended already). Returns
// the number of rows inserted or ended; an unchanged panel writes nothing.
int saveCoverage(Db& db, qint64 typeId, const CoverageChoice& choice, const QString& operatorNo,
                 const QDate& day);

} // namespace q::attendance
