/*
 * Reads and saves how an employee's post is paid: the open pay membership, its attendance
 * counterpart, and the pay standards taken from a structure. readAssignmentStart decides whether
 * there is a membership to show, one to complete, or a type to propose for a new one, and the line
 * readers turn structure rows and stored standards into the same AssignmentLine shape.
 * saveAssignment then takes the filled input through the plain input checks, the checks against
 * the database, the attendance membership, the pay membership and its standards, in that order and
 * inside one transaction. Refusals come back as text, and an empty text means the save went
 * through.
 */
#include "payroll/structures/PayAssignmentRules.h"
#include "attendance/setup/MembershipRules.h"
#include "organisation/PostHoldings.h"
#include "payroll/items/PayStandards.h"

#include "payroll/sheettypes/PayHandlerRules.h"

#include "core/Dates.h"
#include "core/RowCheck.h"
#include "payroll/structures/RelatedPay.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace q::payroll {

namespace {

// membershipOf reads these columns by position, 0 to 12, so a column added or moved here must be
// moved there too. The query has to name the membership source M and the type table T.
const QString kMembershipColumns = QStringLiteral(
    "M.对应ID, T.类型编号, T.类型名称, M.工资结构, M.开始日期, M.卡号, M.入卡金额, M.去年平均工资, "
    "M.划账金额, M.对方账号, M.单位名称, M.全部入卡, M.计税");
// standardOf reads these by position, 0 to 12. F is the table of structure lines and X the item
// table, which supplies only the last column, the contract flag.
const QString kStandardColumns =
    QStringLiteral("F.ID, F.项目编号, F.项目名称, F.显示项, F.应发项, F.计税项, F.扣项, "
                   "F.参数项, F.金额, F.发放日期, F.公式, F.精度, X.合同约定项");

// A null column gives an empty text, so an amount that was never set stays distinct from a stored
// zero in the box that shows it.
QString moneyText(const Query& q, int i)
{
    return q.isNull(i) ? QString() : q.money(i).toString(2);
}

// The structure is trimmed because readAssignmentStart tells a membership with a structure from
// one without by whether this text is empty; padding alone must not count as a structure.
PayMembership membershipOf(const Query& q)
{
    PayMembership m;
    m.id = q.value(0).toLongLong();
    m.typeCode = q.str(1).trimmed();
    m.typeName = q.str(2).trimmed();
    m.structure = q.str(3).trimmed();
    m.start = q.value(4).toDate();
    m.card = q.str(5);
    m.toCard = moneyText(q, 6);
    m.lastYearAverage = moneyText(q, 7);
    m.transfer = moneyText(q, 8);
    m.account = q.str(9);
    m.unit = q.str(10);
    m.allToCard = q.boolean(11);
    m.tax = q.boolean(12);
    return m;
}

// The inner braces fill the structure line in the order its members are declared; the flag after
// them marks an item agreed in contracts.
AssignmentLine standardOf(const Query& q)
{
    return {{q.value(0).toLongLong(), q.str(1).trimmed(), q.str(2).trimmed(), q.boolean(3), q.boolean(4),
             q.boolean(5), q.boolean(6), q.boolean(7), q.money(8), q.integer(9), q.str(10),
             precisionOf(q.str(11))},
            q.boolean(12)};
}

// The statement carries %1 where the column list goes, and its values are bound to the question
// marks in order.
std::vector<AssignmentLine> standardsOf(Db& db, const QString& sql, const std::vector<QVariant>& params)
{
    std::vector<AssignmentLine> out;
    for (Query q(db, sql.arg(kStandardColumns), params); q.next();)
        out.push_back(standardOf(q));
    return out;
}

// The employee's current post row: department, employee category code, post category, the
// post assignment and whether it is the main post.
struct PostRow
{
    // These three codes are what the scope tables of pay types and attendance types are matched
    // against.
    QString dept, categoryCode, postCategory;
    qint64 assignmentId = 0;
    bool main = false;
};

// The employee's holding of the post that is his today or from a later day (a leaving or a move
// dated ahead leaves it his until then; an entry dated ahead makes it his from then): pay is set
// up for the days he holds it.
std::optional<PostRow> currentPost(Db& db, const EmployeePost& who)
{
    // Without a post code there is no post to look up, and callers treat that like a post no
    // longer held.
    if (who.postCode.isEmpty())
        return std::nullopt;
    // The period runs from today to the last day of 9999, which leaves it open towards the future.
    std::vector<QVariant> params = q::organisation::heldInValues(QDate::currentDate(), QDate(9999, 12, 31));
    // Staff number and post code go in front because their question marks stand before those of
    // the holding condition in the statement. Moving the condition within the WHERE clause means
    // changing this order as well.
    params.insert(params.begin(), {who.staffNo.trimmed(), who.postCode});
    Query q(
        db,
        QStringLiteral("SELECT P.职能部门代号, C.类别编号, P.岗位类别代号, A.ID, A.主要岗位 FROM 员工档案 E "
                       "JOIN 员工类别 C ON C.类别名称 = E.员工类别 "
                       "JOIN %1 A ON A.员工代号 = E.工号 "
                       "JOIN 岗位信息new P ON P.岗位代号 = A.岗位代号 "
                       "WHERE E.工号 = ? AND P.岗位代号 = ? AND P.终止日期 IS NULL AND %2 "
                       "ORDER BY A.ID")
            .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("A"))),
        params);
    // Where several holdings match, the one with the lowest assignment ID is used.
    if (!q.next())
        return std::nullopt;
    return PostRow{q.str(0).trimmed(), q.str(1).trimmed(), q.str(2).trimmed(), q.value(3).toLongLong(),
                   q.boolean(4)};
}

// Works in two ways. With a post code it returns the open memberships of that post, lowest ID
// first. Without one it returns the memberships that ended on the employee's latest end date,
// highest ID first: with endings on 31 March and 30 June, only those of 30 June. MAX skips null
// end dates, so open memberships do not disturb that choice, and an employee with no ended
// membership gets an empty list.
std::vector<PayMembership> findMemberships(Db& db, const EmployeePost& who)
{
    const QString staff = who.staffNo.trimmed();
    const QString from =
        QStringLiteral("SELECT %1 FROM %2 M JOIN 工资单类型 T ON T.类型编号 = "
                       "M.工资单类型编号 WHERE M.员工编号 = ? ")
            .arg(kMembershipColumns, payMemberships());
    std::unique_ptr<Query> q;
    if (!who.postCode.isEmpty())
        q = std::make_unique<Query>(
            db, from + QStringLiteral("AND M.岗位编号 = ? AND M.终止日期 IS NULL ORDER BY M.对应ID"),
            std::vector<QVariant>{staff, who.postCode});
    else
        q = std::make_unique<Query>(
            db,
            from + QStringLiteral("AND M.终止日期 = (SELECT MAX(终止日期) FROM %1 L "
                                  "WHERE L.员工编号 = ?) ORDER BY M.对应ID DESC")
                       .arg(payMemberships()),
            std::vector<QVariant>{staff, staff});
    std::vector<PayMembership> found;
    while (q->next())
        found.push_back(membershipOf(*q));
    return found;
}

// A type qualifies only when its department, post category and employee category scopes all cover
// the post; among several the lowest type code wins. The result is code, space, name, the form
// saveAssignment takes apart again. It is empty when no type fits.
QString proposedType(Db& db, const PostRow& post)
{
    Query q(db,
            QStringLiteral(
                "SELECT T.类型编号, T.类型名称 FROM 工资单类型 T WHERE "
                "EXISTS (SELECT 1 FROM 工资单类型对应部门范围 D WHERE D.工资单类型 = T.类型编号 AND "
                "D.部门编号 = ?) "
                "AND EXISTS (SELECT 1 FROM 工资单类型对应岗位类别范围 P WHERE P.工资单类别 = T.类型编号 "
                "AND P.岗位类别编号 = ?) "
                "AND EXISTS (SELECT 1 FROM 工资单类型对应员工类别范围 C WHERE C.工资单类别 = T.类型编号 "
                "AND C.员工类别编号 = ?) ORDER BY T.类型编号"),
            {post.dept, post.postCategory, post.categoryCode});
    if (!q.next())
        return {};
    return q.str(0).trimmed() + QLatin1Char(' ') + q.str(1).trimmed();
}

// An empty box or a plain decimal number.
bool optionalAmount(const QString& text)
{
    return text.trimmed().isEmpty() || Money::parse(text.trimmed()).has_value();
}

} // namespace

// The state is set only where something was found. With neither a membership nor a proposed type
// it keeps the default of AssignmentStart.
AssignmentStart readAssignmentStart(Db& db, const EmployeePost& who, qint64 chosen)
{
    AssignmentStart s;
    s.found = findMemberships(db, who);
    // The first membership is taken as a fallback and replaced if a later one has the chosen ID.
    // With 12 and 15 found, chosen 15 ends on 15, while a chosen ID not in the list stays on 12.
    for (const PayMembership& m : s.found)
        if (!s.membership || m.id == chosen)
            s.membership = m;
    if (s.membership) {
        s.state = s.membership->structure.isEmpty() ? AssignmentState::WithoutStructure
                                                    : AssignmentState::WithStructure;
        return s;
    }
    // A type is proposed only when no membership exists, since a membership already carries its
    // own type.
    if (const auto post = currentPost(db, who)) {
        s.proposedType = proposedType(db, *post);
        if (!s.proposedType.isEmpty())
            s.state = AssignmentState::NewAssignment;
    }
    return s;
}

QString postCategoryName(Db& db, const QString& postCode)
{
    if (postCode.isEmpty())
        return {};
    // An ended post or one whose category has no row yields no value, which turns into an empty
    // name.
    return db
        .scalar(QStringLiteral("SELECT C.岗位类别名称 FROM 岗位信息new P JOIN 岗位类别 C ON C.岗位类别编号 = "
                               "P.岗位类别代号 WHERE P.岗位代号 = ? AND P.终止日期 IS NULL"),
                {postCode})
        .toString()
        .trimmed();
}

// Follows the same split as findMemberships: open memberships when a post is given, otherwise the
// last ended ones. Only the first is used.
std::optional<AttendanceAssignment> readAttendanceAssignment(Db& db, const EmployeePost& who)
{
    const QString staff = who.staffNo.trimmed();
    const std::vector<q::attendance::Membership> found =
        !who.postCode.isEmpty() ? q::attendance::openMembershipsOnPost(db, who.postCode, staff)
                                : q::attendance::lastEndedMemberships(db, staff);
    if (found.empty())
        return std::nullopt;
    const q::attendance::Membership& m = found.front();
    // Standard hours start empty and are filled only for attendance by hours with a standard
    // stored, so a day shift never shows a leftover figure.
    AttendanceAssignment a{m.start, m.dayShift, m.hourScheme, {}};
    if (a.byHours && m.hourStandard)
        a.standardHours = m.hourStandard->toString();
    return a;
}

// Lines come in the structure's own order, those without an order last and ties by ID.
// saveAssignment numbers the standards by the position of the lines it is given, so this order
// matters beyond display. The left join keeps a line whose item is not in the item table.
std::vector<AssignmentLine> structureAssignmentLines(Db& db, qint64 structureId)
{
    return standardsOf(
        db,
        QStringLiteral("SELECT %1 FROM 工资结构明细 F LEFT JOIN 工资项目 X ON X.项目编号 = F.项目编号 "
                       "WHERE F.结构ID = ? ORDER BY ") +
            db.dialect().orderNullsLast(QStringLiteral("F.顺序")) + QStringLiteral(", F.ID"),
        {structureId});
}

namespace {

// The items agreed in contracts (工资项目.合同约定项).
QSet<QString> agreedItems(Db& db)
{
    // Read once per call, so that marking each standard is a set lookup and not a query of its
    // own.
    QSet<QString> out;
    for (Query q(db, QStringLiteral("SELECT 项目编号 FROM 工资项目 WHERE 合同约定项 = 1")); q.next();)
        out.insert(q.str(0).trimmed());
    return out;
}

// Gives a stored standard the shape standardOf gives a structure line. An unset amount or pay day
// becomes zero here, so the caller can no longer tell unset from zero.
AssignmentLine assignmentLineOf(const PayStandard& s, const QSet<QString>& agreed)
{
    return {{s.id, s.itemCode, s.itemName, s.shown, s.gross, s.taxable, s.deduction, s.parameter,
             s.amount.value_or(Money()), s.payDay.value_or(0), s.formula, precisionOf(s.precision)},
            agreed.contains(s.itemCode)};
}

} // namespace

// Takes the standards that are open, whether or not their items are agreed in contracts; the
// agreed ones are only marked.
std::vector<AssignmentLine> membershipLines(Db& db, qint64 membershipId)
{
    const QSet<QString> agreed = agreedItems(db);
    std::vector<AssignmentLine> out;
    for (const PayStandard& s : openStandardsOf(db, membershipId))
        out.push_back(assignmentLineOf(s, agreed));
    return out;
}

// Differs from membershipLines in two ways: the standards are those in force for the given month,
// and items not agreed in contracts are left out.
std::vector<AssignmentLine> membershipAgreedLines(Db& db, qint64 membershipId, const QString& month)
{
    const QSet<QString> agreed = agreedItems(db);
    std::vector<AssignmentLine> out;
    for (const PayStandard& s : standardsInForce(db, membershipId, fromMonthKey(month)))
        if (agreed.contains(s.itemCode))
            out.push_back(assignmentLineOf(s, agreed));
    return out;
}

// Turns the list of standards into a table with one row per month and one column per item. The
// columns must be complete before the first row is made, because each row is created at the full
// width; hence the two passes over the rows.
PayHistory payHistory(Db& db, qint64 membershipId)
{
    const QSet<QString> agreed = agreedItems(db);
    std::vector<PayStandard> rows = everyStandardOf(db, membershipId); // by 执行年月, then as written
    // Dropping the other items first also means that a month in which only such items were set
    // gets no row.
    std::erase_if(rows, [&](const PayStandard& s) { return !agreed.contains(s.itemCode); });
    // The items: each code, name and order once, by order (unset last), then code.
    std::vector<std::tuple<bool, int, QString, QString>> items;
    for (const PayStandard& s : rows) {
        // The leading flag is true for an item without an order. False sorts before true, so an
        // item of order 5 comes before an unordered one although the latter carries 0 as its
        // order.
        std::tuple<bool, int, QString, QString> item{!s.order, s.order.value_or(0), s.itemCode, s.itemName};
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(std::move(item));
    }
    // The name is left out of the comparison, so entries with equal order and code but different
    // names keep the order in which they first appeared; that needs the stable sort.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    PayHistory h;
    std::map<QString, size_t> column; // by code: the first column of the code
    for (const auto& [unordered, order, code, name] : items) {
        h.items.push_back({code, name});
        // emplace does not replace an existing entry, so a code listed under two names or orders
        // keeps its first column and its amounts go there.
        column.emplace(code, h.items.size() - 1);
    }
    for (const PayStandard& s : rows) {
        // Comparing with the last month alone is enough because the rows arrive sorted by month:
        // January, January, February makes two rows. With unsorted rows a month could appear
        // twice.
        if (h.months.empty() || h.months.back() != s.month) {
            h.months.push_back(s.month);
            h.cells.emplace_back(h.items.size());
        }
        // When an item has several standards in the same month, the one written last stays in the
        // cell.
        if (const auto it = column.find(s.itemCode); it != column.end())
            h.cells.back()[it->second] = s.amount ? s.amount->toString(2) : QString();
    }
    return h;
}

// No value means that no standard matches; an empty text means that one exists without a remark.
std::optional<QString> standardNote(Db& db, qint64 membershipId, const QString& staffNo, const QString& month,
                                    const QString& itemCode)
{
    std::optional<PayStandard> first;
    // The lowest ID is searched for explicitly, so the result does not depend on the order in
    // which the history is returned.
    for (const PayStandard& s : standardHistory(db, membershipId, itemCode))
        if (s.staffNo == staffNo && s.month == month && (!first || s.id < first->id))
            first = s;
    if (!first)
        return std::nullopt;
    return first->remark;
}

// An operator who handles all types only needs the type to exist, even if it has ended. For others
// the type must still be running after today, so one whose end date is today is refused, and the
// handler condition must match department, post or staff number as that rule defines it.
bool handlesPayType(Db& db, const QString& dept, const QString& post, const QString& staffNo, bool allTypes,
                    const QString& typeCode)
{
    const QDate today = QDate::currentDate();
    if (allTypes)
        return db.exists(QStringLiteral("SELECT 1 FROM 工资单类型 WHERE 类型编号 = ?"), {typeCode});
    // These two values belong to the first two question marks. handledTypesCondition receives the
    // list to add its own values behind them, so its text has to stay last in the statement.
    std::vector<QVariant> params{typeCode, today};
    const QString handled =
        handledTypesCondition(QStringLiteral("T.类型编号"), {dept, post, staffNo}, today, params);
    return db.exists(QStringLiteral("SELECT 1 FROM 工资单类型 T WHERE T.类型编号 = ? "
                                    "AND (T.终止日期 IS NULL OR T.终止日期 > ?) AND ") +
                         handled,
                     params);
}

// Needs no database and returns the first refusal it meets, or an empty text. saveAssignment
// relies on it having passed when it parses the same texts again.
QString checkAssignmentInput(const AssignmentInput& in)
{
    if (in.structureText.trimmed().isEmpty())
        return kChooseStructure;
    // An empty amount is accepted here; only text that is present and not a number is refused.
    if (!optionalAmount(in.toCard) || !optionalAmount(in.lastYearAverage) || !optionalAmount(in.transfer))
        return kAmountInvalid;
    if (!parseDate(in.attendanceStart.trimmed()).isValid())
        return kAttendanceDateInvalid;
    if (!parseDate(in.payStart.trimmed()).isValid())
        return kPayDateInvalid;
    // Together with the next check this demands exactly one kind of attendance, either day shift
    // or by hours.
    if (in.dayShift && in.byHours)
        return kBothAttendanceKinds;
    if (!in.dayShift && !in.byHours)
        return kNoAttendanceKind;
    if (in.byHours && in.standardHours.trimmed().isEmpty())
        return kStandardHoursMissing;
    // Text that is not a number gets the same message as a missing one. This check is also what
    // lets saveAssignment dereference the parsed hours without testing them.
    if (in.byHours && !Decimal::parse(in.standardHours.trimmed()))
        return kStandardHoursMissing;
    return {};
}

// Each return before the commit leaves the transaction uncommitted, so a refusal late in the
// sequence, for instance by the standards, does not keep an attendance or pay membership written
// earlier. The membershipId pointer may be null.
QString saveAssignment(Db& db, const AssignmentInput& in, qint64* membershipId)
{
    if (QString r = checkAssignmentInput(in); !r.isEmpty())
        return r;
    // The code is the part before the first space: "03 Monthly" gives "03". A text with no space,
    // such as "03" alone, is refused because it is not the code and name pair that proposedType
    // builds.
    const QString typeCode = in.typeText.trimmed().section(QLatin1Char(' '), 0, 0);
    if (typeCode.isEmpty() || in.typeText.trimmed().indexOf(QLatin1Char(' ')) < 0)
        return kTypeInvalid;
    if (in.lines.empty())
        return kStructureWithoutItems;
    const QString staff = in.who.staffNo.trimmed();
    const QDate payStart = parseDate(in.payStart.trimmed());
    const QDate attendanceStart = parseDate(in.attendanceStart.trimmed());

    Transaction t(db);
    // Saves of memberships run one after the other, so the checks below see every saved row.
    lockForNewMemberships(db);
    // Existence is tested before the operator's rights, so an unknown type is reported as invalid
    // and not as one the operator does not handle.
    if (!db.exists(QStringLiteral("SELECT 1 FROM 工资单类型 WHERE 类型编号 = ?"), {typeCode}))
        return kTypeInvalid;
    if (!handlesPayType(db, in.operatorDept, in.operatorPost, in.operatorStaffNo, in.operatorHandlesAll,
                        typeCode))
        return kNotTypeHandler;
    // The structure may have been ended since it was chosen, so it is looked up again inside the
    // transaction.
    if (!db.exists(QStringLiteral("SELECT 1 FROM 工资结构 WHERE 结构编号 = ? AND 终止日期 IS NULL"),
                   {structureCodeOf(in.structureText)}))
        return kStructureGone;
    const auto post = currentPost(db, in.who);
    // The attendance type is the one whose membership window would take him: its current scope
    // covers the post's department, post category and the employee's category.
    const QVariant scope =
        post
            ? db.scalar(QStringLiteral(
                            "SELECT s.考勤ID FROM 考勤范围设置 s WHERE s.部门编号 = ? AND s.终止日期 IS NULL "
                            "AND EXISTS (SELECT 1 FROM 考勤岗位类别范围设置 c WHERE c.考勤ID = s.考勤ID AND "
                            "c.岗位类别编号 = ? AND c.终止日期 IS NULL) "
                            "AND EXISTS (SELECT 1 FROM 考勤员工类别范围设置 e WHERE e.考勤ID = s.考勤ID AND "
                            "e.员工类别编号 = ? AND e.终止日期 IS NULL) "
                            "AND NOT EXISTS (SELECT 1 FROM 考勤部门设置 g WHERE g.考勤ID = s.考勤ID AND "
                            "g.终止日期 IS NOT NULL) ORDER BY s.考勤ID, s.考勤范围ID"),
                        {post->dept, post->postCategory, post->categoryCode})
            : QVariant();
    // A missing post also ends here, because it leaves the scope without a value. The code below
    // can therefore use post without testing it.
    if (!scope.isValid())
        return kNoAttendanceScope;
    const QString postKind = post->main ? QStringLiteral("主要岗位") : QStringLiteral("兼职岗位");

    // The open membership of the employee-post: one with a structure is final; one without is
    // completed instead of being joined by a second. The membership shown is the one completed:
    // an employee may hold more than one open membership of the post (a post move carries them
    // all), and the save must not land on another one.
    qint64 existing = 0;
    {
        // With no membership shown, all open ones of the post count: if 7 has a structure and 9
        // has none, 9 is completed. If 7 was the one shown, 9 is skipped and the save is refused
        // as already assigned. With no open membership at all, existing stays 0 and a new one is
        // added.
        bool shownOpen = false, anyFinal = false;
        for (const PayMembershipRow& m : openMembershipsOfPost(db, staff, in.who.postCode)) {
            const qint64 id = m.id;
            const bool final = !m.structure.isEmpty();
            if (in.membershipId != 0 && id != in.membershipId)
                continue;
            shownOpen = true;
            anyFinal = anyFinal || final;
            if (!final && existing == 0)
                existing = id;
        }
        if (in.membershipId != 0 && !shownOpen)
            return kRowChangedByOtherUser; // ended or moved to another post since it was shown
        if (existing == 0 && anyFinal)
            return kAlreadyAssigned;
    }
    // Has to follow the loop above, since it is given the membership that is about to be
    // completed, or 0 for a new one.
    if (in.tax && taxedInOpenMembership(db, staff, existing))
        return kTaxElsewhere;

    // The attendance membership: a current one of the employee-post stays as it is. A new one is
    // refused, and with it the whole save, while a submitted or approved sheet of the type holds
    // a day it would add.
    if (q::attendance::openMembershipsOnPost(db, in.who.postCode, staff).empty())
        if (QString refused = q::attendance::addMembership(
                db, {scope.toLongLong(), post->dept, in.who.postCode, in.staffNoShown, postKind, attendanceStart,
                     in.dayShift, in.byHours, in.byHours ? *Decimal::parse(in.standardHours.trimmed()) : Decimal()});
            !refused.isEmpty())
            return refused;

    NewPayMembership m;
    m.typeCode = typeCode;
    m.deptCode = post->dept;
    m.postCode = in.who.postCode;
    m.staffNo = in.staffNoShown;
    m.categoryName = in.categoryName;
    m.start = payStart;
    m.structure = in.structureText.trimmed();
    m.holdingKind = postKind;
    m.holdingId = post->assignmentId;
    // After the input check an amount that does not parse can only be an empty box. The amount to
    // card then becomes zero, while the transfer amount and last year's average stay unset.
    m.bank = {in.card.trimmed(), Money::parse(in.toCard.trimmed()).value_or(Money()), in.unit.trimmed(),
              in.account.trimmed(), Money::parse(in.transfer.trimmed())};
    m.allToCard = in.allToCard;
    m.lastYearAverage = Money::parse(in.lastYearAverage.trimmed());
    m.tax = in.tax;
    // Completing keeps the existing ID; adding writes the new one into id. The steps below work
    // with id and need not know which case it was.
    qint64 id = existing;
    if (QString refused = existing ? completePayMembership(db, existing, m) : addPayMembership(db, m, &id);
        !refused.isEmpty())
        return refused;
    // Its standards are written through the change the membership's owner opens from its start.
    std::optional<PayChange> change;
    if (QString refused = openPayChange(db, {seeMembership(db, id), monthKey(payStart), false}, &change);
        !refused.isEmpty())
        return refused;

    std::set<QString> open; // a completed membership keeps the standards it has
    for (const PayStandard& s : openStandardsOf(db, id))
        open.insert(s.itemCode);
    const QString month = monthKey(payStart);
    // The position counts skipped lines too, so an added standard keeps its place in the
    // structure: of three lines whose second is already open, the first gets 1 and the third gets
    // 3.
    int position = 0;
    std::vector<PayStandard> added;
    for (const StructureLine& l : in.lines) {
        ++position;
        if (open.count(l.code))
            continue;
        PayStandard s;
        s.membershipId = id;
        s.staffNo = in.staffNoShown;
        s.month = month;
        s.setDate = QDate::currentDate();
        s.itemCode = l.code;
        s.itemName = l.name;
        s.shown = l.shown;
        s.gross = l.gross;
        s.taxable = l.taxable;
        s.deduction = l.deduction;
        s.parameter = l.parameter;
        s.amount = l.amount;
        s.payDay = l.payDay; // a line without one is refused by the standards' one rule
        s.formula = l.formula;
        s.precision = precisionOf(l.precision);
        s.order = position;
        added.push_back(std::move(s));
    }
    if (QString refused = addStandards(db, {*change}, added); !refused.isEmpty())
        return refused;
    t.commit();
    // The ID is handed out only after the commit, so the caller's variable is untouched by a
    // refused save.
    if (membershipId)
        *membershipId = id;
    return {};
}

} // namespace q::payroll
