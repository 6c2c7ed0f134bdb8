#include "workflow/contracts/ContractRules.h"

#include "approval/ContractStore.h"
#include "core/Codes.h"
#include "core/Dates.h"
#include "personnel/browser/ContractStatus.h"

#include <QRegularExpression>

namespace q::workflow::contracts {

// ---------------------------------------------------------------- status

ContractStatus contractStatus(const ContractProgress& p)
{
    if (!p.submitted)
        return ContractStatus::NotSubmitted;
    if (p.returned)
        return ContractStatus::Returned;
    if (!p.circulationEnded)
        return ContractStatus::InApproval;
    if (p.passed)
        return p.stopped ? ContractStatus::Ended : ContractStatus::Running;
    return ContractStatus::NotPassed;
}

QString statusText(ContractStatus s)
{
    switch (s) {
    case ContractStatus::NotSubmitted:
        return personnel::kContractNotSubmitted;
    case ContractStatus::Returned:
        return QStringLiteral("退回修改");
    case ContractStatus::InApproval:
        return personnel::kContractInApproval;
    case ContractStatus::Running:
        return personnel::kContractRunning;
    case ContractStatus::Ended:
        return QStringLiteral("已结束履行");
    case ContractStatus::NotPassed:
        return QStringLiteral("审批未通过");
    }
    return {};
}

QString statusLabel(ContractStatus s, const QString& returnReason)
{
    if (s == ContractStatus::Returned)
        return QStringLiteral("审批退回 ") + QStringLiteral(" 原因：") + returnReason;
    return statusText(s);
}

// ---------------------------------------------------------------- the register

namespace {

const QString kContractColumns = QStringLiteral(
    "ID, 合同编号, 员工编号, 合同起始日期, 合同终止日期, 试用期起始日期, 试用期结束日期, 合同签订日期, "
    "合同中止日期, 劳动合同类型, 主要条款, 中止原因, 退回原因, 提交日期, 退回日期, 流转结束日期, 通过");

ContractRecord recordOf(const Query& q, int at = 0)
{
    ContractRecord c;
    c.id = q.value(at + 0).toLongLong();
    c.number = q.str(at + 1);
    c.staffNo = q.str(at + 2);
    c.start = q.date(at + 3);
    c.end = q.date(at + 4);
    c.probationStart = q.date(at + 5);
    c.probationEnd = q.date(at + 6);
    c.signedOn = q.date(at + 7);
    c.stoppedOn = q.date(at + 8);
    c.type = q.str(at + 9);
    c.terms = q.str(at + 10);
    c.stopReason = q.str(at + 11);
    c.returnReason = q.str(at + 12);
    c.progress.submitted = !q.isNull(at + 13);
    c.progress.returned = !q.isNull(at + 14);
    c.progress.circulationEnded = !q.isNull(at + 15);
    c.progress.passed = q.boolean(at + 16);
    c.progress.stopped = !q.isNull(at + 8);
    return c;
}

// Inside the caller's transaction: the contract's row, locked against other writers until the
// transaction ends (on SQLite the transaction holds the write lock already).
std::optional<ContractRecord> lockedContract(Db& db, qint64 id)
{
    Query q(db,
            QStringLiteral("SELECT %1 FROM 员工合同信息 WHERE ID = ?").arg(kContractColumns) +
                db.dialect().forUpdate(),
            {id});
    if (!q.next())
        return std::nullopt;
    return recordOf(q);
}

bool editable(ContractStatus s)
{
    return s == ContractStatus::NotSubmitted || s == ContractStatus::Returned;
}

QVariant dateOrNull(const QString& typed)
{
    return typed.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(parseDate(typed));
}

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace

std::vector<ContractRecord> contractsOf(Db& db, const QString& staffNo)
{
    std::vector<ContractRecord> out;
    Query q(db,
            QStringLiteral("SELECT %1 FROM 员工合同信息 WHERE 员工编号 = ? ORDER BY 合同起始日期, ID")
                .arg(kContractColumns),
            {staffNo.trimmed()});
    while (q.next())
        out.push_back(recordOf(q));
    return out;
}

std::optional<ContractRecord> readContract(Db& db, qint64 id)
{
    Query q(db, QStringLiteral("SELECT %1 FROM 员工合同信息 WHERE ID = ?").arg(kContractColumns), {id});
    if (!q.next())
        return std::nullopt;
    return recordOf(q);
}

RowStamp stampContract(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("员工合同信息"), {QStringLiteral("ID")}, {id});
}

int currentContractIndex(const std::vector<ContractRecord>& list, int* running)
{
    int last = -1, count = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].status() == ContractStatus::Running) {
            last = int(i);
            ++count;
        }
    if (running)
        *running = count;
    return last;
}

QString severalRunningWarning(int running)
{
    return QStringLiteral("提醒：同时存在 ") + QString::number(running) +
           QStringLiteral(" 履行中合同，请核对");
}

FormRefusal checkContractForm(const ContractForm& f)
{
    if (f.number.trimmed().isEmpty())
        return {kNumberMissing, 0};
    if (f.start.trimmed().isEmpty() || f.end.trimmed().isEmpty() || f.signedOn.trimmed().isEmpty())
        return {kDatesMissing};
    if (!parseDate(f.start).isValid() || !parseDate(f.end).isValid() || !parseDate(f.signedOn).isValid())
        return {kDatesMalformed};
    if (!f.probationStart.trimmed().isEmpty() && !parseDate(f.probationStart).isValid())
        return {kProbationStartMalformed};
    if (!f.probationEnd.trimmed().isEmpty() && !parseDate(f.probationEnd).isValid())
        return {kProbationEndMalformed};
    if (f.type.isEmpty())
        return {kTypeMissing, 10};
    return {};
}

FormRefusal addContract(Db& db, const ContractForm& f, const QString& operatorNo, qint64* newId)
{
    if (FormRefusal r = checkContractForm(f); !r.ok())
        return r;
    const TypedCode typed = typedCode(
        db, f.number,
        {QStringLiteral("劳动合同编号"), QStringLiteral("员工合同信息"), QStringLiteral("合同编号")});
    if (!typed.ok())
        return {typed.refusal, 0};
    const QString& number = typed.code;
    try {
        Transaction t(db);
        // The number is unique over all employees; the unique key keeps it so against a writer
        // that checked at the same moment.
        if (db.exists(QStringLiteral("SELECT 1 FROM 员工合同信息 WHERE 合同编号 = ?"), {number}))
            return {kNumberTaken, 0};
        const qint64 id = db.insertReturningId(
            QStringLiteral(
                "INSERT INTO 员工合同信息 (合同编号, 员工编号, 合同起始日期, 合同终止日期, "
                "试用期起始日期, 试用期结束日期, 合同签订日期, 劳动合同类型, 主要条款, UpdateDate, "
                "CzyDH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, f.staffNo.trimmed(), parseDate(f.start), parseDate(f.end), dateOrNull(f.probationStart),
             dateOrNull(f.probationEnd), parseDate(f.signedOn), f.type, textOrNull(f.terms),
             QDateTime::currentDateTime(), operatorNo});
        t.commit();
        if (newId)
            *newId = id;
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Duplicate)
            return {kNumberTaken, 0};
        throw;
    }
    return {};
}

FormRefusal changeContract(Db& db, qint64 id, const ContractForm& f, const QString& operatorNo,
                           const RowStamp& loaded)
{
    if (FormRefusal r = checkContractForm(f); !r.ok())
        return r;
    Transaction t(db);
    if (QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
        return {r};
    const auto c = lockedContract(db, id);
    if (!c)
        return {kContractGone};
    if (!editable(c->status()))
        return {kNotEditable};
    db.exec(QStringLiteral("UPDATE 员工合同信息 SET 合同起始日期 = ?, 合同终止日期 = ?, 试用期起始日期 = ?, "
                           "试用期结束日期 = ?, 合同签订日期 = ?, 劳动合同类型 = ?, 主要条款 = ?, "
                           "UpdateDate = ?, CzyDH = ? WHERE ID = ?"),
            {parseDate(f.start), parseDate(f.end), dateOrNull(f.probationStart), dateOrNull(f.probationEnd),
             parseDate(f.signedOn), f.type, textOrNull(f.terms), QDateTime::currentDateTime(), operatorNo,
             id});
    t.commit();
    return {};
}

FormRefusal checkTermination(const QString& stopDate, const QString& reason)
{
    if (!parseDate(stopDate).isValid())
        return {kStopDateBad, 12};
    if (reason.isEmpty())
        return {kStopReasonMissing, 15};
    return {};
}

FormRefusal terminateContract(Db& db, qint64 id, const QString& stopDate, const QString& reason)
{
    if (FormRefusal r = checkTermination(stopDate, reason); !r.ok())
        return r;
    Transaction t(db);
    const auto c = lockedContract(db, id);
    if (!c)
        return {kContractGone};
    if (c->status() != ContractStatus::Running)
        return {kNotRunning};
    db.exec(QStringLiteral("UPDATE 员工合同信息 SET 合同中止日期 = ?, 中止原因 = ? WHERE ID = ?"),
            {parseDate(stopDate), reason, id});
    t.commit();
    return {};
}

// ---------------------------------------------------------------- attachments

std::vector<ContractAttachment> contractAttachmentsOf(Db& db, qint64 contractId)
{
    std::vector<ContractAttachment> out;
    Query q(db, QStringLiteral("SELECT ID, 名称, 类别 FROM 员工合同信息附件 WHERE 合同ID = ? ORDER BY ID"),
            {contractId});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.str(2)});
    return out;
}

namespace {

// Inside the caller's transaction: why the contract's attachments may not change now (empty =
// they may).
QString attachmentsRefusal(Db& db, qint64 contractId)
{
    const auto c = lockedContract(db, contractId);
    if (!c)
        return kContractGone;
    return editable(c->status()) ? QString() : kAttachmentsClosed;
}

} // namespace

QString addContractAttachment(Db& db, qint64 contractId, const QString& path, const QString& kind,
                              qint64 maxBytes)
{
    AttachmentFile file;
    if (QString refusal = readAttachmentFile(path, maxBytes, file); !refusal.isEmpty())
        return refusal;
    Transaction t(db);
    if (QString refusal = attachmentsRefusal(db, contractId); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("INSERT INTO 员工合同信息附件 (合同ID, 名称, 附件, 类别) VALUES (?, ?, ?, ?)"),
            {contractId, file.name, file.bytes, kind});
    t.commit();
    return {};
}

QString deleteContractAttachment(Db& db, qint64 contractId, qint64 attachmentId)
{
    Transaction t(db);
    if (QString refusal = attachmentsRefusal(db, contractId); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("DELETE FROM 员工合同信息附件 WHERE ID = ? AND 合同ID = ?"),
            {attachmentId, contractId});
    t.commit();
    return {};
}

QString privateCopyOfContractAttachment(Db& db, qint64 attachmentId)
{
    Query q(db, QStringLiteral("SELECT 名称, 附件 FROM 员工合同信息附件 WHERE ID = ?"), {attachmentId});
    if (!q.next())
        return {};
    return writePrivateCopy(q.str(0), q.value(1).toByteArray());
}

// ---------------------------------------------------------------- the approval desk

std::vector<ContractInboxRow> contractInbox(Db& db, const QString& deptCode, const QString& postCode)
{
    std::vector<ContractInboxRow> out;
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

std::optional<ContractSheet> readContractSheet(Db& db, qint64 id)
{
    Query q(db,
            QStringLiteral("SELECT %1, e.姓名, e.员工类别, d.职能部门名称 FROM 员工合同信息 c "
                           "LEFT JOIN 员工档案 e ON c.员工编号 = e.工号 "
                           "LEFT JOIN 岗位信息new p ON e.岗位编号 = p.岗位代号 "
                           "LEFT JOIN 职能部门new d ON p.职能部门代号 = d.职能部门编号 WHERE c.ID = ?")
                .arg(QString(kContractColumns)
                         .replace(QRegularExpression(QStringLiteral("(^|, )")), QStringLiteral("\\1c."))),
            {id});
    if (!q.next())
        return std::nullopt;
    ContractSheet s;
    s.contract = recordOf(q);
    s.employeeName = q.str(17);
    s.category = q.str(18);
    s.deptName = q.str(19);
    return s;
}

QString keptOpinion(Db& db, qint64 contractId, const QString& deptCode, const QString& postCode)
{
    Query q(db,
            QStringLiteral("SELECT 审批内容 FROM 员工合同审批情况 WHERE 合同ID = ? AND 部门代号 = ? AND "
                           "岗位代号 = ? ORDER BY 环节序号, ID"),
            {contractId, deptCode, postCode});
    return q.next() ? q.str(0) : QString();
}

// ---------------------------------------------------------------- the circulation's reads and writes

void offerContractsToApproval()
{
    approval::ContractStore store;
    store.state = [](Db& db, qint64 id, bool lock) {
        Query q(db,
                QStringLiteral("SELECT 提交日期, 流转结束日期, 退回日期 FROM 员工合同信息 WHERE ID = ?") +
                    (lock ? db.dialect().forUpdate() : QString()),
                {id});
        approval::ContractState s;
        if (!q.next())
            return s;
        s.found = true;
        s.submitted = !q.isNull(0);
        s.ended = !q.isNull(1);
        s.returned = !q.isNull(2);
        return s;
    };
    store.otherInForce = [](Db& db, qint64 id, const QVariant& day) {
        return db.exists(
            QStringLiteral("SELECT 1 FROM 员工合同信息 o JOIN 员工合同信息 c ON o.员工编号 = c.员工编号 "
                           "WHERE c.ID = ? AND o.ID <> c.ID AND o.流转结束日期 IS NOT NULL AND o.通过 = ? "
                           "AND (o.合同中止日期 IS NULL OR o.合同中止日期 > ?)"),
            {id, true, day});
    };
    store.submitted = [](Db& db, qint64 id, const QVariant& day, bool resubmission) {
        if (resubmission)
            db.exec(QStringLiteral("UPDATE 员工合同信息 SET 提交日期 = ?, 退回日期 = NULL WHERE ID = ?"),
                    {day, id});
        else
            db.exec(QStringLiteral("UPDATE 员工合同信息 SET 提交日期 = ? WHERE ID = ?"), {day, id});
    };
    store.passedAtOnce = [](Db& db, qint64 id, const QVariant& day) {
        db.exec(
            QStringLiteral("UPDATE 员工合同信息 SET 提交日期 = ?, 流转结束日期 = ?, 通过 = ? WHERE ID = ?"),
            {day, day, true, id});
    };
    store.ended = [](Db& db, qint64 id, const QVariant& when, bool passed) {
        db.exec(QStringLiteral("UPDATE 员工合同信息 SET 通过 = ?, 流转结束日期 = ? WHERE ID = ?"),
                {passed, when, id});
    };
    store.returned = [](Db& db, qint64 id, const QVariant& when, const QString& reason) {
        db.exec(QStringLiteral("UPDATE 员工合同信息 SET 退回日期 = ?, 退回原因 = ? WHERE ID = ?"),
                {when, reason, id});
    };
    approval::setContractStore(std::move(store));
}

} // namespace q::workflow::contracts
