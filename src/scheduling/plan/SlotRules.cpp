/*
 * Lists, adds, changes and ends the time slots of a team category in 班组时间段设置. A caller can stamp a
 * slot with stampSlot when listing it and hand the stamp back to saveSlot, which refuses the
 * change if the row differs by then. Ending fills 终止日期 and leaves the row in place.
 */
#include "scheduling/plan/SlotRules.h"

#include "scheduling/shifts/ShiftRules.h"

namespace q::scheduling {

std::vector<SlotRecord> categorySlots(Db& db, const QString& category)
{
    std::vector<SlotRecord> out;
    Query q(db,
            QStringLiteral(
                "SELECT ID, 上班时间, 下班时间, 间隔天数, 容量, 起始日期, 终止日期 FROM 班组时间段设置 "
                "WHERE 班组类别编号 = ? ORDER BY ID"),
            {category});
    while (q.next())
        out.push_back({q.integer(0), q.str(1), q.str(2), q.str(3), q.str(4), q.dateTime(5), q.dateTime(6)});
    return out;
}

RowStamp stampSlot(Db& db, int id)
{
    return stampRow(db, QStringLiteral("班组时间段设置"), {QStringLiteral("ID")}, {id});
}

SlotSave saveSlot(Db& db, const QString& category, const SlotForm& f, std::optional<int> id,
                  const RowStamp& loaded)
{
    // With offset 0 the end must lie after the start, so equal times are refused too. 22:00 to
    // 06:00 needs offset 1; once the offset is not 0 the times are not compared.
    if (f.end <= f.start && f.dayOffset == QLatin1String("0"))
        return {QStringLiteral("下班时间小于上班时间，请选择间隔天数！")};
    SlotSave out;
    out.capacity = countAtLeastOne(f.capacity);
    const std::vector<QVariant> values = {timeText(f.start), timeText(f.end), f.dayOffset.toInt(),
                                          out.capacity, f.from};
    Transaction t(db);
    if (id) {
        // Runs in the transaction that also writes, before the UPDATE could overwrite another
        // user's change.
        if (const QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
            return {r};
        std::vector<QVariant> p = values;
        p.push_back(*id);
        if (db.exec(QStringLiteral(
                        "UPDATE 班组时间段设置 SET 上班时间 = ?, 下班时间 = ?, 间隔天数 = ?, 容量 = ?, "
                        "起始日期 = ? WHERE ID = ?"),
                    p) == 0)
            return {QStringLiteral("该记录已被其他用户删除，本次修改没有保存。")};
        out.id = *id;
    } else {
        std::vector<QVariant> p = values;
        p.insert(p.begin(), category);
        out.id = static_cast<int>(db.insertReturningId(
            QStringLiteral(
                "INSERT INTO 班组时间段设置 (班组类别编号, 上班时间, 下班时间, 间隔天数, 容量, 起始日期) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            p));
    }
    t.commit();
    return out;
}

bool endSlot(Db& db, int id, const QDateTime& at)
{
    // The Null test keeps the first end date: a second call changes no row and returns false.
    return db.exec(QStringLiteral("UPDATE 班组时间段设置 SET 终止日期 = ? WHERE ID = ? AND 终止日期 IS NULL"),
                   {at, id}) > 0;
}

} // namespace q::scheduling
