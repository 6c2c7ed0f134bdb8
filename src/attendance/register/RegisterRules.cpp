#include "attendance/register/RegisterRules.h"

#include "attendance/punches/PunchOwners.h"
#include "attendance/setup/SheetDays.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "personnel/settings/DocumentTypes.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <memory>

namespace q::attendance {

namespace {

// The register's members are the memberships of the type and the department that hold a day
// (SheetDays.h deptMembers): a moved employee is in the list of the department whose sheet holds
// him that day.

// The members on the day as picks, one per staff number and in staff-number order, of those
// `keep` takes.
template<typename Keep>
std::vector<StaffPick> picksOf(const std::vector<q::attendance::DeptMember>& members, Keep keep)
{
    std::vector<StaffPick> out;
    for (const q::attendance::DeptMember& m : members)
        if (keep(m) && (out.empty() || out.back().staffNo != m.staffNo || out.back().name != m.name))
            out.push_back({m.staffNo, m.name});
    return out;
}

// The staff numbers in a team (of the team, or of every team of the department) on the day; a
// row without one is marked in `blank`.
QSet<QString> teamStaff(Db& db, const QString& fromWhere, const std::vector<QVariant>& values, bool* blank)
{
    QSet<QString> out;
    for (Query q(db, QStringLiteral("SELECT b.工号 ") + fromWhere, values); q.next();) {
        if (q.isNull(0) && blank)
            *blank = true;
        out.insert(q.str(0));
    }
    return out;
}

QString quantityOf(const Query& q, int column)
{
    if (q.isNull(column))
        return {};
    return Decimal::fromDouble(q.number(column)).value_or(Decimal()).toString();
}

RegisterEntry entryOf(const Query& q, int first)
{
    return {q.str(first), q.str(first + 1), quantityOf(q, first + 2), q.str(first + 3)};
}

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

QString RegisterEntry::text() const
{
    return QStringList{code, name, quantity, remark}.join(QLatin1Char('|'));
}

std::optional<std::vector<RegisterEntry>> parseDayEntryText(const QString& text)
{
    std::vector<RegisterEntry> out;
    for (const QString& segment : text.split(QLatin1Char('$'))) {
        if (segment.isEmpty())
            continue;
        const QStringList f = segment.split(QLatin1Char('|'));
        if (f.size() < 4)
            return std::nullopt;
        out.push_back({f[0], f[1], f[2], f[3]});
    }
    return out;
}

QString dayEntryText(const std::vector<RegisterEntry>& entries)
{
    QStringList segments;
    for (const RegisterEntry& e : entries)
        segments << e.text();
    return segments.join(QLatin1Char('$'));
}

QString visibleDayText(const std::vector<RegisterEntry>& entries)
{
    QStringList names;
    for (const RegisterEntry& e : entries)
        names << e.name;
    const QString shown = names.join(QLatin1Char(','));
    return shown == kNormalItem ? QString() : shown;
}

QString quantityText(const QString& typed)
{
    return personnel::leadingNumberText(typed);
}

bool fitsDayEntry(const QString& text)
{
    return !text.contains(QLatin1Char('|')) && !text.contains(QLatin1Char('$'));
}

std::vector<RegisterItem> attendanceItemList(Db& db)
{
    std::vector<RegisterItem> out;
    Query q(db, QStringLiteral("SELECT i.考勤项目编号, i.考勤项目, i.考勤方式 FROM 考勤项目 i "
                               "INNER JOIN 考勤类别 c ON i.考勤类别 = c.考勤类别编号 "
                               "ORDER BY c.考勤类别编号, i.考勤项目编号"));
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2)});
    return out;
}

std::vector<std::pair<QString, QString>> registerDepartments(Db& db, qint64 groupId)
{
    std::vector<std::pair<QString, QString>> out;
    Query q(db,
            QStringLiteral("SELECT d.职能部门编号, d.职能部门名称 FROM 考勤范围设置 s "
                           "INNER JOIN 职能部门new d ON s.部门编号 = d.职能部门编号 "
                           "WHERE s.终止日期 IS NULL AND s.考勤ID = ? ORDER BY s.考勤范围ID"),
            {groupId});
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

QDate weekStart(const QDate& day)
{
    return day.addDays(-(day.dayOfWeek() % 7));
}

std::vector<RegisterRow> loadRegisterWeek(Db& db, qint64 groupId, const QString& deptCode,
                                          const QDate& sunday)
{
    std::vector<RegisterRow> rows;
    if (deptCode.isEmpty())
        return rows;
    const DayRange weekDays{sunday, sunday.addDays(6)};
    const std::vector<QVariant> memberParams = q::attendance::deptStaffValues(groupId, deptCode, weekDays);

    QMap<QString, int> rowOf;
    for (const q::attendance::DeptMember& m : q::attendance::deptMembers(db, groupId, deptCode, weekDays)) {
        if (!rowOf.contains(m.staffNo)) {
            rowOf.insert(m.staffNo, int(rows.size()));
            rows.push_back({m.staffNo, m.name, {}, {}, {}});
        }
        RegisterRow& r = rows[size_t(rowOf.value(m.staffNo))];
        for (int d = 0; d < 7; ++d)
            r.held[size_t(d)] = r.held[size_t(d)] || m.days.contains(sunday.addDays(d));
    }
    if (rows.empty())
        return rows;

    // One statement for the whole week of every member.
    std::vector<QVariant> params = memberParams;
    params.push_back(QDateTime(sunday, QTime(0, 0)));
    params.push_back(QDateTime(sunday.addDays(7), QTime(0, 0)));
    params.push_back(groupId);
    // What another type's register typed for him (his post there) is that register's.
    Query q(db,
            QStringLiteral(
                "SELECT k.CodeNo, k.时间, k.考勤项目编号, k.考勤项目名称, k.数量, k.备注 FROM 考勤机数据 k "
                "WHERE ") +
                q::attendance::deptStaffCondition(QStringLiteral("k.CodeNo")) +
                QStringLiteral(" AND k.时间 >= ? AND k.时间 < ? AND (k.考勤ID IS NULL OR k.考勤ID = ?) "
                               "ORDER BY k.CodeNo, k.时间, k.ID"),
            params);
    std::array<std::vector<RegisterEntry>, 7> week;
    QString current;
    auto flush = [&] {
        if (current.isEmpty())
            return;
        RegisterRow& r = rows[rowOf.value(current)];
        for (int i = 0; i < 7; ++i) {
            r.entries[i] = dayEntryText(week[i]);
            r.shown[i] = visibleDayText(week[i]);
            week[i].clear();
        }
    };
    while (q.next()) {
        const QDateTime at = q.dateTime(1);
        if (at.time() != QTime(0, 0) || isClockPunch(q.str(2), q.str(3)))
            continue; // a time-clock punch, not a typed row
        const QString staff = q.str(0);
        if (staff != current) {
            flush();
            current = staff;
        }
        const int day = int(sunday.daysTo(at.date()));
        // A day another department's sheet holds is typed in that department's register.
        if (!rows[size_t(rowOf.value(staff))].held[size_t(day)])
            continue;
        const RegisterEntry e = entryOf(q, 2);
        auto& list = week[day];
        if (std::find(list.begin(), list.end(), e) == list.end())
            list.push_back(e);
    }
    flush();
    return rows;
}

std::vector<RegisterEntry> loadRegisterDay(Db& db, const QString& staffNo, const QDate& day, qint64 groupId)
{
    std::vector<RegisterEntry> out;
    std::vector<QVariant> values{staffNo, QDateTime(day, QTime(0, 0))};
    if (groupId != 0)
        values.push_back(groupId);
    Query q(db,
            QStringLiteral("SELECT 考勤项目编号, 考勤项目名称, 数量, 备注 FROM 考勤机数据 WHERE CodeNo = ? "
                           "AND 时间 = ?%1 AND NOT ")
                    .arg(groupId != 0 ? QStringLiteral(" AND (考勤ID IS NULL OR 考勤ID = ?)") : QString()) +
                clockPunchCondition() + QStringLiteral(" ORDER BY ID"),
            values);
    while (q.next())
        out.push_back(entryOf(q, 0));
    return out;
}

bool registerDayLocked(Db& db, qint64 groupId, const QDate& day)
{
    const QString month = monthKey(sheetHolding(db, groupId, day).month);
    return db.exists(QStringLiteral("SELECT 1 FROM 考勤表 WHERE 考勤ID = ? AND 考勤年月 = ? "
                                    "AND (审批日期 IS NULL OR (审批日期 IS NOT NULL AND 审批通过 = 0))"),
                     {groupId, month});
}

QString saveRegisterDay(Db& db, qint64 groupId, const QString& deptCode, const QDate& day,
                        const std::vector<RegisterCell>& cells, const QString& operatorNo, const QDate& today,
                        QString* notice)
{
    struct Row
    {
        QString staff;
        RegisterEntry e;
        Decimal quantity;
        bool normalDay = false; // written for an empty cell
    };
    // The whole column is read before anything is written.
    std::vector<Row> rows;
    for (const RegisterCell& c : cells) {
        const auto entries = parseDayEntryText(c.entries);
        if (!entries)
            return QStringLiteral("%1 的考勤数据格式不正确，无法保存。").arg(c.staffNo);
        bool any = false;
        for (const RegisterEntry& e : *entries) {
            if (e.isBlank())
                continue;
            // A row that names no item would be read as a clock punch at midnight.
            if (e.code.isEmpty() && e.name.isEmpty())
                return QStringLiteral("%1 的考勤数据格式不正确，无法保存。").arg(c.staffNo);
            const auto qty =
                e.quantity.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(e.quantity);
            if (!qty)
                return QStringLiteral("%1 的考勤数量“%2”不是数字，无法保存。").arg(c.staffNo, e.quantity);
            rows.push_back({c.staffNo, e, *qty});
            any = true;
        }
        if (!any)
            rows.push_back({c.staffNo,
                            {QString(), kNormalItem, QStringLiteral("1"), QString()},
                            Decimal::whole(1),
                            true});
    }
    if (cells.empty())
        return {};

    Transaction t(db);
    // A sheet of the month is created under this lock; taking it here means a sheet built since
    // the column was chosen is seen.
    lockTableForNewCodes(db, QStringLiteral("考勤表"));
    if (registerDayLocked(db, groupId, day))
        return kRegisterMonthLocked;
    // Only the members whose sheet holds them in this department that day are written here: an
    // empty cell of another is passed over, entries typed for him are refused.
    QSet<QString> members;
    // The post each entry is typed for: the member's one post of the department in the type that
    // day; none when he holds two there (any line of his on the type's sheet may take it then).
    QHash<QString, QString> postOf;
    for (const q::attendance::DeptMember& m : q::attendance::deptMembers(db, groupId, deptCode, {day, day})) {
        postOf.insert(m.staffNo, members.contains(m.staffNo) && postOf.value(m.staffNo) != m.postCode
                                     ? QString()
                                     : m.postCode);
        members.insert(m.staffNo);
    }
    for (const Row& r : rows)
        if (!members.contains(r.staff) && !r.normalDay)
            return kRegisterNotHeld.arg(r.staff, isoDate(day));
    const auto held = [&](const QString& staffNo) { return members.contains(staffNo); };
    const QDateTime midnight(day, QTime(0, 0));
    // The entries a sheet read, or the clerk's own entry replaced (读取), so that one saved as it
    // stood stays so.
    QHash<QString, std::vector<std::pair<RegisterEntry, int>>> read;
    for (const RegisterCell& c : cells) {
        if (!held(c.staffNo))
            continue;
        Query q(db,
                QStringLiteral(
                    "SELECT 考勤项目编号, 考勤项目名称, 数量, 备注, 读取 FROM 考勤机数据 WHERE CodeNo = ? "
                    "AND 时间 = ? AND (考勤ID IS NULL OR 考勤ID = ?) AND 读取 <> 0 AND NOT ") +
                    clockPunchCondition(),
                {c.staffNo, midnight, groupId});
        while (q.next())
            read[c.staffNo].push_back({entryOf(q, 0), q.integer(4)});
    }
    const auto readState = [&](const Row& r) {
        auto& entries = read[r.staff];
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first.code == r.e.code && it->first.name == r.e.name && it->first.remark == r.e.remark &&
                Decimal::parse(it->first.quantity).value_or(Decimal()) == r.quantity) {
                const int state = it->second;
                entries.erase(it);
                return state;
            }
        return 0;
    };
    // What this type's register typed for the day goes (and what was typed for no type); another
    // type's entries for his post there and a clock punch at midnight stay.
    for (const RegisterCell& c : cells)
        if (held(c.staffNo))
            db.exec(
                QStringLiteral("DELETE FROM 考勤机数据 WHERE CodeNo = ? AND 时间 = ? AND (考勤ID IS NULL OR "
                               "考勤ID = ?) AND NOT ") +
                    clockPunchCondition(),
                {c.staffNo, midnight, groupId});
    for (const Row& r : rows)
        if (held(r.staff))
            db.exec(
                QStringLiteral(
                    "INSERT INTO 考勤机数据 (CodeNo, 时间, 考勤项目编号, 考勤项目名称, 数量, 备注, CZYDH, "
                    "updatedate, 考勤ID, 岗位编号, 读取) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.staff, midnight, textOrNull(r.e.code), r.e.name, r.quantity.toDouble(),
                 textOrNull(r.e.remark), operatorNo, today, groupId, textOrNull(postOf.value(r.staff)),
                 readState(r)});
    // An approved sheet holding the day stays as it was approved: the entries count on no sheet.
    if (notice &&
        db.exists(QStringLiteral("SELECT 1 FROM 考勤表 WHERE 考勤ID = ? AND 审批日期 IS NOT NULL AND "
                                 "审批通过 = 1 AND 开始日期 <= ? AND 结束日期 >= ?"),
                  {groupId, day, day}))
        *notice = kRegisterDayApproved;
    t.commit();
    return {};
}

DayCellTexts appendUniformItem(const DayCellTexts& cell, bool registered, const RegisterEntry& item)
{
    DayCellTexts out;
    const QString shownBase = cell.shown.isEmpty() && registered ? kNormalItem : cell.shown;
    out.shown = shownBase + QLatin1Char(',') + item.name;
    out.entries = cell.entries + QLatin1Char('$') + item.text();
    if (out.shown.startsWith(QLatin1Char(','))) {
        out.shown.remove(0, 1);
        if (out.entries.startsWith(QLatin1Char('$')))
            out.entries.remove(0, 1);
    }
    return out;
}

QStringList registerPostCategories(Db& db, const QString& deptCode)
{
    QStringList out;
    Query q(
        db,
        QStringLiteral("SELECT c.岗位类别编号, c.岗位类别名称 FROM 岗位信息new p "
                       "INNER JOIN 岗位类别 c ON p.岗位类别代号 = c.岗位类别编号 WHERE p.职能部门代号 = ? "
                       "GROUP BY c.岗位类别编号, c.岗位类别名称 ORDER BY c.岗位类别编号, c.岗位类别名称"),
        {deptCode});
    while (q.next())
        out << q.str(0) + QLatin1Char(' ') + q.str(1);
    return out;
}

std::vector<StaffPick> registerStaffByCategory(Db& db, qint64 groupId, const QString& deptCode,
                                               const QStringList& categoryCodes, const QDate& day)
{
    if (categoryCodes.isEmpty())
        return {};
    const QSet<QString> categories(categoryCodes.begin(), categoryCodes.end());
    return picksOf(q::attendance::deptMembers(db, groupId, deptCode, {day, day}),
                   [&](const q::attendance::DeptMember& m) { return categories.contains(m.postCategory); });
}

std::vector<TeamNode> registerTeams(Db& db, const QString& deptCode)
{
    std::vector<TeamNode> out;
    QMap<QString, int> at;
    {
        Query q(
            db,
            QStringLiteral(
                "SELECT 班组类别编号, 班组类别名称 FROM 班组类别 WHERE 部门编号 = ? ORDER BY 班组类别编号"),
            {deptCode});
        while (q.next()) {
            at.insert(q.str(0), int(out.size()));
            out.push_back({q.str(0), q.str(1), {}});
        }
    }
    if (out.empty())
        return out;
    Query q(db,
            QStringLiteral("SELECT t.ID, t.班组编号, t.班组名称, t.班组类别编号 FROM 班组设置 t "
                           "INNER JOIN 班组类别 c ON t.班组类别编号 = c.班组类别编号 WHERE c.部门编号 = ? "
                           "ORDER BY t.班组编号"),
            {deptCode});
    while (q.next())
        out[at.value(q.str(3))].teams.push_back(
            {q.value(0).toLongLong(), q.str(1) + QLatin1Char(' ') + q.str(2)});
    return out;
}

std::vector<StaffPick> registerStaffByTeam(Db& db, qint64 groupId, const QString& deptCode, qint64 teamId,
                                           const QDate& day)
{
    const std::vector<q::attendance::DeptMember> members = q::attendance::deptMembers(db, groupId, deptCode, {day, day});
    if (teamId != 0) {
        const QSet<QString> team = teamStaff(db,
                                             QStringLiteral("FROM 班组人员设置 b WHERE b.班组ID = ? AND b.起始日期 <= ? "
                                                            "AND (b.终止日期 IS NULL OR b.终止日期 > ?)"),
                                             {teamId, day, day}, nullptr);
        return picksOf(members, [&](const q::attendance::DeptMember& m) { return team.contains(m.staffNo); });
    }
    // One entry per qualifying membership: an employee with two posts is listed twice. A team row
    // without a staff number leaves nobody outside the teams, as SQL's NOT IN over it would.
    bool blank = false;
    const QSet<QString> inTeams =
        teamStaff(db,
                  QStringLiteral("FROM 班组类别 k INNER JOIN 班组设置 t ON t.班组类别编号 = k.班组类别编号 "
                                 "INNER JOIN 班组人员设置 b ON t.ID = b.班组ID "
                                 "WHERE k.部门编号 = ? AND b.起始日期 <= ? AND (b.终止日期 IS NULL OR b.终止日期 > ?)"),
                  {deptCode, day, day}, &blank);
    std::vector<StaffPick> out;
    if (blank)
        return out;
    for (const q::attendance::DeptMember& m : members)
        if (m.categoryKnown && !inTeams.contains(m.staffNo))
            out.push_back({m.staffNo, m.name});
    return out;
}

} // namespace q::attendance
