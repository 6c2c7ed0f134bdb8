/*
 * Builds the SQL and bound values for lists of employees with their post and current contract,
 * turns the rows read into grid texts, and carries out the departures and deletions made from
 * those lists. A list function only describes a query as an EmployeeList; nothing is read until
 * readEmployees, or employeeRows on top of it, runs it through readRows. The list queries share
 * one column order and use positional placeholders, so select text, joins, bound values and the
 * column indexes in readRows must change together. The button functions are pure mappings from
 * access level and tree node to enabled states. Departing and deleting return an empty text on
 * success and a refusal otherwise, and commit only at the very end.
 */
#include "personnel/browser/RecordsBrowserRules.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/Db.h"
#include "core/RowCheck.h"
#include "organisation/Contracts.h"
#include "organisation/DepartmentTreeList.h"
#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/SideRecords.h"

#include <QHash>

#include <algorithm>
#include <deque>

namespace q::personnel {

namespace {

// The 类型 value that picks the personnel rows out of 专项审核权限表 in recordsAccessLevel.
const QString kPersonnelRight = QStringLiteral("人事");

// The person's columns, then the post's three and the current contract's five: the shape
// every list query selects, read by readRows.
const QString kPersonColumns = QStringLiteral(
    "A.ID, A.工号, A.正式工号, A.姓名, A.员工类别, A.身份证号码, A.性别, A.出生日期, A.家庭地址, "
    "A.手机号码, A.紧急联系人, A.紧急联系电话, A.入职日期, A.离职日期, A.合同类型, A.工种");
// These become columns 19 to 23 of a row, after 16 personal columns (0 to 15) and three post
// columns (16 to 18). Inserting a column anywhere shifts the indexes readRows uses.
const QString kContractColumns =
    QStringLiteral("C.合同编号, C.合同终止日期, C.提交日期, C.通过, C.流转结束日期");
// The holder of each post P on a day as his holding says (the one source of who holds a post), as
// A; binds heldOnValues(day).
const QString kHeldBy = QStringLiteral(" INNER JOIN %1 H ON H.岗位代号 = P.岗位代号"
                                       " INNER JOIN 员工档案 A ON H.员工代号 = A.工号")
                            .arg(q::organisation::postHoldingsOn());
// The current contract: approved, its circulation ended, not terminated before the day. Binds
// contractValues(day).
const QString kContractJoin =
    q::organisation::currentContractJoin(QStringLiteral("C"), QStringLiteral("A.工号"), QStringLiteral("?"));

// One value for each placeholder of kContractJoin, in its order: the approved flag, then the day.
// Every statement containing the join needs this pair at the join's position among its values.
std::vector<QVariant> contractValues(const QDate& day)
{
    return {true, day};
}

// The three arguments are SQL expressions pasted into the text, not values, so they must come from
// code and never from input. A list without posts passes literals such as NULL to keep the column
// count the same.
QString selectList(const QString& postCode, const QString& postName, const QString& deptName)
{
    return QStringLiteral("SELECT ") + kPersonColumns + QStringLiteral(", ") + postCode +
           QStringLiteral(" AS 岗位编号, ") + postName + QStringLiteral(" AS 岗位名称, ") + deptName +
           QStringLiteral(" AS 职能部门名称, ") + kContractColumns;
}

// The values of a list's statement, in order.
std::vector<QVariant> joined(std::initializer_list<std::vector<QVariant>> parts)
{
    // Placeholders are matched by position, so the parts must be given in the order their
    // fragments stand in the statement: values of the joins first, as the joins are written, then
    // those of the WHERE clause.
    std::vector<QVariant> out;
    for (const std::vector<QVariant>& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A null column gives an empty string, so a group without a name still yields a line in
// headcountLines.
QString text(const Query& q, int i)
{
    return q.isNull(i) ? QString() : q.value(i).toString();
}

// The rows of a list query (selectList's shape), each handed on as it is read: a list of the
// whole company is hundreds of thousands of values, which a value object each, or a second copy
// of them all, made cost more than the reading. A person's own numbers, name, address and
// contacts are his alone, and so is the post a row names (each post has one holder); categories,
// post names and departments repeat.
// `extra` columns after them are the caller's, read from the row it is handed with.
void readRows(Db& db, const QString& sql, const std::vector<QVariant>& params, int extra,
              const std::function<void(EmployeeListRow&&, ReadRow&)>& each)
{
    // 24 is 16 personal, 3 post and 5 contract columns. The caller's extra columns therefore start
    // at index 24, which is where readEmployees finds the department code.
    db.readEach(sql, params, 24 + extra, [&each](ReadRow& q) {
        EmployeeListRow r;
        r.id = q.integer(0);
        r.staffNo = q.ownText(1);
        // A null formal number stays unset instead of becoming empty, because employeeRowTexts
        // shows the staff number only when this one is unset.
        if (!q.isNull(2))
            r.formalNo = q.ownText(2);
        r.name = q.ownText(3);
        r.category = q.text(4);
        r.idNumber = q.ownText(5);
        r.sex = q.text(6);
        r.birth = q.day(7);
        r.address = q.ownText(8);
        r.mobile = q.ownText(9);
        r.emergencyContact = q.ownText(10);
        r.emergencyPhone = q.ownText(11);
        r.hired = q.day(12);
        r.left = q.day(13);
        r.contractType = q.text(14);
        r.workType = q.text(15);
        // An unset post code is the mark of a person without a post: employeeRowTexts and
        // employeeById test it, not the post's name.
        if (!q.isNull(16))
            r.postCode = q.ownText(16);
        r.postName = q.text(17);
        r.deptName = q.text(18);
        r.contract.number = q.ownText(19);
        r.contract.end = q.day(20);
        // Of the submission and circulation dates only their presence is kept; the days themselves
        // are not needed in a row.
        r.contract.submitted = !q.isNull(21);
        r.contract.approved = q.flag(22);
        r.contract.circulationEnded = !q.isNull(23);
        each(std::move(r), q);
    });
}

// A column name cannot be bound as a value, so it is chosen here from fixed texts. The return
// after the switch covers a value outside the enumeration and falls back to the name.
QString searchColumn(SearchField f)
{
    switch (f) {
    case SearchField::Name:
        return QStringLiteral("A.姓名");
    case SearchField::IdNumber:
        return QStringLiteral("A.身份证号码");
    case SearchField::StaffNo:
        return QStringLiteral("A.工号");
    case SearchField::FormalNo:
        return QStringLiteral("A.正式工号");
    }
    return QStringLiteral("A.姓名");
}

} // namespace

// Gives 0 when the operator's department has no personnel row, 1 when it has one, and 2 when one
// of its rows also names the operator's post. With rows for posts P1 and P2, an operator in P2
// gets 2 and one in P9 gets 1. A row with a null post counts towards level 1 only.
int recordsAccessLevel(Db& db, const QString& operatorDeptCode, const QString& operatorPostCode)
{
    Query q(db,
            QStringLiteral("SELECT 岗位代号 FROM 专项审核权限表 WHERE 类型 = ? AND 部门代号 = ? ORDER BY ID"),
            {kPersonnelRight, operatorDeptCode});
    int level = 0;
    while (q.next()) {
        level = 1;
        if (!q.isNull(0) && q.str(0) == operatorPostCode)
            return 2;
    }
    return level;
}

// The headings after 序号 follow the order of the texts from employeeRowTexts. The leaving date,
// post code, staff number and ID come last there and fall under empty headings, so a column moved
// here must be moved there too.
QString employeeGridFormat()
{
    return QStringLiteral(
        "^序号|<部门名称        |<岗位          |<员工编号  |<员工姓名  |<员工类别  |<合同信息    "
        "|<身份证号            |<性别|<出生日期  |<家庭地址              |<联系电话(手机)"
        "|<紧急联系人|<紧急联系人电话|<入司日期  |<工种      |<合同类型  |||||");
}

// Takes the row apart by moving its strings out, so the caller must not use the row afterwards;
// employeeRowCells is the variant that leaves it intact.
EmployeeRowTexts employeeRowTexts(EmployeeListRow&& r, const QDate& today)
{
    // Without a post the department cell tells the person's state instead. The comparison is
    // strict: someone whose leaving date is the 10th still reads 未入岗 on the 10th and 离职 from the
    // 11th.
    QString dept = std::move(r.deptName);
    if (!r.postCode)
        dept = r.left.isValid() && r.left < today ? QStringLiteral("离职") : QStringLiteral("未入岗");
    QString post = std::move(r.postName);
    // The match is on the exact text that departedEmployees and employeeById put in as post name.
    // Changing the wording in one place would silently drop the bracketed leaving date.
    if (post == QStringLiteral("已离职"))
        post += QLatin1Char('[') + isoDate(r.left) + QLatin1Char(']');
    // The staff number is copied here, not moved, because it is needed again as the last cell but
    // one, whatever number is shown to the user.
    QString shownNo = r.formalNo ? std::move(*r.formalNo) : r.staffNo;
    return {std::move(dept),
            std::move(post),
            std::move(shownNo),
            std::move(r.name),
            std::move(r.category),
            contractCell(r.contract, today),
            std::move(r.idNumber),
            std::move(r.sex),
            isoDate(r.birth),
            std::move(r.address),
            std::move(r.mobile),
            std::move(r.emergencyContact),
            std::move(r.emergencyPhone),
            isoDate(r.hired),
            std::move(r.workType),
            std::move(r.contractType),
            isoDate(r.left),
            std::move(r.postCode).value_or(QString()),
            std::move(r.staffNo),
            QString::number(r.id)};
}

QStringList employeeRowCells(const EmployeeListRow& r, const QDate& today)
{
    // Works on a copy, since employeeRowTexts empties the row it is given.
    const EmployeeRowTexts texts = employeeRowTexts(EmployeeListRow(r), today);
    return QStringList(texts.begin(), texts.end());
}

// The department's name is selected as NULL and filled in from deptName while reading, which saves
// a join. Ordering by length before text puts staff number 99 ahead of 100, which plain text order
// would not.
EmployeeList departmentEmployees(Db& db, const QString& deptCode, const QString& deptName)
{
    const QString len = db.dialect().length(QStringLiteral("A.工号"));
    return {selectList(QStringLiteral("P.岗位代号"), QStringLiteral("P.岗位名称"), QStringLiteral("NULL")) +
                QStringLiteral(" FROM 岗位信息new P") + kHeldBy + kContractJoin +
                QStringLiteral(" WHERE P.职能部门代号 = ? ORDER BY ") + len + QStringLiteral(", A.工号"),
            joined({q::organisation::heldOnValues(QDate::currentDate()),
                    contractValues(QDate::currentDate()),
                    {deptCode}}),
            deptName, std::nullopt};
}

namespace {

// The people without a post today, under A: those gone by today (departed) or the others;
// binds withoutPostValues().
QString withoutPostCondition(bool departed)
{
    return q::organisation::withoutPostCondition(QStringLiteral("A"), departed);
}

std::vector<QVariant> withoutPostValues()
{
    return q::organisation::withoutPostValues(QDate::currentDate());
}

// All three post columns are NULL, so the rows arrive with no post code; postName then supplies
// the state as the post's name. The contract values precede those of the condition because the
// join stands before WHERE.
EmployeeList withoutPost(Db& db, bool departed, const QString& postName)
{
    const QString len = db.dialect().length(QStringLiteral("A.工号"));
    return {selectList(QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL")) +
                QStringLiteral(" FROM 员工档案 A") + kContractJoin + QStringLiteral(" WHERE ") +
                withoutPostCondition(departed) + QStringLiteral(" ORDER BY ") + len +
                QStringLiteral(", A.工号"),
            joined({contractValues(QDate::currentDate()), withoutPostValues()}), std::nullopt, postName};
}

} // namespace

EmployeeList unplacedEmployees(Db& db)
{
    return withoutPost(db, false, QStringLiteral("未入岗"));
}

// This post name is the one employeeRowTexts extends with the leaving date.
EmployeeList departedEmployees(Db& db)
{
    return withoutPost(db, true, QStringLiteral("已离职"));
}

// A person appears once for each post held. The inner join on 职能部门new leaves out posts whose
// department code has no row there. The final true sets byDepartmentHere, without which
// readEmployees would pass the rows on unsorted and ignore the extra column.
EmployeeList companyEmployees(Db&)
{
    // Unordered, with the department's code after the row's columns: readEmployees puts the
    // rows in order.
    return {
        selectList(QStringLiteral("P.岗位代号"), QStringLiteral("P.岗位名称"),
                   QStringLiteral("D.职能部门名称")) +
            QStringLiteral(", D.职能部门编号 FROM 岗位信息new P") + kHeldBy +
            QStringLiteral(" INNER JOIN 职能部门new D ON P.职能部门代号 = D.职能部门编号") + kContractJoin,
        joined({q::organisation::heldOnValues(QDate::currentDate()), contractValues(QDate::currentDate())}),
        std::nullopt, std::nullopt, true};
}

// Hands every row to `each` as an rvalue, in list order. Ordinary lists are streamed in the order
// the database gives; a byDepartmentHere list is held in memory until complete, then sorted and
// handed on. `count` is called only in the second case, once, before the first row, and may be
// empty.
void readEmployees(Db& db, const EmployeeList& list, const std::function<void(EmployeeListRow&&)>& each,
                   const std::function<void(size_t)>& count)
{
    // A name carried by the list replaces whatever the query selected, which is how the NULL
    // columns of departmentEmployees and withoutPost get their text.
    const auto named = [&list](EmployeeListRow& r) {
        if (list.deptName)
            r.deptName = *list.deptName;
        if (list.postName)
            r.postName = *list.postName;
    };
    if (!list.byDepartmentHere) {
        readRows(db, list.sql, list.params, 0, [&](EmployeeListRow&& r, ReadRow&) {
            named(r);
            each(std::move(r));
        });
        return;
    }
    // The whole company is sorted here rather than by the database, which copies every value of
    // every row to sort them: two short keys a row, by department code, then staff number, each
    // shorter first, as "ORDER BY length(code), code" gives them; a person's posts in one
    // department stay in the order read.
    std::deque<EmployeeListRow> rows; // grows without moving the rows read
    // Runs parallel to rows: entry k is the department code of row k, so both must grow together
    // in the callback below.
    QStringList depts;
    readRows(db, list.sql, list.params, 1, [&](EmployeeListRow&& r, ReadRow& q) {
        named(r);
        rows.push_back(std::move(r));
        depts << q.text(24);
    });
    // Each department's place among those read, then each row's key.
    const QHash<QString, int> place = textPlaces(
        std::as_const(depts), [](const QString& d) -> const QString& { return d; },
        [](const QString& a, const QString& b) { return shorterStoredTextLess(a, b); });
    // The sort moves these small keys instead of whole rows; `row` leads back to the data.
    struct Key
    {
        // The department's rank among the codes read, not the code itself, so comparing
        // departments is an integer comparison.
        int dept;
        qsizetype characters; // of the staff number
        StoredTextHead head;  // of the staff number
        size_t row;
    };
    std::vector<Key> order;
    order.reserve(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const QString& no = rows[k].staffNo;
        // QString::size counts UTF-16 units. Taking off the low surrogates counts a surrogate pair
        // as one character: four units containing one pair give 3, as a length in characters
        // would.
        order.push_back(
            {place.value(std::as_const(depts)[static_cast<qsizetype>(k)]),
             no.size() - std::count_if(no.begin(), no.end(), [](QChar c) { return c.isLowSurrogate(); }),
             storedTextHead(no), k});
    }
    // Compares the cheapest parts first: department rank, character count, then the head of the
    // staff number. The full texts are consulted only if all of these are equal.
    std::sort(order.begin(), order.end(), [&rows](const Key& a, const Key& b) {
        if (a.dept != b.dept)
            return a.dept < b.dept;
        if (a.characters != b.characters)
            return a.characters < b.characters;
        if (a.head != b.head)
            return a.head < b.head;
        const QString &x = rows[a.row].staffNo, &y = rows[b.row].staffNo;
        // The head stands for at most kUnits units, so equal heads settle the matter for shorter
        // numbers; only a longer one can still differ beyond it.
        if (std::max(x.size(), y.size()) > StoredTextHead::kUnits && x != y)
            return storedTextLess(x, y);
        // std::sort is not stable, so the read position decides between equal keys. This keeps
        // several posts of one person in the order read.
        return a.row < b.row;
    });
    if (count)
        count(order.size());
    // Each index occurs once in order, so every row can be moved out; afterwards rows holds only
    // emptied entries.
    for (const Key& k : order)
        each(std::move(rows[k.row]));
}

std::vector<EmployeeListRow> employeeRows(Db& db, const EmployeeList& list)
{
    std::vector<EmployeeListRow> rows;
    readEmployees(db, list, [&rows](EmployeeListRow&& r) { rows.push_back(std::move(r)); });
    return rows;
}

std::optional<EmployeeListRow> employeeById(Db& db, qint64 id)
{
    // His main post today, as his holdings say.
    const QDate today = QDate::currentDate();
    // The left joins keep a person without a post in the result, with null post columns. The main
    // post join stands first in the text, so its values come before the contract's and the ID
    // last.
    std::vector<EmployeeListRow> rows =
        employeeRows(db, {selectList(QStringLiteral("M.岗位代号"), QStringLiteral("P.岗位名称"),
                                     QStringLiteral("D.职能部门名称")) +
                              QStringLiteral(" FROM 员工档案 A LEFT JOIN %1 M ON M.员工代号 = A.工号"
                                             " LEFT JOIN 岗位信息new P ON M.岗位代号 = P.岗位代号"
                                             " LEFT JOIN 职能部门new D ON P.职能部门代号 = D.职能部门编号")
                                  .arg(q::organisation::mainPostsOn()) +
                              kContractJoin + QStringLiteral(" WHERE A.ID = ?"),
                          joined({q::organisation::mainPostsOnValues(today), contractValues(today), {id}}),
                          std::nullopt, std::nullopt});
    // No row means no record has this ID; otherwise only the first row is used.
    if (rows.empty())
        return std::nullopt;
    EmployeeListRow r = std::move(rows.front());
    // This list carries no fixed post name, so the state is worked out from the leaving date, by
    // the same strict comparison as in employeeRowTexts.
    if (!r.postCode)
        r.postName = r.left.isValid() && r.left < today ? QStringLiteral("已离职") : QStringLiteral("未入岗");
    return r;
}

// Makes a LIKE pattern that finds the value anywhere in a column, its own wildcards taken
// literally: 5_0% becomes %5\_0\%%. An empty value gives %%, which matches every text that is not
// null.
QString containsPattern(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 2);
    for (const QChar c : value) {
        // The backslash must be escaped as well, because the statement in searchEmployees names it
        // as the ESCAPE character.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Joins three selections: people without a post who have not left, those who have, and the holders
// of posts. UNION ALL removes no duplicates, so someone holding two posts is found twice. The
// result has no ORDER BY, and the value is trimmed before matching.
EmployeeList searchEmployees(SearchField field, const QString& value)
{
    const QString pattern = containsPattern(value.trimmed());
    const QString match = searchColumn(field) + QStringLiteral(" LIKE ? ESCAPE '\\'");
    const QString like = QStringLiteral(" AND ") + match;
    const QString noPost = selectList(QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''")) +
                           QStringLiteral(" FROM 员工档案 A") + kContractJoin;
    const QString sql = noPost + QStringLiteral(" WHERE ") + withoutPostCondition(false) + like +
                        QStringLiteral(" UNION ALL ") + noPost + QStringLiteral(" WHERE ") +
                        withoutPostCondition(true) + like + QStringLiteral(" UNION ALL ") +
                        selectList(QStringLiteral("P.岗位代号"), QStringLiteral("P.岗位名称"),
                                   QStringLiteral("D.职能部门名称")) +
                        QStringLiteral(" FROM 员工档案 A") + kContractJoin +
                        QStringLiteral(" INNER JOIN %1 B ON A.工号 = B.员工代号"
                                       " INNER JOIN 岗位信息new P ON B.岗位代号 = P.岗位代号"
                                       " INNER JOIN 职能部门new D ON P.职能部门代号 = D.职能部门编号"
                                       " WHERE ")
                            .arg(q::organisation::postHoldingsOn()) +
                        match;
    const QDate today = QDate::currentDate();
    const std::vector<QVariant> none = withoutPostValues(), contract = contractValues(today);
    // The values repeat branch by branch: contract, without-post condition and pattern for the
    // first two, then contract, holdings and pattern. The third branch writes the contract join
    // before the holdings join, the reverse of departmentEmployees, and its values follow suit.
    return {sql,
            joined({contract,
                    none,
                    {pattern},
                    contract,
                    none,
                    {pattern},
                    contract,
                    q::organisation::heldOnValues(today),
                    {pattern}}),
            std::nullopt, std::nullopt};
}

// Goes by the node's visible text, which must equal one of the two constants exactly; any other
// text counts as a department.
NodeKind nodeKindOf(const QString& nodeText)
{
    if (nodeText == kUnplacedNodeText)
        return NodeKind::Unplaced;
    if (nodeText == kDepartedNodeText)
        return NodeKind::Departed;
    return NodeKind::Department;
}

// Level 0 turns all six off, level 1 opens the first two, and level 2 opens the rest as well.
ButtonStates levelButtons(int level)
{
    return {{QStringLiteral("Command3"), level >= 1}, {QStringLiteral("Command20"), level >= 1},
            {QStringLiteral("Command4"), level == 2}, {QStringLiteral("comAdd"), level == 2},
            {QStringLiteral("Command1"), level == 2}, {QStringLiteral("Check1"), level == 2}};
}

// States only what the node decides. comAdd is absent below level 2, and so is Command4 for a
// department below level 2: a missing key means no statement, which is not the same as false.
ButtonStates nodeButtons(NodeKind kind, int level)
{
    const bool dept = kind == NodeKind::Department;
    const bool unplaced = kind == NodeKind::Unplaced;
    const bool open = kind != NodeKind::Departed;
    // Deletion is for people who never held a post: offered with the unplaced staff too.
    ButtonStates s{{QStringLiteral("Command11"), open}, {QStringLiteral("comDel"), open && level == 2},
                   {QStringLiteral("comRG"), unplaced}, {QStringLiteral("comLG"), dept},
                   {QStringLiteral("Command5"), open},  {QStringLiteral("Command12"), open},
                   {QStringLiteral("Command13"), open}};
    // Unplaced staff open Command4 at any level and departed staff close it even at level 2; only
    // for a department does the level decide.
    if (unplaced)
        s[QStringLiteral("Command4")] = true;
    else if (kind == NodeKind::Departed)
        s[QStringLiteral("Command4")] = false;
    else if (level == 2)
        s[QStringLiteral("Command4")] = true;
    if (level == 2)
        s[QStringLiteral("comAdd")] = true;
    return s;
}

// Turns off the node's buttons and Command20; comAdd is not mentioned, so this result says nothing
// about it.
ButtonStates refusedNodeButtons()
{
    ButtonStates s;
    for (const char* n : {"Command11", "Command4", "comDel", "comRG", "comLG", "Command5", "Command12",
                          "Command13", "Command20"})
        s[QString::fromLatin1(n)] = false;
    return s;
}

// For the list of the whole company, where no single node is the subject: everything here is
// independent of the level except comAdd, which is present only at level 2.
ButtonStates companyWideButtons(int level)
{
    ButtonStates s{{QStringLiteral("Command4"), true},  {QStringLiteral("Command11"), true},
                   {QStringLiteral("comDel"), false},   {QStringLiteral("comRG"), false},
                   {QStringLiteral("comLG"), true},     {QStringLiteral("Command5"), true},
                   {QStringLiteral("Command12"), true}, {QStringLiteral("Command13"), true}};
    if (level == 2)
        s[QStringLiteral("comAdd")] = true;
    return s;
}

// Command4 and Command20 are added from level 1 for every kind of node; at level 0 they are left
// out of the result rather than set to false.
ButtonStates rowClickButtons(NodeKind kind, int level)
{
    const bool dept = kind == NodeKind::Department;
    const bool open = kind != NodeKind::Departed;
    ButtonStates s{
        {QStringLiteral("comLG"), dept}, {QStringLiteral("comRG"), open}, {QStringLiteral("Command5"), open}};
    if (level >= 1) {
        s[QStringLiteral("Command4")] = true;
        s[QStringLiteral("Command20")] = true;
    }
    return s;
}

// An unset result means that no post has this code.
std::optional<QString> departmentOfPost(Db& db, const QString& postCode)
{
    Query q(db, QStringLiteral("SELECT 职能部门代号 FROM 岗位信息new WHERE 岗位代号 = ?"), {postCode});
    if (!q.next())
        return std::nullopt;
    return q.str(0);
}

// The existence check and the recording of the departure share one transaction, and the commit is
// reached only when recordLeaving returns an empty text. Any other text is its refusal, passed on
// unchanged to the caller.
QString departEmployee(Db& db, const Departure& d)
{
    if (d.staffNo.isEmpty())
        return kNoEmployeeChosen;
    Transaction t(db);
    if (!db.exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 工号 = ?"), {d.staffNo}))
        return kEmployeeGone;
    if (QString refusal = organisation::recordLeaving(db, {d.staffNo, d.date, d.kind, d.reason});
        !refusal.isEmpty())
        return refusal;
    t.commit();
    return {};
}

// Removes a person who never held a post, together with the dependent rows. Refusals come before
// the first DELETE, and all deletions stand in one transaction, so they take effect together at
// the commit.
QString deleteUnplacedEmployee(Db& db, const QString& staffNo)
{
    if (staffNo.isEmpty())
        return kNoEmployeeChosen;
    Transaction t(db);
    // The new-record save takes this lock too: a person is not placed while he is deleted.
    lockTableForNewCodes(db, QStringLiteral("员工档案"));
    if (!db.exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 工号 = ?"), {staffNo}))
        return kEmployeeGone;
    // Asked after the lock is taken, so the answer is not outdated by a save that uses the same
    // lock. A past holding refuses the deletion just as a present one does.
    if (q::organisation::everPlaced(db, staffNo))
        return kPlacedCannotBeDeleted;
    for (SideTab tab : {SideTab::Relations, SideTab::Education, SideTab::WorkHistory, SideTab::Certificates,
                        SideTab::Rewards}) {
        const SideTableDef& d = sideTable(tab);
        // Table and owner column are identifiers from the side table's definition and have to be
        // pasted in; the staff number is bound.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(d.table, d.owner), {staffNo});
    }
    db.exec(QStringLiteral("DELETE FROM 员工照片 WHERE 工号 = ?"), {staffNo});
    // Nothing of his waits for the next person given his number: his contracts with their
    // circulation and attachments, his bank cards and his attendance cards go with him.
    q::organisation::removeContractsOf(db, staffNo);
    db.exec(QStringLiteral("DELETE FROM 银行卡设置 WHERE 员工编号 = ?"), {staffNo});
    removeCardHoldingsOf(db, staffNo);
    // His change copies, pending or decided, with their approval steps: a copy left behind would
    // keep his number held and wait for approval for nobody.
    db.exec(QStringLiteral("DELETE FROM 员工档案信息修改审批 WHERE TempID IN "
                           "(SELECT ID FROM 员工档案Temp WHERE 工号 = ? AND 类型 = ?)"),
            {staffNo, kRecordChangeType});
    // Must follow the deletion of the approval steps, which finds them through these very rows;
    // the other way round the steps would be left behind.
    db.exec(QStringLiteral("DELETE FROM 员工档案Temp WHERE 工号 = ? AND 类型 = ?"),
            {staffNo, kRecordChangeType});
    db.exec(QStringLiteral("DELETE FROM 员工档案 WHERE 工号 = ?"), {staffNo});
    t.commit();
    return {};
}

// Without the company box the operator's own department is counted, whatever node is selected.
// With it, a tick means the whole company; otherwise a key beginning with $ names a department,
// and any other key gives the default scope.
HeadcountScope headcountScope(bool companyBoxShown, bool companyBoxTicked, const QString& selectedNodeKey,
                              const QString& operatorDeptCode)
{
    if (!companyBoxShown)
        return {HeadcountScope::Department, operatorDeptCode};
    if (companyBoxTicked)
        return {HeadcountScope::Company, {}};
    if (selectedNodeKey.startsWith(QLatin1Char('$')))
        return {HeadcountScope::Department, organisation::departmentCodeFromKey(selectedNodeKey)};
    return {};
}

// Gives one line per sex, the total, an empty line, then one line per post category. With 3 男 and
// 2 女 the total line reads 总人数：5. The counts are of holdings without DISTINCT, so a person with
// two posts counts twice.
QStringList headcountLines(Db& db, const HeadcountScope& scope)
{
    if (scope.kind == HeadcountScope::Nothing)
        return {};
    const bool dept = scope.kind == HeadcountScope::Department;
    const QString where = dept ? QStringLiteral(" WHERE P.职能部门代号 = ?") : QString();
    // The posts held today.
    std::vector<QVariant> params = q::organisation::heldOnValues(QDate::currentDate());
    // The department's placeholder stands in the WHERE clause, after those of kHeldBy, so its
    // value goes last. Both queries below use the same values.
    if (dept)
        params.push_back(scope.deptCode);
    QStringList lines;
    qint64 total = 0;
    {
        // The surrounding block ends this query before the next one is opened.
        Query q(db,
                QStringLiteral("SELECT A.性别, COUNT(A.工号) FROM 岗位信息new P") + kHeldBy + where +
                    QStringLiteral(" GROUP BY A.性别 ORDER BY A.性别"),
                params);
        while (q.next()) {
            const qint64 n = q.value(1).toLongLong();
            lines << text(q, 0) + QStringLiteral("：") + QString::number(n);
            total += n;
        }
    }
    lines << QStringLiteral("总人数：") + QString::number(total) << QString();
    // The inner join drops posts whose category code has no row in 岗位类别, so these lines can add up
    // to less than the total above.
    Query q(db,
            QStringLiteral("SELECT K.岗位类别名称, COUNT(A.工号) FROM 岗位信息new P") + kHeldBy +
                QStringLiteral(" INNER JOIN 岗位类别 K ON P.岗位类别代号 = K.岗位类别编号") + where +
                QStringLiteral(" GROUP BY K.岗位类别名称 ORDER BY K.岗位类别名称"),
            params);
    while (q.next())
        lines << text(q, 0) + QStringLiteral("：") + QString::number(q.value(1).toLongLong());
    return lines;
}

} // namespace q::personnel
