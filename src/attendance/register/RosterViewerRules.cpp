#include "attendance/register/RosterViewerRules.h"

#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/punches/PunchOwners.h"
#include "attendance/register/RegisterRules.h"
#include "attendance/setup/MembershipRules.h"
#include "attendance/setup/SheetDays.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/settings/StaffNumber.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <string>
#include <string_view>

namespace q::attendance {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Whether a roster time starts with its day, "YYYYMMDD".
bool hasDayKey(const QString& t)
{
    if (t.size() < 8)
        return false;
    for (qsizetype i = 0; i < 8; ++i)
        if (!t.at(i).isDigit() || t.at(i).unicode() > 127)
            return false;
    return true;
}

// A working roster row ends on a later day than it starts. Times without a day key ("HH:MM")
// are read as a night shift when the off time is earlier than the on time.
bool isNightRoster(const QString& on, const QString& off)
{
    // Two day keys of eight digits compare as their numbers do.
    if (hasDayKey(on) && hasDayKey(off))
        return QStringView(off).left(8) > QStringView(on).left(8);
    return off.trimmed() < on.trimmed();
}

// The day of a "YYYYMMDD" key: the number its last two characters start with (blanks and a plus
// sign before it allowed), 0 when they start with none; a negative number is no day either.
int dayOfKey(const QString& key)
{
    QStringView t = QStringView(key).right(2).trimmed();
    if (t.startsWith(u'+'))
        t = t.mid(1);
    int day = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            break;
        day = day * 10 + (c.unicode() - u'0');
    }
    return day;
}

// dayOfKey of the roster row's day key (its column 4), read from its bytes where they are plain
// ASCII, as a clerk's keys are.
int dayOfKey(ReadRow& row)
{
    const std::string_view key = row.bytes(4);
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return dayOfKey(row.text(4));
    std::string_view t = key.substr(key.size() >= 2 ? key.size() - 2 : 0);
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    int day = 0;
    for (const char c : t) {
        if (c < '0' || c > '9')
            break;
        day = day * 10 + (c - '0');
    }
    return day;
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
    const QString clock = clockText(stored);
    return clock.isEmpty() ? fallback : clock;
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
    // The rows of the month: the memberships on posts of the department that hold a day of it
    // (MembershipRules.h), each with its own regular day shift.
    const DepartmentMonth month{m.deptCode, m.yearText, m.monthText};
    const std::vector<QVariant> memberValues = monthMemberValues(month);

    // A month of a department is tens of thousands of roster and punch rows: they are read
    // typed, column by column, and grouped here. A staff number may head several rows (one per
    // post held); all of them show it.
    QHash<QString, std::vector<int>> rosterRowsOf; // rows that take the roster table's days
    QHash<QString, std::vector<int>> allRowsOf;
    {
        std::vector<MonthMember> listed = monthMembers(
            db, month, m.byCategory ? MonthMemberOrder::PostCategory : MonthMemberOrder::StaffNo);
        rows.reserve(listed.size());
        for (MonthMember& member : listed) {
            RosterViewerRow r;
            r.staffNo = std::move(member.staffNo);
            r.name = std::move(member.name);
            r.postName = std::move(member.postName);
            r.categoryName = std::move(member.postCategoryName);
            r.regularDayShift = member.dayShift;
            r.shade.assign(size_t(days), RosterShade::None);
            r.rosterText.assign(size_t(days), QString());
            r.punched.assign(size_t(days), false);
            if (r.regularDayShift) {
                for (int d = 0; d < days; ++d) {
                    r.shade[size_t(d)] = nonWorking[size_t(d)] != 0 ? RosterShade::Rest : RosterShade::Day;
                    if (nonWorking[size_t(d)] == 0)
                        r.rosterText[size_t(d)] = dayShiftText(monthKey, d + 1, times);
                }
            } else {
                rosterRowsOf[r.staffNo].push_back(int(rows.size()));
            }
            allRowsOf[r.staffNo].push_back(int(rows.size()));
            rows.push_back(std::move(r));
        }
    }
    if (rows.empty() || days == 0)
        return rows;

    // The rows read by the members' condition (a superset of the rows: the record and the post's
    // category are not asked) are kept by the staff numbers above. A month is tens of thousands
    // of roster and punch rows: each is put into the grid as it is read (Db::readEach), without
    // a copy of the rows in between. Consecutive rows of one code share one text, so a code's
    // rows are looked up once per run of them: `last` keeps the text last looked up.
    const auto rowsOf = [](const QHash<QString, std::vector<int>>& of, const QString& code, QString& last,
                           const std::vector<int>*& found) {
        if (last.isNull() || !code.isSharedWith(last)) {
            const auto it = of.constFind(code);
            found = it == of.cend() ? nullptr : &*it;
            last = code;
        }
        return found;
    };
    {
        std::vector<QVariant> p{monthKey + QStringLiteral("01"), monthKey + QStringLiteral("31")};
        p.insert(p.end(), memberValues.begin(), memberValues.end());
        // A member with roster rows rests on every day none of them plans; of two rows of one
        // day the later one (the higher ID) holds. The rows come in no order: sorting them on
        // the database would cost as much as reading them.
        std::vector<bool> seen(rows.size(), false);
        std::vector<qint64> holder(rows.size() * size_t(days), -1);
        // A department mostly works one shift on a day: the times of a day's last row are kept
        // as read, with their cell's text and shade, and shared by every row that has them,
        // instead of being decoded and composed for each.
        struct DayTimes
        {
            std::string on, off;
            QString text;
            RosterShade shade = RosterShade::Day;
        };
        std::vector<DayTimes> shown(static_cast<size_t>(days));
        QString last;
        const std::vector<int>* targets = nullptr;
        db.readEach(QStringLiteral("SELECT ID, 工号, 上班时间, 下班时间, 日期, 休假 FROM 员工工作时间表 "
                                   "WHERE 日期 >= ? AND 日期 <= ? AND ") +
                        monthMemberCondition(d, QStringLiteral("工号"), month),
                    p, 6, [&](ReadRow& row) {
                        if (!rowsOf(rosterRowsOf, row.ownText(1), last, targets))
                            return;
                        for (int r : *targets)
                            if (!seen[size_t(r)]) {
                                seen[size_t(r)] = true;
                                std::fill(rows[size_t(r)].shade.begin(), rows[size_t(r)].shade.end(),
                                          RosterShade::Rest);
                            }
                        const bool working = !row.isNull(5) && row.integer(5) == 0;
                        const std::string_view onBytes = row.bytes(2);
                        const std::string_view offBytes = row.bytes(3);
                        if (!working || onBytes.empty() || offBytes.empty())
                            return;
                        const int day = dayOfKey(row);
                        if (day < 1 || day > days)
                            return;
                        const qint64 id = row.integer(0);
                        DayTimes& times = shown[size_t(day - 1)];
                        if (times.text.isNull() || times.on != onBytes || times.off != offBytes) {
                            const QString on = QString::fromUtf8(onBytes.data(), qsizetype(onBytes.size()));
                            const QString off =
                                QString::fromUtf8(offBytes.data(), qsizetype(offBytes.size()));
                            times = {std::string(onBytes), std::string(offBytes), on + kCrLf + off,
                                     isNightRoster(on, off) ? RosterShade::Night : RosterShade::Day};
                        }
                        const RosterShade shade = times.shade;
                        for (int r : *targets) {
                            qint64& held = holder[size_t(r) * size_t(days) + size_t(day - 1)];
                            if (id < held)
                                continue;
                            held = id;
                            rows[size_t(r)].shade[size_t(day - 1)] = shade;
                            rows[size_t(r)].rosterText[size_t(day - 1)] = times.text;
                        }
                    });
    }
    {
        // Punch days: the month's clock punches of the listed staff numbers as stored, found by
        // code and date through the index that tells clock punches from typed items; the day of
        // each is taken here, so that the database neither formats nor groups a row. The
        // terminals file punches under a card or a 正式工号 too: the codes the listed people
        // punched under in the month besides their 工号 (their 正式工号, and the cards they held
        // in any case of their letters) are asked for by lists of their own, each a search of an
        // index of the codes, never by a condition over every card and number of the company,
        // which had the database merge and visit the rows of both. Whose each punch is (the
        // card's holder on its day) is asked below.
        const QDate first(m.yearText.toInt(), m.monthText.toInt(), 1);
        const PunchOwners owners = PunchOwners::read(db, first, first.addDays(days - 1));
        QSet<QString> listedStaff;
        for (auto it = allRowsOf.cbegin(); it != allRowsOf.cend(); ++it)
            listedStaff.insert(it.key());
        QStringList otherNumbers = owners.numbersOf(listedStaff);
        otherNumbers.removeIf([&](const QString& n) { return listedStaff.contains(n); });
        const QStringList cards = owners.cardKeysOf(listedStaff);
        const std::vector<QVariant> period{QDateTime(first, QTime(0, 0)),
                                           QDateTime(first.addDays(days), QTime(0, 0))};
        std::vector<QVariant> p = period;
        p.insert(p.end(), memberValues.begin(), memberValues.end());
        const QString punchesOfMonth =
            QStringLiteral("SELECT CodeNo, 时间 FROM 考勤机数据 WHERE 时间 >= ? AND 时间 < ? AND ") +
            clockPunchCondition() + QStringLiteral(" AND ");
        const QString list = d.jsonListRows({{QStringLiteral("c"), JsonValue::Text}});
        QString sql = punchesOfMonth + monthMemberCondition(d, QStringLiteral("CodeNo"), month);
        // A row found by two of the statements comes twice: a punch day is marked once all the
        // same.
        if (!otherNumbers.isEmpty()) {
            sql += QStringLiteral(" UNION ALL ") + punchesOfMonth +
                   QStringLiteral("CodeNo IN (SELECT c FROM (%1) n)").arg(list);
            p.insert(p.end(), period.begin(), period.end());
            p.push_back(codeListValue(otherNumbers));
        }
        if (!cards.isEmpty()) {
            // The cards in whatever case a clock wrote them.
            sql += QStringLiteral(" UNION ALL ") + punchesOfMonth +
                   QStringLiteral("%1 IN (SELECT c FROM (%2) k)")
                       .arg(personnel::cardCodeSqlKey(QStringLiteral("CodeNo")), list);
            p.insert(p.end(), period.begin(), period.end());
            p.push_back(codeListValue(cards));
        }
        const qint64 firstDay = first.toJulianDay();
        // Whether a code is a card, and the rows of a number's holder, are asked once per run of
        // its rows; a card's holder per day.
        QString last;
        bool lastIsCard = false;
        const std::vector<int>* numberTargets = nullptr;
        db.readEach(sql, p, 2, [&](ReadRow& row) {
            if (row.isNull(1))
                return;
            const qint64 julianDay = ColumnBatch::momentDay(row.moment(1));
            const qint64 day = julianDay - firstDay + 1;
            if (day < 1 || day > days)
                return;
            const QString& code = row.ownText(0);
            if (last.isNull() || !code.isSharedWith(last)) {
                last = code;
                lastIsCard = owners.isCard(code);
                if (!lastIsCard) {
                    const auto it = allRowsOf.constFind(owners.numberOwnerOf(code));
                    numberTargets = it == allRowsOf.cend() ? nullptr : &*it;
                }
            }
            const std::vector<int>* targets = numberTargets;
            if (lastIsCard) {
                const auto it = allRowsOf.constFind(owners.ownerOf(code, QDate::fromJulianDay(julianDay)));
                targets = it == allRowsOf.cend() ? nullptr : &*it;
            }
            if (!targets)
                return;
            for (int r : *targets)
                rows[size_t(r)].punched[size_t(day - 1)] = true;
        });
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
    // The day's first result, whichever sheet booked it.
    const std::optional<q::attendance::BookedResult> r = q::attendance::resultOfDay(db, 0, staffNo, day);
    if (!r)
        return m;
    m.found = true;
    const auto shown = [](const QString& stored) {
        const QDateTime t = Query::toDateTime(stored.isEmpty() ? QVariant() : QVariant(stored));
        return t.isValid() ? t.toString(QStringLiteral("yyyyMMdd HH:mm")) : QStringLiteral("无");
    };
    m.actualOn = shown(r->actualOn);
    m.actualOff = shown(r->actualOff);
    m.text = r->matchText;
    for (const q::attendance::BookedItem& i : q::attendance::itemsOfResult(db, r->id))
        m.items.push_back(
            {itemNameOf(names, i.code), i.quantity ? i.quantity->toString() : QString(), i.remark});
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
        const QDate day = dateOfDayKey(key);
        if (!day.isValid() || (&key != &dayKeys.first() && key == dayKeys.first()))
            continue;
        const auto punches =
            clockPunchesOf(db, staffNo, QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0)));
        out.insert(out.end(), punches.begin(), punches.end());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::vector<QTime>> monthPunches(Db& db, const QString& staffNo, const QDate& first, int days)
{
    std::vector<std::vector<QTime>> out(size_t(std::max(days, 0)));
    if (days <= 0)
        return out;
    for (const QDateTime& t : clockPunchesOf(db, staffNo, QDateTime(first, QTime(0, 0)),
                                             QDateTime(first.addDays(days), QTime(0, 0)))) {
        const qint64 i = first.daysTo(t.date());
        if (i >= 0 && i < days)
            out[size_t(i)].push_back(t.time());
    }
    return out;
}

} // namespace q::attendance
