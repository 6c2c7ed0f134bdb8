#include "attendance/MatchRunRules.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

namespace q::att {

namespace {

// Rows per statement. SQLite binds every value, and binding a statement's values gets dearer
// per value as their number grows: fifty rows (six hundred values) measured fastest. On
// PostgreSQL a statement carries one text whatever its rows, so larger statements save round
// trips.
size_t rowsPerStatement(const Db& db)
{
    return db.backend() == Backend::SQLite ? 50 : 500;
}

// Digits of `s` from `from`, -1 when one is no digit.
int digitsAt(QStringView s, qsizetype from, qsizetype count)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + int(c - u'0');
    }
    return v;
}

// A stored punch time ("YYYY-MM-DD HH:MM[:SS]") cut to the minute, as UTC; invalid when the
// text is no such time. Read by hand: a month's run reads a quarter of a million of them.
QDateTime punchTime(QStringView s)
{
    if (s.size() < 16)
        return {};
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0)
        return {};
    const QDate date(y, mo, d);
    const QTime time(h, mi);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// "YYYYMMDD" → "YYYY-MM-DD", the stored form of a date.
QString storedDate(const QString& dayText)
{
    QString s;
    s.reserve(10);
    s.append(QStringView(dayText).first(4)).append(u'-');
    s.append(QStringView(dayText).sliced(4, 2)).append(u'-');
    s.append(QStringView(dayText).sliced(6, 2));
    return s;
}

// A date column read back: a date on PostgreSQL, its stored text on SQLite.
QString storedDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString().left(10);
}

// The rows of one statement, as the source of an INSERT or of an UPDATE's FROM: its columns
// are named column1, column2, ... SQLite takes them as a VALUES list with every value bound.
// PostgreSQL's driver spells each bound value into the statement text, which for thousands of
// values costs far more than the writing itself, so there the rows travel as one JSON array,
// bound as a single text and unpacked by the server.
struct RowSource
{
    QString sql;
    std::vector<QVariant> params;
};

// A column of the rows: the type PostgreSQL is to read it as (nullptr: a text).
using ColumnTypes = std::vector<const char*>;

void appendJson(QString& out, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        if (v.toString().isNull()) {
            out += QStringLiteral("null");
            break;
        }
        out += u'"';
        for (const QChar c : v.toString()) {
            if (c == u'"' || c == u'\\') {
                out += u'\\';
                out += c;
            } else if (c.unicode() < 0x20) {
                static constexpr char16_t hex[] = u"0123456789abcdef";
                out += QStringLiteral("\\u00");
                out += QChar(hex[c.unicode() >> 4]);
                out += QChar(hex[c.unicode() & 15]);
            } else {
                out += c;
            }
        }
        out += u'"';
        break;
    }
    case QMetaType::Double:
        // The shortest text that reads back as the same number; hours are always finite.
        out += std::isfinite(v.toDouble())
                   ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                   : QStringLiteral("0");
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        out += QString::number(v.toLongLong());
        break;
    default:
        out += QStringLiteral("null"); // an empty text goes in as NULL
        break;
    }
}

RowSource rowSource(const Db& db, const ColumnTypes& types, std::vector<QVariant>&& values)
{
    const size_t columns = types.size();
    const size_t rows = values.size() / columns;
    RowSource src;
    if (db.backend() == Backend::SQLite) {
        QString one = QStringLiteral("(?");
        for (size_t c = 1; c < columns; ++c)
            one += QStringLiteral(", ?");
        one += u')';
        src.sql = QStringLiteral("VALUES ") + QStringList(qsizetype(rows), one).join(QStringLiteral(", "));
        src.params = std::move(values);
        return src;
    }
    QStringList select;
    for (size_t c = 0; c < columns; ++c) {
        const QString element = QStringLiteral("value ->> %1").arg(c);
        select << (types[c] ? QStringLiteral("CAST(%1 AS %2)").arg(element, QLatin1String(types[c]))
                            : element) +
                      QStringLiteral(" AS column%1").arg(c + 1);
    }
    src.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
              QStringLiteral(" FROM jsonb_array_elements(CAST(? AS jsonb))");
    QString json = QStringLiteral("[");
    for (size_t r = 0; r < rows; ++r) {
        json += r == 0 ? QStringLiteral("[") : QStringLiteral(",[");
        for (size_t c = 0; c < columns; ++c) {
            if (c > 0)
                json += u',';
            appendJson(json, values[r * columns + c]);
        }
        json += u']';
    }
    json += u']';
    src.params = {json};
    return src;
}

// The stored fields of a day result, in the order addResult() gives them.
const ColumnTypes kResultTypes{
    "INTEGER",          nullptr,  nullptr, nullptr, nullptr, nullptr, "INTEGER", nullptr,
    "DOUBLE PRECISION", "INTEGER"};

void addResult(std::vector<QVariant>& p, const DayRecord& d)
{
    p.emplace_back(d.dayState);
    p.emplace_back(d.matchText);
    p.push_back(nullIfEmpty(d.scheduledOn));
    p.push_back(nullIfEmpty(d.scheduledOff));
    p.push_back(nullIfEmpty(d.actualOn));
    p.push_back(nullIfEmpty(d.actualOff));
    p.emplace_back(d.nightShift ? 1 : 0);
    p.push_back(nullIfEmpty(d.overtimeType));
    p.emplace_back(d.overtimeHours);
    p.emplace_back(d.punchCount);
}

void updateRows(Db& db, const std::vector<const DayToStore*>& rows)
{
    ColumnTypes types{"BIGINT"};
    types.insert(types.end(), kResultTypes.begin(), kResultTypes.end());
    const size_t perStatement = rowsPerStatement(db);
    for (size_t start = 0; start < rows.size(); start += perStatement) {
        const size_t end = std::min(rows.size(), start + perStatement);
        std::vector<QVariant> values;
        values.reserve((end - start) * types.size());
        for (size_t i = start; i < end; ++i) {
            values.emplace_back(rows[i]->day->resultId);
            addResult(values, *rows[i]->day);
        }
        const RowSource src = rowSource(db, types, std::move(values));
        db.exec(QStringLiteral("UPDATE 考勤机数据匹配信息 SET 考勤情况 = v.column2, 匹配情况 = v.column3, "
                               "上班时间 = v.column4, 下班时间 = v.column5, 实际上班 = v.column6, "
                               "实际下班 = v.column7, 夜班 = v.column8, 加班类型 = v.column9, "
                               "加班时数 = v.column10, 考勤次数 = v.column11 FROM (%1) AS v "
                               "WHERE 考勤机数据匹配信息.ID = v.column1")
                    .arg(src.sql),
                src.params);
    }
}

// New rows, their IDs read back by employee and day (the order in which a server returns the
// rows of one statement is not promised).
void insertRows(Db& db, const std::vector<const DayToStore*>& rows)
{
    ColumnTypes types{nullptr, "DATE"};
    types.insert(types.end(), kResultTypes.begin(), kResultTypes.end());
    const size_t perStatement = rowsPerStatement(db);
    for (size_t start = 0; start < rows.size(); start += perStatement) {
        const size_t end = std::min(rows.size(), start + perStatement);
        std::vector<QVariant> values;
        values.reserve((end - start) * types.size());
        std::vector<QString> dates;
        dates.reserve(end - start);
        for (size_t i = start; i < end; ++i) {
            dates.push_back(storedDate(rows[i]->day->dayText));
            values.emplace_back(*rows[i]->staffNo);
            values.emplace_back(dates.back());
            addResult(values, *rows[i]->day);
        }
        const RowSource src = rowSource(db, types, std::move(values));
        Query q(
            db,
            QStringLiteral("INSERT INTO 考勤机数据匹配信息 (工号, 考勤日期, 考勤情况, 匹配情况, 上班时间, "
                           "下班时间, 实际上班, 实际下班, 夜班, 加班类型, 加班时数, 考勤次数) %1 "
                           "RETURNING ID, 工号, 考勤日期")
                .arg(src.sql),
            src.params);
        QHash<QString, size_t> byKey; // filled only when a row comes back out of order
        for (size_t k = start; q.next(); ++k) {
            const QString staffNo = q.value(1).toString();
            const QString date = storedDate(q.value(2));
            size_t i = k;
            if (i >= end || *rows[i]->staffNo != staffNo || dates[i - start] != date) {
                if (byKey.isEmpty())
                    for (size_t j = start; j < end; ++j)
                        byKey.insert(*rows[j]->staffNo + u'|' + dates[j - start], j);
                i = byKey.value(staffNo + u'|' + date, end);
                if (i == end)
                    continue;
            }
            rows[i]->day->resultId = q.value(0).toLongLong();
        }
    }
}

} // namespace

std::vector<std::vector<QDateTime>> readPunches(Db& db, const QDate& from, const QDate& to,
                                                const QHash<QString, int>& indexOf)
{
    std::vector<std::vector<QDateTime>> out(size_t(indexOf.size()));
    // Typed day items share the table; they are no punches. The time is read as text and
    // parsed by hand: far cheaper than a date-time value per row.
    Query q(db,
            QStringLiteral(
                "SELECT CodeNo, CAST(时间 AS VARCHAR(19)) FROM 考勤机数据 WHERE 时间 >= ? AND 时间 < ? "
                "AND (考勤项目编号 IS NULL OR 考勤项目编号 = '')"),
            {QDateTime(from, QTime(0, 0), Qt::UTC), QDateTime(to, QTime(0, 0), Qt::UTC)});
    // The rows of one employee mostly come one after another: look each code up once.
    QString code;
    int index = -1;
    while (q.next()) {
        const QVariant c = q.value(0);
        if (c.toString() != code) {
            code = c.toString();
            index = indexOf.value(code, -1);
        }
        if (index < 0)
            continue;
        const QDateTime t = punchTime(q.value(1).toString());
        if (t.isValid())
            out[size_t(index)].push_back(t);
    }
    return out;
}

void matchAll(std::vector<MatchJob>& jobs, MatchScope scope, const PunchTolerances& tol, const QDate& today)
{
    std::vector<std::exception_ptr> failures(jobs.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i].matched = matchEmployeeDays(*jobs[i].days, jobs[i].input, scope, tol, today);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    // A few helpers at most: the machine is shared with the user's other programs.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min({cores - 1, size_t(3), jobs.size() / 64});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t h = 0; h < helpers; ++h) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no thread to be had: the others do the work
        }
    }
    work();
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& f : failures)
        if (f)
            std::rethrow_exception(f);
}

void storeDays(Db& db, const std::vector<DayToStore>& days)
{
    std::vector<const DayToStore*> updates, inserts;
    for (const DayToStore& d : days)
        (d.day->resultId != 0 ? updates : inserts).push_back(&d);
    updateRows(db, updates);
    insertRows(db, inserts);
}

} // namespace q::att
