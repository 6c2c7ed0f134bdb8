#pragma once
// The pay of a generated month: the pay types, items, structures and standards of the company of
// GeneratedMonths, the changes of standards and pay settings made on days of June, and the June
// pay sheets built from the approved attendance, computed, approved, taxed and paid, written
// through the rules the windows call; and what must hold for every such month, checked on what
// the pay readers return against a model of the changes made.
//
// The month's pay is plain data (PayMonth), part of the generated Month, so that it shrinks with
// it. The attendance run (GeneratedMonths.cpp) drives a PayRun: when the company is made, when a
// person has entered his posts and after each event of the month (the handler adds the new
// holdings), after a post move (which carries memberships), on the day of each pay event, and
// when every attendance sheet is approved.

#include "core/Money.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qt_test::generated {

// Texts of the failures and of the shrunk cases.
inline std::string text(const QString& s)
{
    return s.toStdString();
}
// A person of the month by his index: his staff number, E01 for the first.
inline std::string staffText(int person)
{
    return (person + 1 < 10 ? "E0" : "E") + std::to_string(person + 1);
}

enum class PayEventKind {
    // The detail editor: an item of one membership from a month on, with history.
    Raise,
    // The single-item adjustment of every member of a pay type: the item raised by an amount from
    // a month on, with history.
    BulkAdjustment,
    // The single-item adjustment of one membership to a typed amount, with history from a month
    // on, or without history (the standard in force today corrected).
    SingleItemChange,
    // The detail editor with 修改当前记录的数据: the open standard corrected in place.
    DetailInPlace,
    // An amount typed into the overview of a month, with history from that month on, or without
    // (the standard in force in the overview's month corrected).
    OverviewEdit,
    // An amount corrected on the June pay sheet and kept.
    KeptCorrection,
    // Two memberships of the person each transfer part of their pay to an account of their own,
    // at one agency or at two.
    TransferAccounts,
    // The person's personnel cost split over his posts.
    CostSplit,
};

struct PayEvent
{
    PayEventKind kind = PayEventKind::Raise;
    int person = 0;
    int row = 0;   // which of the person's memberships open on the day (by 对应ID), modulo their number
    int month = 1; // the month the change takes effect: 0 May (past), 1 June (this), 2 August (later)
    int day = 1;   // the day of June it is made on
    bool history = true; // with history; TransferAccounts: the two accounts at two agencies
    int amount = 1;      // the amount typed, in hundreds (a raise adds it to the base)
    int item = 0;        // 0: 基本工资 A01; 1: 岗位津贴 A05 (a plain item of the second kind)
};

struct PayMonth
{
    bool on = false;   // whether the month is paid at all
    int types = 1;     // 1: one pay type covers both departments; 2: T1 pays D1, T2 pays D2
    bool cards = true; // whether members are paid to a card (else in cash) by default
    std::vector<PayEvent> events;
};

void showValue(const PayEvent& e, std::ostream& os);
void describePay(const PayMonth& m, std::ostream& os);

// The month's income tax the model expects of a person's taxable pay over all pay types under
// the company's settings: a tenth of what exceeds the allowance, none when it comes to 1 or less.
q::Money monthTax(const q::Money& taxable);

// The second pay day of secondPayDay, its item and that item's amount under a department's structure.
inline constexpr int kSecondPayDay = 25;
inline const QString kSecondDayItem = QStringLiteral("A07");
inline q::Money secondDayAmount(int dept)
{
    return q::Money::whole(dept == 0 ? 400 : 200);
}
// The related items of clerksSettings on S01 and S02 (shown, neither gross nor taxed): 小计工资
// 5000, 奖金 600, 岗位（职务）工资 1400.
// 扣款, a deduction off the net (nothing by the structures), which a clerk may keep for a row.
inline const QString kDeductionItem = QStringLiteral("K01");
inline const QString kSubtotalItem = QStringLiteral("A08");
inline const QString kBonusItem = QStringLiteral("A09");
inline const QString kPostDutyItem = QStringLiteral("A10");
inline const q::Money kStructureBonus = q::Money::whole(600);
// S03 of clerksSettings: its code and name, and its rates of 基本工资 and 夜班补贴.
inline const QString kAdoptedStructureCode = QStringLiteral("S03");
inline const QString kAdoptedStructureName = QStringLiteral("三车间工资");
inline const q::Money kAdoptedBase = q::Money::whole(3600);
inline const q::Money kAdoptedNightPay = q::Money::whole(500);

// The pay sheet submitted by the attendance clerk's post and approved (or, not `agree`d, rejected)
// by the approver's, through the pay sheets' approval flow; empty when so decided, else what
// stopped it.
QString approvePaySheet(const QString& number, const QString& clerkPost, const QString& approverPost,
                        bool agree = true);

class PayRun
{
public:
    // `failures` is the month's list, appended to.
    PayRun(const PayMonth& m, std::vector<std::string>& failures, bool leaveOutAwaiting);
    ~PayRun();
    // After the departments and the attendance types: the pay types, items, structures, tax
    // settings and approval paths. The posts are the attendance clerk's and the approver's.
    void company(const QString& clerkPost, const QString& approverPost);
    // Before any membership is set up, what the pay clerks of the drawn months work with: both
    // structures pay 夜班补贴 (A07, gross and taxed; S01 400, S02 200) on the 25th, so that a pay
    // type has a second sheet of a month to build; the related items 小计工资, 奖金 and 岗位（职务）
    // 工资; and a third structure, S03 三车间工资, with S01's lines at other rates (基本工资 3600,
    // 岗位津贴 600, 夜班补贴 500), for adoptions.
    void clerksSettings();
    // The handler adds the holdings the member list shows as new, from `day`, and sets them up.
    void newMembers(const QDate& day);
    // After a post move of the person from one post to another on `day`: the memberships it carried.
    void moved(const QString& staffNo, const QString& fromPost, const QString& toPost, const QDate& day);
    // After the handler ended the membership on `end` (the day itself).
    void ended(qint64 membershipId, const QDate& end);
    void apply(const PayEvent& e, const QString& staffNo, const QDate& left);
    // After every attendance sheet is approved: the June pay sheets, from building to payment,
    // and the checks. `daysAttended`: the days each person attended on the lines of his approved June sheets.
    void finish(const std::map<QString, q::Decimal>& daysAttended);
    // The 去年平均工资 the handler types for a new membership of the person's post; none: the run's
    // own, alternating between 1000 and 2000 as the memberships are made.
    void setAverageOf(std::function<std::optional<q::Money>(const QString& staffNo, const QString& post)> f);
    // What the row of a membership the handler set up pays of 津贴: 200 when its own 去年平均工资 is
    // above 1500, else 100 (a move's copy carries it); none for a membership the run never made.
    std::optional<q::Money> allowanceOf(qint64 membershipId) const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace qt_test::generated
