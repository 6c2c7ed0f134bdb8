#include "attendance/punches/PunchImportRules.h"

#include "core/IdSlices.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <utility>

namespace q {

namespace {

bool allDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString withoutLeadingZeros(const QString& digits)
{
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

// "YYYY-MM-DD hh:mm:ss", the form the database layer binds a date and time in.
QString punchTimeText(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    char buf[20];
    const auto put = [&](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            buf[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, d.year(), 4);
    buf[4] = '-';
    put(5, d.month(), 2);
    buf[7] = '-';
    put(8, d.day(), 2);
    buf[10] = ' ';
    put(11, h.hour(), 2);
    buf[13] = ':';
    put(14, h.minute(), 2);
    buf[16] = ':';
    put(17, h.second(), 2);
    return QString::fromLatin1(buf, 19);
}

// A punch time as read, as the text "YYYY-MM-DD hh:mm:ss": text of that form (the server's
// typed value read as text, or an embedded database's text) is taken as it is (a month of
// punches is tens of thousands of them), anything else goes through the database layer's
// reading of dates.
QString punchTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        const auto num = [&](int at, int len) {
            int n = 0;
            for (int i = at; i < at + len; ++i) {
                const QChar c = s.at(i);
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c.unicode() - '0');
            }
            return n;
        };
        if (s.size() == 19 && s.at(4) == u'-' && s.at(7) == u'-' && s.at(10) == u' ' && s.at(13) == u':' &&
            s.at(16) == u':' && QDate::isValid(num(0, 4), num(5, 2), num(8, 2)) &&
            QTime::isValid(num(11, 2), num(14, 2), num(17, 2)))
            return s;
    }
    const QDateTime t = Query::toDateTime(v);
    return t.isValid() ? punchTimeText(t) : QString();
}

// "(?),(?),...": n rows of one value each.
QString valueList(qsizetype n)
{
    return QStringList(n, QStringLiteral("(?)")).join(QLatin1Char(','));
}

// The stored rows of the period under `codes` give way to `rows` (CodeNo, 时间 text, 是否工号).
// A month is imported again and again as its punches come in, and most of what an import
// brings is stored already: a stored row that the import would write again as it is (same
// code, time and marker, not taken by a sheet, nothing typed on it) stays, and leaves `rows`;
// rewriting it, with an entry in each of the table's indexes, was most of the import's time.
// The other stored rows are removed. When many are to go, they go by their codes and every
// punch is written anew.
void replaceStoredRows(Db& db, const QStringList& codes, const QDateTime& start, const QDateTime& end,
                       std::vector<std::vector<QVariant>>& rows)
{
    // The codes come as a list of values: a server keeps a statement's plan for whatever values
    // are bound, and its plan for an IN list of bound values compares each row of the period
    // with every code in turn (0.4 s for a month of 500 employees), where a list of values is
    // looked up in a hash table.
    const QString where =
        QStringLiteral(" FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ? AND 考勤机编号 IS NULL"
                       " AND CodeNo IN (SELECT column1 FROM (VALUES %1) AS codes)");
    // Calls fn once per slice of the codes with the statement's tail for the slice and its values.
    const auto forCodeSlices =
        [&](const std::function<void(const QString&, const std::vector<QVariant>&)>& fn) {
            for (qsizetype from = 0; from < codes.size(); from += kIdSlice) {
                const QStringList part = codes.mid(from, kIdSlice);
                std::vector<QVariant> params{start, end};
                params.insert(params.end(), part.begin(), part.end());
                fn(where.arg(valueList(part.size())), params);
            }
        };
    const auto key = [](const QString& code, const QString& time, int marker) {
        return code + QChar(u'\x1f') + time + QChar(u'\x1f') + QString::number(marker);
    };
    QHash<QString, std::vector<qint64>> unchanged; // stored rows an import may keep, by key
    std::vector<qint64> stale;
    // Every column the import leaves to its default must still hold it.
    const QString select =
        QStringLiteral("SELECT ID, CodeNo, %1, 是否工号, CASE WHEN 读取 = 0 AND 考勤项目编号 IS NULL"
                       " AND 考勤项目名称 IS NULL AND 数量 IS NULL AND 备注 IS NULL AND CZYDH IS NULL"
                       " AND updatedate IS NULL THEN 1 ELSE 0 END")
            .arg(db.dialect().storedDateTimeText(QStringLiteral("时间")));
    forCodeSlices([&](const QString& tail, const std::vector<QVariant>& params) {
        Query r(db, select + tail, params);
        while (r.next()) {
            const qint64 id = r.value(0).toLongLong();
            if (r.integer(4) == 1 && !r.isNull(3))
                unchanged[key(r.str(1), r.str(2), r.integer(3))].push_back(id);
            else
                stale.push_back(id);
        }
    });
    std::vector<bool> kept(rows.size(), false);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto it = unchanged.find(key(rows[i][0].toString(), rows[i][1].toString(), rows[i][2].toInt()));
        if (it != unchanged.end() && !it->empty()) {
            it->pop_back();
            kept[i] = true;
        }
    }
    for (const std::vector<qint64>& ids : std::as_const(unchanged))
        stale.insert(stale.end(), ids.begin(), ids.end());
    if (stale.size() > size_t(kIdSlice)) {
        forCodeSlices([&](const QString& tail, const std::vector<QVariant>& params) {
            db.exec(QStringLiteral("DELETE") + tail, params);
        });
        return;
    }
    std::sort(stale.begin(), stale.end());
    forIdSlices(stale, [&](const QString& marks, const std::vector<QVariant>& ids) {
        db.exec(QStringLiteral("DELETE FROM 考勤机数据 WHERE ID IN (%1)").arg(marks), ids);
    });
    size_t n = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!kept[i]) {
            if (n != i)
                rows[n] = std::move(rows[i]);
            ++n;
        }
    rows.resize(n);
}

} // namespace

QString sixDigitStaffNo(const QString& code)
{
    const QString t = code.trimmed();
    if (!allDigits(t))
        return code;
    return withoutLeadingZeros(t).rightJustified(6, u'0');
}

QString staffNoKey(const QString& code)
{
    const QString t = code.trimmed();
    return allDigits(t) ? withoutLeadingZeros(t) : code;
}

QDateTime serverMonthEnd(const QDateTime& now)
{
    return now.addMonths(1).addDays(-now.date().day());
}

ImportPeriod attendancePeriod(int cutoffDay, const QDate& shown)
{
    const int y = shown.year();
    const int m = shown.month();
    if (cutoffDay == 0) {
        const QDate first(y, m, 1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    // Day C + 1 of the previous month, running on past that month's end.
    const QDate previous = QDate(y, m, 1).addMonths(-1);
    return {previous.addDays(cutoffDay), QDate(y, m, cutoffDay)};
}

int cutoffDayOfType(Db& db, qint64 typeId)
{
    Query r(db, QStringLiteral("SELECT 考勤截止日期 FROM 考勤部门设置 WHERE 考勤ID = ?"), {typeId});
    if (!r.next())
        throw DbError(-1, QStringLiteral("该考勤类型已不存在。"));
    return r.isNull(0) ? 0 : r.integer(0);
}

QString tooManyPunchesText(qint64 punches)
{
    return QStringLiteral("所选时段内共有 %1 条打卡记录，超过一次最多可读取的 %2 条，没有读取。"
                          "请缩短时段，分几次读取和导入。")
        .arg(punches)
        .arg(kMaxPunchesPerRead);
}

QString importDoneText(const ImportedPunches& done)
{
    QString text = QStringLiteral("数据导入成功！");
    if (done.unreadable > 0)
        text += QStringLiteral("另有 %1 条打卡记录的时间无法识别，没有导入。").arg(done.unreadable);
    return text;
}

ExternalRead readExternalPunches(Db& ext, const QString& deptName, const QDateTime& start,
                                 const QDateTime& end, bool byCode, qint64 maxPunches)
{
    ExternalRead out;
    out.departmentFound = ext.exists(QStringLiteral("SELECT 1 FROM KQZ_Brch WHERE BrchName = ?"), {deptName});
    if (!out.departmentFound)
        return out;
    const QString len = ext.dialect().length(QStringLiteral("KQZ_Employee.EmployeeCode"));
    const QString from = QStringLiteral(
        " FROM KQZ_Card INNER JOIN KQZ_Employee ON KQZ_Card.EmployeeID = KQZ_Employee.EmployeeID"
        " INNER JOIN KQZ_Brch ON KQZ_Employee.BrchID = KQZ_Brch.BrchID"
        " WHERE KQZ_Brch.BrchName = ? AND KQZ_Employee.BrchID <> '-3'"
        " AND KQZ_Card.CardTime >= ? AND KQZ_Card.CardTime <= ?");
    const std::vector<QVariant> params{deptName, start, end};
    // Counted first, so that a period too long for one read reads nothing.
    const qint64 total = ext.scalar(QStringLiteral("SELECT COUNT(*)") + from, params).toLongLong();
    if (total > maxPunches) {
        out.tooMany = total;
        return out;
    }
    out.punches.reserve(size_t(total));
    {
        // An employee's code and name are kept once for all his punches.
        QSet<QString> texts;
        const auto kept = [&](const QString& s) {
            const auto it = texts.constFind(s);
            return it != texts.cend() ? *it : *texts.insert(s);
        };
        const QString order =
            byCode ? QStringLiteral(" ORDER BY %1, KQZ_Employee.EmployeeCode, KQZ_Card.CardTime").arg(len)
                   : QStringLiteral(" ORDER BY KQZ_Card.CardTime, %1, KQZ_Employee.EmployeeCode").arg(len);
        Query r(
            ext,
            QStringLiteral("SELECT KQZ_Employee.EmployeeCode, KQZ_Employee.EmployeeName, %1, KQZ_Card.CardID")
                    .arg(ext.dialect().storedDateTimeText(QStringLiteral("KQZ_Card.CardTime"))) +
                from + order,
            params);
        while (r.next()) {
            if (out.punches.size() == size_t(maxPunches)) { // the source grew since the count
                out.tooMany = maxPunches + 1;
                out.punches.clear();
                return out;
            }
            out.punches.push_back({kept(r.str(0)), kept(r.str(1)), punchTime(r.value(2)), r.str(3)});
        }
    }
    // One entry per distinct code and name of the punches read, by code length, code and name.
    QSet<QPair<QString, QString>> seen;
    for (const ExternalPunch& p : out.punches)
        if (!seen.contains({p.code, p.name})) {
            seen.insert({p.code, p.name});
            out.entries.push_back({p.code, p.name});
        }
    std::sort(out.entries.begin(), out.entries.end(), [](const ReadEntry& a, const ReadEntry& b) {
        if (a.code.size() != b.code.size())
            return a.code.size() < b.code.size();
        if (a.code != b.code)
            return a.code < b.code;
        return a.name < b.name;
    });
    return out;
}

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

ImportedPunches importPunches(Db& db, const std::vector<ReadEntry>& entries,
                              const std::vector<ExternalPunch>& punches, const QDateTime& start,
                              const QDateTime& end, const std::function<void()>& cleared)
{
    ImportedPunches done;
    if (punches.empty())
        return done;
    Transaction t(db);
    const StaffNumbers s = readStaffNumbers(db);
    // Who is imported: the codes found as a 工号, and the 工号 of the codes found as a 正式工号.
    QSet<QString> keys;
    QHash<QString, const ReadEntry*> entryOf;
    for (const ReadEntry& e : entries) {
        if (!entryOf.contains(e.code))
            entryOf.insert(e.code, &e);
        if (e.foundAsStaffNo)
            keys.insert(staffNoKey(e.code));
        else if (const auto it = s.staffNoOfFormal.constFind(sixDigitStaffNo(e.code));
                 it != s.staffNoOfFormal.cend())
            keys.insert(staffNoKey(*it));
    }
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(punches.size());
    QSet<QString> written; // staff number and time of each row
    const auto add = [&](const QString& staffNo, const QString& time, int marker) {
        const qsizetype before = written.size();
        written.insert(staffNo + QChar(u'\x1f') + time);
        if (written.size() != before)
            rows.push_back({staffNo, time, marker});
    };
    for (const ExternalPunch& p : punches) {
        const ReadEntry* e = entryOf.value(p.code);
        const QString six = sixDigitStaffNo(p.code);
        const bool asStaffNo = e && e->foundAsStaffNo;
        const auto formal = asStaffNo ? s.staffNoOfFormal.cend() : s.staffNoOfFormal.constFind(six);
        if (!asStaffNo && formal == s.staffNoOfFormal.cend())
            continue; // nobody's
        if (p.time.isEmpty()) {
            ++done.unreadable;
            continue;
        }
        if (asStaffNo)
            add(six, p.time, 1);
        else
            add(*formal, p.time, 0);
    }
    done.imported = static_cast<int>(rows.size());
    if (!keys.isEmpty()) {
        // The codes stored in the period that mean one of these employees ("123" and "000123"). A
        // terminal's punches are filed under a card, never under an employee, and stay.
        QSet<QString> stored;
        {
            Query r(db,
                    QStringLiteral("SELECT DISTINCT CodeNo FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ?"
                                   " AND 考勤机编号 IS NULL"),
                    {start, end});
            while (r.next())
                if (!r.isNull(0) && keys.contains(staffNoKey(r.str(0))))
                    stored.insert(r.str(0));
        }
        if (!stored.isEmpty())
            replaceStoredRows(db, QStringList(stored.begin(), stored.end()), start, end, rows);
    }
    // Rows an import once wrote without a time belong to no period and no reader finds them.
    db.exec(QStringLiteral("DELETE FROM 考勤机数据 WHERE 时间 IS NULL AND 是否工号 IS NOT NULL"
                           " AND 考勤机编号 IS NULL"));
    if (cleared)
        cleared();
    db.insertRows(QStringLiteral("考勤机数据"),
                  {QStringLiteral("CodeNo"), QStringLiteral("时间"), QStringLiteral("是否工号")}, rows);
    t.commit();
    return done;
}

} // namespace q
