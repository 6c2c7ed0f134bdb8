/*
 * Reads one department's punches from an external database and replaces the stored rows of 考勤机数据
 * with them. readExternalPunches gives the punches and the distinct pairs of code and name,
 * checkStaffCodes marks the pairs that belong to an employee, and importPunches takes both lists
 * and writes. The check must run before the import, which relies on foundAsStaffNo. Codes are
 * compared in two forms: padded to six digits against 员工档案, and without leading zeros against rows
 * already stored.
 */
#include "attendance/PunchImportRules.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace q {

namespace {

bool allDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString withoutLeadingZeros(const QString& digits)
{
    // The last digit is never dropped, so "000" becomes "0" and not an empty text.
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits.at(i) == u'0')
        ++i;
    return digits.mid(i);
}

// 工号 of every employee, and the 工号 of each 正式工号 (the first record that carries it).
struct StaffNumbers
{
    QSet<QString> staffNos;
    QHash<QString, QString> staffNoOfFormal;
};

StaffNumbers readStaffNumbers(Db& db)
{
    StaffNumbers s;
    // The order by ID decides which employee wins when several records carry the same 正式工号.
    Query r(db, QStringLiteral("SELECT 工号, 正式工号 FROM 员工档案 ORDER BY ID"));
    while (r.next()) {
        const QString no = r.str(0);
        s.staffNos.insert(no);
        const QString formal = r.str(1);
        if (!formal.isEmpty() && !s.staffNoOfFormal.contains(formal))
            s.staffNoOfFormal.insert(formal, no);
    }
    return s;
}

} // namespace

// Pads a numeric code to six digits: " 0012 " becomes "000012". Longer numbers keep all their
// digits, and a code with any other character comes back unchanged, blanks included.
QString sixDigitStaffNo(const QString& code)
{
    const QString t = code.trimmed();
    if (!allDigits(t))
        return code;
    return withoutLeadingZeros(t).rightJustified(6, u'0');
}

// The form in which differently padded codes meet: "12" and "000012" both give "12".
QString staffNoKey(const QString& code)
{
    const QString t = code.trimmed();
    return allDigits(t) ? withoutLeadingZeros(t) : code;
}

QDateTime serverMonthEnd(const QDateTime& now)
{
    return now.addMonths(1).addDays(-now.date().day());
}

AttendancePeriod attendancePeriod(int cutoffDay, const QDate& shown)
{
    const int y = shown.year();
    const int m = shown.month();
    // Cutoff 0 stands for the whole calendar month, from its first day to its last.
    if (cutoffDay == 0) {
        const QDate first(y, m, 1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    // Day C + 1 of the previous month, running on past that month's end.
    const QDate previous = QDate(y, m, 1).addMonths(-1);
    // With cutoff 25 and March shown, 1 February plus 25 days is 26 February, and the period ends
    // on 25 March.
    return {previous.addDays(cutoffDay), QDate(y, m, cutoffDay)};
}

int cutoffDayOfType(Db& db, qint64 typeId)
{
    Query r(db, QStringLiteral("SELECT 考勤截止日期 FROM 考勤部门设置 WHERE 考勤ID = ?"), {typeId});
    if (!r.next())
        throw DbError(-1, QStringLiteral("该考勤类型已不存在。"));
    // An unset cutoff becomes 0, which attendancePeriod takes as the calendar month.
    return r.isNull(0) ? 0 : r.integer(0);
}

ExternalRead readExternalPunches(Db& ext, const QString& deptName, const QDateTime& start, const QDateTime& end,
                                 bool byCode)
{
    ExternalRead out;
    out.departmentFound = ext.exists(QStringLiteral("SELECT 1 FROM KQZ_Brch WHERE BrchName = ?"), {deptName});
    if (!out.departmentFound)
        return out;
    const QString len = ext.dialect().length(QStringLiteral("KQZ_Employee.EmployeeCode"));
    // Both queries share this source and its parameters, so the entries cover exactly the codes
    // that have punches in the range. Both time bounds are inclusive.
    const QString from = QStringLiteral(
        " FROM KQZ_Card INNER JOIN KQZ_Employee ON KQZ_Card.EmployeeID = KQZ_Employee.EmployeeID"
        " INNER JOIN KQZ_Brch ON KQZ_Employee.BrchID = KQZ_Brch.BrchID"
        " WHERE KQZ_Brch.BrchName = ? AND KQZ_Employee.BrchID <> '-3'"
        " AND KQZ_Card.CardTime >= ? AND KQZ_Card.CardTime <= ?");
    const std::vector<QVariant> params{deptName, start, end};
    {
        // Codes are text, so sorting by length first puts "9" before "10".
        const QString order =
            byCode ? QStringLiteral(" ORDER BY %1, KQZ_Employee.EmployeeCode, KQZ_Card.CardTime").arg(len)
                   : QStringLiteral(" ORDER BY KQZ_Card.CardTime, %1, KQZ_Employee.EmployeeCode").arg(len);
        Query r(ext,
                QStringLiteral("SELECT KQZ_Employee.EmployeeCode, KQZ_Employee.EmployeeName, KQZ_Card.CardTime, "
                               "KQZ_Card.CardID") +
                    from + order,
                params);
        while (r.next())
            out.punches.push_back({r.str(0), r.str(1), r.dateTime(2), r.str(3)});
    }
    Query r(ext,
            QStringLiteral("SELECT KQZ_Employee.EmployeeCode, KQZ_Employee.EmployeeName") + from +
                QStringLiteral(" GROUP BY KQZ_Employee.EmployeeCode, KQZ_Employee.EmployeeName"
                               " ORDER BY %1, KQZ_Employee.EmployeeCode, KQZ_Employee.EmployeeName")
                    .arg(len),
            params);
    while (r.next())
        out.entries.push_back({r.str(0), r.str(1)});
    return out;
}

// Marks each entry and returns how many were found, counting entries and not employees. A match as
// 工号 takes precedence over one as 正式工号.
int checkStaffCodes(Db& db, std::vector<ReadEntry>& entries)
{
    const StaffNumbers s = readStaffNumbers(db);
    int matches = 0;
    for (ReadEntry& e : entries) {
        const QString six = sixDigitStaffNo(e.code);
        e.foundAsStaffNo = s.staffNos.contains(six);
        e.found = e.foundAsStaffNo || s.staffNoOfFormal.contains(six);
        if (e.found)
            ++matches;
    }
    return matches;
}

int importPunches(Db& db, const std::vector<ReadEntry>& entries, const std::vector<ExternalPunch>& punches,
                  const QDateTime& start, const QDateTime& end)
{
    // Leaves before anything is deleted, so an empty read keeps the stored punches.
    if (punches.empty())
        return 0;
    // Deleting and inserting share one transaction, so the old rows are not given up without the
    // new ones.
    Transaction t(db);
    const StaffNumbers s = readStaffNumbers(db);
    // Who is imported: the codes found as a 工号, and the 工号 of the codes found as a 正式工号.
    QSet<QString> keys;
    // Points into the caller's list. A code listed under two names keeps its first entry.
    QHash<QString, const ReadEntry*> entryOf;
    for (const ReadEntry& e : entries) {
        if (!entryOf.contains(e.code))
            entryOf.insert(e.code, &e);
        if (e.foundAsStaffNo)
            keys.insert(staffNoKey(e.code));
        else if (const auto it = s.staffNoOfFormal.constFind(sixDigitStaffNo(e.code)); it != s.staffNoOfFormal.cend())
            keys.insert(staffNoKey(*it));
    }
    if (!keys.isEmpty()) {
        std::vector<QVariant> ids;
        {
            // The range is filtered here and not in SQL because stored codes must be reduced to
            // their key before they can be compared.
            Query r(db, QStringLiteral("SELECT ID, CodeNo FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ?"),
                    {start, end});
            while (r.next())
                if (keys.contains(staffNoKey(r.str(1))))
                    ids.push_back(r.value(0));
        }
        // Limits the placeholders in one statement: 1200 IDs go out as 500, 500 and 200.
        constexpr size_t kPerStatement = 500;
        for (size_t from = 0; from < ids.size(); from += kPerStatement) {
            const size_t to = std::min(ids.size(), from + kPerStatement);
            db.exec(QStringLiteral("DELETE FROM 考勤机数据 WHERE ID IN (%1)")
                        .arg(QStringList(static_cast<qsizetype>(to - from), QStringLiteral("?"))
                                 .join(QLatin1Char(','))),
                    std::vector<QVariant>(ids.begin() + static_cast<long>(from), ids.begin() + static_cast<long>(to)));
        }
    }
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(punches.size());
    for (const ExternalPunch& p : punches) {
        // Null for a code without an entry; such a punch can still be imported through its 正式工号.
        const ReadEntry* e = entryOf.value(p.code);
        const QString six = sixDigitStaffNo(p.code);
        if (e && e->foundAsStaffNo) {
            // The last value tells whether the punch came under the 工号 itself (1) or was
            // translated from a 正式工号 (0). Punches matching neither are left out and not counted in
            // the result.
            rows.push_back({six, p.time, 1});
        } else if (const auto it = s.staffNoOfFormal.constFind(six); it != s.staffNoOfFormal.cend()) {
            rows.push_back({*it, p.time, 0});
        }
    }
    db.insertRows(QStringLiteral("考勤机数据"), {QStringLiteral("CodeNo"), QStringLiteral("时间"), QStringLiteral("是否工号")},
                  rows);
    t.commit();
    return static_cast<int>(rows.size());
}

} // namespace q
