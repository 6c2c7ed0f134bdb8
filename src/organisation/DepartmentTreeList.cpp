/*
 * Reads departments with their parent codes from the database and works out the order in which a
 * tree has to receive them. A single statement, chosen by the options, delivers the rows; the list
 * stores them in query order and indexes them by code and by parent code. Arranging walks the
 * parent index from a starting code downwards, so a department that cannot be reached from there
 * gets no placement, although it stays in the list. Placements refer to entries by index and hold
 * only until the list is filled again.
 */
#include "organisation/DepartmentTreeList.h"

#include "core/Codes.h"

#include <QDateTime>

namespace q::organisation {

namespace {

// children() returns a reference, so the answer for a code without children needs an object that
// outlives the call.
const std::vector<int> kNoChildren;

// The clause names the aliases d and p, so each statement built in treeQuery has to define both.
QString orderClause(DepartmentOrder order, const Dialect& d)
{
    const QString code = QStringLiteral("d.职能部门编号");
    switch (order) {
    case DepartmentOrder::DisplayPosition:
        return QStringLiteral(" ORDER BY d.显示协调位置, d.职能部门ID");
    case DepartmentOrder::Code:
        return QStringLiteral(" ORDER BY d.职能部门编号");
    case DepartmentOrder::CodeLengthThenCode:
        return QStringLiteral(" ORDER BY %1, %2").arg(d.length(code), code);
    case DepartmentOrder::ParentCodeLengthCode:
        return QStringLiteral(" ORDER BY %1, %2, %3")
            .arg(d.orderNullsFirst(QStringLiteral("p.上级部门编号")), d.length(code), code);
    case DepartmentOrder::NameLengthThenName:
        return QStringLiteral(" ORDER BY %1, d.职能部门名称, d.职能部门ID")
            .arg(d.length(QStringLiteral("d.职能部门名称")));
    }
    return {};
}

// The one statement of a load, with its bound values.
std::pair<QString, std::vector<QVariant>> treeQuery(const DepartmentTreeOptions& o, const Dialect& d)
{
    const QString select =
        QStringLiteral("SELECT d.职能部门编号, d.职能部门名称, p.上级部门编号 FROM 职能部门new d ");
    QString sql;
    std::vector<QVariant> params;
    // A valid date takes precedence over parentRule. The link's dates are tested in the ON part,
    // not in WHERE: a department without a link valid on that day stays in the result with a Null
    // parent.
    if (o.asOf.isValid()) {
        // Midnight of the day: a link that starts later that day is not yet valid.
        const QVariant at = QDateTime(o.asOf, QTime(0, 0));
        sql = select + QStringLiteral("LEFT JOIN 上级部门new p ON p.职能部门编号 = d.职能部门编号"
                                      " AND p.起始日期 <= ? AND (p.终止日期 IS NULL OR p.终止日期 > ?)"
                                      " WHERE d.起始日期 <= ? AND (d.终止日期 IS NULL OR d.终止日期 > ?)");
        // One value per question mark, in the order of the text: link start, link end, department
        // start, department end.
        params = {at, at, at, at};
    } else if (o.parentRule == ParentRule::OpenRow) {
        sql = select +
              QStringLiteral("JOIN 上级部门new p ON p.职能部门编号 = d.职能部门编号 AND p.终止日期 IS NULL"
                             " WHERE d.终止日期 IS NULL");
    } else {
        sql = select +
              QStringLiteral("LEFT JOIN (SELECT l.职能部门编号, l.上级部门编号, l.ID FROM 上级部门new l"
                             " JOIN (SELECT 职能部门编号, MAX(起始日期) AS 设置日期 FROM 上级部门new"
                             " GROUP BY 职能部门编号) m"
                             " ON l.职能部门编号 = m.职能部门编号 AND l.起始日期 = m.设置日期) p"
                             " ON p.职能部门编号 = d.职能部门编号"
                             " WHERE d.终止日期 IS NULL");
    }
    // The link ID last: of two links with the same start, the older row counts.
    sql += orderClause(o.order, d) + QStringLiteral(", p.ID");
    return {sql, params};
}

} // namespace

// ---------------------------------------------------------------- DepartmentTreeList

void DepartmentTreeList::assign(std::vector<DepartmentTreeEntry> entries)
{
    clear();
    entries_.reserve(entries.size());
    for (DepartmentTreeEntry& e : entries) {
        // The joins can return a department once per matching link row. The first row wins, which
        // makes the last sort column of the query decide between equal links.
        if (byCode_.contains(e.code))
            continue;
        const int i = static_cast<int>(entries_.size());
        byCode_.insert(e.code, i);
        // The code and the parent are copied into the indexes before the entry is moved away
        // below.
        children_[e.parent].push_back(i);
        entries_.push_back(std::move(e));
    }
}

void DepartmentTreeList::clear()
{
    entries_.clear();
    byCode_.clear();
    children_.clear();
}

const DepartmentTreeEntry* DepartmentTreeList::find(const QString& code) const
{
    const auto it = byCode_.constFind(code);
    // The pointer leads into entries_ and is valid until the next assign() or clear().
    return it == byCode_.constEnd() ? nullptr : &entries_[static_cast<size_t>(*it)];
}

const std::vector<int>& DepartmentTreeList::children(const QString& parentCode) const
{
    const auto it = children_.constFind(parentCode);
    return it == children_.constEnd() ? kNoChildren : *it;
}

std::vector<DepartmentTreePlacement> DepartmentTreeList::arrangeBelow(const QString& parentCode) const
{
    std::vector<DepartmentTreePlacement> out;
    std::vector<char> seen(entries_.size(), 0);
    // Depth first without recursion: a stack of (child list, next position).
    struct Frame
    {
        const std::vector<int>* kids;
        size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({&children(parentCode), 0});
    // The starting department counts as placed, so a cycle that leads back to it ends there. If A
    // lies under B and B under A, arrangeBelow("A") yields B alone.
    if (const DepartmentTreeEntry* self = find(parentCode))
        seen[static_cast<size_t>(self - entries_.data())] = 1;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.kids->size()) {
            stack.pop_back();
            continue;
        }
        // The position advances before the push below, because push_back may move the frames and
        // leave f dangling.
        const int i = (*f.kids)[f.next++];
        if (seen[static_cast<size_t>(i)])
            continue; // a department placed already (a code that is its own parent)
        seen[static_cast<size_t>(i)] = 1;
        // The depth is taken before the child's own frame is pushed: with only the starting frame
        // on the stack it is 1 - 1 = 0.
        out.push_back({i, static_cast<int>(stack.size()) - 1});
        stack.push_back({&children(entries_[static_cast<size_t>(i)].code), 0});
    }
    return out;
}

std::vector<DepartmentTreePlacement> DepartmentTreeList::arrange() const
{
    // A null QString equals the empty text and hashes alike, so this finds the entries whose
    // parent is ''.
    return arrangeBelow(QString());
}

// ---------------------------------------------------------------- helpers

QString departmentNodeKey(const QString& code)
{
    return QLatin1Char('$') + code;
}

QString departmentNodeText(const QString& code, const QString& name)
{
    return codeAndName(code, name);
}

QString departmentCodeFromKey(const QString& key)
{
    // "$12" gives "12"; a key without the sign, such as that of an extra top node, comes back
    // unchanged.
    return key.startsWith(QLatin1Char('$')) ? key.mid(1) : key;
}

// ---------------------------------------------------------------- loading

DepartmentTreeList ReadDepartmentTreeList(const DepartmentTreeOptions& o, Db& db)
{
    std::vector<DepartmentTreeEntry> rows;
    if (!o.onlyDepartment.isEmpty()) {
        Query q(db, QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?"),
                {o.onlyDepartment});
        // The entry is made even when no row is found, then with an empty name. Its empty parent
        // makes it a top node whatever its real parent is.
        rows.push_back({o.onlyDepartment, q.next() ? q.str(0) : QString(), QString()});
    } else {
        const auto [sql, params] = treeQuery(o, db.dialect());
        Query q(db, sql, params);
        while (q.next())
            rows.push_back({q.str(0), q.str(1), q.isNull(2) ? QString() : q.str(2)});
    }
    DepartmentTreeList list;
    list.assign(std::move(rows));
    return list;
}

} // namespace q::organisation
