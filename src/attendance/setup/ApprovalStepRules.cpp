#include "attendance/setup/ApprovalStepRules.h"

#include "core/Codes.h"

#include <algorithm>

namespace q {

namespace {

// Numbers the type's steps 1..n in their present order (序号, then ID); only changed rows are
// written. Call inside the action's transaction.
void renumberSteps(Db& db, const std::vector<qint64>& order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        db.exec(QStringLiteral("UPDATE 考勤表审批路径设置 SET 序号 = ? WHERE ID = ? AND 序号 <> ?"),
                {number, order[i], number});
    }
}

// The steps of a type that the list shows: those whose department and post rows still exist.
const QString kListedStepsFrom =
    QStringLiteral("FROM 考勤表审批路径设置 s JOIN 职能部门new d ON s.部门编号 = d.职能部门编号 "
                   "JOIN 岗位信息new p ON s.岗位编号 = p.岗位代号 ");

std::vector<qint64> stepIds(Db& db, const QString& sql, qint64 typeId)
{
    std::vector<qint64> ids;
    Query q(db, sql, {typeId});
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

// Every step of the type, listed or not, in its order.
std::vector<qint64> stepOrder(Db& db, qint64 typeId)
{
    return stepIds(db, QStringLiteral("SELECT ID FROM 考勤表审批路径设置 WHERE 考勤ID = ? ORDER BY 序号, ID"),
                   typeId);
}

QString checkBoxes(const QString& deptText, const QString& postText)
{
    if (deptText.trimmed().isEmpty())
        return QStringLiteral("请选择部门");
    if (postText.trimmed().isEmpty())
        return QStringLiteral("请选择岗位");
    // A typed box without a blank names no code.
    if (!deptText.trimmed().contains(QLatin1Char(' ')))
        return QStringLiteral("请选择部门");
    if (!postText.trimmed().contains(QLatin1Char(' ')))
        return QStringLiteral("请选择岗位");
    return {};
}

} // namespace

QString DepartmentPost::itemText() const
{
    QString s = codeAndName(code, name);
    if (!holder.isEmpty())
        s += QLatin1Char('(') + holder + QLatin1Char(')');
    return s;
}

std::vector<DepartmentPost> currentPostsOf(Db& db, const QString& deptCode)
{
    std::vector<DepartmentPost> out;
    Query q(
        db,
        QStringLiteral("SELECT p.岗位代号, p.岗位名称, e.姓名 FROM 岗位信息new p LEFT JOIN 员工档案 e ON "
                       "p.工号 = e.工号 WHERE p.职能部门代号 = ? AND p.终止日期 IS NULL ORDER BY p.岗位代号"),
        {deptCode});
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.str(2)});
    return out;
}

QString postTextOfItem(const QString& item)
{
    const qsizetype open = item.indexOf(QLatin1Char('('));
    return open < 0 ? item : item.left(open);
}

QString ApprovalStep::deptText() const
{
    return codeAndName(deptCode, deptName);
}

QString ApprovalStep::postText() const
{
    return DepartmentPost{postCode, postName, holder}.itemText();
}

std::vector<ApprovalStep> loadApprovalSteps(Db& db, qint64 typeId)
{
    std::vector<ApprovalStep> out;
    Query q(
        db,
        QStringLiteral("SELECT s.ID, s.序号, s.部门编号, d.职能部门名称, s.岗位编号, p.岗位名称, e.姓名 ") +
            kListedStepsFrom +
            QStringLiteral(
                "LEFT JOIN 员工档案 e ON p.工号 = e.工号 WHERE s.考勤ID = ? ORDER BY s.序号, s.ID"),
        {typeId});
    while (q.next())
        out.push_back(
            {q.value(0).toLongLong(), q.integer(1), q.str(2), q.str(3), q.str(4), q.str(5), q.str(6)});
    return out;
}

RowStamp stampApprovalStep(Db& db, qint64 stepId)
{
    return stampRow(db, QStringLiteral("考勤表审批路径设置"), {QStringLiteral("ID")}, {stepId});
}

StepResult addApprovalStep(Db& db, qint64 typeId, const QString& deptText, const QString& postText)
{
    if (typeId <= 0)
        return {kChooseTypeFirst};
    if (QString r = checkBoxes(deptText, postText); !r.isEmpty())
        return {r};
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("考勤表审批路径设置"));
    const std::vector<qint64> order = stepOrder(db, typeId);
    renumberSteps(db, order);
    const int number = static_cast<int>(order.size()) + 1;
    const qint64 id = db.insertReturningId(
        QStringLiteral(
            "INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, ?, ?, ?)"),
        {typeId, number, codeOf(deptText.trimmed()), codeOf(postText.trimmed())});
    t.commit();
    return {QString(), id, number};
}

StepResult changeApprovalStep(Db& db, const RowStamp& stamp, qint64 stepId, const QString& deptText,
                              const QString& postText)
{
    if (stepId <= 0)
        return {kChooseTypeFirst};
    if (QString r = checkBoxes(deptText, postText); !r.isEmpty())
        return {r};
    Transaction t(db);
    if (QString r = checkEditedRowUnchanged(db, stamp); !r.isEmpty())
        return {r};
    db.exec(QStringLiteral("UPDATE 考勤表审批路径设置 SET 部门编号 = ?, 岗位编号 = ? WHERE ID = ?"),
            {codeOf(deptText.trimmed()), codeOf(postText.trimmed()), stepId});
    const int number =
        db.scalar(QStringLiteral("SELECT 序号 FROM 考勤表审批路径设置 WHERE ID = ?"), {stepId}).toInt();
    t.commit();
    return {QString(), stepId, number};
}

namespace {

qint64 stampedStepId(const RowStamp& step)
{
    return step.isNull() || step.keyValues.empty() ? 0 : step.keyValues.front().toLongLong();
}

} // namespace

StepResult deleteApprovalStep(Db& db, qint64 typeId, const RowStamp& step)
{
    const qint64 stepId = stampedStepId(step);
    if (stepId <= 0)
        return {kRowDeletedByOtherUser};
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("考勤表审批路径设置"));
    if (QString r = checkEditedRowUnchanged(db, step); !r.isEmpty())
        return {r};
    if (db.exec(QStringLiteral("DELETE FROM 考勤表审批路径设置 WHERE ID = ? AND 考勤ID = ?"), {stepId, typeId}) ==
        0)
        return {kRowDeletedByOtherUser};
    renumberSteps(db, stepOrder(db, typeId));
    t.commit();
    return {QString(), stepId, 0};
}

StepResult moveApprovalStep(Db& db, qint64 typeId, const RowStamp& step, bool up)
{
    const qint64 stepId = stampedStepId(step);
    if (stepId <= 0)
        return {kRowDeletedByOtherUser};
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("考勤表审批路径设置"));
    if (QString r = checkEditedRowUnchanged(db, step); !r.isEmpty())
        return {r};
    std::vector<qint64> order = stepOrder(db, typeId);
    const auto it = std::find(order.begin(), order.end(), stepId);
    if (it == order.end())
        return {kRowDeletedByOtherUser};
    // The step changes places with its neighbour in the list; steps the list leaves out (their
    // department or post is gone) keep their places between them.
    const std::vector<qint64> listed = stepIds(
        db, QStringLiteral("SELECT s.ID ") + kListedStepsFrom + QStringLiteral("WHERE s.考勤ID = ?"), typeId);
    const auto isListed = [&](qint64 id) {
        return std::find(listed.begin(), listed.end(), id) != listed.end();
    };
    const qsizetype at = it - order.begin();
    const qsizetype direction = up ? -1 : 1;
    qsizetype other = at + direction;
    while (other >= 0 && other < static_cast<qsizetype>(order.size()) &&
           !isListed(order[static_cast<size_t>(other)]))
        other += direction;
    if (other >= 0 && other < static_cast<qsizetype>(order.size()))
        std::swap(order[static_cast<size_t>(at)], order[static_cast<size_t>(other)]);
    renumberSteps(db, order);
    t.commit();
    const auto now = std::find(order.begin(), order.end(), stepId);
    return {QString(), stepId, static_cast<int>(now - order.begin()) + 1};
}

} // namespace q
