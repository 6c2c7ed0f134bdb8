/*
 * Reports approval steps that nobody can decide and lists people who could fill a post, using
 * SELECT statements put together from text. The report walks a static table of kinds: each chosen
 * kind whose tables exist gets one statement built from its fragments, the rows of all kinds are
 * sorted together, and the last leave dates are filled in at the end. The pay-sheet review and the
 * candidate lists have statements of their own. Holder and holding conditions come from
 * organisation/PostHoldings as SQL text with a matching value list, which must be bound in the
 * order the placeholders stand in the finished statement.
 */
#include "workflow/approval_paths/VacancyRules.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "organisation/PostHoldings.h"

#include <QHash>
#include <algorithm>

namespace q::workflow::vacancy {

namespace {

// How one kind's steps are read: the parts of its SELECT over the kind's path tables. Column
// names are the tables' own; an unqualified name is unique among the kind's joined tables.
struct KindSql
{
    ApprovalKind kind;
    // Has to name whatever from and extraJoin read: a missing table that is not listed here would
    // not skip the kind but make its SELECT fail, and the whole report with it.
    QStringList tables;       // every table the statement reads besides departments and posts
    QString from;             // the step table joined to its owner or header
    // Besides being shown to the caller, it is the second sort key of the report, compared as
    // text.
    QString ownerCode;        // expression
    QString ownerName;        // expression
    QString step;             // expression
    QString deptColumn;       // the step's department code
    QString postColumn;       // the step's post code
    // Goes in after the post join, so its ON clause can use the tables of from. Kind 11 reaches
    // 员工类别 this way, and since that is an inner join, a path whose category has no row drops out.
    QString extraJoin;        // further joins, each with its leading blank
    // The trailing AND is needed because the bracketed vacancy test follows directly. Empty means
    // that all joined steps are tested.
    QString conditions;       // conditions before the vacancy test, each ending in " AND "
    // Stands last with a default so that an entry can leave it out; 03 is the one kind that sets
    // it.
    bool numericCode = false; // the owner code is a number: shown right-aligned in ten places
};

// The table is built on the first call and never changed afterwards, so references into it stay
// valid. Its order is the order of the kind list and of the skipped kinds; the report's rows are
// sorted separately.
const std::vector<KindSql>& kindSql()
{
    static const std::vector<KindSql> kinds = [] {
        auto k = [](const char* code, const char* name, const char* kindText) {
            return ApprovalKind{QString::fromUtf8(code), QString::fromUtf8(name),
                                QString::fromUtf8(kindText)};
        };
        const QString categoryName = QStringLiteral("岗位类别.岗位类别名称");
        // The three personnel paths per post category share one shape.
        auto perPostCategory = [&](const char* code, const char* name, const char* kindText,
                                   const QString& t) {
            // t serves as table name and as prefix of its columns, so 员工转正审批路径 gives the step
            // expression 员工转正审批路径.序号. The two empty braces at the end are extraJoin and
            // conditions.
            return KindSql{k(code, name, kindText),
                           {t, QStringLiteral("岗位类别")},
                           t + QStringLiteral(" INNER JOIN 岗位类别 ON ") + t +
                               QStringLiteral(".岗位类别 = 岗位类别.岗位类别编号"),
                           t + QStringLiteral(".岗位类别"),
                           categoryName,
                           t + QStringLiteral(".序号"),
                           t + QStringLiteral(".部门编号"),
                           t + QStringLiteral(".岗位编号"),
                           {},
                           {}};
        };
        // The entries are filled by position, so a new field in the middle of KindSql would shift
        // the strings of every entry. Where a name has an optional part, CASE turns NULL into an
        // empty text, because || with a NULL operand gives NULL in standard SQL and the whole name
        // would be lost: contract type 采购 with category 服务 reads 采购【服务】, and without a category
        // 采购.
        return std::vector<KindSql>{
            {k("01", "工资单审批", "工资单审批"),
             {QStringLiteral("工资审批路径"), QStringLiteral("工资单类型")},
             QStringLiteral(
                 "工资审批路径 INNER JOIN 工资单类型 ON 工资审批路径.工资单类别编号 = 工资单类型.类型编号"),
             QStringLiteral("工资审批路径.工资单类别编号"),
             QStringLiteral("工资单类型.类型名称"),
             QStringLiteral("工资审批路径.审批环节序号"),
             QStringLiteral("工资审批路径.部门代号"),
             QStringLiteral("工资审批路径.岗位代号"),
             {},
             {}},
            {k("02", "考勤表审批", "考勤表审批"),
             {QStringLiteral("考勤表审批路径设置"), QStringLiteral("考勤部门设置")},
             QStringLiteral("考勤表审批路径设置 INNER JOIN 考勤部门设置 ON 考勤表审批路径设置.考勤ID = "
                            "考勤部门设置.考勤ID"),
             QStringLiteral("考勤部门设置.考勤类型编号"),
             QStringLiteral("考勤部门设置.考勤类型名称"),
             QStringLiteral("考勤表审批路径设置.序号"),
             QStringLiteral("考勤表审批路径设置.部门编号"),
             QStringLiteral("考勤表审批路径设置.岗位编号"),
             {},
             QStringLiteral("考勤部门设置.终止日期 IS NULL AND 考勤部门设置.考勤类型名称 IS NOT NULL AND ")},
            {k("03", "报销审批", "报销审批"),
             {QStringLiteral("报销审批路径"), QStringLiteral("报销审批路径设置")},
             QStringLiteral(
                 "报销审批路径 INNER JOIN 报销审批路径设置 ON 报销审批路径.报销审批ID = 报销审批路径设置.ID"),
             QStringLiteral("报销审批ID"),
             QStringLiteral("报销类别"),
             QStringLiteral("审批环节序号"),
             QStringLiteral("报销审批路径.部门代号"),
             QStringLiteral("报销审批路径.岗位代号"),
             {},
             {},
             true},
            {k("04", "行政文件审批", "行政文件审批"),
             {QStringLiteral("XZ文件默认流转路径设置"), QStringLiteral("XZ文件名称")},
             QStringLiteral("XZ文件默认流转路径设置 INNER JOIN XZ文件名称 ON XZ文件默认流转路径设置.文件编号 "
                            "= XZ文件名称.文件编号"),
             QStringLiteral("XZ文件默认流转路径设置.文件编号"),
             QStringLiteral("文件名称"),
             QStringLiteral("环节序号"),
             QStringLiteral("XZ文件默认流转路径设置.部门编号"),
             QStringLiteral("XZ文件默认流转路径设置.岗位编号"),
             {},
             {}},
            {k("05", "领料单审批", "领料单审批"),
             {QStringLiteral("KC领料审批路径"), QStringLiteral("KC领料审批路径详细")},
             QStringLiteral("KC领料审批路径 INNER JOIN KC领料审批路径详细 ON KC领料审批路径.编号 = "
                            "KC领料审批路径详细.路径编号"),
             QStringLiteral("KC领料审批路径.编号"),
             QStringLiteral("KC领料审批路径.名称"),
             QStringLiteral("KC领料审批路径详细.序号"),
             QStringLiteral("KC领料审批路径详细.部门编号"),
             QStringLiteral("KC领料审批路径详细.岗位编号"),
             {},
             {}},
            {k("06", "预算体系审批", "预算体系审批"),
             {QStringLiteral("预算审核路径设置"), QStringLiteral("预算体系索引")},
             QStringLiteral(
                 "预算审核路径设置 INNER JOIN 预算体系索引 ON 预算审核路径设置.体系ID = 预算体系索引.ID"),
             QStringLiteral("预算体系索引.体系编号"),
             QStringLiteral("预算体系索引.体系名称 || CASE WHEN 预算类型 IS NULL THEN '' ELSE 预算类型 END"),
             QStringLiteral("预算审核路径设置.环节序号"),
             QStringLiteral("预算审核路径设置.部门编号"),
             QStringLiteral("预算审核路径设置.岗位编号"),
             {},
             {}},
            {k("07", "合同审批", "合同审批"),
             {QStringLiteral("合同类型流转路径设置"), QStringLiteral("合同类型")},
             QStringLiteral("合同类型流转路径设置 INNER JOIN 合同类型 ON 合同类型流转路径设置.合同类型编号 = "
                            "合同类型.合同类型编号"),
             QStringLiteral("合同类型.合同类型编号"),
             QStringLiteral(
                 "合同类型.合同类型 || CASE WHEN 合同类别 IS NULL THEN '' ELSE '【' || 合同类别 || '】' END"),
             QStringLiteral("合同类型流转路径设置.环节序号"),
             QStringLiteral("合同类型流转路径设置.部门编号"),
             QStringLiteral("合同类型流转路径设置.岗位编号"),
             {},
             {}},
            {k("08", "签报流程审批", "签报流程审批"),
             {QStringLiteral("签报流程设置"), QStringLiteral("签报流程")},
             QStringLiteral("签报流程设置 INNER JOIN 签报流程 ON 签报流程设置.流程代号 = 签报流程.流程代号"),
             QStringLiteral("签报流程.流程代号"),
             QStringLiteral("签报流程.流程名称"),
             QStringLiteral("签报流程设置.顺序"),
             QStringLiteral("签报流程设置.部门编号"),
             QStringLiteral("签报流程设置.岗位编号"),
             {},
             {}},
            {k("09", "停车费优惠审批", "停车费优惠审批"),
             {QStringLiteral("停车费优惠签报审批路径设置"), QStringLiteral("停车费优惠签报审批路径设置详细")},
             QStringLiteral("停车费优惠签报审批路径设置 INNER JOIN 停车费优惠签报审批路径设置详细"
                            " ON 停车费优惠签报审批路径设置.编号 = 停车费优惠签报审批路径设置详细.编号"),
             QStringLiteral("停车费优惠签报审批路径设置.编号"),
             QStringLiteral("停车费优惠签报审批路径设置.名称"),
             QStringLiteral("序"),
             QStringLiteral("停车费优惠签报审批路径设置详细.部门"),
             QStringLiteral("停车费优惠签报审批路径设置详细.岗位"),
             {},
             {}},
            perPostCategory("10", "员工录用审批", "员工录用岗位审批", QStringLiteral("员工录用审批路径")),
            {k("11", "员工离职审批", "员工离职审批"),
             {QStringLiteral("员工离职审批路径设置"), QStringLiteral("员工离职审批路径"),
              QStringLiteral("员工类别")},
             QStringLiteral("员工离职审批路径设置 INNER JOIN 员工离职审批路径 ON 员工离职审批路径设置.ID = "
                            "员工离职审批路径.路径设置ID"),
             QStringLiteral("员工离职审批路径设置.审批路径代号"),
             QStringLiteral("员工离职审批路径设置.审批路径名称 || CASE WHEN 员工类别.类别名称 IS NULL THEN "
                            "'' ELSE '【' || "
                            "rtrim(员工类别.类别名称) || '】' END"),
             QStringLiteral("员工离职审批路径.审批环节序号"),
             QStringLiteral("员工离职审批路径.部门代号"),
             QStringLiteral("员工离职审批路径.岗位代号"),
             QStringLiteral(" INNER JOIN 员工类别 ON 员工离职审批路径设置.员工类别代号 = 员工类别.类别编号"),
             {}},
            perPostCategory("12", "员工信息修改审批", "员工信息修改审批",
                            QStringLiteral("员工信息修改审批路径")),
            {k("13", "员工合同审批", "员工合同审批"),
             {QStringLiteral("员工合同信息审批路径设置"), QStringLiteral("员工合同信息审批路径")},
             QStringLiteral("员工合同信息审批路径设置 INNER JOIN 员工合同信息审批路径"
                            " ON 员工合同信息审批路径设置.审批路径代号 = 员工合同信息审批路径.审批路径代号"),
             QStringLiteral("员工合同信息审批路径设置.审批路径代号"),
             QStringLiteral("员工合同信息审批路径设置.审批路径名称"),
             QStringLiteral("员工合同信息审批路径.审批环节序号"),
             QStringLiteral("员工合同信息审批路径.部门代号"),
             QStringLiteral("员工合同信息审批路径.岗位代号"),
             {},
             {}},
            perPostCategory("14", "员工转正审批", "员工转正审批", QStringLiteral("员工转正审批路径")),
            // The bonus flows: a flow is known by its number and the departments that submit
            // through it.
            {k("15", "奖金单审批", "奖金单审批"),
             {QStringLiteral("奖金类审批流程设置"), QStringLiteral("奖金类审批流程详细")},
             QStringLiteral("奖金类审批流程详细 INNER JOIN 奖金类审批流程设置 ON 奖金类审批流程详细.编号 = "
                            "奖金类审批流程设置.编号"),
             QStringLiteral("奖金类审批流程设置.编号"),
             QStringLiteral("COALESCE(奖金类审批流程设置.提交部门, 奖金类审批流程设置.编号)"),
             QStringLiteral("奖金类审批流程详细.序"),
             QStringLiteral("奖金类审批流程详细.部门"),
             QStringLiteral("奖金类审批流程详细.岗位"),
             {},
             {}},
        };
    }();
    return kinds;
}

// The steps of a kind whose post is gone, ended or held by nobody today; binds
// postHoldersOnValues(today).
QString statementOf(const KindSql& k)
{
    // runVacancyReport reads the seven columns by position, so their order is fixed. The post is
    // left joined to keep steps whose post row is gone; the CASE tests that first, since the end
    // date is NULL there too and the step would otherwise count as open. The holder is joined
    // through the post row, so a deleted post has none. The brackets around the OR tests matter:
    // AND binds tighter, and without them kind 02 would also list vacant steps of ended attendance
    // types.
    return QStringLiteral("SELECT ") + k.ownerCode + QStringLiteral(", ") + k.ownerName +
           QStringLiteral(", ") + k.step +
           QStringLiteral(", 职能部门new.职能部门名称, 岗位信息new.岗位名称, ") + k.postColumn +
           QStringLiteral(
               ", CASE WHEN 岗位信息new.岗位代号 IS NULL THEN 2 WHEN 岗位信息new.终止日期 IS NOT NULL "
               "THEN 1 ELSE 0 END") +
           QStringLiteral(" FROM ") + k.from + QStringLiteral(" INNER JOIN 职能部门new ON ") + k.deptColumn +
           QStringLiteral(" = 职能部门new.职能部门编号 LEFT JOIN 岗位信息new ON ") + k.postColumn +
           QStringLiteral(" = 岗位信息new.岗位代号") + k.extraJoin + QStringLiteral(" LEFT JOIN ") +
           q::organisation::postHoldersOn() +
           QStringLiteral(" ph ON ph.岗位代号 = 岗位信息new.岗位代号 WHERE ") + k.conditions +
           QStringLiteral("(岗位信息new.岗位代号 IS NULL OR 岗位信息new.终止日期 IS NOT NULL OR "
                          "ph.工号 IS NULL)");
}

bool tablesExist(Db& db, const QStringList& tables)
{
    // Stops at the first table that is missing.
    return std::all_of(tables.begin(), tables.end(), [&](const QString& t) { return db.tableExists(t); });
}

// The occupancy with the latest leave date of each post code among those that hold no day from
// today on.
void fillLastLeave(Db& db, std::vector<VacantStep>& rows, const QDate& today)
{
    // The default, an invalid date and an empty note, is also what a post gets that nobody has
    // left yet.
    struct Leave
    {
        QDate date;
        QString note;
    };
    // Remembers the answer per post code, because the same post often stands in many steps and
    // kinds; the query then runs once per distinct code and not once per row.
    QHash<QString, Leave> byPost;
    // Holdings that reach today or later are excluded, so a holder who is only due to start cannot
    // hide the last one who left. The ID breaks ties: of two holdings left on the same date with
    // IDs 7 and 9, the one with 9 is taken. The limit is appended after ORDER BY, so it keeps the
    // first row of the sorted result.
    const QString sql =
        QStringLiteral("SELECT H.离岗日期, H.离岗说明 FROM %1 H"
                       " WHERE H.岗位代号 = ? AND NOT %2"
                       " ORDER BY H.离岗日期 DESC, H.ID DESC")
            .arg(q::organisation::postHoldings(), q::organisation::heldFromCondition(QStringLiteral("H"))) +
        db.dialect().limit(1);
    // The same for all rows. These values are bound after the post code, because its placeholder
    // stands before the held-from condition in the statement.
    const std::vector<QVariant> ended = q::organisation::heldFromValues(today);
    for (VacantStep& row : rows) {
        auto it = byPost.find(row.postCode);
        if (it == byPost.end()) {
            Leave leave;
            std::vector<QVariant> values{row.postCode};
            values.insert(values.end(), ended.begin(), ended.end());
            Query q(db, sql, values);
            if (q.next())
                leave = {q.date(0), q.str(1)};
            // Stored even when the query found nothing, so that a post without any past holder is
            // not asked for again.
            it = byPost.insert(row.postCode, leave);
        }
        row.leaveDate = it->date;
        row.leaveNote = it->note;
    }
}

QString dateOrEmpty(const QDate& d)
{
    // An invalid date gives empty text and is never handed to isoDate.
    return d.isValid() ? isoDate(d) : QString();
}

} // namespace

const std::vector<ApprovalKind>& approvalKinds()
{
    // Taken from the table that runs the report, so the kinds offered and the kinds that can be
    // run stay the same.
    static const std::vector<ApprovalKind> kinds = [] {
        std::vector<ApprovalKind> out;
        for (const KindSql& k : kindSql())
            out.push_back(k.kind);
        return out;
    }();
    return kinds;
}

QString kindListItem(const ApprovalKind& kind)
{
    return kind.code + QLatin1Char(' ') + kind.name;
}

VacancyReport runVacancyReport(Db& db, const QStringList& kindCodes)
{
    VacancyReport report;
    // Read once, so that vacancies and last leaves are judged by the same day even when the run
    // passes midnight.
    const QDate today = QDate::currentDate();
    // The table drives the loop and not kindCodes: a code given twice still runs once, and an
    // unknown code matches nothing.
    for (const KindSql& k : kindSql()) {
        if (!kindCodes.contains(k.kind.code))
            continue;
        // Tested before the statement runs, since one missing table would end the report with a
        // database error and lose the other kinds' rows.
        if (!tablesExist(db, k.tables)) {
            report.skippedKinds << k.kind.kindText;
            continue;
        }
        Query q(db, statementOf(k), q::organisation::postHoldersOnValues(today));
        while (q.next()) {
            VacantStep s;
            s.kindText = k.kind.kindText;
            s.ownerCode = q.str(0);
            // Padding on the left makes the text comparison below follow the numbers: unpadded,
            // "10" would sort before "9", but with blanks in front the 9 comes first, as a blank
            // sorts before a digit. This holds up to ten digits; a longer code stays as it is.
            if (k.numericCode)
                s.ownerCode = QStringLiteral("%1").arg(s.ownerCode, 10);
            s.ownerName = q.str(1);
            s.step = q.integer(2);
            s.deptName = q.str(3);
            s.postName = q.str(4);
            s.postCode = q.str(5);
            // The numbers of the CASE in statementOf must match the order of PostState: 0 Open, 1
            // Ended, 2 Deleted. Reordering the enum without the SQL would give steps the wrong
            // reason.
            s.post = static_cast<PostState>(q.integer(6));
            report.rows.push_back(std::move(s));
        }
    }
    // One order for every backend: kind texts and codes by their characters.
    std::stable_sort(report.rows.begin(), report.rows.end(), [](const VacantStep& a, const VacantStep& b) {
        // Compares by UTF-16 code units, not by locale or by the database's collation. Rows that
        // agree in kind, owner and step keep the order they were read in, because the sort is
        // stable.
        if (const int c = QString::compare(a.kindText, b.kindText); c != 0)
            return c < 0;
        if (const int c = QString::compare(a.ownerCode, b.ownerCode); c != 0)
            return c < 0;
        return a.step < b.step;
    });
    // Called once over the rows of all kinds, so a post that several kinds use shares one lookup.
    fillLastLeave(db, report.rows, today);
    return report;
}

QString skippedKindsNote(const QStringList& skippedKinds)
{
    if (skippedKinds.isEmpty())
        return {};
    // Two skipped kinds, say 报销审批 and 合同审批, end the line as 报销审批、合同审批.
    return QStringLiteral("未统计（本数据库中没有其审批路径表）：") + skippedKinds.join(QStringLiteral("、"));
}

std::vector<PayPathStep> payPathSteps(Db& db)
{
    // The left joins keep a step whose post row, holder or employee row is missing; the inner
    // joins drop one whose type or department has no row. The post code is read twice: column 6 is
    // the code the step names, column 11 the code of the joined post row, which is NULL exactly
    // when no such post exists. The step's ID comes last in the order so that steps with equal
    // numbers keep a fixed sequence.
    Query q(
        db,
        QStringLiteral("SELECT 工资审批路径.ID, 工资审批路径.工资单类别编号, 工资单类型.类型名称,"
                       " 工资审批路径.审批环节序号, 工资审批路径.部门代号, 职能部门new.职能部门名称,"
                       " 工资审批路径.岗位代号, 岗位信息new.岗位名称, ph.工号, 员工档案.姓名,"
                       " 岗位信息new.终止日期, 岗位信息new.岗位代号"
                       " FROM 工资审批路径"
                       " INNER JOIN 工资单类型 ON 工资审批路径.工资单类别编号 = 工资单类型.类型编号"
                       " INNER JOIN 职能部门new ON 工资审批路径.部门代号 = 职能部门new.职能部门编号"
                       " LEFT JOIN 岗位信息new ON 工资审批路径.岗位代号 = 岗位信息new.岗位代号"
                       " LEFT JOIN %1 ph ON ph.岗位代号 = 岗位信息new.岗位代号"
                       " LEFT JOIN 员工档案 ON ph.工号 = 员工档案.工号"
                       " WHERE 工资单类型.终止日期 IS NULL"
                       " ORDER BY 工资审批路径.工资单类别编号, 工资审批路径.审批环节序号, 工资审批路径.ID")
            .arg(q::organisation::postHoldersOn()),
        q::organisation::postHoldersOnValues(QDate::currentDate()));
    std::vector<PayPathStep> out;
    while (q.next()) {
        PayPathStep s;
        s.id = q.value(0).toLongLong();
        s.typeCode = q.str(1);
        s.typeName = q.str(2);
        s.step = q.integer(3);
        s.deptCode = q.str(4);
        s.deptName = q.str(5);
        s.postCode = q.str(6);
        s.postName = q.str(7);
        // The missing row has to be tested first: its end date is NULL as well, so the second test
        // alone would take a deleted post for an open one.
        s.post = q.isNull(11) ? PostState::Deleted : !q.isNull(10) ? PostState::Ended : PostState::Open;
        // A revoked post counts as vacant even if somebody is still recorded as its holder, which
        // is why the holder alone does not decide.
        s.vacant = q.isNull(8) || s.post != PostState::Open;
        // Left empty for a vacant step, so a leftover holder of a revoked post is not shown.
        // Column 9 is NULL when the holder has no employee row, and the staff number then stands
        // in for the name.
        if (!s.vacant)
            s.holder = q.isNull(9) ? q.str(8) : q.str(9);
        out.push_back(std::move(s));
    }
    return out;
}

namespace {

// readCandidates reads these by position, 0 to 11, and expects the post name as column 12; a
// column added or moved here shifts the indexes there.
const QString kCandidateColumns = QStringLiteral(
    "员工档案.工号, 员工档案.正式工号, 员工档案.姓名, 员工档案.员工类别, 员工档案.性别, 员工档案.出生日期,"
    " 员工档案.家庭地址, 员工档案.手机号码, 员工档案.入职日期, 员工档案.离职日期, 员工档案.合同类型, "
    "员工档案.工种");

// Reads rows of kCandidateColumns, followed by the post name unless the group gives one.
std::vector<Candidate> readCandidates(Db& db, const QString& sql, const std::vector<QVariant>& params,
                                      const QString& deptName, const QString& groupPost = {})
{
    std::vector<Candidate> out;
    Query q(db, sql, params);
    while (q.next()) {
        Candidate c;
        c.deptName = deptName;
        // The formal number is preferred, but lists are sorted by 工号, so the numbers shown need
        // not be in ascending order.
        c.staffNo = q.isNull(1) ? q.str(0) : q.str(1);
        c.name = q.str(2);
        c.category = q.str(3);
        c.sex = q.str(4);
        c.birth = q.date(5);
        c.address = q.str(6);
        c.phone = q.str(7);
        c.joined = q.date(8);
        c.contractType = q.str(10);
        c.trade = q.str(11);
        // A caller that gives groupPost selects no column 12, so it must not be read then.
        c.postName = groupPost.isEmpty() ? q.str(12) : groupPost;
        // The leave date is added in square brackets; an employee without a valid one gets empty
        // brackets, 已离职[].
        if (c.postName == QStringLiteral("已离职"))
            c.postName += QLatin1Char('[') + dateOrEmpty(q.date(9)) + QLatin1Char(']');
        out.push_back(std::move(c));
    }
    return out;
}

// Sorting by length first puts numbers of different lengths in numeric order though they are text:
// 99 comes before 100, where plain text order would reverse them. The clause starts with a blank
// and can be extended with further keys, as departmentHolders does.
QString byStaffNumber(Db& db)
{
    return QStringLiteral(" ORDER BY ") + db.dialect().length(QStringLiteral("员工档案.工号")) +
           QStringLiteral(", 员工档案.工号");
}

} // namespace

std::vector<Candidate> departmentHolders(Db& db, const QString& deptCode, const QString& deptName)
{
    // The holders' values come first and the department code last, because the joined holder
    // fragment stands before the WHERE clause in the statement.
    std::vector<QVariant> values = q::organisation::postHoldersOnValues(QDate::currentDate());
    values.push_back(deptCode);
    // A person holding several posts of the department gives one row per post; the post code as
    // last key keeps those rows in a fixed order.
    return readCandidates(db,
                          QStringLiteral("SELECT ") + kCandidateColumns +
                              QStringLiteral(", 岗位信息new.岗位名称 FROM 岗位信息new INNER JOIN ") +
                              q::organisation::postHoldersOn() +
                              QStringLiteral(" ph ON ph.岗位代号 = 岗位信息new.岗位代号"
                                             " INNER JOIN 员工档案 ON ph.工号 = 员工档案.工号"
                                             " WHERE 岗位信息new.职能部门代号 = ?") +
                              byStaffNumber(db) + QStringLiteral(", 岗位信息new.岗位代号"),
                          values, deptName);
}

std::vector<Candidate> groupMembers(Db& db, const QString& group)
{
    // Any text other than the two group names gives an empty list without a query. The flag then
    // picks the condition and the fixed post text together, so the two cannot disagree. These rows
    // carry no department name.
    const bool departed = group == kDepartedGroup;
    if (!departed && group != kUnplacedGroup)
        return {};
    // Without a post today: gone by today, or not (yet, or any more) on a post.
    return readCandidates(
        db,
        QStringLiteral("SELECT ") + kCandidateColumns + QStringLiteral(" FROM 员工档案 WHERE ") +
            q::organisation::withoutPostCondition(QStringLiteral("员工档案"), departed) + byStaffNumber(db),
        q::organisation::withoutPostValues(QDate::currentDate()), QString(),
        departed ? QStringLiteral("已离职") : QStringLiteral("未入岗"));
}

} // namespace q::workflow::vacancy
