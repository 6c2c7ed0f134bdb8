/*
 * Builds and runs the SQL behind three personnel lists and hands the result back as rows of text
 * ready for a grid. Each summary first turns down a request that lacks departments or conditions,
 * before any query runs. It then joins shared SQL fragments into one statement and gathers the
 * values in a vector beside it. Values are matched to question marks by position, so a fragment
 * and its values must be added, moved or dropped together. The fragments also depend on each
 * other's table aliases: H comes from the assignment join, and the membership join and the holding
 * filters refer to it.
 */
#include "reports/summaries/SummaryRules.h"

#include "core/Db.h"
#include "organisation/PostHoldings.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/items/PayStandards.h"

namespace q::reports {

namespace {

// Placeholders for an IN list: marks(3) gives "?, ?, ?". For 0 it gives an empty text and so an
// empty IN (), which is why the summaries turn down empty lists before they get here.
QString marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// Adds one value per placeholder, in list order; the list must be the one whose size was passed to
// marks().
void append(std::vector<QVariant>& params, const QStringList& values)
{
    for (const QString& v : values)
        params.push_back(v);
}

// A NULL date becomes an empty cell. The summaries rely on this when they select a literal NULL
// for a date column that the chosen mode does not use.
QString dateCell(const Query& r, int i)
{
    return r.isNull(i) ? QString() : r.date(i).toString(QStringLiteral("yyyy-MM-dd"));
}

// Every holding as H, with its post, department and employee.
const QString kAssignments =
    QStringLiteral(
        " FROM 职能部门new INNER JOIN 岗位信息new ON 职能部门new.职能部门编号 = 岗位信息new.职能部门代号"
        " INNER JOIN %1 H ON 岗位信息new.岗位代号 = H.岗位代号"
        " INNER JOIN 员工档案 ON 员工档案.工号 = H.员工代号")
        .arg(q::organisation::postHoldings());
// "the main holding joined is the one held on `day`": of the person's main holdings entered by
// then, the one entered last. A person moved before he left is listed once, under the post he
// left from.
QString mainHoldingOn(const QString& day)
{
    // `day` is pasted in as an SQL expression, in two places, and is not a bound value, so callers
    // pass column expressions and add no parameter for it. With holdings entered 2023-01-10 and
    // 2024-03-01 and a day of 2024-02-15, the second is too late and the first is kept. Where the
    // expression is NULL the comparison is not true and the row drops out. Equal entry dates are
    // settled by the higher ID.
    return QStringLiteral(" AND H.入岗日期 <= %1 AND NOT EXISTS (SELECT 1 FROM %2 h2 "
                          "WHERE h2.员工代号 = H.员工代号 AND h2.主要岗位 = H.主要岗位 "
                          "AND h2.入岗日期 <= %1 AND (h2.入岗日期 > H.入岗日期 OR "
                          "(h2.入岗日期 = H.入岗日期 AND h2.ID > H.ID)))")
        .arg(day, q::organisation::postHoldings());
}
// "the main holding joined is the person's first": a person who entered and later moved is
// listed once, under the post he entered on.
const QString kFirstMainHolding =
    QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 h2 WHERE h2.员工代号 = H.员工代号 "
                   "AND h2.主要岗位 = H.主要岗位 AND (h2.入岗日期 < H.入岗日期 OR "
                   "(h2.入岗日期 = H.入岗日期 AND h2.ID < H.ID)))")
        .arg(q::organisation::postHoldings());

// "the main holding joined is the person's last on its post": a person whose pay moved with
// him is listed once, under the post his open membership pays him on, however often he held it.
const QString kLastMainHoldingOfPost =
    QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 h2 WHERE h2.员工代号 = H.员工代号 "
                   "AND h2.岗位代号 = H.岗位代号 AND h2.主要岗位 = H.主要岗位 AND (h2.入岗日期 > H.入岗日期 OR "
                   "(h2.入岗日期 = H.入岗日期 AND h2.ID > H.ID)))")
        .arg(q::organisation::postHoldings());

// Must follow kAssignments, whose H and 员工档案 it uses. It matches on post and employee together, so
// a holding is kept only if the person has a membership on that same post.
const QString kMembership =
    QStringLiteral(" INNER JOIN %1 对应员工 ON H.岗位代号 = 对应员工.岗位编号 AND 员工档案.工号 = 对应员工.员工编号")
        .arg(q::payroll::payMemberships());

} // namespace

// Code and name are trimmed here; the codes reach the pay sums of newHireSummary in this form
// through the ticked items.
std::vector<PayItemChoice> offeredPayItems(Db& db)
{
    std::vector<PayItemChoice> out;
    Query r(db,
            QStringLiteral("SELECT 项目编号, 项目名称 FROM 工资项目 WHERE 顺序 IS NOT NULL ORDER BY 顺序"));
    while (r.next())
        out.push_back({r.str(0).trimmed(), r.str(1).trimmed()});
    return out;
}

// Both modes select the same first eight columns, so one loop reads either result; pay-start mode
// adds one sum per ticked item from column 8 on.
SummaryRows newHireSummary(Db& db, const NewHireRequest& req)
{
    SummaryRows out;
    if (req.departments.isEmpty())
        return {kNoDepartmentTicked};
    // A braced single text fills the first field of SummaryRows, the refusal, and leaves the rows
    // empty.
    if (!req.byEntry && !req.byPayStart)
        return {QStringLiteral("请选择统计条件，入司日期或薪资开始计算日期！")};
    if (req.byPayStart && req.items.empty())
        return {QStringLiteral("请选择工资项目")};
    std::vector<QVariant> params;
    QString sql =
        QStringLiteral("SELECT 职能部门new.职能部门名称, 岗位信息new.岗位名称, 员工档案.工号, 员工档案.姓名, "
                       "员工档案.员工类别, 员工档案.入职日期, ");
    // By entry a person is listed under the post he entered on; by pay start under the post of
    // his open membership, which a post move within the range carried from the first.
    const QString mainPosts = QStringLiteral(" WHERE 职能部门new.职能部门编号 IN (%1) AND H.主要岗位 = ?")
                                  .arg(marks(static_cast<int>(req.departments.size()))) +
                              (req.byPayStart ? kLastMainHoldingOfPost : kFirstMainHolding);
    // Tested before entry mode, so with both conditions ticked the entry range is not applied.
    if (req.byPayStart) {
        sql += QStringLiteral("对应员工.开始日期, 员工档案.身份证号码");
        QStringList codes;
        for (const PayItemChoice& item : req.items) {
            // Numbered from the codes gathered so far, before this one is added: the first item
            // reads 合计1, the second 合计2. The headings are filled in the same pass, so heading, sum
            // and code keep one order.
            sql += QStringLiteral(", SUM(标准.合计%1)").arg(codes.size() + 1);
            codes << item.code;
            out.extraHeadings << item.text();
        }
        // Only memberships with an open standard are listed (PayStandards.h).
        sql += kAssignments + kMembership + QStringLiteral(" INNER JOIN ") +
               q::payroll::openStandardSums(codes, params) +
               QStringLiteral(" 标准 ON 对应员工.对应ID = 标准.对应ID") + mainPosts +
               QStringLiteral(" AND 对应员工.开始日期 BETWEEN ? AND ? AND ") +
               q::payroll::paysFromCondition(QStringLiteral("对应员工")) +
               QStringLiteral(
                   " GROUP BY 职能部门new.职能部门名称, 岗位信息new.岗位名称, 员工档案.工号, 员工档案.姓名,"
                   " 员工档案.员工类别, 员工档案.入职日期, 对应员工.开始日期, 员工档案.身份证号码"
                   " ORDER BY 职能部门new.职能部门名称, 岗位信息new.岗位名称, 员工档案.工号");
        // openStandardSums was given params earlier because its join stands ahead of the WHERE
        // clause. The rest follows the text: departments, the main-post flag, the pay range, then
        // the values of the paysFromCondition that closes the WHERE.
        append(params, req.departments);
        params.insert(params.end(), {true, req.payFrom, req.payTo});
        for (QVariant& v : q::payroll::paysFromValues(QDate::currentDate()))
            params.push_back(std::move(v));
    } else {
        // NULL holds the place of the pay start date, so the identity number stays in column 7.
        // Sorting by code length first puts code 2 before code 10, which plain text order would
        // reverse.
        sql +=
            QStringLiteral("NULL, 员工档案.身份证号码") + kAssignments + mainPosts +
            QStringLiteral(
                " AND 员工档案.入职日期 BETWEEN ? AND ? ORDER BY %1, 职能部门new.职能部门编号, 员工档案.工号")
                .arg(db.dialect().length(QStringLiteral("职能部门new.职能部门编号")));
        append(params, req.departments);
        params.insert(params.end(), {true, req.entryFrom, req.entryTo});
    }
    Query r(db, sql, params);
    // Zero in entry mode even if items are ticked, since that statement has no sum columns to
    // read.
    const int items = req.byPayStart ? static_cast<int>(req.items.size()) : 0;
    std::vector<Money> sums(static_cast<size_t>(items));
    while (r.next()) {
        QStringList row{r.str(0), r.str(1),       r.str(2),       r.str(3),
                        r.str(4), dateCell(r, 5), dateCell(r, 6), r.str(7)};
        for (int i = 0; i < items; ++i) {
            const Money m = r.money(8 + i);
            // Totals are added up as Money and turned into text only at the end, not re-read from
            // the cells.
            sums[static_cast<size_t>(i)] = sums[static_cast<size_t>(i)] + m;
            row << m.toString();
        }
        // Fills the ninth cell, which belongs to the grid column without a heading.
        if (!req.byPayStart)
            row << QString();
        out.rows.push_back(row);
    }
    if (req.byPayStart && !out.rows.empty()) {
        // The label and seven blanks cover the eight fixed cells, so the first sum lands under the
        // first item. An empty result gets no totals row.
        out.totals = QStringList{QStringLiteral("合计："), {}, {}, {}, {}, {}, {}, {}};
        for (const Money& m : sums)
            out.totals << m.toString();
    }
    return out;
}

// Unlike the new hires, the two conditions add up: with both ticked, a row must meet the leaving
// months and the pay-stop range.
SummaryRows leaverSummary(Db& db, const LeaverRequest& req)
{
    if (req.departments.isEmpty())
        return {kNoDepartmentTicked};
    if (!req.byLeaving && !req.byPayStop)
        return {QStringLiteral("请选择统计条件，离职日期或停薪日期！")};
    std::vector<QVariant> params;
    // Column 6 is the membership's end date or NULL, depending on whether the membership table is
    // joined at all. The post shown is the one held on the leaving date; when pay stop is asked
    // for and the person has no leaving date, the end of the membership decides instead.
    QString sql =
        QStringLiteral("SELECT 职能部门new.职能部门名称, 岗位信息new.岗位名称, 员工档案.工号, 员工档案.姓名, "
                       "员工档案.员工类别, 员工档案.离职日期, %1, 员工档案.离职原因")
            .arg(req.byPayStop ? QStringLiteral("对应员工.终止日期") : QStringLiteral("NULL")) +
        kAssignments + (req.byPayStop ? kMembership : QString()) +
        QStringLiteral(" WHERE 职能部门new.职能部门编号 IN (%1) AND H.主要岗位 = ?")
            .arg(marks(static_cast<int>(req.departments.size()))) +
        mainHoldingOn(req.byPayStop
                          ? QStringLiteral("COALESCE(员工档案.离职日期, 对应员工.终止日期)")
                          : QStringLiteral("员工档案.离职日期"));
    append(params, req.departments);
    params.push_back(true);
    if (req.byLeaving) {
        // Compares year and month only: 2024-01-31 to 2024-03-01 becomes 202401 to 202403 and
        // takes in all of January and March.
        sql += QStringLiteral(" AND %1 BETWEEN ? AND ?")
                   .arg(db.dialect().monthKey(QStringLiteral("员工档案.离职日期")));
        params.push_back(req.leaveFrom.toString(QStringLiteral("yyyyMM")));
        params.push_back(req.leaveTo.toString(QStringLiteral("yyyyMM")));
    }
    if (req.byPayStop) {
        sql += QStringLiteral(" AND 对应员工.终止日期 BETWEEN ? AND ?");
        params.push_back(req.stopFrom);
        params.push_back(req.stopTo);
    }
    sql += QStringLiteral(" ORDER BY 职能部门new.职能部门编号, 员工档案.工号");
    SummaryRows out;
    Query r(db, sql, params);
    while (r.next())
        out.rows.push_back(
            {r.str(0), r.str(1), r.str(2), r.str(3), r.str(4), dateCell(r, 5), dateCell(r, 6), r.str(7)});
    return out;
}

// Reads the log of post changes instead of current holdings, so it needs neither the main-post
// flag nor the holding filters.
SummaryRows postChangeSummary(Db& db, const PostChangeRequest& req)
{
    if (req.departments.isEmpty())
        return {kNoDepartmentTicked};
    if (req.kinds.isEmpty())
        return {QStringLiteral("尚未选择变动类型，无法进行统计！")};
    const QString depts = marks(static_cast<int>(req.departments.size()));
    // The posts and departments are LEFT JOINed so that an entry with only an old or only a new
    // post still appears, with the other department test left to decide. The employee join is an
    // inner one, so an entry without a personnel record is dropped.
    const QString sql =
        QStringLiteral(
            "SELECT 员工档案.工号, 员工档案.姓名, 原部门.职能部门名称, 原岗位.岗位名称, 新部门.职能部门名称,"
            " 新岗位.岗位名称, 员工岗位调动信息.日期, 员工岗位调动信息.类别"
            " FROM 员工档案 INNER JOIN 员工岗位调动信息 ON 员工档案.工号 = 员工岗位调动信息.工号"
            " LEFT JOIN 岗位信息new 原岗位 ON 员工岗位调动信息.原岗位 = 原岗位.岗位代号"
            " LEFT JOIN 职能部门new 原部门 ON 原岗位.职能部门代号 = 原部门.职能部门编号"
            " LEFT JOIN 岗位信息new 新岗位 ON 员工岗位调动信息.新岗位 = 新岗位.岗位代号"
            " LEFT JOIN 职能部门new 新部门 ON 新岗位.职能部门代号 = 新部门.职能部门编号"
            " WHERE 员工岗位调动信息.类别 IN (%1) AND 员工岗位调动信息.日期 BETWEEN ? AND ?"
            " AND (原岗位.职能部门代号 IN (%2) OR 新岗位.职能部门代号 IN (%2))"
            " ORDER BY 员工岗位调动信息.日期, 员工岗位调动信息.ID")
            .arg(marks(static_cast<int>(req.kinds.size())), depts);
    std::vector<QVariant> params;
    append(params, req.kinds);
    params.push_back(req.from);
    params.push_back(req.to);
    // The department list is bound twice because %2 stands in two IN lists. Two kinds and three
    // departments make 2 + 2 + 3 + 3 = 10 values.
    append(params, req.departments);
    append(params, req.departments);
    SummaryRows out;
    Query r(db, sql, params);
    while (r.next())
        out.rows.push_back(
            {r.str(0), r.str(1), r.str(2), r.str(3), r.str(4), r.str(5), dateCell(r, 6), r.str(7)});
    return out;
}

} // namespace q::reports
