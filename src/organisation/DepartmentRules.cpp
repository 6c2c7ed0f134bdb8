/*
 * Reads and changes departments, their parent links, their posts and their office links through
 * the Db it is handed. A window's values pass first through the form checks and conversions, which
 * return a refusal text or fill a record, and then go to a writer that opens its own transaction,
 * repeats the checks that depend on other users, and commits last. A refusal returned before the
 * commit therefore stores nothing. Writers that add under a department and those that end or
 * delete one meet at the same row lock. Ended rows stay in the tables, so an empty 终止日期 is what
 * marks a department, post or link as current.
 */
#include "organisation/DepartmentRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "organisation/DepartmentTreeList.h"
#include "organisation/Leaving.h"
#include "organisation/NumberChecks.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace q::organisation {

namespace {

// Empty text boxes are stored as empty text, never as Null.
QVariant text(const QString& s)
{
    // Only a null QString needs replacing; an empty but non-null one is already stored as empty
    // text.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// A count of the 16-bit range as the save converts it: empty text is Null; a refusal text
// when it is no number ("NaN" and "inf" included), below zero, or beyond the range.
QString toSmallCount(const QString& s, const QString& what, std::optional<int>& out)
{
    // Cleared first, so an empty text or a refusal never leaves an earlier number in out.
    out.reset();
    const QString t = s.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    // Rounding comes before the range test, so the test sees the number that would be stored.
    // Under the default rounding mode halves go to the even neighbour: "2.5" gives 2 and "3.5"
    // gives 4, while "-0.4" is tested as zero and not as a negative.
    const double r = std::nearbyint(t.toDouble(&ok));
    switch (ok ? numberFault(r, 0, kSmallCountBelow) : NumberFault::NotANumber) {
    case NumberFault::None:
        break;
    case NumberFault::NotANumber:
        return what + QStringLiteral("必须是数字!");
    case NumberFault::BelowLeast:
        return what + QStringLiteral("不能为负数!");
    case NumberFault::TooLarge:
        return what + QStringLiteral("超出范围!");
    }
    // The cast is reached only after the range test has passed, so the value fits an int.
    out = static_cast<int>(r);
    return {};
}

// An empty optional becomes an invalid QVariant, which is bound as Null; 0 stays a real value. An
// unset level is thus kept apart from the top level, 0.
QVariant nullable(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant nullable(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// The query must select the code as its first column and the name as its second; the rows keep the
// order the SQL gives them.
std::vector<CodeName> codeNames(Db& db, const QString& sql, const std::vector<QVariant>& params = {})
{
    std::vector<CodeName> out;
    Query q(db, sql, params);
    while (q.next())
        out.push_back({q.str(0), q.str(1)});
    return out;
}

} // namespace

// ---------------------------------------------------------------- reading

std::vector<CodeName> activeDepartments(Db& db, bool orderByCode, const QString& exceptCode)
{
    const Dialect d = db.dialect();
    QString sql = QStringLiteral("SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE 终止日期 IS NULL");
    std::vector<QVariant> params;
    // Tests for null, not for empty: the default argument adds no condition, whereas an empty but
    // non-null code would add one. The condition and its parameter are added together so that
    // placeholders and values stay in step.
    if (!exceptCode.isNull()) {
        sql += QStringLiteral(" AND 职能部门编号 <> ?");
        params.push_back(exceptCode);
    }
    // Length before code puts numeric codes in counting order: "2", "10", "11", where plain text
    // order would give "10", "11", "2".
    sql += orderByCode
               ? QStringLiteral(" ORDER BY %1, 职能部门编号").arg(d.length(QStringLiteral("职能部门编号")))
               : QStringLiteral(" ORDER BY 职能部门ID");
    return codeNames(db, sql, params);
}

QString departmentName(Db& db, const QString& code)
{
    Query q(db, QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?"), {code});
    return q.next() ? q.str(0) : QString();
}

std::optional<DepartmentRecord> readDepartment(Db& db, const QString& code)
{
    // The fields below are read by column index, so a change to this column list must be matched
    // in the reads that follow.
    Query q(db,
            QStringLiteral(
                "SELECT 职能部门编号, 职能部门名称, 职能部门类别代号, 级别, 编制人数, 起始日期, 主要职责, "
                "办公地点, 电话, 备注, 发票领用, 显示协调位置, 终止日期 FROM 职能部门new "
                "WHERE 职能部门编号 = ?"),
            {code});
    if (!q.next())
        return std::nullopt;
    DepartmentRecord r;
    r.code = q.str(0);
    r.name = q.str(1);
    r.category = q.str(2);
    // Level and headcount are set only when the column holds a value, so a Null stays distinct
    // from 0 and is written back as Null by a later save.
    if (!q.isNull(3))
        r.level = q.integer(3);
    if (!q.isNull(4))
        r.headcount = q.integer(4);
    r.start = q.isNull(5) ? QDate() : q.date(5);
    r.duties = q.str(6);
    r.address = q.str(7);
    r.phone = q.str(8);
    r.notes = q.str(9);
    r.invoices = q.boolean(10);
    r.position = q.integer(11);
    r.ended = q.dateTime(12);
    return r;
}

QString openParentCode(Db& db, const QString& code)
{
    // Should several links be open, the one with the lowest ID wins; wouldCreateCycle picks its
    // open parent by the same rule.
    Query q(
        db,
        QStringLiteral(
            "SELECT 上级部门编号 FROM 上级部门new WHERE 职能部门编号 = ? AND 终止日期 IS NULL ORDER BY ID"),
        {code});
    return q.next() ? q.str(0) : QString();
}

std::vector<SiblingEntry> openSiblings(Db& db, const QString& code, const QString& parentCode)
{
    QString sql = QStringLiteral("SELECT d.职能部门编号, d.职能部门名称, d.显示协调位置 FROM 上级部门new p "
                                 "JOIN 职能部门new d ON p.职能部门编号 = d.职能部门编号 WHERE p.终止日期 IS "
                                 "NULL AND d.职能部门编号 <> ? ");
    std::vector<QVariant> params{code};
    // The top level may be stored as empty text or as Null, and an equality test would miss the
    // Null rows, so both forms are asked for.
    if (parentCode.isEmpty()) {
        sql += QStringLiteral("AND (p.上级部门编号 = '' OR p.上级部门编号 IS NULL)");
    } else {
        sql += QStringLiteral("AND p.上级部门编号 = ?");
        params.push_back(parentCode);
    }
    // Positions can be equal, as a new department takes the highest one in use; the ID then
    // decides, and the row created earlier comes first.
    sql += QStringLiteral(" ORDER BY d.显示协调位置, d.职能部门ID");
    std::vector<SiblingEntry> out;
    Query q(db, sql, params);
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.integer(2)});
    return out;
}

DepartmentState lockDepartment(Db& db, const QString& code)
{
    // The lock is added by the dialect's forUpdate suffix. The state is read by that same
    // statement, so it still holds when the caller acts on it within its transaction.
    Query q(db,
            QStringLiteral("SELECT 终止日期 FROM 职能部门new WHERE 职能部门编号 = ?") +
                db.dialect().forUpdate(),
            {code});
    if (!q.next())
        return DepartmentState::Missing;
    return q.isNull(0) ? DepartmentState::Open : DepartmentState::Ended;
}

QString refuseAddingUnder(Db& db, const QString& code)
{
    switch (lockDepartment(db, code)) {
    case DepartmentState::Open:
        return {};
    case DepartmentState::Ended:
        return QStringLiteral("部门%1已被撤消，不能在其下添加岗位或下级部门！").arg(code);
    case DepartmentState::Missing:
        break;
    }
    return QStringLiteral("部门%1已被删除，不能在其下添加岗位或下级部门！").arg(code);
}

bool hasSubDepartments(Db& db, const QString& code)
{
    // Asks the tree the department list is built from instead of the link table, so "has
    // sub-departments" means the same here as in the tree. The whole list is read for each call.
    const DepartmentTreeList list = ReadDepartmentTreeList({}, db);
    return !list.children(code).empty();
}

bool hasPosts(Db& db, const QString& code)
{
    // There is no condition on 终止日期: an ended post also counts, so a department that ever had a
    // post still on record cannot be deleted.
    return db.exists(QStringLiteral("SELECT 1 FROM 岗位信息new WHERE 职能部门代号 = ?"), {code});
}

std::optional<int> levelUnder(Db& db, const ParentChoice& parent)
{
    // Three cases: no choice gives no level, the chosen top level gives 0, and a code gives the
    // parent's level plus one, so a parent at level 2 gives 3. The test for no choice must come
    // first, because the next one dereferences the optional.
    if (!parent)
        return std::nullopt;
    if (parent->isEmpty())
        return 0;
    const QVariant level =
        db.scalar(QStringLiteral("SELECT 级别 FROM 职能部门new WHERE 职能部门编号 = ?"), {*parent});
    if (!level.isValid())
        return std::nullopt;
    return level.toInt() + 1;
}

// ---------------------------------------------------------------- save

QString checkDepartmentForm(const DepartmentForm& f)
{
    if (f.name.isEmpty())
        return QStringLiteral("部门名称不能为空!");
    if (f.code.trimmed().isEmpty())
        return QStringLiteral("部门编号不能为空!");
    if (f.isNew && !f.parent)
        return QStringLiteral("请选择上级部门编号!");
    if (f.headcountText.isEmpty())
        return QStringLiteral("请选择编制人数!");
    // Trimmed first, so blanks around the code are accepted and only inner ones are refused: " 12
    // " passes, "1 2" does not.
    if (f.code.trimmed().contains(QLatin1Char(' ')))
        return kDepartmentCodeBlank;
    if (f.parent && *f.parent == f.code)
        return QStringLiteral("不能选择自身上级部门!");
    if (!f.start.isValid())
        return QStringLiteral("起始日期必须填写!");
    return {};
}

QString parentCodeOf(const DepartmentForm& f)
{
    // Both an absent choice and the top level end up as empty text, so a caller that must tell
    // them apart has to look at f.parent itself.
    return f.parent && !f.parent->isEmpty() ? *f.parent : QStringLiteral("");
}

QString departmentValues(const DepartmentForm& f, DepartmentRecord& r)
{
    // Starts from an empty record, so nothing of an earlier one survives. After a refusal the
    // record is only partly filled and must not be stored. Position and end date keep their
    // defaults; neither save writes them from the record.
    r = DepartmentRecord{};
    if (f.category.isEmpty())
        return QStringLiteral("请选择部门类别!");
    r.category = f.category;
    // Only a new code is trimmed. An existing one is the key of the stored row, and
    // updateDepartment must find that row by exactly the same text.
    r.code = f.isNew ? f.code.trimmed() : f.code;
    r.name = f.name;
    r.level = f.level;
    if (QString refusal = toSmallCount(f.headcountText, QStringLiteral("编制人数"), r.headcount);
        !refusal.isEmpty())
        return refusal;
    r.start = f.start;
    r.duties = f.duties;
    r.address = f.address;
    r.phone = f.phone;
    r.notes = f.notes;
    r.invoices = f.invoices;
    return {};
}

int newDisplayPosition(Db& db)
{
    // The highest position itself, not one more: with 0, 1 and 4 in use the result is 4. The
    // newcomer shares it and follows its equal in openSiblings through the larger ID. MAX over an
    // empty table is Null, which gives 0.
    const QVariant top = db.scalar(QStringLiteral("SELECT MAX(显示协调位置) FROM 职能部门new"));
    return top.isNull() ? 0 : top.toInt();
}

QString insertDepartment(Db& db, DepartmentRecord d, const QString& parentCode, const QString& stamp)
{
    // From here on the code as typedCode returns it is used, for the duplicate check as well as
    // for both inserts.
    const TypedCode code = typedCode(db, d.code,
                                     {QStringLiteral("部门编号"), QStringLiteral("职能部门new"),
                                      QStringLiteral("职能部门编号"), kDepartmentCodeBlank});
    if (!code.ok())
        return code.refusal;
    d.code = code.code;
    Transaction t(db);
    // Locks the parent's row until the commit, so it cannot be revoked or deleted between this
    // check and the new link. A top-level department has no parent to lock.
    if (!parentCode.isEmpty())
        if (QString refusal = refuseAddingUnder(db, parentCode); !refusal.isEmpty())
            return refusal;
    if (db.exists(QStringLiteral("SELECT 1 FROM 职能部门new WHERE 职能部门编号 = ?"), {d.code}))
        return QStringLiteral("部门代号重复,请重新选择!");
    const int position = newDisplayPosition(db);
    // Ended departments are searched too, so the name of a revoked department cannot be used again
    // while its row exists.
    if (db.exists(QStringLiteral("SELECT 1 FROM 职能部门new WHERE 职能部门名称 = ?"), {d.name}))
        return QStringLiteral("部门名称已存在,请重新输入!");
    // Taken once, so the department and its first link carry the same update stamp.
    const QString now = updateStamp();
    db.exec(QStringLiteral(
                "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 级别, 编制人数, "
                "起始日期, 主要职责, 办公地点, 电话, 备注, 发票领用, 显示协调位置, CzyDH, Updatedate) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.code, text(d.name), text(d.category), nullable(d.level), nullable(d.headcount),
             nullable(d.start), text(d.duties), text(d.address), text(d.phone), text(d.notes), d.invoices,
             position, text(stamp), now});
    // Written even for the top level, with an empty parent code: openSiblings finds departments
    // through their open link and would miss one without it. The link starts at midnight of the
    // department's start day.
    db.exec(QStringLiteral(
                "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 设置原因, 起始日期, 备注, CzyDH, "
                "Updatedate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {d.code, text(parentCode), QStringLiteral("无"), QDateTime(d.start, QTime(0, 0)),
             QStringLiteral(""), text(stamp), now});
    t.commit();
    return {};
}

RowStamp stampDepartment(Db& db, const QString& code)
{
    return stampRow(db, QStringLiteral("职能部门new"), {QStringLiteral("职能部门编号")}, {code});
}

QString updateDepartment(Db& db, const DepartmentRecord& d, const QString& stamp, const RowStamp& loaded)
{
    Transaction t(db);
    // Compared inside the transaction of the update, so that a change made by someone else since
    // the window loaded the row is refused instead of overwritten.
    if (QString refusal = checkRowUnchanged(db, loaded); !refusal.isEmpty())
        return refusal;
    const int rows =
        db.exec(QStringLiteral(
                    "UPDATE 职能部门new SET 职能部门名称 = ?, 职能部门类别代号 = ?, 级别 = ?, 编制人数 = ?, "
                    "起始日期 = ?, 主要职责 = ?, 办公地点 = ?, 电话 = ?, 备注 = ?, 发票领用 = ?, "
                    "CzyDH = ?, Updatedate = ? WHERE 职能部门编号 = ?"),
                {text(d.name), text(d.category), nullable(d.level), nullable(d.headcount), nullable(d.start),
                 text(d.duties), text(d.address), text(d.phone), text(d.notes), d.invoices, text(stamp),
                 updateStamp(), d.code});
    // No row matched the code, so the department has gone; reported as a deletion instead of
    // passing for a save.
    if (rows == 0)
        return kRowDeletedByOtherUser;
    t.commit();
    return {};
}

// ---------------------------------------------------------------- parent change

namespace {

QString newParentCode(const ParentChange& c)
{
    return c.newParent && !c.newParent->isEmpty() ? *c.newParent : QStringLiteral("");
}

} // namespace

bool wouldCreateCycle(Db& db, const QString& code, const QString& newParent)
{
    if (newParent.isEmpty())
        return false;
    if (newParent == code)
        return true;
    // Every link once; the parent of each department by both rules.
    struct Latest
    {
        QDateTime start;
        QString parent;
    };
    // Two views of the same links: the parent by the latest start, whether that link is ended or
    // not, and the parent by the open link. They can differ, so a circle is looked for in each.
    QHash<QString, Latest> latest;
    QHash<QString, QString> open;
    Query q(db, QStringLiteral(
                    "SELECT 职能部门编号, 上级部门编号, 起始日期, 终止日期 FROM 上级部门new ORDER BY ID"));
    while (q.next()) {
        const QString dept = q.str(0);
        const QString parent = q.str(1);
        const QDateTime start = q.dateTime(2);
        if (start.isValid()) {
            auto it = latest.find(dept);
            // The comparison is strict and the rows come by ID, so of two links with the same
            // start the one with the lower ID stays.
            if (it == latest.end() || start > it->start)
                latest.insert(dept, {start, parent});
        }
        if (q.isNull(3) && !open.contains(dept))
            open.insert(dept, parent);
    }
    // Climbs from the new parent towards the top and reports whether it meets the department. With
    // 3 under 2 and 2 under 1, moving 1 under 3 visits 3, 2, 1 and is refused. The set of visited
    // codes ends the climb if the stored links already form a circle.
    const auto reaches = [&](const auto& parentOf) {
        QSet<QString> seen;
        QString at = newParent;
        while (!at.isEmpty() && !seen.contains(at)) {
            if (at == code)
                return true;
            seen.insert(at);
            at = parentOf(at);
        }
        return false;
    };
    // A department without a link yields an empty parent from value(), which ends the climb as at
    // the top level.
    return reaches([&](const QString& d) { return latest.value(d).parent; }) ||
           reaches([&](const QString& d) { return open.value(d); });
}

QString checkParentChange(Db& db, const ParentChange& c)
{
    // Must stay first, since the next check dereferences the choice.
    if (!c.newParent)
        return QStringLiteral("请选择上级部门编号!");
    if (*c.newParent == c.code)
        return QStringLiteral("不能选择自身上级部门!");
    if (c.reason.trimmed().isEmpty())
        return QStringLiteral("变更原因必须填写!");
    if (!c.date.isValid())
        return QStringLiteral("设置日期必须填写!");
    // Last because it reads the whole link table, while the checks before it need only the form.
    if (wouldCreateCycle(db, c.code, newParentCode(c)))
        return QStringLiteral("不能选择本部门的下级部门作为上级部门!");
    return {};
}

// Does not call checkParentChange; the caller runs that first. The level is also taken as given,
// so it must have been worked out for this same parent with levelUnder.
QString changeParent(Db& db, const ParentChange& c, const QString& stamp)
{
    Transaction t(db);
    if (const QString parent = newParentCode(c); !parent.isEmpty())
        if (QString refusal = refuseAddingUnder(db, parent); !refusal.isEmpty())
            return refusal;
    // Has to run before the insert: afterwards the new link would be open as well and be ended
    // with the old one. Both use c.date, so the new link starts at the moment the old one ends.
    db.exec(QStringLiteral("UPDATE 上级部门new SET 终止日期 = ? WHERE 职能部门编号 = ? AND 终止日期 IS NULL"),
            {c.date, c.code});
    db.exec(
        QStringLiteral(
            "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 设置原因, 起始日期, 备注, CzyDH, "
            "Updatedate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {c.code, newParentCode(c), text(c.reason), c.date, QStringLiteral(""), text(stamp), updateStamp()});
    db.exec(QStringLiteral("UPDATE 职能部门new SET 级别 = ? WHERE 职能部门编号 = ?"),
            {nullable(c.level), c.code});
    t.commit();
    return {};
}

// ---------------------------------------------------------------- deletion and revocation

QString hasSubDepartmentsText(const QString& shown)
{
    return shown + QStringLiteral("已经设置下级部门,不能删除该部门!");
}

QString hasPostsText(const QString& shown)
{
    return shown + QStringLiteral("已经设置岗位,不能删除该部门!");
}

QString deleteDepartment(Db& db, const QString& code, const QString& shown)
{
    Transaction t(db);
    // The department's row first, as the adders take it: then the tables.
    lockDepartment(db, code);
    // Locking the department's row does not stop new rows in other tables, so links and posts are
    // held too before they are counted.
    lockTableForNewCodes(db, QStringLiteral("上级部门new"));
    lockTableForNewCodes(db, QStringLiteral("岗位信息new"));
    if (hasSubDepartments(db, code))
        return hasSubDepartmentsText(shown);
    if (hasPosts(db, code))
        return hasPostsText(shown);
    db.exec(QStringLiteral("DELETE FROM 职能部门new WHERE 职能部门编号 = ?"), {code});
    // Removes the department's own links, ended ones included, so its parent history goes with it.
    db.exec(QStringLiteral("DELETE FROM 上级部门new WHERE 职能部门编号 = ?"), {code});
    t.commit();
    return {};
}

QString checkRevocation(const QDateTime& date, const QDate& start, const QString& reason)
{
    if (!date.isValid())
        return QStringLiteral("撤消日期必须填写!");
    // The start day counts from midnight and the comparison is strict, so a revocation at 00:00 of
    // the start day is accepted and one a minute earlier is refused. Without a valid start there
    // is nothing to compare.
    if (start.isValid() && date < QDateTime(start, QTime(0, 0)))
        return QStringLiteral("撤消日期必须大于设置日期!");
    if (reason.isEmpty())
        return QStringLiteral("撤消原因必须填写!");
    return {};
}

QString revokeDepartment(Db& db, const QString& code, const QDateTime& date, const QString& reason,
                         bool markDeparted)
{
    // The department and its posts keep the moment; the staff's leaving date is a day.
    const QDate day = date.date();
    Transaction t(db);
    // The department's row first, as the adders take it: a post or sub-department added at the
    // same moment is either refused or seen here.
    if (lockDepartment(db, code) == DepartmentState::Missing)
        return kRowDeletedByOtherUser;
    // A sub-department added while the panel was open would stay active under an ended parent.
    lockTableForNewCodes(db, QStringLiteral("上级部门new"));
    if (hasSubDepartments(db, code))
        return hasSubDepartmentsText(QString());
    // Its open posts locked, so that a hire reserving one now is seen, or waits and then finds
    // the post ended.
    {
        bool reserved = false;
        // The loop has no early exit, so every open post's row is fetched and locked, also after a
        // reserved one is found. A number made only of blanks counts as no reservation.
        for (Query q(db,
                     QStringLiteral("SELECT 拟入岗员工编号 FROM 岗位信息new WHERE 职能部门代号 = ? "
                                    "AND 终止日期 IS NULL ORDER BY 岗位代号") +
                         db.dialect().forUpdate(),
                     {code});
             q.next();)
            reserved = reserved || !q.str(0).trimmed().isEmpty();
        if (reserved)
            return kReservedPostInDepartment;
    }
    // The condition on 终止日期 lets a department that has already ended keep its first date and
    // reason.
    db.exec(
        QStringLiteral(
            "UPDATE 职能部门new SET 终止日期 = ?, 终止原因 = ? WHERE 终止日期 IS NULL AND 职能部门编号 = ?"),
        {date, text(reason), code});
    // Only open posts are ended here, so those closed earlier keep their own date and reason.
    db.exec(QStringLiteral("UPDATE 岗位信息new SET 终止日期 = ?, 终止原因 = ? "
                           "WHERE 终止日期 IS NULL AND 职能部门代号 = ?"),
            {date, kDepartmentRevokedNote, code});
    if (markDeparted) {
        // They leave as anyone leaves: their posts freed, their post rows closed, their contracts
        // ended. Its staff are those whose main post on the day is one of its posts.
        std::vector<QVariant> values = mainPostsOnValues(day);
        // The code goes last because its placeholder stands in the WHERE clause, after those of
        // the subquery put in for %1. The posts have just been ended above, so this query must not
        // filter on 终止日期 or it would find nobody.
        values.push_back(code);
        QStringList leavers;
        for (Query q(
                 db,
                 QStringLiteral("SELECT m.员工代号 FROM %1 m JOIN 岗位信息new p ON p.岗位代号 = m.岗位代号 "
                                "WHERE p.职能部门代号 = ? ORDER BY m.员工代号")
                     .arg(mainPostsOn()),
                 values);
             q.next();)
            leavers << q.str(0);
        // The staff numbers were gathered first, so recordLeaving changes rows while no result is
        // being read. One refusal gives up the whole revocation, including the department and
        // posts already ended above.
        for (const QString& staffNo : leavers)
            if (QString refusal = recordLeaving(db, {staffNo, day, std::nullopt, QStringLiteral("部门撤销")});
                !refusal.isEmpty())
                return refusal;
    }
    // Whoever still holds one of its posts leaves it on the day, as the holders of a revoked post
    // do: no login offers an ended post and no headcount counts him on it. His other posts stay.
    QStringList postCodes;
    // Takes all posts of the department, also those ended before this revocation, so a holder left
    // on an older post is released too.
    for (Query q(db, QStringLiteral("SELECT 岗位代号 FROM 岗位信息new WHERE 职能部门代号 = ? ORDER BY 岗位代号"),
                 {code});
         q.next();)
        postCodes << q.str(0);
    posts::endPostHoldings(db, postCodes, day, kDepartmentRevokedNote);
    t.commit();
    return {};
}

// ---------------------------------------------------------------- display order

void moveDepartment(Db& db, const QString& code, int siblingPosition, bool after)
{
    // Beside a sibling at 3, "after" targets 4 and "before" targets 3. In the second case the
    // sibling itself moves on to 4 and the department takes its place.
    const int target = after ? siblingPosition + 1 : siblingPosition;
    Transaction t(db);
    // Must come before the department gets its position, or it would be shifted as well. If it
    // already stood at or beyond the target it is moved along here, and the next statement then
    // overwrites that.
    db.exec(QStringLiteral("UPDATE 职能部门new SET 显示协调位置 = 显示协调位置 + 1 WHERE 显示协调位置 >= ?"),
            {target});
    db.exec(QStringLiteral("UPDATE 职能部门new SET 显示协调位置 = ? WHERE 职能部门编号 = ?"), {target, code});
    t.commit();
}

// ---------------------------------------------------------------- management offices

std::vector<CodeName> currentOffices(Db& db)
{
    return codeNames(
        db,
        QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 终止日期 IS NULL ORDER BY %1, GYD_DH")
            .arg(db.dialect().length(QStringLiteral("GYD_DH"))));
}

QStringList openOfficeLinks(Db& db, const QString& department)
{
    QStringList out;
    Query q(
        db,
        QStringLiteral(
            "SELECT 管理处代号 FROM 职能部门对应管理项目设置 WHERE 职能部门编号 = ? AND 终止日期 IS NULL"),
        {department});
    while (q.next())
        out << q.str(0);
    return out;
}

void setOfficeLink(Db& db, const QString& department, const QString& office, bool linked, const QDate& day)
{
    // One condition shared by the test below, so "linked" means an open link; ended links of the
    // same pair do not count.
    const QString openLink = QStringLiteral(
        " FROM 职能部门对应管理项目设置 WHERE 职能部门编号 = ? AND 管理处代号 = ? AND 终止日期 IS NULL");
    const bool isLinked = db.exists(QStringLiteral("SELECT 1") + openLink, {department, office});
    // Linking again after an end adds a new row and leaves the old period on record. When the
    // stored state already matches the choice, neither branch runs and the first 设置日期 is kept.
    if (linked && !isLinked) {
        db.exec(
            QStringLiteral(
                "INSERT INTO 职能部门对应管理项目设置 (职能部门编号, 管理处代号, 设置日期) VALUES (?, ?, ?)"),
            {department, office, day});
    } else if (!linked && isLinked) {
        db.exec(
            QStringLiteral(
                "UPDATE 职能部门对应管理项目设置 SET 终止日期 = ? WHERE 职能部门编号 = ? AND 管理处代号 = ? "
                "AND 终止日期 IS NULL"),
            {day, department, office});
    }
}

} // namespace q::organisation
