/*
 * Reads and writes team categories and the teams under them, and holds the checks a save must
 * pass. A caller lists both with teamTree, loads one record by code or ID together with a stamp of
 * its row, and hands that stamp back on save so that a row changed meanwhile is refused. Saves
 * check the form first, then open a transaction, compare with the stored rows and write; a refusal
 * returns before the commit. Deletes are refused once a membership row exists, while ending a team
 * keeps its rows and only sets dates.
 */
#include "scheduling/shifts/TeamRules.h"
#include "scheduling/shifts/TeamColourRule.h"

#include "core/Codes.h"
#include "core/Money.h"

#include <QHash>
#include <cmath>

namespace q::scheduling {

// 0xFF gives 0 and 0x404040 gives 8. A colour outside the table gives -1, and so does the -1 that
// readTeam puts in place of Null.
int teamColourIndex(qint64 colour)
{
    for (int i = 0; i < 9; ++i)
        if (static_cast<qint64>(kTeamColours[i]) == colour)
            return i;
    return -1;
}

// Works in two queries: categories by code, then the department's teams by ID, each appended to
// its category. A category without teams stays in the result with an empty list.
std::vector<CategoryNode> teamTree(Db& db, const QString& department, bool withEnded)
{
    std::vector<CategoryNode> out;
    // Maps a category code to its position in out. Positions stay valid when push_back moves the
    // vector's storage; pointers to the nodes would not.
    QHash<QString, size_t> index;
    {
        Query c(db,
                QStringLiteral("SELECT 班组类别编号, 班组类别名称 FROM 班组类别 WHERE 部门编号 = ? "
                               "ORDER BY 班组类别编号"),
                {department});
        while (c.next()) {
            index.insert(c.str(0), out.size());
            out.push_back({c.str(0), c.str(1), {}});
        }
    }
    if (out.empty())
        return out;
    Query t(db,
            QStringLiteral("SELECT s.ID, s.班组编号, s.班组名称, s.班组类别编号, s.终止日期 FROM 班组设置 s "
                           "JOIN 班组类别 c ON c.班组类别编号 = s.班组类别编号 WHERE c.部门编号 = ?") +
                (withEnded ? QString() : QStringLiteral(" AND s.终止日期 IS NULL")) +
                QStringLiteral(" ORDER BY s.ID"),
            {department});
    while (t.next()) {
        const auto it = index.constFind(t.str(3));
        // The category list was read by an earlier query, so a team whose category is not in it
        // has no node to hang on and is skipped.
        if (it == index.constEnd())
            continue;
        out[*it].teams.push_back({t.integer(0), t.str(1), t.str(2), t.str(3), !t.isNull(4)});
    }
    return out;
}

// The inner join means that a category whose department row is missing also comes back as nullopt,
// just like an unknown code.
std::optional<CategoryRecord> readCategory(Db& db, const QString& code)
{
    Query q(db,
            QStringLiteral("SELECT c.班组类别编号, c.班组类别名称, c.部门编号, d.职能部门名称, c.说明 "
                           "FROM 班组类别 c JOIN 职能部门new d ON d.职能部门编号 = c.部门编号 "
                           "WHERE c.班组类别编号 = ?"),
            {code});
    if (!q.next())
        return std::nullopt;
    return CategoryRecord{q.str(0), q.str(1), q.str(2), q.str(3), q.str(4)};
}

RowStamp stampCategory(Db& db, const QString& code)
{
    return stampRow(db, QStringLiteral("班组类别"), {QStringLiteral("班组类别编号")}, {code});
}

// A new category is inserted under its typed code; a loaded one is found by the key in its stamp
// and its code is never rewritten. The control names in the refusals are object names that the
// window looks up.
SaveOutcome saveCategory(Db& db, const CategoryForm& f, bool isNew, const RowStamp& loaded)
{
    if (f.departmentEntry.trimmed().isEmpty())
        return {QStringLiteral("请选择部门！"), {}};
    if (f.code.trimmed().isEmpty())
        return {QStringLiteral("请输入编号！"), QStringLiteral("Text1")};
    const TypedCode typed = typedCode(
        db, f.code,
        {QStringLiteral("班组类别编号"), QStringLiteral("班组类别"), QStringLiteral("班组类别编号")});
    // The code rules bind new codes only: an edit does not write the code, so a stored code that
    // breaks them must not block it.
    if (isNew && !typed.ok())
        return {typed.refusal, QStringLiteral("Text1")};
    const QString& code = typed.code;
    const QString name = f.name.trimmed();
    if (name.isEmpty())
        return {QStringLiteral("请输入名称！"), QStringLiteral("Text2")};
    const QString department = codeOf(f.departmentEntry.trimmed());
    const QString description = f.description.trimmed();

    Transaction t(db);
    if (isNew) {
        // The lock comes before the lookup. In the other order, another save could add the same
        // code between the lookup and the INSERT.
        lockTableForNewCodes(db, QStringLiteral("班组类别"));
        if (db.exists(QStringLiteral("SELECT 1 FROM 班组类别 WHERE 班组类别编号 = ?"), {code}))
            return {QStringLiteral("编号已存在，请重新输入！"), QStringLiteral("Text1")};
        db.exec(QStringLiteral(
                    "INSERT INTO 班组类别 (班组类别编号, 班组类别名称, 部门编号, 说明) VALUES (?, ?, ?, ?)"),
                {code, name, department, nullIfEmpty(description)});
    } else {
        if (const QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
            return {r, {}};
        // The code of a loaded category cannot change: the row is the one that was loaded.
        const QString key = loaded.isNull() ? code : loaded.keyValues.front().toString();
        // No row updated means that the category vanished after it was loaded, so this is reported
        // as a deletion and not as a success.
        if (db.exec(
                QStringLiteral(
                    "UPDATE 班组类别 SET 班组类别名称 = ?, 部门编号 = ?, 说明 = ? WHERE 班组类别编号 = ?"),
                {name, department, nullIfEmpty(description), key}) == 0)
            return {kRowDeletedByOtherUser, {}};
    }
    t.commit();
    return {};
}

std::optional<TeamRecord> readTeam(Db& db, int id)
{
    Query q(db,
            QStringLiteral(
                "SELECT ID, 班组编号, 班组类别编号, 班组名称, 工作时间长度, 人数, 颜色, 起始日期, 备注 "
                "FROM 班组设置 WHERE ID = ?"),
            {id});
    if (!q.next())
        return std::nullopt;
    TeamRecord r;
    r.id = q.integer(0);
    r.code = q.str(1);
    r.category = q.str(2);
    r.name = q.str(3);
    r.hoursText = q.isNull(4) ? QString() : q.decimal(4).toString();
    r.headcountText = q.str(5);
    // Null becomes -1, which matches no entry of kTeamColours, so the editor shows no colour
    // chosen.
    r.colour = q.isNull(6) ? -1 : q.value(6).toLongLong();
    r.start = q.date(7);
    r.notes = q.str(8);
    return r;
}

RowStamp stampTeam(Db& db, int id)
{
    return stampRow(db, QStringLiteral("班组设置"), {QStringLiteral("ID")}, {id});
}

// Needs no database, so the window can call it before it looks at the selection; saveTeam calls it
// again and so does not depend on the caller. The first failed check decides the message and the
// focus.
SaveOutcome checkTeamForm(const TeamForm& f)
{
    if (f.code.trimmed().isEmpty())
        return {QStringLiteral("请输入组编号"), {}};
    if (f.name.trimmed().isEmpty())
        return {QStringLiteral("请输入组名称！"), QStringLiteral("Text5")};
    bool ok = false;
    const double hours = f.hours.trimmed().toDouble(&ok);
    if (!ok)
        return {QStringLiteral("请输入工作时间长度！"), QStringLiteral("Text6")};
    // NaN, infinities and negative lengths are numbers to the parser but no working time.
    if (!std::isfinite(hours) || hours < 0 || hours > kMaxTeamHours)
        return {kTeamHoursOutOfRange, QStringLiteral("Text6")};
    const QString headcount = f.headcount.trimmed();
    if (headcount.isEmpty())
        return {QStringLiteral("请输入人数！"), QStringLiteral("Text7")};
    // The number test comes first, then the point test: "12a" fails the first and "3.0" the
    // second, although its value is whole.
    headcount.toDouble(&ok);
    if (!ok || headcount.contains(QLatin1Char('.')))
        return {QStringLiteral("请输入整数！"), QStringLiteral("Text7")};
    // A value too big for 64 bits fails here and gets the whole-number message; 100000 converts
    // and gets the range message below.
    const qlonglong count = headcount.toLongLong(&ok);
    if (!ok) // "1e3" and the like are numbers but no whole number as typed
        return {QStringLiteral("请输入整数！"), QStringLiteral("Text7")};
    if (count < 0 || count > kMaxTeamHeadcount)
        return {kTeamHeadcountOutOfRange, QStringLiteral("Text7")};
    if (f.colourIndex < 0 || f.colourIndex > 8)
        return {QStringLiteral("请选择颜色！"), {}};
    return {};
}

// The form, the code and the colour are checked in that order before anything is written. On
// success the outcome carries the team's ID, new or loaded, which the window needs for its node
// key and next stamp.
SaveOutcome saveTeam(Db& db, const TeamForm& f, std::optional<int> loadedId, const RowStamp& loaded)
{
    if (SaveOutcome c = checkTeamForm(f); !c.ok())
        return c;
    const TypedCode typed = typedCode(
        db, f.code, {QStringLiteral("班组编号"), QStringLiteral("班组设置"), QStringLiteral("班组编号")});
    if (!loadedId && !typed.ok())
        return {typed.refusal, {}};
    const QString& code = typed.code;
    // The order matches the column lists of both statements below: the INSERT puts the code in
    // front, the UPDATE puts the ID at the end. A column added here must go into both.
    // checkTeamForm has already kept colourIndex within 0 to 8, so the array lookup stays in
    // bounds.
    const std::vector<QVariant> values = {
        f.category, f.name.trimmed(), f.headcount.trimmed().toLongLong(),
        // exactly, to four places
        QVariant::fromValue(Decimal::fromDouble(f.hours.trimmed().toDouble()).value_or(Decimal())),
        static_cast<qint64>(kTeamColours[f.colourIndex]), f.start, nullIfEmpty(f.notes.trimmed())};
    Transaction t(db);
    SaveOutcome out;
    // One save of a team at a time: the code and the colour are checked against the others.
    lockTableForNewCodes(db, QStringLiteral("班组设置"));
    if (!loadedId && db.exists(QStringLiteral("SELECT 1 FROM 班组设置 WHERE 班组编号 = ?"), {code}))
        return {QStringLiteral("已经有一个编号为") + code + QStringLiteral("的班组，请输入其他班组编号"), {}};
    // The colour against the other teams of the category that have it, over the days each
    // works (TeamColourRule.h); an edited team keeps the end it has.
    {
        const qint64 colour = static_cast<qint64>(kTeamColours[f.colourIndex]);
        // A new team has no end, so it counts as working for good. Example: it starts on 10 May
        // and another team of that colour has 12 May as its end; both work on the 10th and 11th,
        // so it is refused. With an end of 10 May they share no day and it passes.
        TeamDays days{f.start, {}};
        if (loadedId)
            days.end =
                Query::toDate(db.scalar(QStringLiteral("SELECT 终止日期 FROM 班组设置 WHERE ID = ?"), {*loadedId}));
        // An edited team must not clash with its own row, so its ID is left out. For a new team -1
        // takes that place, which relies on no stored team having that ID.
        Query others(db,
                     QStringLiteral("SELECT 起始日期, 终止日期 FROM 班组设置 WHERE 班组类别编号 = ? AND 颜色 = ? "
                                    "AND ID <> ?"),
                     {f.category, colour, loadedId.value_or(-1)});
        while (others.next()) {
            const TeamDays other{others.isNull(0) ? QDate() : others.date(0),
                                 others.isNull(1) ? QDate() : others.date(1)};
            if (teamColoursClash(colour, days, colour, other))
                return {kTeamColourTaken, {}};
        }
    }
    if (!loadedId) {
        std::vector<QVariant> p = values;
        p.insert(p.begin(), code);
        out.id = static_cast<int>(
            db.insertReturningId(QStringLiteral("INSERT INTO 班组设置 (班组编号, 班组类别编号, 班组名称, "
                                                "人数, 工作时间长度, 颜色, 起始日期, 备注) "
                                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                 p));
    } else {
        if (const QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
            return {r, {}};
        std::vector<QVariant> p = values;
        p.push_back(*loadedId);
        if (db.exec(QStringLiteral(
                        "UPDATE 班组设置 SET 班组类别编号 = ?, 班组名称 = ?, 人数 = ?, 工作时间长度 = ?, "
                        "颜色 = ?, 起始日期 = ?, 备注 = ? WHERE ID = ?"),
                    p) == 0)
            return {kRowDeletedByOtherUser, {}};
        out.id = *loadedId;
    }
    t.commit();
    return out;
}

// The day is the first day off, as TeamDays reads it. Memberships that already have an end keep
// their own date.
void endTeam(Db& db, int id, const QDate& day)
{
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE 班组设置 SET 终止日期 = ? WHERE ID = ?"), {day, id});
    db.exec(QStringLiteral("UPDATE 班组人员设置 SET 终止日期 = ? WHERE 班组ID = ? AND 终止日期 IS NULL"),
            {day, id});
    t.commit();
}

// Ended memberships count too, because the query does not look at their end date.
bool categoryHadMembers(Db& db, const QString& code)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 班组人员设置 m JOIN 班组设置 s ON s.ID = m.班组ID "
                                    "WHERE s.班组类别编号 = ?"),
                     {code});
}

bool teamHadMembers(Db& db, int id)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 班组人员设置 WHERE 班组ID = ?"), {id});
}

QString deleteCategory(Db& db, const QString& code)
{
    Transaction t(db);
    // Asked inside the transaction even if the caller has asked before, since a member may have
    // been added in the meantime.
    if (categoryHadMembers(db, code))
        return kTeamHasMembers;
    // Teams go before their category, so no statement leaves teams whose category is gone.
    db.exec(QStringLiteral("DELETE FROM 班组设置 WHERE 班组类别编号 = ?"), {code});
    db.exec(QStringLiteral("DELETE FROM 班组类别 WHERE 班组类别编号 = ?"), {code});
    t.commit();
    return {};
}

// A team that is already gone deletes no row and still counts as done.
QString deleteTeam(Db& db, int id)
{
    Transaction t(db);
    if (teamHadMembers(db, id))
        return kTeamHasMembers;
    db.exec(QStringLiteral("DELETE FROM 班组设置 WHERE ID = ?"), {id});
    t.commit();
    return {};
}

} // namespace q::scheduling
