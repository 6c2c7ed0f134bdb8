/*
 * Loads and saves which departments, post categories and employee categories an attendance type
 * covers. The three axes live in separate tables but share one save routine, driven by a small
 * description of each table. Coverage is kept as dated rows: a row without 终止日期 is current, and
 * removing an item ends its row instead of deleting it.
 */
#include "attendance/setup/CoverageRules.h"

namespace q::attendance {

namespace {

std::vector<attendance::CategoryEntry> categories(Db& db, const QString& sql)
{
    std::vector<attendance::CategoryEntry> out;
    Query q(db, sql);
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

// The SQL must select the row id first and the code second, and take the type id as its only
// parameter; the pair is swapped when CoverageRow is filled.
std::vector<CoverageRow> rows(Db& db, const QString& sql, qint64 typeId)
{
    std::vector<CoverageRow> out;
    Query q(db, sql, {typeId});
    while (q.next())
        out.push_back({q.str(1), q.value(0).toLongLong()});
    return out;
}

// Table and column names of one axis.
struct Axis
{
    // These names are pasted into the SQL text, since identifiers can't be bound as parameters;
    // saveCoverage supplies them as constants.
    QString table, key, codeColumn;
    bool stamped; // carries czydh and updatedate
};

// Compares each tick with its row id: ticked with id 0 inserts, unticked with an id ends that row,
// and the other two combinations write nothing. For example, items (ticked, 0), (ticked, 7),
// (unticked, 8) and (unticked, 0) give one insert and one update of row 8.
int saveAxis(Db& db, const Axis& a, qint64 typeId, const std::vector<CoverageItem>& items,
             const QString& operatorNo, const QDate& day)
{
    int written = 0;
    for (const CoverageItem& it : items) {
        if (it.ticked && it.rowId == 0) {
            // A current row may already exist though the item carries no id, for instance when it
            // was added after loading or the same code comes twice in the list. Skipping it avoids
            // a second current row and leaves the count unchanged.
            if (db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE 考勤ID = ? AND %2 = ? AND 终止日期 IS NULL")
                              .arg(a.table, a.codeColumn),
                          {typeId, it.code}))
                continue;
            if (a.stamped)
                db.exec(QStringLiteral(
                            "INSERT INTO %1 (考勤ID, %2, 设置日期, czydh, updatedate) VALUES (?, ?, ?, ?, ?)")
                            .arg(a.table, a.codeColumn),
                        {typeId, it.code, day, operatorNo, day});
            else
                db.exec(QStringLiteral("INSERT INTO %1 (考勤ID, %2, 设置日期) VALUES (?, ?, ?)")
                            .arg(a.table, a.codeColumn),
                        {typeId, it.code, day});
            ++written;
        } else if (!it.ticked && it.rowId != 0) {
            // The NULL test keeps the first end date of a row that was ended in the meantime.
            written += db.exec(QStringLiteral("UPDATE %1 SET 终止日期 = ? WHERE %2 = ? AND 终止日期 IS NULL")
                                   .arg(a.table, a.key),
                               {day, it.rowId});
        }
    }
    return written;
}

} // namespace

std::vector<attendance::CategoryEntry> postCategoryList(Db& db)
{
    return categories(
        db, QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY 岗位类别编号"));
}

std::vector<attendance::CategoryEntry> employeeCategoryList(Db& db)
{
    return categories(db, QStringLiteral("SELECT 类别编号, 类别名称 FROM 员工类别 ORDER BY 类别编号"));
}

Coverage loadCoverage(Db& db, qint64 typeId)
{
    // Only current rows are read, so an item that was ended and is ticked again gets a new row on
    // saving, and the old one remains as history.
    Coverage c;
    c.departments =
        rows(db,
             QStringLiteral("SELECT 考勤范围ID, 部门编号 FROM 考勤范围设置 WHERE 考勤ID = ? AND 终止日期 IS "
                            "NULL ORDER BY 考勤范围ID"),
             typeId);
    c.postCategories =
        rows(db,
             QStringLiteral("SELECT ID, 岗位类别编号 FROM 考勤岗位类别范围设置 WHERE 考勤ID = ? AND "
                            "终止日期 IS NULL ORDER BY ID"),
             typeId);
    c.employeeCategories =
        rows(db,
             QStringLiteral("SELECT ID, 员工类别编号 FROM 考勤员工类别范围设置 WHERE 考勤ID = ? AND "
                            "终止日期 IS NULL ORDER BY ID"),
             typeId);
    return c;
}

int saveCoverage(Db& db, qint64 typeId, const CoverageChoice& choice, const QString& operatorNo,
                 const QDate& day)
{
    // One transaction spans all three axes, so a database error thrown midway leaves none of them
    // committed. The result adds up the rows inserted and ended across the three.
    Transaction t(db);
    int written = saveAxis(
        db, {QStringLiteral("考勤范围设置"), QStringLiteral("考勤范围ID"), QStringLiteral("部门编号"), false},
        typeId, choice.departments, operatorNo, day);
    written += saveAxis(
        db,
        {QStringLiteral("考勤岗位类别范围设置"), QStringLiteral("ID"), QStringLiteral("岗位类别编号"), true},
        typeId, choice.postCategories, operatorNo, day);
    written += saveAxis(
        db,
        {QStringLiteral("考勤员工类别范围设置"), QStringLiteral("ID"), QStringLiteral("员工类别编号"), true},
        typeId, choice.employeeCategories, operatorNo, day);
    t.commit();
    return written;
}

} // namespace q::attendance
