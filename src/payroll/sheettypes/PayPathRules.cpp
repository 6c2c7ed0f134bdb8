#include "payroll/sheettypes/PayPathRules.h"

#include "core/Codes.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"

#include <algorithm>

namespace q {

namespace {

const QString kListedFrom =
    QStringLiteral("FROM 工资审批路径 s JOIN 职能部门new d ON s.部门代号 = d.职能部门编号 "
                   "JOIN 岗位信息new p ON s.岗位代号 = p.岗位代号 ");

std::vector<qint64> ids(Db& db, const QString& sql, const QString& typeCode)
{
    std::vector<qint64> out;
    Query q(db, sql, {typeCode});
    while (q.next())
        out.push_back(q.value(0).toLongLong());
    return out;
}

// Every step in force of the type, listed or not, in its order.
std::vector<qint64> stepOrder(Db& db, const QString& typeCode)
{
    return ids(db,
               QStringLiteral("SELECT ID FROM 工资审批路径 WHERE 工资单类别编号 = ? AND 终止日期 IS NULL "
                              "ORDER BY 审批环节序号, ID"),
               typeCode);
}

// Gives the steps the numbers 1..n in the order given. The numbers are unique per type, so they
// are first moved out of the way (to minus the row's ID) and then set. Call inside the action's
// transaction, with the type locked.
void renumber(Db& db, const QString& typeCode, const std::vector<qint64>& order)
{
    db.exec(QStringLiteral(
                "UPDATE 工资审批路径 SET 审批环节序号 = -ID WHERE 工资单类别编号 = ? AND 终止日期 IS NULL"),
            {typeCode});
    for (size_t i = 0; i < order.size(); ++i)
        db.exec(QStringLiteral("UPDATE 工资审批路径 SET 审批环节序号 = ? WHERE ID = ?"),
                {static_cast<int>(i) + 1, order[i]});
}

QString checkBoxes(const QString& deptText, const QString& postText)
{
    if (codeOf(deptText.trimmed()).isEmpty())
        return kChooseStepDepartment;
    if (codeOf(postText.trimmed()).isEmpty())
        return kChooseStepPost;
    return {};
}

// The step a stamp was taken of; 0 when there was none. A stamp taken of a step that was already
// gone (another user deleted it between finding it and stamping it) names no step: checking it
// would pass, as for a row not yet entered, and the action would then touch nothing.
qint64 stampedId(const RowStamp& stamp)
{
    return stamp.isNull() || !stamp.existed || stamp.keyValues.empty() ? 0
                                                                       : stamp.keyValues.front().toLongLong();
}

// Inside the action's transaction: locks the type and checks that the step is as the editor
// loaded it; the refusal when not.
QString lockTypeAndCheckStep(Db& db, const QString& typeCode, const RowStamp& stamp)
{
    if (!lockCurrentPaySheetType(db, typeCode))
        return kRowDeletedByOtherUser;
    return checkRowUnchanged(db, stamp);
}

int stepNumberOf(Db& db, qint64 stepId)
{
    return db.scalar(QStringLiteral("SELECT 审批环节序号 FROM 工资审批路径 WHERE ID = ?"), {stepId}).toInt();
}

} // namespace

QString PayPathStep::deptText() const
{
    return codeAndName(deptCode, deptName);
}

QString PayPathStep::postText() const
{
    return codeAndName(postCode, postName);
}

std::vector<PayPathStep> listedPathSteps(Db& db, const QString& typeCode)
{
    std::vector<PayPathStep> out;
    Query q(
        db,
        QStringLiteral("SELECT s.ID, s.审批环节序号, s.部门代号, d.职能部门名称, s.岗位代号, p.岗位名称 ") +
            kListedFrom +
            QStringLiteral("WHERE s.工资单类别编号 = ? AND s.终止日期 IS NULL ORDER BY s.审批环节序号, s.ID"),
        {typeCode});
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.integer(1), q.str(2), q.str(3), q.str(4), q.str(5)});
    return out;
}

RowStamp stampPathStep(Db& db, qint64 stepId)
{
    return stampRow(db, QStringLiteral("工资审批路径"), {QStringLiteral("ID")}, {stepId});
}

StepWrite addPathStep(Db& db, const QString& typeCode, const QString& deptText, const QString& postText,
                      const QDate& day)
{
    if (QString r = checkBoxes(deptText, postText); !r.isEmpty())
        return {r};
    Transaction t(db);
    if (!lockCurrentPaySheetType(db, typeCode))
        return {kRowDeletedByOtherUser};
    const std::vector<qint64> order = stepOrder(db, typeCode);
    renumber(db, typeCode, order);
    const int number = static_cast<int>(order.size()) + 1;
    const qint64 id = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号, 起始日期) "
            "VALUES (?, ?, ?, ?, ?)"),
        {typeCode, number, codeOf(deptText.trimmed()), codeOf(postText.trimmed()), day});
    t.commit();
    return {QString(), id, number};
}

StepWrite changePathStep(Db& db, const RowStamp& stamp, const QString& deptText, const QString& postText)
{
    const qint64 id = stampedId(stamp);
    if (id == 0)
        return {kRowDeletedByOtherUser};
    if (QString r = checkBoxes(deptText, postText); !r.isEmpty())
        return {r};
    Transaction t(db);
    if (QString r = checkRowUnchanged(db, stamp); !r.isEmpty())
        return {r};
    db.exec(QStringLiteral("UPDATE 工资审批路径 SET 部门代号 = ?, 岗位代号 = ? WHERE ID = ?"),
            {codeOf(deptText.trimmed()), codeOf(postText.trimmed()), id});
    const int number = stepNumberOf(db, id);
    t.commit();
    return {QString(), id, number};
}

StepWrite deletePathStep(Db& db, const QString& typeCode, const RowStamp& stamp)
{
    const qint64 id = stampedId(stamp);
    if (id == 0)
        return {kRowDeletedByOtherUser};
    Transaction t(db);
    if (QString r = lockTypeAndCheckStep(db, typeCode, stamp); !r.isEmpty())
        return {r};
    if (db.exec(QStringLiteral("DELETE FROM 工资审批路径 WHERE ID = ? AND 工资单类别编号 = ?"),
                {id, typeCode}) == 0)
        return {kRowDeletedByOtherUser};
    renumber(db, typeCode, stepOrder(db, typeCode));
    t.commit();
    return {QString(), id, 0};
}

StepWrite movePathStep(Db& db, const QString& typeCode, const RowStamp& stamp, bool up)
{
    const qint64 id = stampedId(stamp);
    if (id == 0)
        return {kRowDeletedByOtherUser};
    Transaction t(db);
    if (QString r = lockTypeAndCheckStep(db, typeCode, stamp); !r.isEmpty())
        return {r};
    std::vector<qint64> order = stepOrder(db, typeCode);
    const auto it = std::find(order.begin(), order.end(), id);
    if (it == order.end())
        return {kRowDeletedByOtherUser};
    // The step changes places with its neighbour in the list; steps the list leaves out keep
    // their places between them.
    const std::vector<qint64> listed =
        ids(db, QStringLiteral("SELECT s.ID ") + kListedFrom + QStringLiteral("WHERE s.工资单类别编号 = ?"),
            typeCode);
    const auto isListed = [&](qint64 step) {
        return std::find(listed.begin(), listed.end(), step) != listed.end();
    };
    const auto at = it - order.begin();
    const std::ptrdiff_t dir = up ? -1 : 1;
    auto other = at + dir;
    while (other >= 0 && other < static_cast<std::ptrdiff_t>(order.size()) &&
           !isListed(order[static_cast<size_t>(other)]))
        other += dir;
    if (other >= 0 && other < static_cast<std::ptrdiff_t>(order.size())) {
        std::swap(order[static_cast<size_t>(at)], order[static_cast<size_t>(other)]);
        renumber(db, typeCode, order);
    }
    const int number = stepNumberOf(db, id);
    t.commit();
    return {QString(), id, number};
}

} // namespace q
