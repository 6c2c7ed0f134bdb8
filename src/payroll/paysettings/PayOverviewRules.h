#pragma once
// The pay overview of one pay structure for an as-of month: every member whose membership uses
// the structure, with the amounts of his standards in force in that month, the item formulas
// evaluated for him (the formula engine's overview context) and his gross (应发) and net (实发)
// totals; and the saving of an amount edited in it. No widgets.
//
// Only memberships of pay-sheet types the operator handles are listed and edited (all types
// with the right to handle every type).

#include "core/Db.h"
#include "core/Money.h"
#include "payroll/formula/FormulaEngine.h"
#include "payroll/paysettings/MemberTableRules.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::payroll {

// One item column of the overview, from the structure's line (ended lines too).
struct OverviewItem
{
    QString code, name;
    QString formula; // trimmed; empty: none
    bool parameter = false, deduction = false, gross = false, taxable = false, shown = false;
    int payDay = 0;
    int order = 0;
    QString precision; // '元', '角' or '分'; '分' when the line has none
};
std::vector<OverviewItem> readOverviewItems(Db& db, qint64 structureId);

// What the overview read of one cell: the membership's standard of the item in force in the
// overview's month (standardId 0: none), its amount and its end (invalid: open). A save carries
// it back, so that another clerk's save since, in place or with history, is never overwritten
// unseen.
struct OverviewCellRead
{
    qint64 standardId = 0;
    Money amount;
    QDate end;
    bool operator==(const OverviewCellRead&) const = default;
};

// One member row, one membership of the member: cells by item, as shown ("0.00" or empty;
// payroll::formula::OverviewRow::cellText).
struct OverviewMember
{
    qint64 membershipId = 0;         // the membership the row shows and an edit is saved into
    QString department;              // the membership's department, "code name"
    QString member;                  // "staff number name"
    payroll::formula::OverviewRow row;        // staffNo, cells and amounts by item, the member's parameters
    std::optional<Money> gross, net; // empty until an item adds to them
    std::vector<OverviewCellRead> read; // by item column, as read (and as saved since)
    MembershipSeen membership;          // the membership's end as read
};

struct PayOverview
{
    std::vector<OverviewItem> items;
    payroll::formula::FormulaContext context; // overviewItems: one column per item
    std::vector<OverviewMember> members;
    QString month; // the as-of month read, "YYYYMM"
};

// Who asks: the operator's department, post and staff number, and whether he may handle every type.
struct OverviewOperator
{
    QString dept, post, staffNo;
    bool allTypes = false;
};

inline const QString kChooseOverview = QStringLiteral("请选择一览表");
inline const QString kOverviewMonthInvalid = QStringLiteral("截止年月非法");

// The as-of month "YYYYMM" of the year and month boxes: a four-digit year and a month 1 to 12
// (one or two digits); empty when they name no month.
QString overviewMonth(const QString& year, const QString& month);

// The overview's columns for a structure (no members yet).
PayOverview overviewColumns(Db& db, qint64 structureId);

// Reads the members paid under the structure (its "code name" text) in the month
// (structureInForce) into `sheet` (whose
// columns overviewColumns made) and completes every row. The standards shown are those in
// force in the month (standardsInForce), whenever they were set; the membership ends after it
// or not at all. One row per membership with a standard in
// force, under the membership's department: a person with two memberships has two rows. Rows
// are by department (shorter codes first), staff number, membership. {月份} in the formulas is
// the month of the pay sheet set up last (payroll::formula::lastPayMonth()), or the as-of month's when
// none was set up since the program started.
QString readPayOverview(Db& db, const QString& structureText, const QString& month,
                        const OverviewOperator& op, PayOverview& sheet,
                        const QDate& today = QDate::currentDate());

// Computes the row's formula items ("0.00") and its totals: every item that is no parameter
// adds its shown value to 实发, and a gross item to 应发 too, deductions subtracted.
// `restart`: both totals start at 0 (after an edit) rather than empty.
void completeOverviewRow(PayOverview& sheet, payroll::formula::OverviewEvaluator& evaluator, OverviewMember& m,
                         bool restart);

// The refusals of a save.
inline const QString kOverviewAmountInvalid = QStringLiteral("非法金额");
inline const QString kNoOpenStandard = QStringLiteral("该员工没有这个工资项目的当前标准，金额没有保存。");
inline const QString kNotOverviewHandler =
    QStringLiteral("您不是该员工所在工资单类型的工资事务处理人，不能修改。");

struct OverviewCellSave
{
    qint64 membershipId = 0;
    OverviewItem item;
    QString amountText;      // as typed
    bool keepHistory = true; // the standard ends on `from` and a new one applies from its month
    QDate from;
    OverviewOperator op;
    QDate today = QDate::currentDate();
    QString month; // the overview's month: without history, the standard in force then is corrected
    // Keeping history, a change that would end changes dated after `from` is refused with
    // laterChangesQuestion unless this is set.
    bool endLaterChanges = false;
    // What the clerk read of the cell (OverviewMember::read): when the item's standard in force
    // in the overview's month is no longer that one, with that amount and end, the save is
    // refused with kRowChangedByOtherUser, with or without history. None: not checked.
    std::optional<OverviewCellRead> read;
    // What the clerk read of the membership (OverviewMember::membership): a save after a post
    // move ended it or carried it to another post since is refused naming the move, as is one
    // dated into a month a pay sheet holds (PayMemberships.h). Id 0: checked as it stands now.
    MembershipSeen membership;
};
// Saves an amount edited in the overview; *saved: the amount as stored (rounded to 分). Without
// history it corrects the membership's standard of the item in force in the overview's month,
// which touches every month that standard has been in force in: a month a pay sheet holds among
// them refuses it, as one from `from` on refuses a save keeping history (PayMemberships.h).
// Keeping history, the item's standards still in force on `from` or later end on `from`, and
// the successor, in force from the month of `from`, copies its predecessor (the standard in
// force in that month) but for the amount: its pay day, flags, formula, order and precision
// stay; without one it takes the structure's line.
// *now: the cell as it stands after the save, read inside its transaction (for the next save
// from the same read).
QString saveOverviewCell(Db& db, const OverviewCellSave& in, Money* saved = nullptr,
                         OverviewCellRead* now = nullptr);

} // namespace q::payroll
