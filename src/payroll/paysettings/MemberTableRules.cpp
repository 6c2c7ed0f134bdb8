/*
 * Sorts a pay-sheet type's people for one month into members, employees who could be added and
 * memberships that no longer fit, and adds or ends memberships. loadMemberTables() takes the scope
 * from payTypeScope() and runs one SELECT per table, judging held posts by the month's last day.
 * addNewMembers() and endMemberships() check the operator's right to the type inside their
 * transaction and commit only when nothing was refused. Values are bound by position, so each
 * parameter list must be filled in the order of the placeholders in the finished SQL.
 */
#include "payroll/paysettings/MemberTableRules.h"
#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "payroll/items/PayStandards.h"
#include "payroll/items/StructureInForce.h"

#include "payroll/sheettypes/PayHandlerRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/TaxSettingsRules.h"
#include "payroll/structures/PayAssignmentRules.h"

#include <algorithm>
#include <set>

namespace q::payroll {

namespace {

const QString kMainPost = QStringLiteral("主要岗位");
const QString kPartTimePost = QStringLiteral("兼职岗位");

// "column IN (?, ?, …)" with the values appended to params; an empty list matches nothing
// (or, negated, everything).
QString inList(const QString& column, const QStringList& values, std::vector<QVariant>& params,
               bool negate = false)
{
    // An empty scope list does not mean "no restriction": with no employee categories set, the
    // members table stays empty and the type's running memberships count as departed. The values
    // are appended at the moment of the call, so calls must follow the order of the clauses.
    if (values.isEmpty())
        return negate ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
    QStringList marks;
    for (const QString& v : values) {
        marks << QStringLiteral("?");
        params.push_back(v);
    }
    return column + (negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + marks.join(u", ") +
           QLatin1Char(')');
}

std::optional<Money> optionalMoney(const Query& q, int i)
{
    return q.isNull(i) ? std::nullopt : std::optional<Money>(q.money(i));
}

// Employee categories are matched by name, as the employee record and the membership hold the
// name; post categories are matched by code. The flag chooses between them.
QStringList codesOf(const std::vector<CodeName>& entries, bool names)
{
    QStringList out;
    for (const CodeName& e : entries)
        out << (names ? e.name.trimmed() : e.code);
    return out;
}

// A member or departed row from the columns: staff number, name, category, structure,
// membership, last year's average, daily wage, post category, post code and name, department
// name and code, post situation, the membership's end.
payroll::MemberRow memberRowOf(const Query& q)
{
    // Both SELECTs that feed this must keep columns 0 to 13 in this order. The departed one adds
    // the holding's id as column 14, which its own loop reads; lastDay is not set here.
    payroll::MemberRow r;
    r.staffNo = q.str(0).trimmed();
    r.name = q.str(1).trimmed();
    r.categoryName = q.str(2).trimmed();
    r.structureText = q.str(3).trimmed();
    r.membershipId = q.value(4).toLongLong();
    r.lastYearAverage = optionalMoney(q, 5);
    r.dailyWage = optionalMoney(q, 6);
    r.postCategoryCode = q.str(7).trimmed();
    r.postCode = q.str(8).trimmed();
    r.postName = q.str(9).trimmed();
    r.departmentName = q.str(10).trimmed();
    r.departmentCode = q.str(11).trimmed();
    r.postSituation = q.str(12).trimmed();
    if (!q.isNull(13))
        r.end = q.date(13);
    return r;
}

// The types a statement selects as code and name, in its order.
std::vector<CodeName> typesOf(Query& q)
{
    std::vector<CodeName> out;
    while (q.next())
        out.push_back({q.str(0).trimmed(), q.str(1).trimmed()});
    return out;
}

bool handles(Db& db, const PayOperator& op, const QString& typeCode)
{
    return handlesPayType(db, op.dept, op.post, op.staffNo, op.allTypes, typeCode);
}

} // namespace

QString NewEmployeeRow::postSituation() const
{
    return mainPost ? kMainPost : kPartTimePost;
}

// An operator with all types gets ended ones as well. For the others a type ending today is
// already left out, as its end must lie after today.
std::vector<CodeName> handledPayTypes(Db& db, const PayOperator& op)
{
    const QDate today = QDate::currentDate();
    std::unique_ptr<Query> q;
    if (op.allTypes)
        q = std::make_unique<Query>(
            db, QStringLiteral("SELECT 类型编号, 类型名称 FROM 工资单类型 ORDER BY 类型编号"));
    else {
        // today comes first because the end-date test stands ahead of the handled-types condition,
        // which then appends its own values.
        std::vector<QVariant> params{today};
        const QString handled = handledTypesCondition(QStringLiteral("T.类型编号"),
                                                      {op.dept, op.post, op.staffNo}, today, params);
        q = std::make_unique<Query>(
            db,
            QStringLiteral("SELECT T.类型编号, T.类型名称 FROM 工资单类型 T WHERE "
                           "(T.终止日期 IS NULL OR T.终止日期 > ?) AND %1 ORDER BY T.类型编号")
                .arg(handled),
            params);
    }
    return typesOf(*q);
}

// The type's end is compared by month: one ending on 2024-05-20 is offered for 202404 but not for
// 202405. The operator's right is judged as of today, whatever month is asked for.
std::vector<CodeName> paySheetTypesOffered(Db& db, const QString& dept, const QString& post,
                                           const QString& staffNo, const QString& month)
{
    std::vector<QVariant> params{month};
    const QString handled = handledTypesCondition(QStringLiteral("T.类型编号"), {dept, post, staffNo},
                                                  QDate::currentDate(), params);
    Query q(
        db,
        QStringLiteral("SELECT T.类型编号, T.类型名称 FROM 工资单类型 T WHERE (T.终止日期 IS NULL OR %1 > ?) "
                       "AND %2 ORDER BY T.类型编号")
            .arg(db.dialect().monthKey(QStringLiteral("T.终止日期")), handled),
        params);
    return typesOf(q);
}

// Empty text means that the setting names an existing item of the income tax category. A blank
// setting and a code without an item give the same refusal.
QString checkIncomeTaxItem(Db& db)
{
    const QString code = readSetting(db, kTaxItemSetting).value.trimmed();
    const std::optional<PayItem> item = code.isEmpty() ? std::nullopt : readPayItem(db, code);
    if (!item)
        return kNoIncomeTaxItem;
    if (item->category.trimmed() == kIncomeTaxCategory)
        return {};
    return kTaxItemNotInTaxCategory.arg(codeAndName(item->code.trimmed(), item->name.trimmed()),
                                        codeAndName(kIncomeTaxCategory, kIncomeTaxCategoryName));
}

// The type code is matched against 工资单类型 in the department table but 工资单类别 in the other two. The
// inner joins leave out a category that has no row in its own table.
PayTypeScope payTypeScope(Db& db, const QString& typeCode)
{
    PayTypeScope s;
    for (Query q(
             db,
             QStringLiteral("SELECT 部门编号 FROM 工资单类型对应部门范围 WHERE 工资单类型 = ? ORDER BY ID"),
             {typeCode});
         q.next();)
        s.departments << q.str(0).trimmed();
    for (Query q(db,
                 QStringLiteral(
                     "SELECT S.员工类别编号, C.类别名称 FROM 工资单类型对应员工类别范围 S JOIN 员工类别 C "
                     "ON C.类别编号 = S.员工类别编号 WHERE S.工资单类别 = ? ORDER BY S.ID"),
                 {typeCode});
         q.next();)
        s.employeeCategories.push_back({q.str(0).trimmed(), q.str(1).trimmed()});
    for (Query q(db,
                 QStringLiteral(
                     "SELECT S.岗位类别编号, C.岗位类别名称 FROM 工资单类型对应岗位类别范围 S JOIN 岗位类别 "
                     "C ON C.岗位类别编号 = S.岗位类别编号 WHERE S.工资单类别 = ? ORDER BY S.岗位类别编号"),
                 {typeCode});
         q.next();)
        s.postCategories.push_back({q.str(0).trimmed(), q.str(1).trimmed()});
    return s;
}

// The three tables are built in a local and handed over together at the end, so a type without
// departments leaves *out as it was.
QString loadMemberTables(Db& db, const QString& typeCode, const QString& month, MemberTables* out)
{
    const PayTypeScope scope = payTypeScope(db, typeCode);
    if (scope.departments.isEmpty())
        return kNoDepartmentScope;
    const QStringList categories = codesOf(scope.employeeCategories, true);
    const QStringList postCategories = codesOf(scope.postCategories, false);
    const Dialect d = db.dialect();
    MemberTables t;

    // The lists are about the month's last day: a post held then is its holder's, whatever a
    // leaving or a move dated after it says; one he no longer holds then is departed.
    const QDate lastDay = fromMonthKey(month).addMonths(1).addDays(-1);
    // For 202402 the last day is 2024-02-29. The condition in held carries the placeholders for
    // these values, so each statement using it must append them at the point where the condition
    // stands.
    const std::vector<QVariant> heldOnLastDay = q::organisation::heldInValues(lastDay, lastDay);
    const QString held = q::organisation::heldInCondition(QStringLiteral("A"));

    {
        std::vector<QVariant> p;
        // This must run first: it puts its values into p, and its text goes into the SELECT list,
        // ahead of everything else. The holding's values for the join come next, then the type and
        // the two months, and last the scope lists.
        const QString structure = structureInForceSql(db, QStringLiteral("M"), month, p);
        p.insert(p.end(), heldOnLastDay.begin(), heldOnLastDay.end());
        p.insert(p.end(), {typeCode, month, month});
        // The membership must have begun by the month and not ended before it: one ending on
        // 2024-05-10 still passes for 202405. The join then drops those whose post is not held on
        // the last day.
        QString sql =
            QStringLiteral("SELECT E.工号, E.姓名, E.员工类别, %3, M.对应ID, M.去年平均工资, M.日工资, "
                           "P.岗位类别代号, M.岗位编号, P.岗位名称, D.职能部门名称, P.职能部门代号, "
                           "M.岗位情况, M.终止日期 "
                           "FROM 员工档案 E JOIN %5 M ON M.员工编号 = E.工号 "
                           "JOIN 岗位信息new P ON P.岗位代号 = M.岗位编号 "
                           "JOIN 职能部门new D ON D.职能部门编号 = P.职能部门代号 "
                           "JOIN %4 A ON A.ID = M.岗位员工ID AND %6 "
                           "WHERE M.工资单类型编号 = ? AND %1 <= ? AND (M.终止日期 IS NULL OR %2 >= ?) AND ")
                .arg(d.monthKey(QStringLiteral("M.开始日期")), d.monthKey(QStringLiteral("M.终止日期")),
                     structure, q::organisation::postHoldings(), payMemberships(), held);
        sql += inList(QStringLiteral("M.部门编号"), scope.departments, p) + QStringLiteral(" AND ");
        sql += inList(QStringLiteral("P.岗位类别代号"), postCategories, p) + QStringLiteral(" AND ");
        sql += inList(QStringLiteral("E.员工类别"), categories, p);
        // Shorter department codes come first, so 9 stands before 10, where plain text order would
        // put 10 first.
        sql += QStringLiteral(" ORDER BY %1, P.职能部门代号, E.工号")
                   .arg(d.length(QStringLiteral("P.职能部门代号")));
        for (Query q(db, sql, p); q.next();)
            t.members.push_back(memberRowOf(q));
    }

    {
        std::vector<QVariant> p;
        // A row is a post, not a person: someone with two posts that no membership covers appears
        // twice, each time with that holding's id, which addNewMembers() ties the membership to.
        QString sql = QStringLiteral("SELECT E.工号, E.姓名, E.员工类别, P.岗位名称, A.主要岗位, "
                                     "P.职能部门代号, P.岗位代号, E.劳务代理公司, "
                                     "E.银行账号L, E.划账金额, A.ID, P.岗位类别代号, D.职能部门名称 "
                                     "FROM 员工档案 E JOIN ") +
                      q::organisation::postHoldings() +
                      QStringLiteral(" A ON A.员工代号 = E.工号 "
                                     "JOIN 岗位信息new P ON P.岗位代号 = A.岗位代号 "
                                     "LEFT JOIN 职能部门new D ON D.职能部门编号 = P.职能部门代号 WHERE ");
        sql += inList(QStringLiteral("E.员工类别"), categories, p) + QStringLiteral(" AND ");
        sql += inList(QStringLiteral("P.职能部门代号"), scope.departments, p) + QStringLiteral(" AND ");
        sql += inList(QStringLiteral("P.岗位类别代号"), postCategories, p);
        // One membership of the type in a department, open in the month or later, covers all
        // of the employee's posts there.
        sql += QStringLiteral(
                   " AND %1 AND (P.终止日期 IS NULL OR %2 > ?) "
                   "AND NOT EXISTS (SELECT 1 FROM %6 M WHERE M.员工编号 = E.工号 "
                   "AND M.部门编号 = P.职能部门代号 AND M.工资单类型编号 = ? "
                   "AND (M.终止日期 IS NULL OR %3 >= ?)) "
                   // A post a move took him onto while the membership of the post he left pays
                   // on (当月工资原岗位发放) is paid by that membership until the move's copy
                   // begins; where his leaving removed the copy, nothing is left to pay there.
                   "AND NOT EXISTS (SELECT 1 FROM %6 O JOIN %7 F ON F.ID = O.岗位员工ID "
                   "WHERE O.员工编号 = E.工号 AND %8 AND (O.终止日期 IS NULL OR "
                   "(O.终止日期 >= A.入岗日期 AND %9 >= ?))) "
                   "ORDER BY %4, P.职能部门代号, %5, E.工号")
                   .arg(held, d.monthKey(QStringLiteral("P.终止日期")), d.monthKey(QStringLiteral("M.终止日期")),
                        d.length(QStringLiteral("P.职能部门代号")), d.length(QStringLiteral("E.工号")),
                        payMemberships(), q::organisation::postHoldings(),
                        q::organisation::movedOffCondition(QStringLiteral("A"), QStringLiteral("F")),
                        d.monthKey(QStringLiteral("O.终止日期")));
        // Same order as the placeholders above: the held test, the month for the post's end, type
        // and month for the covering membership, the moved-off values, and the month for the
        // membership still paying. A post ending within the month is not offered, since its end
        // month must be later.
        p.insert(p.end(), heldOnLastDay.begin(), heldOnLastDay.end());
        p.insert(p.end(), {month, typeCode, month});
        for (QVariant& v : q::organisation::movedOffValues())
            p.push_back(std::move(v));
        p.push_back(month);
        for (Query q(db, sql, p); q.next();) {
            NewEmployeeRow r;
            r.staffNo = q.str(0).trimmed();
            r.name = q.str(1).trimmed();
            r.categoryName = q.str(2).trimmed();
            r.postName = q.str(3).trimmed();
            r.mainPost = q.boolean(4);
            r.departmentCode = q.str(5).trimmed();
            r.postCode = q.str(6).trimmed();
            r.agency = q.str(7).trimmed();
            r.bankAccount = q.str(8).trimmed();
            r.transfer = optionalMoney(q, 9);
            r.assignmentId = q.value(10).toLongLong();
            r.postCategoryCode = q.str(11).trimmed();
            r.departmentName = q.str(12).trimmed();
            t.newEmployees.push_back(std::move(r));
        }
    }

    {
        std::vector<QVariant> p;
        const QString structure = structureInForceSql(db, QStringLiteral("M"), month, p);
        p.insert(p.end(), {typeCode, month});
        // Staff number, category and department come from the membership here, while the members
        // query takes them from the employee record and the post. The start is not held against
        // the month, so a membership beginning later can be listed too.
        QString sql =
            QStringLiteral(
                "SELECT M.员工编号, E.姓名, M.员工类别, %2, M.对应ID, M.去年平均工资, M.日工资, "
                "P.岗位类别代号, M.岗位编号, P.岗位名称, D.职能部门名称, M.部门编号, M.岗位情况, M.终止日期, "
                "M.岗位员工ID FROM %3 M JOIN 岗位信息new P ON P.岗位代号 = M.岗位编号 "
                "JOIN 员工档案 E ON E.工号 = M.员工编号 "
                "LEFT JOIN 职能部门new D ON D.职能部门编号 = M.部门编号 "
                "WHERE M.工资单类型编号 = ? AND (M.终止日期 IS NULL OR %1 >= ?) "
                // One ending in a month before its first (a move's copy a later move ended before
                // it began) takes part in no month: there is nothing to stop.
                "AND (M.终止日期 IS NULL OR M.开始日期 IS NULL OR %4 <= %1) AND (")
                .arg(d.monthKey(QStringLiteral("M.终止日期")), structure, payMemberships(),
                     d.monthKey(QStringLiteral("M.开始日期")));
        // Being outside one of the three scopes is enough, hence OR over negated lists where the
        // members query joins plain ones with AND.
        sql += inList(QStringLiteral("M.部门编号"), scope.departments, p, true) + QStringLiteral(" OR ");
        sql += inList(QStringLiteral("M.员工类别"), categories, p, true) + QStringLiteral(" OR ");
        sql += inList(QStringLiteral("P.岗位类别代号"), postCategories, p, true);
        // Entered by the day and no longer held on it: left (or moved off) by then.
        sql += QStringLiteral(" OR EXISTS (SELECT 1 FROM %1 A WHERE A.ID = M.岗位员工ID AND A.入岗日期 <= ? "
                              "AND NOT (%2))) ORDER BY M.对应ID")
                   .arg(q::organisation::postHoldings(), held);
        // These follow the scope lists because the holding test closes the WHERE. Without the
        // entry date, a post that begins after the last day would pass for one already left.
        p.push_back(lastDay);
        p.insert(p.end(), heldOnLastDay.begin(), heldOnLastDay.end());
        for (Query q(db, sql, p); q.next();) {
            t.departed.push_back(memberRowOf(q));
            payroll::MemberRow& r = t.departed.back();
            // The reference points into the vector, so it must not be used once another row has
            // been added.
            r.lastDay = departedLastDay(db, q.value(14).toLongLong(), r.staffNo, r.postCode);
        }
    }
    if (out)
        *out = std::move(t);
    return {};
}

// The end month itself is out, whatever the day: a standard from 202401 ending on 2024-05-01 is in
// force for 202404 and not for 202405. Month texts compare correctly because they have six digits,
// year first.
bool standardInForce(const QString& firstMonth, const QDate& end, const QString& month)
{
    return firstMonth <= month && (!end.isValid() || monthKey(end) > month);
}

std::vector<qint64> standardsInForce(Db& db, qint64 membershipId, const QString& month)
{
    std::vector<qint64> out;
    for (const PayStandard& s : standardsInForce(db, membershipId, fromMonthKey(month)))
        out.push_back(s.id);
    return out;
}

// All rows or none: the first refusal returns before the commit. *added follows the order of the
// rows and tells for each new membership whether it computes the income tax.
QString addNewMembers(Db& db, const PayOperator& op, const QString& typeCode,
                      const std::vector<NewMemberInput>& rows, const QDate& start, bool tax,
                      std::vector<AddedMember>* added)
{
    if (typeCode.isEmpty())
        return kNoPayRight;
    Transaction t(db);
    // Additions of memberships run one after the other, so each sees the rows of the others.
    lockForNewMemberships(db);
    if (!handles(db, op, typeCode))
        return kNotYourType;
    std::set<QString> taxed; // employees whose income tax an open membership computes
    std::vector<AddedMember> out;
    for (const NewMemberInput& r : rows) {
        // Asked by staff number and post alone; the pay-sheet type plays no part in the call.
        if (!openMembershipsOfPost(db, r.staffNo, r.postCode).empty())
            return kAlreadyMember.arg(
                r.staffNo,
                db.scalar(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = ?"), {r.staffNo}).toString().trimmed());
        // Income tax goes to one membership per employee. With tax set and two rows for a person
        // not taxed so far, the first gets true and the second false; if an open membership
        // already computes it, both get false.
        if (!taxed.count(r.staffNo) && taxedInOpenMembership(db, r.staffNo))
            taxed.insert(r.staffNo);
        const bool taxHere = tax && !taxed.count(r.staffNo);
        if (taxHere)
            taxed.insert(r.staffNo);
        NewPayMembership m;
        m.typeCode = typeCode;
        m.deptCode = r.departmentCode;
        m.postCode = r.postCode;
        m.staffNo = r.staffNo;
        m.categoryName = r.categoryName;
        m.holdingKind = r.postSituation;
        m.holdingId = r.assignmentId;
        m.start = start;
        m.tax = taxHere;
        m.bank.unit = r.agency;
        m.bank.account = r.bankAccount;
        m.bank.transfer = r.transfer;
        m.bank.toCard = Money(); // as the table's default
        qint64 id = 0;
        if (QString refused = addPayMembership(db, m, &id); !refused.isEmpty())
            return refused;
        out.push_back({id, taxHere});
    }
    t.commit();
    if (added)
        *added = std::move(out);
    return {};
}

QString endMemberships(Db& db, const PayOperator& op, const QString& typeCode, const std::vector<qint64>& ids,
                       const QDate& end, bool openOnly, int* changed)
{
    if (changed)
        *changed = 0;
    // An unset date is no refusal: the caller gets an empty text and *changed at 0.
    if (!end.isValid())
        return {};
    Transaction t(db);
    if (!handles(db, op, typeCode))
        return kNotYourType;
    if (QString refused = endPayMemberships(db, typeCode, ids, end, openOnly, changed); !refused.isEmpty())
        return refused;
    t.commit();
    return {};
}

std::vector<FoundEmployee> searchEmployees(Db& db, const QString& nameStart, const QDate& today)
{
    QString pattern;
    // Percent sign, underscore and the exclamation mark itself are escaped, so a typed a_b becomes
    // a!_b% and its underscore matches only an underscore. Empty input leaves the bare percent
    // sign, which matches every recorded name.
    for (const QChar c : nameStart) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            pattern += QLatin1Char('!');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    // Gone by today, or employed and holding a main post today (the first such holding), as the
    // owners of the leaving and the holdings answer for the day: a leaving or a move dated ahead
    // has not come yet.
    std::vector<QVariant> params = q::organisation::goneByValues(today);
    // Bound in the order of the statement: the gone test in the SELECT list, the holding test in
    // the subquery, the name last.
    const std::vector<QVariant> held = q::organisation::heldInValues(today, today);
    params.insert(params.end(), held.begin(), held.end());
    params.push_back(pattern);
    std::vector<FoundEmployee> out;
    // Joining on the single lowest ID gives one row per employee even when several main posts are
    // held that day. The left joins keep those who hold none, with column 5 NULL.
    for (Query q(db,
                 QStringLiteral("SELECT E.ID, E.工号, E.姓名, E.性别, E.员工类别, A.岗位代号, P.岗位名称, "
                                "D.职能部门编号, D.职能部门名称, CASE WHEN %1 THEN 1 ELSE 0 END FROM 员工档案 E "
                                "LEFT JOIN %2 A ON A.ID = (SELECT MIN(H.ID) FROM %2 H WHERE H.员工代号 = E.工号 "
                                "AND H.主要岗位 = %3 AND %4) "
                                "LEFT JOIN 岗位信息new P ON P.岗位代号 = A.岗位代号 "
                                "LEFT JOIN 职能部门new D ON D.职能部门编号 = P.职能部门代号 "
                                "WHERE E.姓名 LIKE ? ESCAPE '!' ORDER BY E.工号")
                     .arg(q::organisation::goneByCondition(QStringLiteral("E")), q::organisation::postHoldings(),
                          db.dialect().boolLiteral(true), q::organisation::heldInCondition(QStringLiteral("H"))),
                 params);
         q.next();) {
        FoundEmployee f;
        f.id = q.value(0).toLongLong();
        f.staffNo = q.str(1).trimmed();
        f.name = q.str(2).trimmed();
        f.sex = q.str(3).trimmed();
        f.categoryName = q.str(4).trimmed();
        // Without a main post today, the gone flag tells state 2, departed, from 1, still
        // employed, and fixed texts fill department and post. For someone holding one the flag is
        // not consulted and state keeps its default.
        if (q.isNull(5)) {
            f.state = q.integer(9) == 1 ? 2 : 1;
            f.departmentText = f.state == 1 ? QStringLiteral("离岗员工") : QStringLiteral("离职员工");
            f.postText = QStringLiteral("无");
        } else {
            f.departmentText = q.str(7).trimmed() + QLatin1Char(' ') + q.str(8).trimmed();
            f.postText = q.str(5).trimmed() + QLatin1Char(' ') + q.str(6).trimmed();
        }
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace q::payroll
