#pragma once
// One member's pay detail in the pay settings window: the bank, transfer and tax settings of
// the membership, its open pay standards, and the writes of the item editor. No widgets.
//
// A standard is replaced with history (its open row closed on the first day of the new month
// and a successor inserted) or changed in place; with the related option, a change of 小计工资
// carries into 岗位（职务）工资, 奖金 and 合计工资 (payroll/structures/RelatedPay.h). Each save is
// one transaction that first reads the edited row, locked, and refuses when another user has
// replaced or removed it since the detail was read. Refusals come back as the text to show.

#include "core/Db.h"
#include "core/Money.h"
#include "core/RowCheck.h"
#include "payroll/items/PayStandards.h"
#include "payroll/paysettings/MemberTableRules.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::payroll {

// The bank, transfer and tax settings of a membership, with what was read of it for the save.
struct MembershipBank
{
    QString card, account, unit; // empty: Null
    Money toCard, lastYearAverage, transfer;
    bool tax = false, allToCard = false;
    MembershipSeen membership;
};
std::optional<MembershipBank> readMembershipBank(Db& db, qint64 membershipId);

// What the bank frame holds when 保存 is pressed: the texts as typed.
struct BankInput
{
    QString card, toCard, lastYearAverage, transfer, account, unit;
    bool tax = false, allToCard = false;
};
inline const QString kCardMissing = QStringLiteral("请输入银行卡号");
inline const QString kAccountMissing = QStringLiteral("请输入对方单位银行账号");
inline const QString kUnitMissing = QStringLiteral("请输入对方单位名称");
// The question asked when income tax is computed in another membership of the employee
// (preceded by the employee's name), and what a No leads to.
inline const QString kTaxElsewhereQuestion =
    QStringLiteral("已经在别的工资中计算所得税了，是否改成在本工资内计算所得税？");
inline const QString kNotSaved = QStringLiteral("信息未保存，修改后再保存");
// The checks of the frame, in order (nothing read from the database).
QString checkBankInput(const BankInput& in);
// Saves the settings into the membership read (MembershipBank::membership), through its owner:
// refused when a move or another clerk ended it since the read, and, as the settings are taken
// by the pay sheets built from now on, when every month up to its end is held by a pay sheet
// (PayMemberships.h); a sheet that holds a month keeps what it stored. With tax asked for and
// another membership of the employee computing it beside this one (their days overlap), nothing
// is written and kTaxElsewhereQuestion comes back unless `moveTax`: then each such membership
// gives the tax up in the same transaction. A membership that ended before this one began (a
// post move carried it here) keeps its flag.
QString saveMembershipBank(Db& db, const PayOperator& op, const MembershipSeen& membership, const BankInput& in,
                           bool moveTax);

// An open pay standard as the item grid lists it.
struct PayStandardRow
{
    qint64 id = 0;
    QString itemCode, itemName;
    std::optional<Money> amount;
    QDate setDate;
    QString month;             // 执行年月
    std::optional<int> payDay; // 发放日期
    bool shown = false, gross = false, taxable = false, deduction = false, parameter = false;
    QString formula, precision; // precision: '元', '角' or '分' (Null reads as 分)
    QString remark;
    RowStamp read; // what was read of the row, for the check of a save from the editor
    MembershipSeen membership; // what was read of its membership, for the same check
    QString itemText() const { return itemCode + QLatin1Char(' ') + itemName; }
};
// The membership's open standards, by 顺序.
std::vector<PayStandardRow> openStandards(Db& db, qint64 membershipId);
// One line of an item's history: every row of the item, open and closed, by 设置日期.
struct HistoryLine
{
    QDate setDate;
    std::optional<Money> amount;
    std::optional<QString> remark;
    // "YYYY-MM-DD", the amount in ten characters, " 备注:" and the remark when there is one.
    QString text() const;
};
std::vector<HistoryLine> itemHistory(Db& db, qint64 membershipId, const QString& itemCode);

// The item editor's values when 保存 is pressed.
struct PayStandardEntry
{
    QString amount, month, payDay, remark; // as typed
};
// Which box a refusal of checkPayStandardEntry points at.
enum class EntryBox { None, Amount, Month, PayDay };
inline const QString kPayDayEmpty = QStringLiteral("发放日期不能为空，请填写！");
inline const QString kAmountIllegal = QStringLiteral("非法金额");
inline const QString kMonthIllegal = QStringLiteral("执行年月非法");
inline const QString kMonthTooEarly = QStringLiteral("执行年月应该大于");
inline const QString kPayDayIllegal = QStringLiteral("非法发放日\r\n\r\n发放日不能大于28日或者为0");
// The checks in order: pay day given, amount a plain decimal number, month six digits of a real
// year and month not before `currentMonth` (the standard's own; empty passes), pay day a whole
// number 1 to 28. *box names the box at fault.
QString checkPayStandardEntry(const PayStandardEntry& e, const QString& currentMonth,
                              EntryBox* box = nullptr);

// The item editor's save.
struct PayStandardChange
{
    qint64 standardId = 0; // the row taken into the editor
    PayStandardEntry entry;
    bool inPlace = false; // 修改当前记录的数据: no history
    bool related = false; // 关联项目同时处理
    // What the editor read of the row (PayStandardRow::read): a save over another user's change
    // since, in place or with history, is refused with kRowChangedByOtherUser.
    RowStamp read;
    // What the detail read of the membership (PayStandardRow::membership): a save after a post
    // move ended it or carried it to another post since is refused naming the move, in place or
    // with history, as is a change into a month a pay sheet holds (PayMemberships.h).
    MembershipSeen membership;
    // With history, a change that would end changes dated after its month (of the item, or of
    // the related items) is refused with laterChangesQuestion unless this is set.
    bool endLaterChanges = false;
};

// Saves the change (checked again; with history refused from a month a pay sheet holds, in place
// when a sheet holds a month the corrected rows have been in force in, PayMemberships.h) and, for
// 小计工资 with the related option, the related items the membership has (with history those in
// force in the change's month, in place its open ones); *written receives every standard
// written, as it now stands (the edited one first; with history, under its successor's ID)
// together with the ID it replaced.
struct WrittenStandard
{
    qint64 replacedId = 0;
    PayStandardRow row;
};
QString savePayStandard(Db& db, const PayOperator& op, const PayStandardChange& change,
                        std::vector<WrittenStandard>* written);
inline const QString kRelatedRemarkPost = QStringLiteral("小计工资变动自动修改岗位（职务）工资");
inline const QString kRelatedRemarkBonus = QStringLiteral("小计工资变动自动修改奖金");
inline const QString kRelatedRemarkTotal = QStringLiteral("小计工资变动自动修改合计工资");

} // namespace q::payroll
