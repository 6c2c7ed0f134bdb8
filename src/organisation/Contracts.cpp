/*
 * Reads and writes the contract rows of 员工合同信息 and, when a person's contracts are removed, the
 * rows of the circulation and attachment tables that name them. Whole rows are selected through
 * kColumns and turned into a ContractRow by rowOf. A contract's progress lies in its date columns:
 * submitting, returning, ending the circulation and stopping each set their own, and the readers
 * of current contracts test the same three things: circulation ended, 通过 true, no stop date. Both
 * writers that pass a contract finish with stopIfLeft, so that a leaver's contract is stopped in
 * the same step.
 */
#include "organisation/Contracts.h"

#include "core/Dates.h"

namespace q::organisation {

namespace {

// rowOf reads these by position, 0 for ID to 16 for 通过, so a column added or moved here has to
// move there too. 合同终止日期 (4) is the agreed end and 合同中止日期 (8) the early stop; the names differ by
// one character.
const QString kColumns = QStringLiteral(
    "ID, 合同编号, 员工编号, 合同起始日期, 合同终止日期, 试用期起始日期, 试用期结束日期, 合同签订日期, "
    "合同中止日期, 劳动合同类型, 主要条款, 中止原因, 退回原因, 提交日期, 退回日期, 流转结束日期, 通过");

// The query must stand on a row and have selected kColumns in its order.
ContractRow rowOf(const Query& q)
{
    ContractRow c;
    c.id = q.value(0).toLongLong();
    c.number = q.str(1);
    c.staffNo = q.str(2);
    c.start = q.date(3);
    c.end = q.date(4);
    c.probationStart = q.date(5);
    c.probationEnd = q.date(6);
    c.signedOn = q.date(7);
    c.stoppedOn = q.date(8);
    c.type = q.str(9);
    c.terms = q.str(10);
    c.stopReason = q.str(11);
    c.returnReason = q.str(12);
    c.submitted = !q.isNull(13);
    c.returned = !q.isNull(14);
    c.circulationEnded = !q.isNull(15);
    c.passed = q.boolean(16);
    return c;
}

// The Null keeps the date type, so the bound value is still a date without a day.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// A text of blanks is not empty and is stored as it stands.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// A passed contract of an employee whose leaving is recorded is stopped on his leaving day, with
// the reason the leaving gives the contracts it stops; the notice, or empty when he has none.
QString stopIfLeft(Db& db, qint64 id)
{
    // The join gives a row only when the contract's employee has a leaving date. The contract's
    // own state is not asked here, so callers must have passed it first.
    Query q(db,
            QStringLiteral("SELECT e.离职日期, e.离职类别, e.离职原因 FROM 员工合同信息 c JOIN 员工档案 e "
                           "ON e.工号 = c.员工编号 WHERE c.ID = ? AND e.离职日期 IS NOT NULL"),
            {id});
    if (!q.next())
        return {};
    const QDate left = q.date(0);
    // A kind recorded, even an empty one, is the reason; a leaving without one gives its reason.
    const QVariant reason = q.isNull(1) ? q.value(2) : q.value(1);
    // The last condition keeps the day and reason of a contract that was stopped earlier. The
    // reason is bound as text or as a Null of text type, whichever of the two columns it came
    // from.
    db.exec(
        QStringLiteral("UPDATE 员工合同信息 SET 合同中止日期 = ?, 中止原因 = ? WHERE ID = ? "
                       "AND 合同中止日期 IS NULL"),
        {left, reason.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(reason.toString()), id});
    return leaverContractNotice(left);
}

} // namespace

// The number is trimmed as insertContract trims it, so both sides compare alike. An employee
// without contracts gives an empty vector.
std::vector<ContractRow> contractRowsOf(Db& db, const QString& staffNo)
{
    std::vector<ContractRow> out;
    Query q(db,
            QStringLiteral("SELECT %1 FROM 员工合同信息 WHERE 员工编号 = ? ORDER BY 合同起始日期, ID")
                .arg(kColumns),
            {staffNo.trimmed()});
    while (q.next())
        out.push_back(rowOf(q));
    return out;
}

std::optional<ContractRow> contractRow(Db& db, qint64 id, bool lock)
{
    // The dialect's locking clause has to close the statement, after the WHERE; without `lock`
    // nothing is added.
    Query q(db,
            QStringLiteral("SELECT %1 FROM 员工合同信息 WHERE ID = ?").arg(kColumns) +
                (lock ? db.dialect().forUpdate() : QString()),
            {id});
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

RowStamp stampContractRow(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("员工合同信息"), {QStringLiteral("ID")}, {id});
}

// False reserves nothing: another user may take the number before insertContract runs, and then
// the unique key decides.
bool contractNumberTaken(Db& db, const QString& number)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 员工合同信息 WHERE 合同编号 = ?"), {number});
}

// The circulation's columns and the stop are not named, so they take the table's defaults. The
// staff number is trimmed, the contract number is stored as given.
qint64 insertContract(Db& db, const QString& number, const QString& staffNo, const ContractTerms& t,
                      const QString& operatorNo)
{
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 员工合同信息 (合同编号, 员工编号, 合同起始日期, 合同终止日期, "
                       "试用期起始日期, 试用期结束日期, 合同签订日期, 劳动合同类型, 主要条款, UpdateDate, "
                       "CzyDH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {number, staffNo.trimmed(), dateOrNull(t.start), dateOrNull(t.end), dateOrNull(t.probationStart),
         dateOrNull(t.probationEnd), dateOrNull(t.signedOn), textOrNull(t.type), textOrNull(t.terms),
         QDateTime::currentDateTime(), operatorNo});
}

// All seven terms are written each time, so a field left empty in `t` clears its column; pass the
// full set, not just what changed.
void changeContractTerms(Db& db, qint64 id, const ContractTerms& t, const QString& operatorNo)
{
    db.exec(QStringLiteral("UPDATE 员工合同信息 SET 合同起始日期 = ?, 合同终止日期 = ?, 试用期起始日期 = ?, "
                           "试用期结束日期 = ?, 合同签订日期 = ?, 劳动合同类型 = ?, 主要条款 = ?, "
                           "UpdateDate = ?, CzyDH = ? WHERE ID = ?"),
            {dateOrNull(t.start), dateOrNull(t.end), dateOrNull(t.probationStart), dateOrNull(t.probationEnd),
             dateOrNull(t.signedOn), textOrNull(t.type), textOrNull(t.terms), QDateTime::currentDateTime(),
             operatorNo, id});
}

// An earlier stop is overwritten, unlike in stopIfLeft. An invalid day is stored as Null, which
// leaves the contract unstopped, and an empty reason stays an empty text.
void stopContract(Db& db, qint64 id, const QDate& day, const QString& reason)
{
    db.exec(QStringLiteral("UPDATE 员工合同信息 SET 合同中止日期 = ?, 中止原因 = ? WHERE ID = ?"),
            {dateOrNull(day), reason, id});
}

// Contracts still in circulation are left alone here; if one passes later, stopIfLeft stops it
// then. Those already stopped keep their day and reason.
void stopCurrentContracts(Db& db, const QString& staffNo, const QDate& day, const QVariant& reason)
{
    db.exec(QStringLiteral("UPDATE 员工合同信息 SET 合同中止日期 = ?, 中止原因 = ? WHERE 员工编号 = ? "
                           "AND 流转结束日期 IS NOT NULL AND 通过 = ? AND 合同中止日期 IS NULL"),
            {dateOrNull(day), reason, staffNo, true});
}

void removeContractsOf(Db& db, const QString& staffNo)
{
    // The circulation's rows and the attachments first: they name the contracts by ID.
    const QString hisContracts =
        QStringLiteral(" WHERE 合同ID IN (SELECT ID FROM 员工合同信息 WHERE 员工编号 = ?)");
    // The names are UTF-8 literals, hence fromUtf8. Each table's rows are found through the
    // contracts' IDs, which must still exist at this point.
    for (const char* table : {"员工合同审批路径", "员工合同审批情况", "员工合同信息附件"})
        db.exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table) + hisContracts, {staffNo});
    // Last, because the subselect above would find no IDs once these rows are gone.
    db.exec(QStringLiteral("DELETE FROM 员工合同信息 WHERE 员工编号 = ?"), {staffNo});
}

// ---------------------------------------------------------------- the circulation

bool otherContractInForce(Db& db, qint64 id, const QVariant& day)
{
    // `c` is the contract asked about, `o` the employee's others. One stopped on the 30th is in
    // force on the 29th but no longer on the 30th. The agreed end is not looked at: a contract
    // past it counts until it is stopped.
    return db.exists(
        QStringLiteral("SELECT 1 FROM 员工合同信息 o JOIN 员工合同信息 c ON o.员工编号 = c.员工编号 "
                       "WHERE c.ID = ? AND o.ID <> c.ID AND o.流转结束日期 IS NOT NULL AND o.通过 = ? "
                       "AND (o.合同中止日期 IS NULL OR o.合同中止日期 > ?)"),
        {id, true, day});
}

void markContractSubmitted(Db& db, qint64 id, const QVariant& day, bool resubmission)
{
    // Only 退回日期 is cleared; 退回原因 keeps the text of the last return.
    if (resubmission)
        db.exec(QStringLiteral("UPDATE 员工合同信息 SET 提交日期 = ?, 退回日期 = NULL WHERE ID = ?"),
                {day, id});
    else
        db.exec(QStringLiteral("UPDATE 员工合同信息 SET 提交日期 = ? WHERE ID = ?"), {day, id});
}

QString passContractAtOnce(Db& db, qint64 id, const QVariant& day)
{
    // The pass and the stop below are two statements, so the caller's transaction must hold both.
    db.exec(QStringLiteral("UPDATE 员工合同信息 SET 提交日期 = ?, 流转结束日期 = ?, 通过 = ? WHERE ID = ?"),
            {day, day, true, id});
    return stopIfLeft(db, id);
}

QString endContractCirculation(Db& db, qint64 id, const QVariant& when, bool passed)
{
    // A refused contract gets the end date too, with 通过 false: it leaves the inbox and never
    // counts as current.
    db.exec(QStringLiteral("UPDATE 员工合同信息 SET 通过 = ?, 流转结束日期 = ? WHERE ID = ?"),
            {passed, when, id});
    return passed ? stopIfLeft(db, id) : QString();
}

QString leaverContractNotice(const QDate& leavingDay)
{
    return QStringLiteral("该员工的离职日期为%1，合同审批通过后于该日结束履行。").arg(isoDate(leavingDay));
}

// The circulation's end stays unset, so the contract is only paused: contractsAwaitingStep skips
// it until a resubmission clears 退回日期.
void returnContract(Db& db, qint64 id, const QVariant& when, const QString& reason)
{
    db.exec(QStringLiteral("UPDATE 员工合同信息 SET 退回日期 = ?, 退回原因 = ? WHERE ID = ?"),
            {when, reason, id});
}

// ---------------------------------------------------------------- readers of many people

std::vector<ContractAwaiting> contractsAwaitingStep(Db& db, const QString& deptCode, const QString& postCode)
{
    // A step waits while its 审批日期 is Null. Name and submission date stand in MAX and MIN because
    // the statement groups by contract; the submission date is the same in each row of a group, so
    // MIN just yields it.
    std::vector<ContractAwaiting> out;
    // A path naming the same department and post twice gives the contract once.
    Query q(db,
            QStringLiteral("SELECT c.ID, c.合同编号, MAX(e.姓名) FROM 员工合同信息 c "
                           "JOIN 员工合同审批情况 s ON s.合同ID = c.ID "
                           "JOIN 员工档案 e ON e.工号 = c.员工编号 "
                           "WHERE s.部门代号 = ? AND s.岗位代号 = ? AND s.审批日期 IS NULL "
                           "AND c.退回日期 IS NULL AND c.流转结束日期 IS NULL "
                           "GROUP BY c.ID, c.合同编号 ORDER BY MIN(c.提交日期), c.ID"),
            {deptCode, postCode});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.str(2)});
    return out;
}

// People without a current contract stay in the reader's result with Nulls; someone with two
// current contracts appears twice.
QString currentContractJoin(const QString& alias, const QString& staffColumn, const QString& trueValue)
{
    const QString as = alias.isEmpty() ? QStringLiteral("员工合同信息") : alias;
    // The three texts are filled in by one call, so a percent sign in one is not taken for a
    // placeholder. With an empty alias, "e.工号" and "?" the join ends in "员工合同信息 ON e.工号 =
    // 员工合同信息.员工编号", and the bound true takes its place in the order of the statement's question
    // marks.
    return QStringLiteral(" LEFT JOIN (SELECT 合同编号, 员工编号, 合同起始日期, 合同终止日期, "
                          "合同终止日期 AS 合同到期日期, 提交日期, 通过, 流转结束日期 FROM 员工合同信息 "
                          "WHERE 合同中止日期 IS NULL AND 通过 = %1 AND 流转结束日期 IS NOT NULL) %2 ON %3 = "
                          "%2.员工编号")
        .arg(trueValue, as, staffColumn);
}

} // namespace q::organisation
