/*
 * Reads and writes shift definitions, the single pair of regular day-shift times and the
 * attendance thresholds of departments. Shifts are ended by a date rather than deleted, so the
 * readers filter on an empty 终止日期. saveShift first checks the form, then opens a transaction in
 * which it checks the row against the caller's stamp, looks for a duplicate code and writes. The
 * threshold functions share the order of kThresholdItems, which ties an item's name to its place
 * in a list of values.
 */
#include "scheduling/shifts/ShiftRules.h"

#include "core/Codes.h"
#include "core/Dates.h"

#include <QRegularExpression>

namespace q::scheduling {

int countAtLeastOne(const QString& text)
{
    const double v = leadingNumber(text);
    // The upper bound is tested first because converting a double beyond the int range is
    // undefined. "3.7" gives 3, while an empty text gives 0 and so ends up as 1.
    const int n = v >= 2147483647.0 ? 2147483647 : static_cast<int>(v);
    return n < 1 ? 1 : n;
}

QString timeText(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QTime parseTime(const QString& s)
{
    return timeOfDay(s);
}

// ---- shifts

namespace {

// Reads by position, so the numbers here must move together with the column list in kShiftColumns.
// A Null capacity becomes 1 and a Null colour the button-face colour.
ShiftRecord shiftFrom(Query& q)
{
    ShiftRecord r;
    r.id = q.value(0).toLongLong();
    r.code = q.str(1);
    r.name = q.str(2);
    r.start = parseTime(q.str(3));
    r.end = parseTime(q.str(4));
    r.dayOffset = q.str(5);
    r.capacity = q.isNull(6) ? 1 : q.integer(6);
    r.colour = q.isNull(7) ? kButtonFaceColour : q.value(7).toLongLong();
    r.validFrom = q.dateTime(8);
    return r;
}

const QString kShiftColumns = QStringLiteral(
    "SELECT ID, 班次代号, 班次名称, 上班时间, 下班时间, 间隔天数, 容量, 颜色, 起始日期 FROM 班次设置 ");

} // namespace

std::vector<ShiftRecord> openShifts(Db& db)
{
    std::vector<ShiftRecord> out;
    Query q(db, kShiftColumns + QStringLiteral("WHERE 终止日期 IS NULL ORDER BY ID"));
    while (q.next())
        out.push_back(shiftFrom(q));
    return out;
}

std::optional<ShiftRecord> readOpenShift(Db& db, const QString& code)
{
    // If several open rows share the code, the one added last is returned.
    Query q(db, kShiftColumns + QStringLiteral("WHERE 终止日期 IS NULL AND 班次代号 = ? ORDER BY ID DESC"),
            {code});
    if (!q.next())
        return std::nullopt;
    return shiftFrom(q);
}

RowStamp stampShift(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("班次设置"), {QStringLiteral("ID")}, {id});
}

ShiftSave saveShift(Db& db, const ShiftForm& f, std::optional<qint64> id, const RowStamp& loaded)
{
    if (f.code.trimmed().isEmpty())
        return {QStringLiteral("班次代号不能为空，请输入班次代号！"), true};
    const TypedCode typed = typedCode(
        db, f.code, {QStringLiteral("班次代号"), QStringLiteral("班次设置"), QStringLiteral("班次代号")});
    if (!typed.ok())
        return {typed.refusal, true};
    const QString& code = typed.code;
    if (code == QLatin1String("01"))
        return {QStringLiteral("班次代号不能设置为01，01系统默认为休息！"), true};
    // Start 22:00 and end 06:00 is refused with "0" but passes with "1", as the end then falls on
    // the next day. Equal times with "0" are refused too.
    if (f.end <= f.start && f.dayOffset == QLatin1String("0"))
        return {QStringLiteral("下班时间小于上班时间，请选择间隔天数！"), false};

    Transaction t(db);
    // Only an edit has a loaded state to compare; for a new shift the stamp is ignored. A refusal
    // here or below returns before anything is written.
    if (id)
        if (const QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
            return {r, false};
    // The shift being edited must not count as its own duplicate. For a new one, -1 stands in so
    // that the comparison still has a value. Ended shifts are not searched, so their codes can be
    // used again.
    if (db.exists(QStringLiteral(
                      "SELECT 1 FROM 班次设置 WHERE 终止日期 IS NULL AND TRIM(班次代号) = ? AND ID <> ?"),
                  {code, id.value_or(-1)}))
        return {QStringLiteral("班次代号已经存在，请重新输入！"), true};
    // Same order as the columns in both statements below; the UPDATE adds the ID at the end.
    const std::vector<QVariant> values = {
        code,     f.name,     timeText(f.start), timeText(f.end), f.dayOffset, countAtLeastOne(f.capacity),
        f.colour, f.validFrom};
    ShiftSave out;
    if (id) {
        std::vector<QVariant> p = values;
        p.push_back(*id);
        if (db.exec(
                QStringLiteral("UPDATE 班次设置 SET 班次代号 = ?, 班次名称 = ?, 上班时间 = ?, 下班时间 = ?, "
                               "间隔天数 = ?, 容量 = ?, 颜色 = ?, 起始日期 = ? WHERE ID = ?"),
                p) == 0)
            return {QStringLiteral("该记录已被其他用户删除，本次修改没有保存。"), false};
        out.id = *id;
    } else {
        out.id = db.insertReturningId(QStringLiteral("INSERT INTO 班次设置 (班次代号, 班次名称, 上班时间, "
                                                     "下班时间, 间隔天数, 容量, 颜色, 起始日期) "
                                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                      values);
    }
    t.commit();
    return out;
}

void endShift(Db& db, qint64 id, const QDateTime& at)
{
    db.exec(QStringLiteral("UPDATE 班次设置 SET 终止日期 = ? WHERE ID = ?"), {at, id});
}

// ---- regular day-shift times

std::optional<DayShiftTimes> readDayShift(Db& db)
{
    Query q(db, QStringLiteral("SELECT 上班时间, 下班时间 FROM 常日班上下班时间设置 ORDER BY ID") +
                    db.dialect().limit(1));
    if (!q.next())
        return std::nullopt;
    return DayShiftTimes{parseTime(q.str(0)), parseTime(q.str(1))};
}

void saveDayShift(Db& db, const DayShiftTimes& t)
{
    Transaction tx(db);
    // MIN over an empty table yields Null, which selects the insert. Otherwise it is the row
    // readDayShift reads, the one with the lowest ID.
    const QVariant first = db.scalar(QStringLiteral("SELECT MIN(ID) FROM 常日班上下班时间设置"));
    if (first.isNull())
        db.exec(QStringLiteral("INSERT INTO 常日班上下班时间设置 (上班时间, 下班时间) VALUES (?, ?)"),
                {timeText(t.start), timeText(t.end)});
    else
        db.exec(QStringLiteral("UPDATE 常日班上下班时间设置 SET 上班时间 = ?, 下班时间 = ? WHERE ID = ?"),
                {timeText(t.start), timeText(t.end), first});
    tx.commit();
}

// ---- attendance thresholds

QStringList departmentThresholds(Db& db, const QString& department)
{
    // Starts with one "0" per item, so callers can index the result without checking its size.
    QStringList values(kThresholdItems.size(), QStringLiteral("0"));
    Query q(db, QStringLiteral("SELECT 项目, 值 FROM 考勤上下班时间区间设置 WHERE 考勤部门编号 = ?"),
            {department});
    while (q.next()) {
        // Rows with an item name outside the list are skipped.
        const int i = kThresholdItems.indexOf(q.str(0));
        if (i >= 0)
            values[i] = q.str(1);
    }
    return values;
}

QStringList thresholdGroupItems(int group)
{
    switch (group) {
    case 0:
        return {kThresholdItems[0], kThresholdItems[1]};
    case 1:
        return {kThresholdItems[2]};
    // Any group other than 0 and 1 is treated as group 2.
    default:
        return {kThresholdItems[3], kThresholdItems[4]};
    }
}

QString checkThresholdGroup(int group, const QStringList& boxes)
{
    static const QStringList messages = {
        QStringLiteral("迟到必须输入数值，可以是0"), QStringLiteral("早退必须输入数值，可以是0"),
        QStringLiteral("用餐休息时间必须输入数值，可以是0"), QStringLiteral("早到必须输入数值，可以是0"),
        QStringLiteral("晚退必须输入数值，可以是0")};
    for (const QString& item : thresholdGroupItems(group)) {
        const int i = kThresholdItems.indexOf(item);
        // boxes must hold all the window's boxes, not just the group's: group 2 looks at places 3
        // and 4. A list that is too short counts as an empty box.
        if (i >= boxes.size() || boxes[i].trimmed().isEmpty())
            return messages[i];
    }
    return {};
}

void saveThresholds(Db& db, const QStringList& departments,
                    const std::vector<std::pair<QString, QString>>& values, const QString& operatorNo,
                    const QDateTime& now)
{
    Transaction t(db);
    for (const QString& d : departments) {
        for (const auto& [item, value] : values) {
            // No row changed means the department lacks this item, so it is inserted. Two
            // departments and two items make four such rounds, all committed together.
            if (db.exec(QStringLiteral(
                            "UPDATE 考勤上下班时间区间设置 SET 值 = ? WHERE 考勤部门编号 = ? AND 项目 = ?"),
                        {value, d, item}) == 0)
                db.exec(QStringLiteral(
                            "INSERT INTO 考勤上下班时间区间设置 (考勤部门编号, 项目, 值, UpdateDate, CZYDH) "
                            "VALUES (?, ?, ?, ?, ?)"),
                        {d, item, value, updateStamp(now), operatorNo});
        }
    }
    t.commit();
}

} // namespace q::scheduling
