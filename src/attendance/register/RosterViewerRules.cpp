#include "attendance/register/RosterViewerRules.h"

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/register/RegisterRules.h"
#include "core/Money.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace q::att {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The rows of the month: a holding of a post of exactly the department that overlaps the month,
// paired with each current membership set up in or before it.
QString memberJoins(const Dialect& d)
{
    return QStringLiteral("FROM 岗位员工new h INNER JOIN 岗位信息new p ON h.岗位代号 = p.岗位代号 "
                          "INNER JOIN 员工档案 e ON h.员工代号 = e.工号 "
                          "INNER JOIN 岗位类别 c ON p.岗位类别代号 = c.岗位类别编号 "
                          "INNER JOIN 员工考勤部门设置 cc ON h.员工代号 = cc.员工编号 "
                          "WHERE p.职能部门代号 = ? AND %1 <= ? AND (h.离岗日期 IS NULL OR %2 >= ?) "
                          "AND %3 <= ? AND cc.终止日期 IS NULL")
        .arg(d.monthKey(QStringLiteral("h.入岗日期")), d.monthKey(QStringLiteral("h.离岗日期")),
             d.monthKey(QStringLiteral("cc.设置日期")));
}

bool hasDayKey(const QString& t)
{
    static const QRegularExpression dayKey(QStringLiteral("^\\d{8}"));
    return dayKey.match(t).hasMatch();
}

// A working roster row ends on a later day than it starts. Times without a day key ("HH:MM")
// are read as a night shift when the off time is earlier than the on time.
bool isNightShift(const QString& on, const QString& off)
{
    if (hasDayKey(on) && hasDayKey(off))
        return leadingNumber(off.left(8)) > leadingNumber(on.left(8));
    return off.trimmed() < on.trimmed();
}

QString dayShiftText(const QString& monthKey, int day, const DayShiftTimes& t)
{
    const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    return monthKey + dd + QLatin1Char(' ') + t.start + kCrLf + monthKey + dd + QLatin1Char(' ') + t.end;
}

QString hhmm(const QString& stored, const QString& fallback)
{
    if (stored.trimmed().isEmpty())
        return fallback;
    const QTime t = QTime::fromString(stored.trimmed().left(5), QStringLiteral("H:mm"));
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : fallback;
}

} // namespace

DayShiftTimes readDayShiftTimes(Db& db)
{
    DayShiftTimes t;
    Query q(db, QStringLiteral("SELECT 上班时间, 下班时间 FROM 常日班上下班时间设置 ORDER BY ID"));
    if (q.next()) {
        t.start = hhmm(q.str(0), t.start);
        t.end = hhmm(q.str(1), t.end);
    }
    return t;
}

int rosterDaysInMonth(const QString& yearText, const QString& monthText)
{
    static const QStringList longMonths = {"01", "03", "05", "07", "08", "10", "12"};
    static const QStringList shortMonths = {"04", "06", "09", "11"};
    if (longMonths.contains(monthText))
        return 31;
    if (shortMonths.contains(monthText))
        return 30;
    if (monthText == QStringLiteral("02"))
        return qint64(leadingNumber(yearText)) % 4 == 0 ? 29 : 28;
    return 0;
}

std::vector<int> nonWorkingDays(Db& db, const QString& yearText, const QString& monthText, int days)
{
    std::vector<int> out(size_t(std::max(days, 0)), 0);
    bool ok = false;
    const int month = (yearText + monthText).toInt(&ok);
    if (!ok || days <= 0)
        return out;
    Query q(db, QStringLiteral("SELECT 日期, 类型 FROM 年度假期设置 WHERE 年月 = ? ORDER BY 日期"), {month});
    while (q.next()) {
        const int d = q.integer(0);
        if (d >= 1 && d <= days)
            out[size_t(d - 1)] = q.str(1) == QStringLiteral("双休日") ? 1 : 2;
    }
    return out;
}

std::vector<RosterViewerRow> loadRosterMonth(Db& db, const RosterMonthQuery& m, const DayShiftTimes& times,
                                             const std::vector<int>& nonWorking)
{
    std::vector<RosterViewerRow> rows;
    const Dialect d = db.dialect();
    const QString monthKey = m.yearText + m.monthText;
    const int days = int(nonWorking.size());
    const QString joins = memberJoins(d);
    const std::vector<QVariant> params{m.deptCode, monthKey, monthKey, monthKey};
    const QString byCode = d.length(QStringLiteral("h.员工代号")) + QStringLiteral(", h.员工代号");
    const QString order = m.byCategory ? QStringLiteral(" ORDER BY c.岗位类别名称, p.岗位名称, ") + byCode
                                       : QStringLiteral(" ORDER BY ") + byCode;

    QMultiHash<QString, int> rowsOf; // rows of the roster table to read, by staff number
    QHash<QString, QList<int>> allRowsOf;
    {
        Query q(db,
                QStringLiteral("SELECT h.员工代号, e.姓名, p.岗位名称, c.岗位类别名称, cc.常日班 ") + joins +
                    order,
                params);
        while (q.next()) {
            RosterViewerRow r;
            r.staffNo = q.str(0);
            r.name = q.str(1);
            r.postName = q.str(2);
            r.categoryName = q.str(3);
            r.regularDayShift = q.boolean(4);
            r.shade.assign(size_t(days), RosterShade::None);
            r.rosterText.assign(size_t(days), QString());
            r.punched.assign(size_t(days), false);
            if (r.regularDayShift) {
                for (int i = 0; i < days; ++i) {
                    r.shade[size_t(i)] = nonWorking[size_t(i)] != 0 ? RosterShade::Rest : RosterShade::Day;
                    if (nonWorking[size_t(i)] == 0)
                        r.rosterText[size_t(i)] = dayShiftText(monthKey, i + 1, times);
                }
            } else {
                rowsOf.insert(r.staffNo, int(rows.size()));
            }
            allRowsOf[r.staffNo].append(int(rows.size()));
            rows.push_back(std::move(r));
        }
    }
    if (rows.empty() || days == 0)
        return rows;

    const QString staffOfRows = QStringLiteral("SELECT h.员工代号 ") + joins;
    {
        std::vector<QVariant> p{monthKey + QStringLiteral("01"), monthKey + QStringLiteral("31")};
        p.insert(p.end(), params.begin(), params.end());
        Query q(db,
                QStringLiteral("SELECT 工号, 上班时间, 下班时间, 日期, 休假 FROM 员工工作时间表 "
                               "WHERE 日期 >= ? AND 日期 <= ? AND 工号 IN (") +
                    staffOfRows + QStringLiteral(") ORDER BY ID"),
                p);
        QSet<int> seen;
        while (q.next()) {
            const QList<int> targets = rowsOf.values(q.str(0));
            for (int r : targets)
                if (!seen.contains(r)) {
                    seen.insert(r);
                    std::fill(rows[size_t(r)].shade.begin(), rows[size_t(r)].shade.end(), RosterShade::Rest);
                }
            const QString on = q.str(1), off = q.str(2);
            const bool working = !q.isNull(4) && q.integer(4) == 0;
            if (!working || on.isEmpty() || off.isEmpty())
                continue;
            const int day = int(leadingNumber(q.str(3).right(2)));
            if (day < 1 || day > days)
                continue;
            for (int r : targets) {
                rows[size_t(r)].shade[size_t(day - 1)] =
                    isNightShift(on, off) ? RosterShade::Night : RosterShade::Day;
                rows[size_t(r)].rosterText[size_t(day - 1)] = on + kCrLf + off;
            }
        }
    }
    {
        // Punch days: the month's rows of the listed staff numbers, filtered by date first.
        const QDate first(m.yearText.toInt(), m.monthText.toInt(), 1);
        std::vector<QVariant> p{QDateTime(first, QTime(0, 0)), QDateTime(first.addDays(days), QTime(0, 0))};
        p.insert(p.end(), params.begin(), params.end());
        const QString dayOf = d.dayKey(QStringLiteral("k.时间"));
        Query q(db,
                QStringLiteral("SELECT k.CodeNo, ") + dayOf +
                    QStringLiteral(" FROM 考勤机数据 k WHERE k.时间 >= ? AND k.时间 < ? AND k.CodeNo IN (") +
                    staffOfRows + QStringLiteral(") GROUP BY k.CodeNo, ") + dayOf,
                p);
        while (q.next()) {
            const int day = int(leadingNumber(q.str(1).trimmed().right(2)));
            if (day < 1 || day > days)
                continue;
            for (int r : allRowsOf.value(q.str(0)))
                rows[size_t(r)].punched[size_t(day - 1)] = true;
        }
    }
    return rows;
}

std::vector<NamedCode> attendanceItemNames(Db& db)
{
    std::vector<NamedCode> out{
        {"00", "正常"}, {"99", "签发调休单"}, {"DD", "调休单冲抵"}, {"GX", "公休假"}, {"YB", "是否夜班"}};
    for (const RegisterItem& i : attendanceItemList(db))
        out.push_back({i.code, i.name});
    return out;
}

QString itemNameOf(const std::vector<NamedCode>& names, const QString& code)
{
    for (const NamedCode& n : names)
        if (n.code == code)
            return n.name;
    return {};
}

DayMatch readDayMatch(Db& db, const QString& staffNo, const QDate& day, const std::vector<NamedCode>& names)
{
    DayMatch m;
    Query q(db,
            QStringLiteral("SELECT ID, 实际上班, 实际下班, 匹配情况 FROM 考勤机数据匹配信息 "
                           "WHERE 工号 = ? AND 考勤日期 = ? ORDER BY ID"),
            {staffNo, day});
    if (!q.next())
        return m;
    m.found = true;
    const auto shown = [&](int column) {
        const QDateTime t = q.dateTime(column);
        return t.isValid() ? t.toString(QStringLiteral("yyyyMMdd HH:mm")) : QStringLiteral("无");
    };
    m.actualOn = shown(1);
    m.actualOff = shown(2);
    m.text = q.str(3);
    const qint64 id = q.value(0).toLongLong();
    Query items(
        db,
        QStringLiteral(
            "SELECT 考勤项目代号, 数量, 情况说明 FROM 考勤机数据匹配信息详细 WHERE 匹配ID = ? ORDER BY ID"),
        {id});
    while (items.next())
        m.items.push_back({itemNameOf(names, items.str(0)),
                           items.isNull(1) ? QString() : items.decimal(1).toString(), items.str(2)});
    return m;
}

std::pair<QString, QString> punchDays(const QDate& clicked, const QString& rosterOn, const QString& rosterOff,
                                      const DayMatch& match)
{
    const QString clickedKey = clicked.toString(QStringLiteral("yyyyMMdd"));
    const auto pick = [&](const QString& actual, const QString& roster) {
        if (actual != QStringLiteral("无"))
            return actual.left(8).trimmed();
        // A roster time without its day (a bare "HH:MM") names the clicked day.
        return hasDayKey(roster) ? roster.left(8) : clickedKey;
    };
    return {pick(match.actualOn, rosterOn), pick(match.actualOff, rosterOff)};
}

std::vector<QDateTime> punchesOn(Db& db, const QString& staffNo, const QStringList& dayKeys)
{
    std::vector<QDateTime> out;
    for (const QString& key : dayKeys) {
        const QDate day = QDate::fromString(key, QStringLiteral("yyyyMMdd"));
        if (!day.isValid() || (&key != &dayKeys.first() && key == dayKeys.first()))
            continue;
        Query q(db,
                QStringLiteral(
                    "SELECT 时间 FROM 考勤机数据 WHERE CodeNo = ? AND 时间 >= ? AND 时间 < ? ORDER BY 时间"),
                {staffNo, QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))});
        while (q.next())
            out.push_back(q.dateTime(0));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::vector<QTime>> monthPunches(Db& db, const QString& staffNo, const QDate& first, int days)
{
    std::vector<std::vector<QTime>> out(size_t(std::max(days, 0)));
    if (days <= 0)
        return out;
    Query q(db,
            QStringLiteral(
                "SELECT 时间 FROM 考勤机数据 WHERE CodeNo = ? AND 时间 >= ? AND 时间 < ? ORDER BY 时间"),
            {staffNo, QDateTime(first, QTime(0, 0)), QDateTime(first.addDays(days), QTime(0, 0))});
    while (q.next()) {
        const QDateTime t = q.dateTime(0);
        const qint64 i = first.daysTo(t.date());
        if (i >= 0 && i < days)
            out[size_t(i)].push_back(t.time());
    }
    return out;
}

} // namespace q::att
