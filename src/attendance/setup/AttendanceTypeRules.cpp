/*
 * Turns the operator's department and post into SQL conditions that decide which attendance types
 * are read, and writes types with their cut-off days. Both list queries ask hasPersonnelRight and,
 * without that right, are narrowed to the viewer's department. The save checks the form first and
 * opens its transaction after that, so a bad field is refused before anything is written. Both
 * ways of changing a cut-off day call keepCutOffDaysBeforeChange ahead of their UPDATE, within the
 * same transaction.
 */
#include "attendance/setup/AttendanceTypeRules.h"

#include "attendance/setup/SheetDays.h"
#include "core/Codes.h"
#include "core/IdSlices.h"
#include "core/LoginContext.h"

namespace q::attendance {

namespace {

const QString kPersonnel = QStringLiteral("人事");

// typeRow reads these columns by position, so the two must change together: 部门名称 is 4 and 考勤截止日期
// is 7, while 3, 考勤部门编号, is left unread.
const QString kTypeColumns = QStringLiteral(
    "t.考勤ID, t.考勤类型编号, t.考勤类型名称, t.考勤部门编号, t.部门名称, t.开始日期, t.终止日期, "
    "t.考勤截止日期");

AttendanceTypeRow typeRow(const Query& q)
{
    AttendanceTypeRow r;
    r.id = q.value(0).toLongLong();
    r.number = q.str(1);
    r.name = q.str(2).trimmed();
    r.deptText = q.str(4).trimmed();
    r.start = q.date(5);
    r.ended = q.date(6);
    r.cutOffDay = q.integer(7);
    return r;
}

} // namespace

TypeViewer viewerOf(const LoginContext& who)
{
    return {who.OperatorDeptCode, who.OperatorPostCode, who.isSuperUser()};
}

// The super user is answered without a query. For others one row must match the right, the
// department and the post together.
bool hasPersonnelRight(Db& db, const TypeViewer& v)
{
    return v.superUser ||
           db.exists(QStringLiteral(
                         "SELECT 1 FROM 专项审核权限表 WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?"),
                     {kPersonnel, v.deptCode, v.postCode});
}

bool hasDepartmentPersonnelRight(Db& db, const TypeViewer& v)
{
    return v.superUser ||
           db.exists(QStringLiteral("SELECT 1 FROM 专项审核权限表 WHERE 类型 = ? AND 部门代号 = ?"),
                     {kPersonnel, v.deptCode});
}

std::vector<AttendanceGroupItem> LoadAttendanceGroupList(Db& db, const TypeViewer& v)
{
    QString sql = QStringLiteral("SELECT t.考勤ID, t.考勤类型编号, t.考勤类型名称 FROM 考勤部门设置 t "
                                 "WHERE t.终止日期 IS NULL");
    std::vector<QVariant> params;
    if (!hasPersonnelRight(db, v)) {
        // Two things are needed here: the type's department is the viewer's, and a clerk row
        // without 终止日期 names his post. params keeps the order of the question marks, department
        // first.
        sql += QStringLiteral(" AND t.考勤部门编号 = ? AND EXISTS (SELECT 1 FROM 考勤人员设置 c "
                              "WHERE c.考勤ID = t.考勤ID AND c.岗位编号 = ? AND c.终止日期 IS NULL)");
        params = {v.deptCode, v.postCode};
    }
    sql += QStringLiteral(" ORDER BY t.考勤类型编号, t.考勤ID");
    std::vector<AttendanceGroupItem> out;
    Query q(db, sql, params);
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.str(1), q.str(2)});
    return out;
}

std::vector<AttendanceTypeRow> loadTypeGrid(Db& db, const TypeViewer& v, bool showEnded)
{
    // WHERE 1 = 1 lets each further condition start with AND, whichever of them apply.
    QString sql = QStringLiteral("SELECT %1 FROM 考勤部门设置 t WHERE 1 = 1").arg(kTypeColumns);
    std::vector<QVariant> params;
    if (!hasPersonnelRight(db, v)) {
        sql += QStringLiteral(" AND t.考勤部门编号 = ?");
        params.push_back(v.deptCode);
    }
    if (!showEnded)
        sql += QStringLiteral(" AND t.终止日期 IS NULL");
    sql += QStringLiteral(" ORDER BY t.考勤类型编号, t.考勤ID");
    std::vector<AttendanceTypeRow> out;
    Query q(db, sql, params);
    while (q.next())
        out.push_back(typeRow(q));
    return out;
}

std::optional<AttendanceType> readAttendanceType(Db& db, qint64 id)
{
    // Has its own column order: 7 is 部门主管审批 and 8 the cut-off day, which is 7 in kTypeColumns.
    Query q(db,
            QStringLiteral(
                "SELECT 考勤ID, 考勤类型编号, 考勤类型名称, 考勤部门编号, 部门名称, 开始日期, 终止日期, "
                "部门主管审批, 考勤截止日期 FROM 考勤部门设置 WHERE 考勤ID = ?"),
            {id});
    if (!q.next())
        return std::nullopt;
    AttendanceType t;
    t.id = q.value(0).toLongLong();
    t.number = q.str(1);
    t.name = q.str(2);
    t.deptCode = q.str(3);
    t.deptText = q.str(4);
    t.start = q.date(5);
    t.ended = q.date(6);
    t.headApproval = q.boolean(7);
    t.cutOffDay = q.integer(8);
    return t;
}

RowStamp stampAttendanceType(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("考勤部门设置"), {QStringLiteral("考勤ID")}, {id});
}

std::optional<int> parseCutOffDay(const QString& text)
{
    // ok is false for empty or non-numeric text: " 25 " gives 25, while "", "2.5", "-1" and "32"
    // give nothing.
    bool ok = false;
    const int day = text.trimmed().toInt(&ok);
    if (!ok || day < 0 || day > 31)
        return std::nullopt;
    return day;
}

SaveTypeResult saveAttendanceType(Db& db, const AttendanceTypeForm& f)
{
    QString number = f.number.trimmed();
    const QString name = f.name.trimmed();
    const QString dept = f.deptText.trimmed();
    if (number.isEmpty())
        return {QStringLiteral("请输入考勤类型编号！")};
    if (name.isEmpty())
        return {QStringLiteral("请输入考勤类型名称！")};
    // Only a new number goes through the code rule; in edit mode the trimmed number must match the
    // one stored under f.id.
    if (f.adding) {
        const TypedCode code = typedCode(
            db, number,
            {QStringLiteral("考勤类型编号"), QStringLiteral("考勤部门设置"), QStringLiteral("考勤类型编号")});
        if (!code.ok())
            return {code.refusal};
        number = code.code; // compared and stored as the rule gives it (full-width as ASCII)
    }
    // A department box without a blank holds no department code.
    if (dept.isEmpty() || !dept.contains(QLatin1Char(' ')))
        return {QStringLiteral("请选择考勤部门！")};
    if (f.cutOffText.isEmpty())
        return {QStringLiteral("请输入考勤截止日！")};
    const std::optional<int> cutOff = parseCutOffDay(f.cutOffText);
    if (!cutOff)
        return {kBadCutOffDay};
    if (!f.start.isValid())
        return {QStringLiteral("请选择开始执行日期！")};

    // One value order serves both statements: INSERT puts the number in front of these six, UPDATE
    // puts the id behind them. Both column lists must keep this order.
    const std::vector<QVariant> values{name, codeOf(dept), dept, f.start, f.headApproval, *cutOff};
    Transaction t(db);
    qint64 id = 0;
    if (f.adding) {
        // The lock comes before the check; taken after it, two adds at once could both find the
        // number free.
        lockTableForNewCodes(db, QStringLiteral("考勤部门设置"));
        if (db.exists(
                QStringLiteral("SELECT 1 FROM 考勤部门设置 WHERE 考勤类型编号 = ? AND 终止日期 IS NULL"),
                {number}))
            return {QStringLiteral("已存在相同编号的考勤类型，请重新输入！")};
        std::vector<QVariant> p{number};
        p.insert(p.end(), values.begin(), values.end());
        id = db.insertReturningId(
            QStringLiteral(
                "INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称, 考勤部门编号, 部门名称, 开始日期, "
                "部门主管审批, 考勤截止日期) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            p, QStringLiteral("考勤ID"));
    } else {
        // The type shown is changed, and only while it is current.
        if (!db.exists(QStringLiteral("SELECT 1 FROM 考勤部门设置 WHERE 考勤ID = ? AND 考勤类型编号 = ? AND "
                                      "终止日期 IS NULL"),
                       {f.id, number}))
            return {QStringLiteral("未找到相同编号的考勤类型，无法进行修改！")};
        if (QString r = checkRowUnchanged(db, f.stamp); !r.isEmpty())
            return {r};
        std::vector<QVariant> p = values;
        p.emplace_back(f.id);
        // Must come before the UPDATE, while the row still holds the old day.
        keepCutOffDaysBeforeChange(db, {f.id}, false, *cutOff, f.today);
        db.exec(QStringLiteral(
                    "UPDATE 考勤部门设置 SET 考勤类型名称 = ?, 考勤部门编号 = ?, 部门名称 = ?, 开始日期 = ?, "
                    "部门主管审批 = ?, 考勤截止日期 = ? WHERE 考勤ID = ?"),
                p);
        id = f.id;
    }
    t.commit();
    return {QString(), id};
}

bool endAttendanceType(Db& db, qint64 id, const QDate& day)
{
    // The condition on 终止日期 keeps the first end date: a second call changes no row and gives
    // false.
    return db.exec(
               QStringLiteral("UPDATE 考勤部门设置 SET 终止日期 = ? WHERE 考勤ID = ? AND 终止日期 IS NULL"),
               {day, id}) > 0;
}

void setCutOffDays(Db& db, const std::vector<qint64>& ids, int day, const QDate& today)
{
    Transaction t(db);
    keepCutOffDaysBeforeChange(db, ids, false, day, today);
    forIdSlices(ids, [&](const QString& marks, const std::vector<QVariant>& values) {
        // The day fills the first question mark, ahead of those of IN: day 25 with ids 7 and 9
        // gives {25, 7, 9}.
        std::vector<QVariant> p{day};
        p.insert(p.end(), values.begin(), values.end());
        db.exec(QStringLiteral("UPDATE 考勤部门设置 SET 考勤截止日期 = ? WHERE 考勤ID IN (%1)").arg(marks),
                p);
    });
    t.commit();
}

} // namespace q::attendance
