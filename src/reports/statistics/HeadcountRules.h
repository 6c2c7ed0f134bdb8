#pragma once
// Headcounts (no widgets here): employees in post by department, unplaced employees, and
// departed employees, each under the personal conditions of the headcount window. The totals
// count without the conditions, the roster and its counts with them. In post, posts are
// counted, not people: a holder of two posts held today in a ticked department is two. Unplaced
// are those holding no post today who have not left by today, departed those who have (a leaving
// or a post dated ahead holds until its day).
// Every value is bound; database failures come back as DbError.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::reports {

enum class HeadcountScope { InPost, Unplaced, Departed };

// One pick-list condition: ticked, with the items chosen.
struct ListCondition
{
    bool ticked = false;
    QStringList chosen;
};

// An age or seniority band: ticked, the chosen band (-1 none; the last item is the custom
// band between the two combo texts).
struct BandCondition
{
    bool ticked = false;
    int band = -1;
    QString lower, upper; // the combo texts of the custom band
};

// The conditions panel as plain values.
struct HeadcountConditions
{
    bool sexTicked = false;
    bool male = false;                                      // 男性 chosen; otherwise women are counted
    ListCondition education, title, skill, trade, politics; // 学历 职称 技能等级 工种 政治面貌
    BandCondition age;                                      // 年龄, bands of ageBands()
    ListCondition category;                                 // 员工类别
    ListCondition postCategory;                             // 岗位类别 (in post only)
    BandCondition seniority;                                // 工龄, bands of seniorityBands()
    bool datesTicked = false;                               // 入司日期范围 / 离职日期范围
    QDate from, to;
};

const QStringList& ageBands();       // "20岁以下" … "自定义年龄段!"
const QStringList& seniorityBands(); // "1年以内" … "自定义年龄段!"

// The day n calendar years before `today` (29 February falls back to 28 February).
QDate yearsBack(const QDate& today, int n);
// The whole number of years a band's combo text begins with ("35岁" is 35): core's leadingNumber
// without its fraction, 0 for none or below one, at most nine digits.
int leadingYears(const QString& text);

struct ConditionClause
{
    QString refusal;              // the message of the first incomplete condition
    QString sql;                  // " AND …" fragments on unqualified columns, values as "?"
    std::vector<QVariant> params; // in the order of their "?"
};

// The conditions as fragments, in the panel's order; the scope leaves out what it does not
// apply (the post category outside the in-post scope) and moves the date range to 离职日期
// for the departed.
ConditionClause buildHeadcountConditionClause(const HeadcountConditions& c, HeadcountScope scope,
                                              const QDate& today);

// A department's group (in post): its rows follow each other, and it is told apart from another
// department by its code, never by its name.
struct HeadcountGroup
{
    QString code;       // 职能部门编号; empty outside the in-post scope
    QString department; // 职能部门名称, trimmed; empty outside the in-post scope
    int total = 0;      // without conditions
    int matched = 0;    // with them: the roster rows of the group
};

// The 25 roster cells of a row: 序 is left empty for the window.
using RosterRow = QStringList;

struct HeadcountResult
{
    QString refusal;
    std::vector<HeadcountGroup> groups;
    std::vector<RosterRow> roster;
};

inline const QString kNoDepartment = QStringLiteral("请选择统计的部门或者你没有的查看勾选部门的权限！");

// A run. `departments`: the codes of the ticked departments the operator may count (in post
// only; none is refused with kNoDepartment); `mainPostsOnly`: 不计算兼职岗位 (in post only).
// Throws DbError.
HeadcountResult runHeadcount(Db& db, HeadcountScope scope, const QStringList& departments, bool mainPostsOnly,
                             const HeadcountConditions& conditions, const QDate& today);

// 比例: matched / total as "37.50%"; empty for a total of 0.
QString headcountShare(int matched, int total);
// A staff number as the roster shows it: digits padded to six with leading zeros.
QString rosterStaffNo(const QString& no);

} // namespace q::reports

namespace q::reports {

// The values of a user-kept list (编辑列表信息) without '无', each once.
QStringList headcountPickList(Db& db, const QString& listName);

} // namespace q::reports
