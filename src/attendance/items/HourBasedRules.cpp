/*
 * Reads and writes the two settings tables of hour-based attendance: the department and category
 * pairs, and the attendance item assigned to each hour quantity. Reads return plain rows for the
 * window to list. The adding functions take a table lock before they look for an existing row,
 * while a change of a mapping relies on a RowStamp taken when the row was shown. Refusals leave
 * before the commit, so nothing of a refused save is kept.
 */
#include "attendance/items/HourBasedRules.h"

namespace q::attendance {

std::vector<HourChoice> postCategoriesByCodeLength(Db& db)
{
    std::vector<HourChoice> out;
    // Codes are text, so sorting by length first puts "9" before "10", where a plain text sort
    // would put "10" first. The dialect supplies the length expression for the database in use.
    const QString len = db.dialect().length(QStringLiteral("岗位类别编号"));
    Query q(
        db,
        QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY %1, 岗位类别编号").arg(len));
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

std::vector<HourPair> currentHourPairs(Db& db, const QString& deptCode)
{
    QString sql =
        QStringLiteral("SELECT h.职能部门编号, d.职能部门名称, c.岗位类别名称, h.岗位类别编号, h.设置日期 "
                       "FROM 工时考勤设置 h JOIN 职能部门new d ON d.职能部门编号 = h.职能部门编号 "
                       "JOIN 岗位类别 c ON c.岗位类别编号 = h.岗位类别编号 WHERE h.终止日期 IS NULL");
    std::vector<QVariant> params;
    // The condition and its parameter are added together, which keeps the number of question marks
    // and values equal.
    if (!deptCode.isEmpty()) {
        sql += QStringLiteral(" AND h.职能部门编号 = ?");
        params.push_back(deptCode);
    }
    sql += QStringLiteral(" ORDER BY h.职能部门编号, h.岗位类别编号");
    std::vector<HourPair> out;
    Query q(db, sql, params);
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2), q.str(3), q.date(4)});
    return out;
}

QString checkNewPairs(const std::vector<PairKey>& listed, const QString& deptCode, const QStringList& codes)
{
    // One match refuses the whole selection. This looks only at the pairs passed in; saveHourPairs
    // checks the table itself.
    for (const PairKey& p : listed)
        if (p.deptCode == deptCode && codes.contains(p.categoryCode))
            return kPairExists;
    return {};
}

QString saveHourPairs(Db& db, const std::vector<PairKey>& pending, const QDate& day,
                      const QString& operatorNo)
{
    Transaction t(db);
    // Without the lock, two users could each find no current row for a pair and both insert one.
    lockTableForNewCodes(db, QStringLiteral("工时考勤设置"));
    for (const PairKey& p : pending) {
        // Rows inserted earlier in this loop are visible to the check, so a pair that occurs twice
        // in pending is refused too. Returning here skips the commit and gives up the earlier
        // inserts as well.
        if (db.exists(QStringLiteral("SELECT 1 FROM 工时考勤设置 WHERE 职能部门编号 = ? AND 岗位类别编号 = ? "
                                     "AND 终止日期 IS NULL"),
                      {p.deptCode, p.categoryCode}))
            return kPairExists;
        db.exec(QStringLiteral("INSERT INTO 工时考勤设置 (职能部门编号, 岗位类别编号, 设置日期, CzyDH) "
                               "VALUES (?, ?, ?, ?)"),
                {p.deptCode, p.categoryCode, day, operatorNo});
    }
    t.commit();
    return {};
}

int endHourPair(Db& db, const PairKey& pair, const QDate& day)
{
    // Only the open row matches, so rows ended earlier keep their date, and the result is 0 if the
    // pair has already been ended.
    return db.exec(
        QStringLiteral("UPDATE 工时考勤设置 SET 终止日期 = ? WHERE 职能部门编号 = ? AND 岗位类别编号 = ? "
                       "AND 终止日期 IS NULL"),
        {day, pair.deptCode, pair.categoryCode});
}

std::vector<HourMappingRow> hourMappings(Db& db)
{
    std::vector<HourMappingRow> out;
    Query q(db, QStringLiteral(
                    "SELECT m.工时项目名称, c.类别, i.考勤项目, m.备注 FROM 工时项目对应考勤项目设置 m "
                    "JOIN 考勤项目 i ON i.考勤项目编号 = m.考勤项目编号 "
                    "JOIN 考勤类别 c ON c.考勤类别编号 = i.考勤类别 ORDER BY m.ID"));
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2), q.str(3)});
    return out;
}

std::vector<HourChoice> itemsOfCategory(Db& db, const QString& categoryCode)
{
    std::vector<HourChoice> out;
    Query q(db,
            QStringLiteral(
                "SELECT 考勤项目编号, 考勤项目 FROM 考勤项目 WHERE 考勤类别 = ? ORDER BY 考勤项目编号"),
            {categoryCode});
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

MappingSave addHourMapping(Db& db, const HourMapping& m, const QString& operatorNo)
{
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("工时项目对应考勤项目设置"));
    // The name alone decides: a quantity that already feeds one item cannot be added for a second
    // one.
    if (db.exists(QStringLiteral("SELECT 1 FROM 工时项目对应考勤项目设置 WHERE 工时项目名称 = ?"),
                  {m.hourName}))
        return {kMappingExists};
    db.exec(QStringLiteral("INSERT INTO 工时项目对应考勤项目设置 (工时项目名称, 考勤项目编号, 备注, CzyDH) "
                           "VALUES (?, ?, ?, ?)"),
            {m.hourName, m.itemCode, nullIfEmpty(m.notes), operatorNo});
    t.commit();
    return {{}, true};
}

// The name is the stamp's only key value, and changeHourMapping compares it to tell whether the
// stamp belongs to the row being saved.
RowStamp stampHourMapping(Db& db, const QString& hourName)
{
    return stampRow(db, QStringLiteral("工时项目对应考勤项目设置"), {QStringLiteral("工时项目名称")},
                    {hourName});
}

MappingSave changeHourMapping(Db& db, const HourMapping& m, const QString& operatorNo, const RowStamp& shown)
{
    Transaction t(db);
    // The user may load one row and then pick another quantity before saving. The stamp then
    // describes a different row, so its check would say nothing about the row to be updated and is
    // left out.
    const bool sameRow =
        !shown.isNull() && !shown.keyValues.empty() && shown.keyValues.front().toString() == m.hourName;
    if (sameRow)
        if (QString r = checkEditedRowUnchanged(db, shown); !r.isEmpty())
            return {r};
    const int n =
        db.exec(QStringLiteral("UPDATE 工时项目对应考勤项目设置 SET 考勤项目编号 = ?, 备注 = ?, CzyDH = ? "
                               "WHERE 工时项目名称 = ?"),
                {m.itemCode, nullIfEmpty(m.notes), operatorNo, m.hourName});
    t.commit();
    // No matching row is not a refusal: the text stays empty and stored is false, which the caller
    // has to test separately.
    return {{}, n > 0};
}

int deleteHourMapping(Db& db, const QString& hourName)
{
    return db.exec(QStringLiteral("DELETE FROM 工时项目对应考勤项目设置 WHERE 工时项目名称 = ?"), {hourName});
}

} // namespace q::attendance
