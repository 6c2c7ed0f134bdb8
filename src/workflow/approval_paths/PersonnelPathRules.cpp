/*
 * Lists the post categories that have an approval path, and reads and writes one on/off setting
 * kept as a row of 系统设置表.
 */
#include "workflow/approval_paths/PersonnelPathRules.h"

namespace q::workflow {

std::vector<CodeName> personnelPathCategories(Db& db)
{
    std::vector<CodeName> out;
    Query q(db, QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY 岗位类别编号"));
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    out.push_back(kNoPostPath);
    return out;
}

bool readNumberSwitch(Db& db)
{
    Query q(db, QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = ?"), {kNumberSwitchName});
    // The value is compared as a number: "1" or "2" reads as on, while "0", "0.0" or text that is
    // no number reads as off.
    return q.next() && q.str(0).trimmed().toDouble() != 0;
}

void writeNumberSwitch(Db& db, bool on)
{
    const QString value = on ? QStringLiteral("1") : QStringLiteral("0");
    Transaction t(db);
    if (db.exec(QStringLiteral("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = ?"), {value, kNumberSwitchName}) ==
        0)
        db.exec(QStringLiteral("INSERT INTO 系统设置表 (名称, 值) VALUES (?, ?)"),
                {kNumberSwitchName, value});
    t.commit();
}

} // namespace q::workflow
