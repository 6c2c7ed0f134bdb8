#include "approval/ApprovalStepChain.h"

#include <algorithm>
#include <utility>

namespace q::approval {

namespace {

QString inForce(const StepTable& t, const QString& alias = {})
{
    return t.inForceOnly ? QStringLiteral(" AND %1终止日期 IS NULL").arg(alias) : QString();
}

// The steps a list shows: those whose department and post rows still exist.
QString listedFrom(const StepTable& t)
{
    return QStringLiteral("FROM %1 s JOIN 职能部门new d ON s.%2 = d.职能部门编号 "
                          "JOIN 岗位信息new p ON s.%3 = p.岗位代号 ")
        .arg(t.table, t.deptColumn, t.postColumn);
}

std::vector<qint64> ids(Db& db, const QString& sql, const QVariant& path)
{
    std::vector<qint64> out;
    Query q(db, sql, {path});
    while (q.next())
        out.push_back(q.value(0).toLongLong());
    return out;
}

// Every step of the path, listed or not, in its order.
std::vector<qint64> stepOrder(Db& db, const StepTable& t, const QVariant& path)
{
    return ids(db,
               QStringLiteral("SELECT ID FROM %1 WHERE %2 = ?%3 ORDER BY %4, ID")
                   .arg(t.table, t.pathColumn, inForce(t), t.numberColumn),
               path);
}

// Numbers the steps 1..n in the order given; only rows whose number changes are written. A table
// may keep the numbers of a path unique, so those rows first move out of the way (to minus their
// ID, which no step number takes). Call inside the action's transaction, with the path locked.
void renumber(Db& db, const StepTable& t, const std::vector<qint64>& order)
{
    const QString numberSql = QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(t.numberColumn, t.table);
    const QString setSql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(t.table, t.numberColumn);
    std::vector<std::pair<qint64, int>> moves;
    for (size_t i = 0; i < order.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (db.scalar(numberSql, {order[i]}).toInt() != number)
            moves.emplace_back(order[i], number);
    }
    for (const auto& [id, number] : moves)
        db.exec(setSql, {-id, id});
    for (const auto& [id, number] : moves)
        db.exec(setSql, {number, id});
}

// Inside the action's transaction: locks the path's own row (when the table has one), then makes
// other editors of the step table wait; tells whether the path row is still there (in force).
bool lockPath(Db& db, const StepTable& t, const QVariant& path)
{
    bool there = true;
    if (!t.pathTable.isEmpty()) {
        QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(t.pathTable, t.pathKeyColumn);
        if (t.pathInForceOnly)
            sql += QStringLiteral(" AND 终止日期 IS NULL");
        there = db.exists(sql + db.dialect().forUpdate(), {path});
    }
    lockTableForNewCodes(db, t.table);
    return there;
}

// Inside the action's transaction: locks the path and checks that the step is as the editor
// loaded it; the refusal when not.
QString lockPathAndCheckStep(Db& db, const StepTable& t, const QVariant& path, const RowStamp& step)
{
    if (!lockPath(db, t, path))
        return kRowDeletedByOtherUser;
    return checkEditedRowUnchanged(db, step);
}

// The step a stamp was taken of; 0 when there was none. A stamp taken of a step that was already
// gone (another user deleted it between finding it and stamping it) names no step.
qint64 stampedId(const RowStamp& stamp)
{
    return stamp.isNull() || !stamp.existed || stamp.keyValues.empty() ? 0
                                                                       : stamp.keyValues.front().toLongLong();
}

int numberOf(Db& db, const StepTable& t, qint64 id)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(t.numberColumn, t.table), {id})
        .toInt();
}

QString checkCodes(const QString& deptCode, const QString& postCode)
{
    if (deptCode.trimmed().isEmpty())
        return kChooseApproverDepartment;
    if (postCode.trimmed().isEmpty())
        return kChooseApproverPost;
    return {};
}

bool noPath(const QVariant& path)
{
    return path.isNull() || path.toString().isEmpty();
}

} // namespace

std::vector<ChainStep> listChainSteps(Db& db, const StepTable& t, const QVariant& path)
{
    std::vector<ChainStep> out;
    if (noPath(path))
        return out;
    Query q(db,
            QStringLiteral("SELECT s.ID, s.%1, s.%2, d.职能部门名称, s.%3, p.岗位名称, e.姓名 ")
                    .arg(t.numberColumn, t.deptColumn, t.postColumn) +
                listedFrom(t) +
                QStringLiteral("LEFT JOIN 员工档案 e ON p.工号 = e.工号 WHERE s.%1 = ?%2 ORDER BY s.%3, s.ID")
                    .arg(t.pathColumn, inForce(t, QStringLiteral("s.")), t.numberColumn),
            {path});
    while (q.next())
        out.push_back(
            {q.value(0).toLongLong(), q.integer(1), q.str(2), q.str(3), q.str(4), q.str(5), q.str(6)});
    return out;
}

RowStamp stampChainStep(Db& db, const StepTable& t, qint64 stepId)
{
    return stampRow(db, t.table, {QStringLiteral("ID")}, {stepId});
}

bool pathHasSteps(Db& db, const StepTable& t, const QVariant& path)
{
    return db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(t.table, t.pathColumn), {path});
}

int nextChainNumber(Db& db, const StepTable& t, const QVariant& path)
{
    return static_cast<int>(stepOrder(db, t, path).size()) + 1;
}

ChainWrite appendChainStep(Db& db, const StepTable& t, const QVariant& path, const QString& deptCode,
                           const QString& postCode, const QDate& day)
{
    if (noPath(path))
        return {kChoosePathFirst};
    if (QString r = checkCodes(deptCode, postCode); !r.isEmpty())
        return {r};
    Transaction tx(db);
    if (!lockPath(db, t, path))
        return {kRowDeletedByOtherUser};
    const std::vector<qint64> order = stepOrder(db, t, path);
    renumber(db, t, order);
    const int number = static_cast<int>(order.size()) + 1;
    QString columns =
        QStringLiteral("%1, %2, %3, %4").arg(t.pathColumn, t.numberColumn, t.deptColumn, t.postColumn);
    QString marks = QStringLiteral("?, ?, ?, ?");
    std::vector<QVariant> values{path, number, deptCode.trimmed(), postCode.trimmed()};
    if (t.datedWrites) {
        columns += QStringLiteral(", 起始日期, 备注");
        marks += QStringLiteral(", ?, ''");
        values.push_back(day);
    } else if (t.datedAdds) {
        columns += QStringLiteral(", 起始日期");
        marks += QStringLiteral(", ?");
        values.push_back(day);
    }
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.table, columns, marks), values);
    tx.commit();
    return {QString(), id, number};
}

ChainWrite changeChainStep(Db& db, const StepTable& t, const RowStamp& step, const QString& deptCode,
                           const QString& postCode, const QDate& day)
{
    const qint64 id = stampedId(step);
    if (id == 0)
        return {kRowDeletedByOtherUser};
    if (QString r = checkCodes(deptCode, postCode); !r.isEmpty())
        return {r};
    Transaction tx(db);
    // The path first, as every other write on the chain takes it: a change that locked its step
    // before the path would wait for a delete's renumbering while the delete waits for the step.
    const QVariant path =
        db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(t.pathColumn, t.table), {id});
    if (!path.isValid())
        return {kRowDeletedByOtherUser};
    if (QString r = lockPathAndCheckStep(db, t, path, step); !r.isEmpty())
        return {r};
    QString sets = QStringLiteral("%1 = ?, %2 = ?").arg(t.deptColumn, t.postColumn);
    std::vector<QVariant> values{deptCode.trimmed(), postCode.trimmed()};
    if (t.datedWrites) {
        sets += QStringLiteral(", 起始日期 = ?, 备注 = ''");
        values.push_back(day);
    }
    values.push_back(id);
    if (db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?%3").arg(t.table, sets, inForce(t)), values) ==
        0)
        return {kRowDeletedByOtherUser}; // ended meanwhile
    const int number = numberOf(db, t, id);
    tx.commit();
    return {QString(), id, number};
}

ChainWrite deleteChainStep(Db& db, const StepTable& t, const QVariant& path, const RowStamp& step)
{
    const qint64 id = stampedId(step);
    if (id == 0)
        return {kRowDeletedByOtherUser};
    Transaction tx(db);
    if (QString r = lockPathAndCheckStep(db, t, path, step); !r.isEmpty())
        return {r};
    // An ended step is history, kept as it is.
    if (db.exec(
            QStringLiteral("DELETE FROM %1 WHERE ID = ? AND %2 = ?%3").arg(t.table, t.pathColumn, inForce(t)),
            {id, path}) == 0)
        return {kRowDeletedByOtherUser};
    // Only now that the row is gone do the steps behind it move up.
    renumber(db, t, stepOrder(db, t, path));
    tx.commit();
    return {QString(), id, 0};
}

ChainWrite moveChainStep(Db& db, const StepTable& t, const QVariant& path, const RowStamp& step, bool up)
{
    const qint64 id = stampedId(step);
    if (id == 0)
        return {kRowDeletedByOtherUser};
    Transaction tx(db);
    if (QString r = lockPathAndCheckStep(db, t, path, step); !r.isEmpty())
        return {r};
    std::vector<qint64> order = stepOrder(db, t, path);
    const auto it = std::find(order.begin(), order.end(), id);
    if (it == order.end())
        return {kRowDeletedByOtherUser};
    const std::vector<qint64> listed =
        ids(db,
            QStringLiteral("SELECT s.ID ") + listedFrom(t) +
                QStringLiteral("WHERE s.%1 = ?%2").arg(t.pathColumn, inForce(t, QStringLiteral("s."))),
            path);
    const auto isListed = [&](qint64 s) {
        return std::find(listed.begin(), listed.end(), s) != listed.end();
    };
    const auto size = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t at = it - order.begin();
    const std::ptrdiff_t dir = up ? -1 : 1;
    std::ptrdiff_t other = at + dir;
    while (other >= 0 && other < size && !isListed(order[static_cast<size_t>(other)]))
        other += dir;
    if (other >= 0 && other < size)
        std::swap(order[static_cast<size_t>(at)], order[static_cast<size_t>(other)]);
    renumber(db, t, order);
    const int number = numberOf(db, t, id);
    tx.commit();
    return {QString(), id, number};
}

} // namespace q::approval
