#pragma once
// Pay disbursement: the approved pay sheets a handler may still disburse, a sheet's member rows,
// its final income tax, the card and transfer data of its members, and the payment
// confirmation that posts the personnel cost and hands the sheet over to finance. No widgets.
//
// Every write is one transaction that reads the sheet's state with its row locked: a sheet that
// is not approved, or has been handed over to finance meanwhile, is never changed, whatever a
// window shows. Refusals come back as the text to show (empty = done); database failures are
// thrown as DbError.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/Money.h"
#include "payroll/paysheet/PayCalc.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace q::payroll::disbursement {

inline const QString kNoDisbursementRight = QStringLiteral("你无权处理工资发放");
inline const QString kNoTaxItemForFinalTax = QStringLiteral("因为没有设置计税项目，不能计算个人所得税");
inline const QString kFinalTaxSaveQuestion = QStringLiteral("所得税计算完成，是否要保存？");
inline const QString kFinalTaxAlreadySaved =
    QStringLiteral("该工资单的个人所得税已经计算并保存，不能再次计算。");
inline const QString kSheetNotInDisbursement =
    QStringLiteral("该工资单不是审批通过、尚未发放确认的工资单，不能处理。");
inline const QString kCardEntriesQuestion =
    QStringLiteral("是否要保存入卡信息及划账信息，比便今后不再输入这些信息了？");
inline const QString kCardNumberMissing = QStringLiteral("你还有员工没有设置卡号，请核对");
inline const QString kTransferPayeeMissing =
    QStringLiteral("你还有员工没有设置劳务代理公司或划账的银行账号，请核对");
inline const QString kTransferAboveNet = QStringLiteral("划账金额不能超过实发金额");
inline const QString kCardAboveNetLessTransfer = QStringLiteral("扣除划账金额后，入卡金额不能大于");
inline const QString kConfirmPaymentQuestion =
    QStringLiteral("请确认本工资单的个人所得税已经计算完成和入卡金额核对完成，并保存成功。\r\n"
                   "(一旦发放确认后，就不能修改任何数据了)");

// The pay-sheet types the operator handles today (handledTypesCondition: his department, post
// and staff number together, in force on the day), each once, by code; empty for an operator who
// acts in no post, the super user among them. An ended type's approved sheets are still his.
std::vector<CodeName> disbursementTypes(Db& db, const QString& deptCode, const QString& postCode,
                                        const QString& staffNo);

// A sheet the window lists: approved, not yet handed over to finance.
struct SheetNode
{
    QString number, period; // 工资单编号, 年月
    int payDay = 1;         // 发放日期
    QDate taxDate;          // 所得税计算日期: invalid until the final tax is saved
    // "<number> YYYY年MM月 (发放日期：<payDay>日)"
    QString text() const;
};
// The type's sheets with consent given and no 提交财务日期, by month and pay day.
std::vector<SheetNode> disbursableSheets(Db& db, const QString& typeCode);

struct PayItemLine
{
    qint64 id = 0; // 工资单项目明细.ID
    QString code, name, formula, precision;
    bool shown = false, gross = false, deduction = false, taxable = false, parameter = false;
    Money base, amount;
};
// One member row of a sheet, as stored.
struct PayRecord
{
    qint64 rowId = 0;        // 明细ID
    qint64 membershipId = 0; // 对应ID
    QString staffNo, name, deptCode, deptName, postCode, postName, structure;
    bool taxed = false;                  // the membership's 计税
    bool allToCard = false;              // 全部入卡
    Money gross, net, tax;               // 应发金额, 实发金额, 所得税
    std::optional<Money> card, transfer; // 入卡金额, 划账金额; none when Null
    QString cardNo, payee, account;      // 卡号, 单位名称, 对方账号
    std::vector<PayItemLine> items;      // in slot order
    int shownCount() const;
};
struct SheetRecords
{
    QString number, period, remark;
    std::vector<PayRecord> records; // by 明细ID
};
// The sheet's member rows with their items; rows whose department, post or membership is gone
// are left out.
SheetRecords loadSheetRecords(Db& db, const QString& number);

// ---- Final income tax ----
//
// An employee's taxable income not taxed yet (the taxable items, deductions subtracted, of every
// approved sheet up to the sheet's month, and his bonus payments counted with the monthly pay up
// to that month) is added to what the month's earlier disbursements taxed (员工个人所得税 of the
// employee and month); the month's tax is worked out on that sum, and this sheet withholds what
// the month's earlier disbursements have not. So an employee in two sheets of a month is taxed
// on the sum of both, and a disbursement that finds nothing new keeps the month's row as it is.
// The month's row keeps, beside the figures of the month's income, what the month's sheets have
// withheld (金额), in whole 分: each sheet withholds the month's tax brought to 分 less that, so
// what a month's sheets withhold adds up to the month's tax to the 分. A month's tax that comes
// out below what was withheld already (a later taxable deduction) is no refund: the sheet
// withholds nothing, and the month's row keeps the tax withheld. The month's tax is on the
// month's income over all pay types: an employee on the sheet is taxed when a row of his taxed
// membership is on it or on another approved sheet of the month, so a sheet of another pay type
// approved after the month's first disbursement is taxed on what it adds. He has the tax withheld
// on his rows that hold the tax item, his taxed membership's first, each at most what the row
// pays, so that what the month's row records as withheld is what the nets lost. What none of them
// can withhold (no row holds the tax item, or they pay too little) is not withheld: the month's
// row counts the income but not that tax, which waits for a later sheet of the month
// (FinalTaxLine::waiting, taxWaitingNotice, which the handler is shown); that sheet withholds it
// even when it brings no new income. So, in whatever order the month's sheets are approved and
// taxed, what they withhold and what is left waiting add up to the tax on the month's income.
// Residents are taxed by the residents' allowance and brackets, foreigners (the row's 外籍) by
// theirs.

// The month's figures for a taxable income (the pay sheet's estimate works them out alike).
using paysheet::TaxFigures;
using paysheet::monthTaxFigures;

struct FinalTaxLine
{
    qint64 rowId = 0; // 明细ID
    QString staffNo, name;
    bool taxed = false; // the membership's 计税
    // The employee's month is worked out on one of his rows: his first that holds the tax item,
    // else his first taxed one. newIncome, month and waiting are that row's; his other rows show
    // the month's figures with monthRowKept set.
    Money newIncome;           // income found untaxed by this disbursement
    TaxFigures month;          // the month's figures after it (taxed employees only)
    bool monthRowKept = false; // nothing new, or another row holds them: no month row written here
    Money tax;                 // withheld on this row, to 分, at most what it pays
    Money waiting;             // due but withheld on none of his rows: a later sheet's
    Money net;                 // 实发金额 recomputed with that tax, to 分, never below 0
    qint64 taxItemId = 0;      // the row's first item of the tax item; 0 when it has none
    // Further items of the tax item on the row: the estimate left in them is cleared (0), so
    // the tax is deducted once.
    std::vector<qint64> clearedTaxItemIds;
    // 入卡金额 and 划账金额 after it, where the new net changes them (paysheet::payoutOf): the
    // card of a member whose whole net goes to the card (全部入卡) is the net less the transfer,
    // and card and transfer together never exceed the net. None where they stay as they are.
    std::optional<Money> card, transfer;
};
struct FinalTax
{
    QString refusal;
    QString number, period;
    std::vector<FinalTaxLine> lines; // by 明细ID
    Money sheetNet;
};
// Works the final tax out without writing anything.
FinalTax computeFinalTax(Db& db, const QString& number);
// What the handler is told of the tax that waits for a later sheet of the month: one line per
// employee with such tax ("工号 姓名 金额"), under the heading of why it waits (no row of his holds
// the tax item; his rows pay too little); empty when there is none.
QString taxWaitingNotice(const FinalTax& tax);
inline const QString kTaxWaitingHeading = QStringLiteral(
    "以下员工在本工资单中没有所得税项目，本月应扣的个人所得税未扣缴，将由本月以后的工资单扣缴：");
inline const QString kTaxAbovePayHeading = QStringLiteral(
    "以下员工在本工资单中的实发金额不足以扣缴本月应扣的个人所得税，未扣缴部分将由本月以后的工资单扣缴：");
// Works it out again inside one transaction and saves it: the tax item and net of every row, the
// month's tax rows, the marks (计税日期 = today) on exactly the pay items and bonus lines that it
// summed, and the sheet's net and 所得税计算日期. The card and transfer amounts are the card and
// transfer data's own and are written only where the new net changes them (FinalTaxLine). Refused when the
// sheet is not approved, was handed over, or has its final tax saved already; final-tax saves of all sheets
// wait for each other, so no income is taxed twice.
FinalTax saveFinalTax(Db& db, const QString& number, const QDate& today);

// ---- Card and transfer data ----

// The refusal of a typed card amount, with what remains of the net after the transfer; empty
// when net ≥ card + transfer.
QString cardAmountRefusal(Money net, Money card, Money transfer);
// The card amount after a transfer is entered: lowered to net − transfer (0 when the transfer
// alone exceeds the net) when both together exceed the net, else unchanged.
Money cardAfterTransfer(Money net, Money card, Money transfer);

struct CardEntry
{
    qint64 rowId = 0;                    // 明细ID
    qint64 membershipId = 0;             // 对应ID
    std::optional<Money> card, transfer; // none: stored as Null
    QString cardNo, payee, account;
};
// Saves every row's card and transfer data in one transaction, and with keepInMemberships also
// into the memberships, so later sheets start from them: into the membership that pays the month
// after the sheet's (the row's own, or the copy a post move made of it, as kept corrections
// follow it), through its owner, from the month after the sheet's; refused, naming the sheet, while
// a sheet holds that month (kPayMonthHeld, kEveryPayMonthHeld of PayMemberships.h), and naming the
// membership when it pays no month after the sheet's. Refused, with nothing written, when a
// row pays to a card without a card number, transfers (any amount but 0) without agency or
// account, transfers more than its net (kTransferAboveNet) or pays card and transfer together
// above it (cardAmountRefusal), or the sheet has left disbursement.
QString saveCardEntries(Db& db, const QString& number, const std::vector<CardEntry>& entries,
                        bool keepInMemberships);

// What a value typed into a row's card or transfer cell did.
struct CardValueEntry
{
    QString refusal; // to show; nothing changed
};
// Enters `typed` into `field` of the row `e`, whose net is `net`: an amount that is no number is
// refused (kEnterANumber; empty is 0), a card amount that with the transfer exceeds the net is
// refused (cardAmountRefusal), a transfer above the net is refused (kTransferAboveNet: the row
// cannot transfer more than it pays), and a transfer within it lowers the card amount to fit
// (cardAfterTransfer). Amounts are entered at 分, texts as typed.
CardValueEntry enterCardValue(CardEntry& e, Money net, paysheet::CardField field, const QString& typed);

// ---- Payment confirmation ----

struct PaymentConfirmation
{
    QString refusal;
    int posted = 0; // 人事费用 rows written
};
// Posts the sheet's personnel cost (one 人事费用 row per cost item and member, split over the
// member's open cost split lines when he has one) and sets 提交财务日期, in one transaction and
// only while the sheet, read under its lock, is approved and not handed over: a second
// confirmation, also one from another clerk at the same moment, is refused and posts nothing.
// The whole cost is posted: a split's lines add up to each amount exactly (the last line takes
// what the others leave), a line on a post without a category is posted to its department and
// post like any other, and a member without a record is posted with an empty category. A member
// whose current split does not add up to 100 refuses the confirmation (kCostSplitNot100 and his
// staff number and name), posting nothing. The budget account is the mapping's for the item,
// the employee's category and the post's attribute ("0" when none applies).
inline const QString kCostSplitNot100 = QStringLiteral(
    "以下员工当前的人事费用分摊比例合计不是100，发放确认没有完成。请先重新设置其人事费用分摊：");
PaymentConfirmation confirmPayment(Db& db, const QString& number, const QDateTime& now);

// ---- Pay statements ----

// The pages of the statements: page k holds members first..last. A statement taller than the
// page stands alone on its page; no page is ever empty.
std::vector<std::pair<int, int>> statementPages(const std::vector<int>& rowsPerMember, double rowHeight,
                                                double pageHeight);
// The cells of a member's statement in order: "工号", "姓名", the shown items, "应发", "实发".
struct StatementCell
{
    QString heading, value;
    bool amount = false; // the value is an amount, right-aligned by the width of...
    QString plain;       // ... its plain text ("0.5" for " .5 ")
};
std::vector<StatementCell> statementCells(const PayRecord& r);
// An amount as the statement prints it: a blank (or the minus sign), the shortest decimal text
// without a leading zero before the point, and a blank (" .5 ", " 1200 ", "-3 ").
QString statementAmountText(Money amount);

} // namespace q::payroll::disbursement
