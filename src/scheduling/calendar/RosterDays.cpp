#include "scheduling/calendar/RosterDays.h"

#include "core/Dates.h"
#include "organisation/PostHoldings.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace q::scheduling {

QString EmployeeRosterDays::dayDate(int d) const
{
    return dayKey(date(d));
}

bool EmployeeRosterDays::covers(int d) const
{
    const QDate day = date(d);
    return day >= postStart && (!postEnd.isValid() || day < postEnd);
}

QString datePart(const QString& moment)
{
    const int blank = moment.indexOf(QLatin1Char(' '));
    return blank < 0 ? moment : moment.left(blank);
}

QString timePart(const QString& moment)
{
    const int blank = moment.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? moment : moment.mid(blank + 1);
}

namespace {

// datePart without a copy. Walked in place: a stored moment's blank is its ninth character,
// and the calendar asks this twice for every day it paints.
std::u16string_view dateView(const QString& moment)
{
    const std::u16string_view all(reinterpret_cast<const char16_t*>(moment.constData()),
                                  static_cast<size_t>(moment.size()));
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == u' ')
            return all.substr(0, i);
    return all;
}

} // namespace

quint32 dayColour(const RosterDay& day, bool byShiftColour)
{
    if (!day.stored() && (day.onTime.isEmpty() || day.offTime.isEmpty()))
        return 0;
    if (byShiftColour)
        return day.shiftColour != 0 ? day.shiftColour : kPlainDayColour;
    if (day.rest != 0)
        return 0;
    // Compared by their UTF-16 units, as QString compares texts.
    return dateView(day.onTime) < dateView(day.offTime) ? kLaterEndDayColour : kPlainDayColour;
}

namespace {

// The holdings' conditions, shared by both queries so that they read the same holdings.
QString holdingsFrom(int categories)
{
    QStringList marks;
    for (int i = 0; i < categories; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral(" FROM 员工档案 INNER JOIN %2 H ON 员工档案.工号 = H.员工代号"
                          " INNER JOIN 岗位信息new ON H.岗位代号 = 岗位信息new.岗位代号"
                          " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                          " WHERE 岗位信息new.岗位类别代号 IN (%1) AND 岗位信息new.职能部门代号 = ? AND %3")
        .arg(marks.join(QLatin1Char(',')), q::organisation::postHoldings(),
             q::organisation::heldInCondition(QStringLiteral("H")));
}

std::vector<QVariant> holdingsParams(const RosterRange& range)
{
    std::vector<QVariant> p;
    for (const QString& c : range.categories)
        p.emplace_back(c);
    p.emplace_back(range.department);
    for (const QVariant& v : q::organisation::heldInValues(range.first, range.last))
        p.push_back(v);
    return p;
}

// The colours of the shifts and the names of the teams, read once per load: the roster's
// codes are looked up here instead of being joined row by row. Of two shifts of one code
// the later one counts, as a join's later row would.
struct Lookups
{
    QHash<QString, quint32> shiftColours;
    QHash<QString, QString> teamNames;

    explicit Lookups(Db& db)
    {
        Query s(db, QStringLiteral("SELECT 班次代号, 颜色 FROM 班次设置 ORDER BY ID"));
        while (s.next())
            shiftColours.insert(s.str(0), s.isNull(1) ? 0 : static_cast<quint32>(s.value(1).toLongLong()));
        Query t(db, QStringLiteral("SELECT 班组编号, 班组名称 FROM 班组设置 ORDER BY ID"));
        while (t.next())
            teamNames.insert(t.str(0), t.str(1));
    }
};

// Texts of the roster's columns: a Null reads as an empty text.
QString textOf(const QSqlQuery& q, int i)
{
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString();
}

RosterDay dayOf(QSqlQuery& r, const Lookups& l)
{
    RosterDay day;
    day.rowId = r.value(0).toLongLong();
    day.onTime = textOf(r, 3);
    day.offTime = textOf(r, 4);
    day.shiftCode = textOf(r, 5);
    day.teamCode = textOf(r, 6);
    day.rest = r.value(7).toInt() != 0 ? 1 : 0;
    day.shiftColour = day.shiftCode.isEmpty() ? 0 : l.shiftColours.value(day.shiftCode, 0);
    day.teamName = day.teamCode.isEmpty() ? QString() : l.teamNames.value(day.teamCode);
    return day;
}

// The slots of stored days "YYYYMMDD" in a range of n days from the Julian day `first`: -1 for
// a day outside it or a text that is no such day. Taken from the digits, the month's first day
// worked out once while its days come: a year's rows would otherwise make as many dates.
class DaySlots
{
public:
    DaySlots(qint64 first, int n) : first_(first), n_(n) {}
    int of(std::string_view key)
    {
        if (key.size() != 8)
            return -1;
        // A holder's rows mostly follow each other day by day: the month's digits are read
        // again only when they differ from those of the month last met.
        if (const std::string_view month = key.substr(0, 6); month != std::string_view(month_, 6)) {
            const int y = digitsAt(key, 0, 4), m = digitsAt(key, 4, 2);
            if (y < 0 || m < 0)
                return -1;
            const QDate start(y, m, 1);
            if (!start.isValid())
                return -1;
            month.copy(month_, 6);
            monthStart_ = start.toJulianDay();
            monthDays_ = start.daysInMonth();
        }
        const char d1 = key[6], d2 = key[7];
        if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9')
            return -1;
        const int d = (d1 - '0') * 10 + (d2 - '0');
        if (d < 1 || d > monthDays_)
            return -1;
        const qint64 slot = monthStart_ + d - 1 - first_;
        return slot >= 0 && slot < n_ ? static_cast<int>(slot) : -1;
    }

private:
    qint64 first_;
    int n_;
    char month_[6] = {}; // the digits yyyymm of the month last met (none yet: no digits)
    qint64 monthStart_ = 0;
    int monthDays_ = 0;
};

const std::vector<int> kNoEntries;

// A shift's or a team's code as the roster rows hold it, with what the calendar shows of it:
// the shift's colour, the team's name.
struct ShownCode
{
    QString code; // a Null as a null text
    quint32 colour = 0;
    QString name;
};

// The codes of a roster column, each looked up once: a row's code is found among those met
// before by its bytes, the one of the row before first. Codes are the keys of a few settings'
// rows, so they stay few.
class CodesMet
{
public:
    CodesMet(int column, std::function<void(ShownCode&)> describe)
        : column_(column), describe_(std::move(describe))
    {
    }
    const ShownCode& of(ReadRow& row)
    {
        const std::string_view bytes = row.bytes(column_);
        if (!bytes.data())
            return null_; // a Null is no code; '' is a code of its own
        if (last_ && last_->first == bytes)
            return last_->second;
        return met(bytes);
    }

private:
    const ShownCode& met(std::string_view bytes)
    {
        for (auto& m : met_)
            if (m.first == bytes) {
                last_ = &m;
                return m.second;
            }
        auto& m = met_.emplace_back(std::string(bytes), ShownCode{});
        m.second.code = bytes.empty() ? QStringLiteral("")
                                      : QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        describe_(m.second);
        last_ = &m;
        return m.second;
    }

    int column_;
    std::function<void(ShownCode&)> describe_;
    ShownCode null_;
    std::deque<std::pair<std::string, ShownCode>> met_; // stays in place as it grows
    std::pair<std::string, ShownCode>* last_ = nullptr;
};

// The texts of a roster column, found among the few values each key of it has met by comparing
// their bytes: a day's on and off times recur on every holder's row of the day, a shift's or a
// team's code on many rows; a year of rows would otherwise look each up among all the year's.
class TextsByKey
{
public:
    explicit TextsByKey(size_t keys) : seen_(keys) {}
    // The column's text of the row (a Null as a null text), kept under `key`.
    QString text(ReadRow& row, int column, size_t key)
    {
        const std::string_view bytes = row.bytes(column);
        if (bytes.empty())
            return bytes.data() ? QStringLiteral("") : QString();
        std::vector<std::pair<std::string, QString>>& seen = seen_[key];
        for (const auto& [b, t] : seen)
            if (b == bytes)
                return t;
        QString t = row.ownText(column);
        if (seen.size() < kKept)
            seen.emplace_back(std::string(bytes), t);
        return t;
    }

private:
    static constexpr size_t kKept = 16;
    std::vector<std::vector<std::pair<std::string, QString>>> seen_;
};

const QString kRosterColumns = QStringLiteral("SELECT r.ID, r.工号, r.日期, r.上班时间, r.下班时间, "
                                              "r.班次代号, r.班组编号, r.休假 FROM 员工工作时间表 r ");

} // namespace

std::vector<EmployeeRosterDays> loadRosterDays(Db& db, const RosterRange& range)
{
    std::vector<EmployeeRosterDays> out;
    const int n = static_cast<int>(range.first.daysTo(range.last)) + 1;
    if (range.categories.isEmpty() || n < 1)
        return out;
    const Dialect d = db.dialect();
    const QString order = (range.byCategory ? QStringLiteral(" ORDER BY 岗位信息new.岗位类别代号, ")
                                            : QStringLiteral(" ORDER BY ")) +
                          d.length(QStringLiteral("员工档案.工号")) +
                          QStringLiteral(", 员工档案.工号, H.入岗日期, H.ID");
    const QString from = holdingsFrom(static_cast<int>(range.categories.size()));
    const std::vector<QVariant> params = holdingsParams(range);

    QHash<QString, std::vector<int>> entriesOf; // staff number -> entry indexes
    {
        Query h(
            db,
            QStringLiteral("SELECT 员工档案.工号, 员工档案.姓名, 岗位信息new.岗位代号, 岗位信息new.岗位名称, "
                           "岗位类别.岗位类别编号, 岗位类别.岗位类别名称, H.入岗日期, "
                           "H.离岗日期") +
                from + order,
            params);
        while (h.next()) {
            EmployeeRosterDays e;
            e.staffNo = h.str(0);
            e.staffName = h.str(1);
            e.postCode = h.str(2);
            e.postName = h.str(3);
            e.postCategoryCode = h.str(4);
            e.postCategoryName = h.str(5);
            e.postStart = h.date(6);
            e.postEnd = h.isNull(7) ? QDate() : h.date(7);
            e.first = range.first;
            entriesOf[e.staffNo].push_back(static_cast<int>(out.size()));
            out.push_back(std::move(e));
        }
    }
    if (out.empty())
        return out;

    const Lookups lookups(db);
    std::vector<QVariant> rosterParams{dayKey(range.first), dayKey(range.last)};
    rosterParams.insert(rosterParams.end(), params.begin(), params.end());
    DaySlots slots(range.first.toJulianDay(), n);
    std::string staff; // the staff number of the rows just read, as read
    const std::vector<int>* entries = nullptr;
    CodesMet shifts(5, [&](ShownCode& c) {
        c.colour = c.code.isEmpty() ? 0 : lookups.shiftColours.value(c.code, 0);
    });
    CodesMet teams(6, [&](ShownCode& c) {
        if (!c.code.isEmpty())
            c.name = lookups.teamNames.value(c.code);
    });
    TextsByKey times(2 * static_cast<size_t>(n));
    // While the rows are worked out (on the server, by another process): the holdings' empty
    // days, and the slots each covers, [from, to), as covers() takes them, so that a row is
    // placed without working out two dates.
    std::vector<std::pair<int, int>> covered;
    const auto prepareSlots = [&] {
        covered.reserve(out.size());
        for (EmployeeRosterDays& e : out) {
            e.days.resize(static_cast<size_t>(n));
            const auto slotOf = [&](const QDate& day) {
                return static_cast<int>(std::clamp<qint64>(range.first.daysTo(day), 0, n));
            };
            covered.emplace_back(e.postStart.isValid() ? slotOf(e.postStart) : 0,
                                 e.postEnd.isValid() ? slotOf(e.postEnd) : n);
        }
    };
    // Unordered: a year of a department is some 180,000 rows, which the server would sort on
    // disk; where a day has two rows the later (higher ID) wins below, as it would in order.
    // Each row goes straight into its slot: equal times and codes share one text, and the day
    // and the staff number are read from their bytes.
    db.readEach(
        kRosterColumns + QStringLiteral("WHERE r.日期 >= ? AND r.日期 <= ? AND r.工号 IN (SELECT 员工档案.工号") +
            from + QStringLiteral(")"),
        rosterParams, 8, prepareSlots, [&](ReadRow& row) {
            if (const std::string_view no = row.bytes(1); !entries || no != staff) {
                staff.assign(no);
                const auto it = entriesOf.constFind(row.text(1));
                entries = it == entriesOf.constEnd() ? &kNoEntries : &*it;
            }
            if (entries->empty())
                return;
            const int day = slots.of(row.bytes(2));
            if (day < 0)
                return;
            const qint64 id = row.integer(0);
            for (const int e : *entries) {
                const auto [from, to] = covered[static_cast<size_t>(e)];
                RosterDay& slot = out[static_cast<size_t>(e)].days[static_cast<size_t>(day)];
                if (day < from || day >= to || id <= slot.rowId)
                    continue;
                slot.rowId = id;
                slot.onTime = times.text(row, 3, 2 * static_cast<size_t>(day));
                slot.offTime = times.text(row, 4, 2 * static_cast<size_t>(day) + 1);
                const ShownCode& shift = shifts.of(row);
                slot.shiftCode = shift.code;
                slot.shiftColour = shift.colour;
                const ShownCode& team = teams.of(row);
                slot.teamCode = team.code;
                slot.teamName = team.name;
                slot.rest = row.integer(7) != 0 ? 1 : 0;
            }
        });
    return out;
}

CodeNames allPostCategories(Db& db)
{
    CodeNames out;
    Query r(db, QStringLiteral("SELECT 岗位类别编号, 岗位类别名称 FROM 岗位类别 ORDER BY ") +
                    db.dialect().length(QStringLiteral("岗位类别编号")) + QStringLiteral(", 岗位类别编号"));
    while (r.next())
        out.emplace_back(r.str(0), r.str(1));
    return out;
}

CodeNames departmentPostCategories(Db& db, const QString& department)
{
    CodeNames out;
    Query r(db,
            QStringLiteral("SELECT DISTINCT 岗位类别.岗位类别编号, 岗位类别.岗位类别名称 FROM 岗位信息new "
                           "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
                           "WHERE 岗位信息new.终止日期 IS NULL AND 岗位信息new.职能部门代号 = ? "
                           "ORDER BY 岗位类别.岗位类别编号"),
            {department});
    while (r.next())
        out.emplace_back(r.str(0), r.str(1));
    return out;
}

CodeNames attendanceGroupDepartments(Db& db, qint64 attendanceId)
{
    CodeNames out;
    Query r(db,
            QStringLiteral("SELECT 职能部门new.职能部门编号, 职能部门new.职能部门名称 FROM 考勤范围设置 "
                           "INNER JOIN 职能部门new ON 考勤范围设置.部门编号 = 职能部门new.职能部门编号 "
                           "WHERE 考勤范围设置.终止日期 IS NULL AND 考勤范围设置.考勤ID = ?"),
            {attendanceId});
    while (r.next())
        out.emplace_back(r.str(0), r.str(1));
    return out;
}

std::vector<std::pair<QString, RosterDay>> readRosterDays(Db& db, const QString& staffNo,
                                                          const QString& fromDay, const QString& toDay)
{
    std::vector<std::pair<QString, RosterDay>> out;
    const Lookups lookups(db);
    Query r(db,
            kRosterColumns +
                QStringLiteral("WHERE r.工号 = ? AND r.日期 >= ? AND r.日期 <= ? ORDER BY r.日期, r.ID"),
            {staffNo, fromDay, toDay});
    while (r.next()) {
        const QString day = r.str(2);
        if (!out.empty() && out.back().first == day)
            out.back().second = dayOf(r.raw(), lookups);
        else
            out.emplace_back(day, dayOf(r.raw(), lookups));
    }
    return out;
}

} // namespace q::scheduling
