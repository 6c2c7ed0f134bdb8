#pragma once
// Bulk changes of the pay standards of a pay-sheet type's members: what the uniform set-up,
// the adjustments and the overview share, the adjustment candidates, and the adoption of a new
// pay structure. No widgets.
//
// Every write here is one transaction over all the members it treats: a failure on any member
// leaves every member as he was, never one half moved to a new standard and the rest not.
// Inside the transaction each membership of the pay-sheet type the operator works on is opened
// through its owner with what the panel listed of it (PayMemberships.h openPayChanges): a member
// a move, a leaving or another clerk ended since, a change from a month after a member's end and
// a change into a month a pay sheet holds refuse the whole run, naming the member. Refusals come
// back as the text to show (empty = done); database failures as DbError.

#include "core/Db.h"
#include "core/Money.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/items/PayStandards.h"
#include "payroll/paysettings/PanelScope.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::payroll {

// One item line of a pay structure as it becomes a member's pay standard.
struct StandardLine
{
    QString code, name; // 项目编号, 项目名称
    Money amount;
    int payDay = 0; // 发放日期; 0 when none
    bool shown = false, gross = false, taxable = false, deduction = false, parameter = false;
    QString formula;   // empty: none
    QString precision; // '元', '角' or '分'; '分' when the line has none
    int order = 0;     // 顺序
};

// The structure's item lines by 顺序; `inForceOnly`: without the ended ones.
std::vector<StandardLine> structureStandardLines(Db& db, qint64 structureId, bool inForceOnly);

// A month typed as "YYYYMM": six digits naming a real month.
bool isPayMonth(const QString& text);

// The distinct trimmed post names and employee categories of the members, in first-seen order.
QStringList distinctPosts(const std::vector<PayMemberRef>& members);
QStringList distinctCategories(const std::vector<PayMemberRef>& members);

// What the candidate listing is asked for.
struct CandidateFilter
{
    QString structureText;      // the members' present structure as stored; empty: none
    QStringList posts;          // the selected post names
    QStringList categories;     // the selected employee categories
    bool structureOnly = false; // the structure is the only condition
};
// The members whose structure text is exactly the filter's and, unless structureOnly, whose
// post and category are both among the selected ones; in the members' order.
std::vector<PayMemberRef> adjustmentCandidates(const std::vector<PayMemberRef>& members,
                                               const CandidateFilter& f);

// What choosing the members' present structure loads: its daily-wage formula and its items
// (every line, ended ones too), by 顺序.
struct AdjustmentStructure
{
    QString dailyWageFormula;
    std::vector<StandardLine> items;
};
AdjustmentStructure readAdjustmentStructure(Db& db, qint64 structureId);

// The memberships' 去年平均工资, by id (no value: not recorded).
QHash<qint64, Money> lastYearAverages(Db& db, const std::vector<qint64>& ids);
// The distinct skill grades of the employee records, in order.
QStringList skillGrades(Db& db);

// The refusals and notices of the adjustments.
inline const QString kAdjustMonthInvalid = QStringLiteral("新标准执行日期非法");
inline const QString kChooseNewStructure = QStringLiteral("请选择新工资结构");
inline const QString kNewStructureWithoutItems =
    QStringLiteral("出现新工资结构未设置任何工资项目的错误，请向有关人员咨询");
// A bulk write found none of its members in the pay-sheet type.
inline const QString kNoMemberTreated = QStringLiteral("所选员工已不在本工资单类型中，没有处理任何员工。");

struct AdoptionInput
{
    QString payTypeCode; // only memberships of this type are treated
    qint64 structureId = 0;
    QString structureText; // "code name", written into the memberships
    QString month;         // 执行年月 of the new standards, "YYYYMM"
    bool keepSameItems = false;
    std::vector<MembershipSeen> memberships; // as the panel listed them
    QDate today = QDate::currentDate();
    // The adoption ends every change dated after its month; unless this is set, it writes
    // nothing when there are any and hands back laterChangesQuestion of them.
    bool endLaterChanges = false;
};
// Moves the memberships to the structure from the month, the months before staying under the
// structure they had (StructureInForce.h): every standard of theirs in force in
// that month or later ends on its first day (endStandardsFrom), and each line gives one new
// open standard in force from the month. Keeping same items, the new standard of an item the
// member had open is its successor (of the one in force in the month, or, for an item he has no
// standard of from the month or before, of his first one after it, which the later-changes
// question then leaves out): it keeps that standard's amount, name, print flag,
// description and remark and takes the line's pay day, flags, formula, precision and order;
// items new to the member get the line's amount. *treated: the memberships moved.
QString adoptNewStructure(Db& db, const AdoptionInput& in, std::vector<qint64>* treated = nullptr);

// Inside the caller's transaction: gives the opened memberships the structure ("code name") from
// the month ("YYYYMM") on, the months before keeping theirs (setStructureFrom), adds the new open
// standards and hands back the memberships' ids.
QString moveToStructure(Db& db, const std::vector<PayChange>& members, const QString& structureText,
                        const QString& month, const std::vector<PayStandard>& rows, std::vector<qint64>* ids);

// A new open standard of a membership from a structure line.
PayStandard standardRow(const PayChange& m, const StandardLine& line, const QString& month, const QDate& setOn);
} // namespace q::payroll
