/*
 * Turns ticked personal conditions into an SQL fragment with bound values, and runs the headcounts
 * with it. buildHeadcountConditionClause passes the conditions through addList, addAge and
 * addSeniority and stops at the first incomplete one; runHeadcount then appends the fragment to
 * the roster query of the chosen scope. The total comes from a separate query without the
 * conditions, while the matched counts are taken from the roster rows themselves. Placeholders are
 * positional, so values must be appended in the order in which their question marks stand in the
 * finished statement.
 */
#include "reports/statistics/HeadcountRules.h"

#include "core/Db.h"
#include "core/Money.h"
#include "core/Numbers.h"
#include "organisation/PostHoldings.h"

#include <QHash>
#include <QLocale>

namespace q::reports {

namespace {

// A pick list's fragment; false (with the refusal set) when it is ticked without a choice.
bool addList(ConditionClause& out, const ListCondition& l, const QString& column, const QString& message)
{
    // An unticked list counts as complete and adds nothing, even if items in it are still chosen.
    if (!l.ticked)
        return true;
    if (l.chosen.isEmpty()) {
        out.refusal = message;
        return false;
    }
    // One question mark per item, with the values pushed in the same order: three items give "?,
    // ?, ?". The empty choice has already left above, so the brackets of IN are never empty.
    QString marks;
    for (const QString& item : l.chosen) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        out.params.push_back(item);
    }
    // The column name becomes part of the statement text, so callers must pass a fixed name and
    // never input.
    out.sql += QStringLiteral(" AND %1 IN (%2)").arg(column, marks);
    return true;
}

// A null operator leaves that end open and ignores its date. The low value is pushed before the
// high one, as their fragments follow each other.
void addRange(ConditionClause& out, const QString& column, const char* lowOp, const QDate& low,
              const char* highOp, const QDate& high)
{
    if (lowOp) {
        out.sql += QStringLiteral(" AND %1 %2 ?").arg(column, QLatin1String(lowOp));
        out.params.push_back(low);
    }
    if (highOp) {
        out.sql += QStringLiteral(" AND %1 %2 ?").arg(column, QLatin1String(highOp));
        out.params.push_back(high);
    }
}

// An age becomes a range of birth dates, so the ends swap: the higher age gives the earlier date.
// That is why the custom band takes its low date from `upper` and its high date from `lower`.
bool addAge(ConditionClause& out, const BandCondition& b, const QDate& today)
{
    if (!b.ticked)
        return true;
    const QString col = QStringLiteral("出生日期");
    const int last = static_cast<int>(ageBands().size()) - 1;
    auto d = [&today](int n) { return yearsBack(today, n); };
    if (b.band < 0 || b.band > last) {
        out.refusal = QStringLiteral("年龄条件未确定");
        return false;
    }
    // Neighbouring bands share their bound day. Band 1 runs from d(30) to d(20) and band 2 from
    // d(40) to d(30), so someone turning 30 today is in both. Band 5 begins strictly before d(60),
    // because band 4 already includes that day.
    if (b.band == 0)
        addRange(out, col, ">=", d(20), nullptr, {});
    else if (b.band == last)
        addRange(out, col, ">=", d(leadingYears(b.upper)), "<=", d(leadingYears(b.lower)));
    else if (b.band == 5)
        addRange(out, col, nullptr, {}, "<", d(60));
    else // 20-30 … 50-60: both bound days included
        addRange(out, col, ">=", d(10 * (b.band + 2)), "<=", d(10 * (b.band + 1)));
    return true;
}

// Works like addAge on the day work began, but the fixed bands do not overlap. Band 2 runs from
// d(5) up to but not including d(2); a start exactly two years ago belongs to band 1. The custom
// band includes both its ends.
bool addSeniority(ConditionClause& out, const BandCondition& b, const QDate& today)
{
    if (!b.ticked)
        return true;
    const QString col = QStringLiteral("参加工作日期");
    const int last = static_cast<int>(seniorityBands().size()) - 1;
    auto d = [&today](int n) { return yearsBack(today, n); };
    static const int bounds[] = {1, 2, 5, 10, 20, 30};
    // Also keeps the index into `bounds` in range: with 0, 6 and the last band handled separately,
    // only bands 1 to 5 read the table.
    if (b.band < 0 || b.band > last) {
        out.refusal = QStringLiteral("工龄条件没有确定");
        return false;
    }
    if (b.band == 0)
        addRange(out, col, ">=", d(1), nullptr, {});
    else if (b.band == last)
        addRange(out, col, ">=", d(leadingYears(b.upper)), "<=", d(leadingYears(b.lower)));
    else if (b.band == 6)
        addRange(out, col, nullptr, {}, "<", d(30));
    else // the earlier bound day included, the later one excluded
        addRange(out, col, ">=", d(bounds[b.band]), "<", d(bounds[b.band - 1]));
    return true;
}

// NULL becomes an empty cell. The three date columns are read as dates to get one fixed format;
// other columns are shown as their text.
QString cell(const Query& r, const char* column)
{
    const QString c = QString::fromUtf8(column);
    if (r.isNull(c))
        return {};
    static const QStringList dates = {QStringLiteral("出生日期"), QStringLiteral("参加工作日期"),
                                      QStringLiteral("入职日期")};
    if (dates.contains(c))
        return r.date(c).toString(QStringLiteral("yyyy-MM-dd"));
    return r.str(c);
}

// Builds the cells strictly by position: four leading ones, eighteen read by name, then the
// approval date, the pay and the hidden cell, 25 in all. The window's grid headings follow the
// same order, so a cell added or moved here must be moved there too.
RosterRow rosterRow(const Query& r, const QString& department, const QString& post)
{
    // The first of the three numbers that is not NULL wins, so a formal number hides a temporary
    // one.
    QString no;
    for (const char* c : {"正式工号", "临时工号", "工号"})
        if (!r.isNull(QString::fromUtf8(c))) {
            no = rosterStaffNo(r.str(QString::fromUtf8(c)));
            break;
        }
    RosterRow row{QString(), department, post, no};
    for (const char* c :
         {"姓名", "身份证号码", "性别", "出生日期", "民族", "籍贯", "家庭地址", "手机号码", "婚姻状况",
          "政治面貌", "学历", "技能等级", "职称", "参加工作日期", "入职日期", "员工类别", "工种", "合同类型"})
        row << cell(r, c);
    row << QString(); // 审核通过日期
    row << (r.isNull(QStringLiteral("岗位薪金")) ? QString()
                                                 : r.money(QStringLiteral("岗位薪金")).toString());
    row << QString(); // the hidden column
    return row;
}

// rosterRow reads its cells by these column names, so a column it uses must be listed here. The
// table prefix keeps names such as 工号 unambiguous once the in-post query joins a subquery that
// also has one.
const QString kRosterColumns = QStringLiteral(
    "员工档案.工号, 员工档案.正式工号, 员工档案.临时工号, 员工档案.离职日期, "
    "员工档案.姓名, 员工档案.身份证号码, 员工档案.性别, 员工档案.出生日期, 员工档案.民族, 员工档案.籍贯, "
    "员工档案.家庭地址, 员工档案.手机号码, 员工档案.婚姻状况, 员工档案.政治面貌, 员工档案.学历, "
    "员工档案.技能等级, 员工档案.职称, 员工档案.参加工作日期, 员工档案.入职日期, 员工档案.员工类别, "
    "员工档案.工种, 员工档案.合同类型, 员工档案.岗位薪金");

} // namespace

// The position in the list is the band number that addAge computes its years from, and the last
// entry is taken as the custom band. Inserting or reordering entries changes what is counted.
const QStringList& ageBands()
{
    static const QStringList bands = {"20岁以下", "20-30岁",  "30-40岁",      "40-50岁",
                                      "50-60岁",  "60岁以上", "自定义年龄段!"};
    return bands;
}

// Positions are band numbers here too: entries 1 to 5 pair with neighbouring values of `bounds` in
// addSeniority.
const QStringList& seniorityBands()
{
    static const QStringList bands = {"1年以内", "1-2年",   "2-5年",    "5-10年",
                                      "10-20年", "20-30年", "30年以上", "自定义年龄段!"};
    return bands;
}

QDate yearsBack(const QDate& today, int n)
{
    return today.addYears(-n);
}

// The limits are applied before the cast, since converting a double beyond the range of int is
// undefined.
int leadingYears(const QString& text)
{
    const double v = leadingNumber(text);
    return v < 1 ? 0 : v >= 999999999 ? 999999999 : static_cast<int>(v);
}

// Each fragment starts with " AND", so the caller's statement must already have a WHERE condition.
ConditionClause buildHeadcountConditionClause(const HeadcountConditions& c, HeadcountScope scope,
                                              const QDate& today)
{
    ConditionClause out;
    if (c.sexTicked) {
        out.sql += QStringLiteral(" AND 性别 = ?");
        out.params.push_back(c.male ? QStringLiteral("男") : QStringLiteral("女"));
    }
    // The chain stops at the first false, so the operator sees one message at a time, in this
    // order.
    const bool complete =
        addList(out, c.education, QStringLiteral("学历"), QStringLiteral("请在学历列表中选择学历")) &&
        addList(out, c.title, QStringLiteral("职称"), QStringLiteral("请在职称列表中选择职称")) &&
        addList(out, c.skill, QStringLiteral("技能等级"), QStringLiteral("请在技能等级列表中选择技能等级")) &&
        addList(out, c.trade, QStringLiteral("工种"), QStringLiteral("请在工种列表中选择操作证")) &&
        addList(out, c.politics, QStringLiteral("政治面貌"),
                QStringLiteral("请在政治面貌列表中选择政治面貌")) &&
        addAge(out, c.age, today) &&
        addList(out, c.category, QStringLiteral("员工类别"),
                QStringLiteral("请在员工类别列表中选择员工类别")) &&
        (scope != HeadcountScope::InPost || addList(out, c.postCategory, QStringLiteral("岗位类别名称"),
                                                    QStringLiteral("请在岗位类别列表中选择岗位类别别"))) &&
        addSeniority(out, c.seniority, today);
    // Only the message is handed back; fragments gathered before the refusal are dropped.
    if (!complete)
        return {out.refusal, {}, {}};
    // The two dates may be given in either order. The earlier day is included and the later one is
    // not.
    if (c.datesTicked) {
        const QDate low = std::min(c.from, c.to), high = std::max(c.from, c.to);
        const QString col =
            scope == HeadcountScope::Departed ? QStringLiteral("离职日期") : QStringLiteral("入职日期");
        addRange(out, col, ">=", low, "<", high);
    }
    return out;
}

// The two scopes without a post share one branch and ignore `departments` and `mainPostsOnly`; the
// in-post scope builds its own queries below.
HeadcountResult runHeadcount(Db& db, HeadcountScope scope, const QStringList& departments, bool mainPostsOnly,
                             const HeadcountConditions& conditions, const QDate& today)
{
    HeadcountResult out;
    const bool yes = true;
    if (scope != HeadcountScope::InPost) {
        // Without a post today: gone by today, or not (yet, or any more) on a post; a leaving or
        // a post dated ahead holds until its day.
        const QString who = QStringLiteral(" WHERE ") +
                            q::organisation::withoutPostCondition(QStringLiteral("员工档案"),
                                                                  scope == HeadcountScope::Departed);
        const std::vector<QVariant> whoValues = q::organisation::withoutPostValues(today);
        const int total =
            db.scalar(QStringLiteral("SELECT COUNT(员工档案.ID) FROM 员工档案") + who, whoValues).toInt();
        const ConditionClause clause = buildHeadcountConditionClause(conditions, scope, today);
        if (!clause.refusal.isEmpty())
            return {clause.refusal, {}, {}};
        // The values of `who` come first because its condition stands before the clause in the
        // statement.
        std::vector<QVariant> params = whoValues;
        params.insert(params.end(), clause.params.begin(), clause.params.end());
        Query r(db,
                QStringLiteral("SELECT ") + kRosterColumns + QStringLiteral(" FROM 员工档案") + who +
                    clause.sql + QStringLiteral(" ORDER BY 员工档案.工号"),
                params);
        const QString label =
            scope == HeadcountScope::Unplaced ? QStringLiteral("未入岗") : QStringLiteral("离职");
        while (r.next())
            out.roster.push_back(rosterRow(r, label, QString()));
        // There is one unnamed group here, added even when no row matched, so the total is still
        // shown.
        out.groups.push_back({QString(), QString(), total, static_cast<int>(out.roster.size())});
        return out;
    }
    if (departments.isEmpty())
        return {kNoDepartment, {}, {}};
    QString marks;
    std::vector<QVariant> deptParams;
    for (const QString& code : departments) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        deptParams.push_back(code);
    }
    // Totals: the posts held today in each department, by department code (two departments may
    // share a name).
    const std::vector<QVariant> held = q::organisation::heldOnValues(today);
    // The holdings subquery stands in the FROM part, ahead of the IN list, so its values lead
    // although its marker is %2.
    std::vector<QVariant> totalParams = held;
    totalParams.insert(totalParams.end(), deptParams.begin(), deptParams.end());
    QString totals =
        QStringLiteral("SELECT COUNT(员工档案.ID), 职能部门new.职能部门编号 FROM 员工档案"
                       " INNER JOIN %2 H ON H.员工代号 = 员工档案.工号"
                       " INNER JOIN 岗位信息new ON H.岗位代号 = 岗位信息new.岗位代号"
                       " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
                       " WHERE 职能部门new.职能部门编号 IN (%1)")
            .arg(marks, q::organisation::postHoldingsOn());
    if (mainPostsOnly) {
        totals += QStringLiteral(" AND H.主要岗位 = ?");
        totalParams.push_back(yes);
    }
    totals += QStringLiteral(" GROUP BY 职能部门new.职能部门编号");
    // Kept by code so that the roster loop can look up each department's total.
    QHash<QString, int> totalOf;
    {
        Query t(db, totals, totalParams);
        while (t.next())
            totalOf.insert(t.str(1), t.integer(0));
    }
    const ConditionClause clause = buildHeadcountConditionClause(conditions, scope, today);
    if (!clause.refusal.isEmpty())
        return {clause.refusal, {}, {}};
    std::vector<QVariant> params = held;
    params.insert(params.end(), deptParams.begin(), deptParams.end());
    QString roster =
        QStringLiteral("SELECT ") + kRosterColumns +
        QStringLiteral(", 职能部门new.职能部门编号, 职能部门new.职能部门名称, 当前岗位.岗位名称 FROM 员工档案"
                       " INNER JOIN ("
                       "SELECT H.员工代号 AS 工号, H.主要岗位, 岗位信息new.岗位名称, "
                       "岗位信息new.岗位代号, 岗位信息new.岗位类别代号, 岗位信息new.职能部门代号"
                       " FROM 岗位信息new INNER JOIN %2 H ON 岗位信息new.岗位代号 = H.岗位代号)"
                       " 当前岗位 ON 员工档案.工号 = 当前岗位.工号"
                       " INNER JOIN 职能部门new ON 当前岗位.职能部门代号 = 职能部门new.职能部门编号"
                       " INNER JOIN 岗位类别 ON 当前岗位.岗位类别代号 = 岗位类别.岗位类别编号"
                       " WHERE 职能部门new.职能部门编号 IN (%1)")
            .arg(marks, q::organisation::postHoldingsOn());
    // This question mark stands between the department list and the conditions, so its value must
    // be pushed before the clause's values.
    if (mainPostsOnly) {
        roster += QStringLiteral(" AND 当前岗位.主要岗位 = ?");
        params.push_back(yes);
    }
    // Sorting by department code keeps a department's rows together, which the grouping in the
    // loop below depends on.
    roster += clause.sql + QStringLiteral(" ORDER BY 职能部门new.职能部门编号, 员工档案.工号");
    params.insert(params.end(), clause.params.begin(), clause.params.end());
    Query r(db, roster, params);
    while (r.next()) {
        const QString code = r.str(QStringLiteral("职能部门编号"));
        const QString name = r.str(QStringLiteral("职能部门名称"));
        out.roster.push_back(rosterRow(r, name.trimmed(), r.str(QStringLiteral("岗位名称")).trimmed()));
        // A change of code opens a new group. Groups arise only from roster rows, so a department
        // without a match gets none.
        if (out.groups.empty() || out.groups.back().code != code)
            out.groups.push_back({code, name.trimmed(), totalOf.value(code), 0});
        ++out.groups.back().matched;
    }
    return out;
}

// The factor 100.0 makes the division a floating one: 2 of 3 gives "66.67%".
QString headcountShare(int matched, int total)
{
    if (total == 0)
        return {};
    return QString::number(100.0 * matched / total, 'f', 2) + QLatin1Char('%');
}

// "42" becomes "000042"; an empty number, one with any non-digit such as "A42", or one of six or
// more characters is returned unchanged.
QString rosterStaffNo(const QString& no)
{
    bool digits = !no.isEmpty();
    for (const QChar c : no)
        digits = digits && c.isDigit();
    return digits && no.size() < 6 ? no.rightJustified(6, QLatin1Char('0')) : no;
}

} // namespace q::reports

namespace q::reports {

namespace {

QStringList firstColumn(Db& db, const QString& sql, const std::vector<QVariant>& params = {})
{
    QStringList out;
    Query r(db, sql, params);
    while (r.next())
        out << r.str(0);
    return out;
}

} // namespace

// The comparison with '无' also drops NULL texts, since in SQL it is not true for them.
QStringList headcountPickList(Db& db, const QString& listName)
{
    return firstColumn(db,
                       QStringLiteral("SELECT DISTINCT NewAdd_Text FROM 编辑列表信息 WHERE Index_Text = ? "
                                      "AND NewAdd_Text <> ? ORDER BY NewAdd_Text"),
                       {listName, QStringLiteral("无")});
}


} // namespace q::reports
