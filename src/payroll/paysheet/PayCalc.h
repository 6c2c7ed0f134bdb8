#pragma once
// The pay-sheet calculation over plain data: members with their items, personnel parameters,
// approved attendance, formulas and tax brackets in; every member's amounts, gross, net and card
// amount out. No database and no widgets: the rules (PaySheetRules.h) fill a PaySheet from the
// database and store it, the window shows it.
//
// A member's items live in two arrays of the same length and order: the formula engine's
// PayItemEntry (code, name, formula, precision, amount) in context.payRecords[m].items, and the
// rest (standard amount, flags, stored row) in members[m].items. Always add members with
// addMember(), which keeps them in step. Amounts are Money throughout; a formula's value is
// exact until it is brought to its item's precision.

#include "payroll/formula/FormulaEngine.h"
#include "payroll/items/TaxSettingsRules.h"
#include "payroll/structures/StructureCode.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::payroll::paysheet {

// A member holds at most this many items (slots 0 to 200); further standards are not taken.
inline constexpr int kMaxItems = 201;

// What a member's item carries besides the formula engine's entry.
struct ItemInfo
{
    Money base;             // 基础金额: the standard as read from the pay settings, never changed
    bool shown = false;     // 显示项
    bool gross = false;     // 应发项
    bool deduction = false; // 扣项
    bool taxable = false;   // 计税项
    bool parameter = false; // 参数项: shown, never part of the net
    qint64 rowId = 0;       // 工资单项目明细.ID once the sheet is stored
};

struct Member
{
    qint64 membershipId = 0; // 对应ID
    QString staffNo, name, deptCode, postCode;
    QString structure;              // the membership's 工资结构 text, "code name"
    bool allToCard = false;         // 全部入卡: the whole net goes to the card
    bool foreign = false;           // 外籍: taxed with the foreigners' allowance and brackets
    bool taxed = false;             // the membership's 计税: the row that takes the income tax
    Money cardAmount;               // 入卡金额, as configured (set to 0 by a negative net)
    Money actualCard;               // 实际入卡金额, what this sheet pays to the card
    Money transferSet;              // 划账金额 as the membership gives it or as corrected
    Money transferAmount;           // 划账金额 this sheet transfers: transferSet, at most the net
    QString cardNo, payee, account; // 卡号, 单位名称 (shown as 劳务代理公司), 对方账号
    Money gross, net;               // 应发, 实发
    std::vector<ItemInfo> items;    // in step with the engine's items
    qint64 rowId = 0;               // 工资单明细.明细ID once the sheet is stored
};

struct PaySheet
{
    QString typeCode;
    QString period;                  // "YYYYMM"
    int payDay = 1;                  // 发放日期, the batch
    formula::FormulaContext context; // items, parameters, attendance; payMonth = the period's month
    std::vector<Member> members;
    // The approved attendance sheets whose lines of the members the context holds (考勤表编号),
    // kept with the sheet when it is saved new or fetched again.
    QStringList attendanceSheets;

    int size() const { return static_cast<int>(members.size()); }
    formula::PayRecord& record(int m) { return context.payRecords[static_cast<size_t>(m)]; }
    const formula::PayRecord& record(int m) const { return context.payRecords[static_cast<size_t>(m)]; }
    // Appends a member with his items (at most kMaxItems); m.items is made as long as the entries,
    // keeping the infos it has.
    void addMember(Member m, std::vector<formula::PayItemEntry> entries);
    // The month number of the period (the value of {月份}).
    static int monthOf(const QString& period);
};

// What a row pays out of its net besides cash: the transfer first, at most what the row pays
// (nothing from a net not above 0), then the card: all the rest with 全部入卡, else the card
// amount up to the rest. Card and transfer together never exceed the net, so the cash rest is
// never negative.
struct Payout
{
    Money card, transfer;
};
Payout payoutOf(Money net, Money card, Money transfer, bool allToCard);

// One member's row as the calculation works it out: attendance-mapped amounts (an amount other
// than 0 replaces the item's amount), every formula item (if-formulas resolved first), gross,
// net, card amount and transfer (payoutOf). Items with neither keep their amount: a hand
// correction, a kept correction or an estimated tax outlasts it.
void computeMember(PaySheet& sheet, formula::PaySheetEvaluator& evaluator, int m);
// Every member: the rows of a large sheet are shared by a few threads, each with its own
// evaluator. A failing row does not stop the others; the first failure is thrown afterwards.
void computeSheet(PaySheet& sheet);

// Where the month's approved attendance is paid (AttendanceQuantity::row). Each record stands on
// one line of an attendance sheet, one post of one person, and is paid once:
// - on his row of that post on this sheet (of two rows on one post, the one that takes his
//   income tax, 计税, else the one of the lower 对应ID);
// - when this sheet has no row of his on that post: nowhere here if a sheet of another type has
//   one (`elsewhere`, his other pay rows of the month); else on the row that takes his income
//   tax, or, when none of his rows takes it, on his row of the lowest 对应ID, whichever sheet
//   holds that row.
// Records of people without a row here are paid nowhere here. The context is indexed again.
struct PayRowElsewhere
{
    QString staffNo, postCode;
    qint64 membershipId = 0; // 对应ID
    bool taxed = false;      // 计税
};
void placeAttendance(PaySheet& sheet, const std::vector<PayRowElsewhere>& elsewhere = {});

// The tax item, the allowances and the brackets of residents and foreigners.
struct TaxSettings
{
    QString itemCode; // the pay item that receives the tax; empty: not set
    Money allowance, foreignAllowance;
    std::vector<TaxBracket> residents, foreigners; // ordered by 基数开始值
};
// The first bracket holding the excess over the allowance (from inclusive, to exclusive), or
// null; and its tax, excess × rate / 100 − quick deduction, exactly to `places` decimals.
const TaxBracket* taxBracketFor(Money excess, const std::vector<TaxBracket>& brackets);
Money bracketTax(Money excess, const TaxBracket& b, int places);

// The month's figures of an employee's taxable income, as the final tax stores them.
struct TaxFigures
{
    Money income;    // 收入合计
    Money taxable;   // 应纳税所得额: income less the allowance; 0 when not above it
    Decimal rate;    // 适用税率 of the bracket applied, per cent
    Money deduction; // 速算扣除数 of the bracket applied
    Money tax;       // the tax at four places, 0 when not above 1; as stored in the month's row:
                     // what the month's sheets withheld
    bool operator==(const TaxFigures&) const = default;
};
// The month's tax of a taxable income: above the allowance of the employee's kind, by the first
// bracket holding the excess, at four places, nothing when not above 1. The final tax and the
// pay sheet's estimate both work an employee's month out by it.
TaxFigures monthTaxFigures(Money income, bool foreign, const TaxSettings& settings);
// How an employee's tax due is withheld on his rows that hold the tax item, in the order given
// (his taxed membership's rows first): each row at most what it pays (`pays`, its net without
// the tax), in whole 分, so that no net falls below 0 by the tax. Returns what each row withholds;
// what none could withhold is due less their sum.
std::vector<Money> withholdOnRows(Money due, const std::vector<Money>& pays);

inline const QString kNoTaxItem =
    QStringLiteral("系统未设置个人所得税对应工资项目，请先设置这个对应的工资项目");
// The estimate of the whole sheet, as the final tax would withhold it when nothing else changes:
// an employee has his taxable items of all his rows here (deductions subtracted) and his untaxed
// bonuses taxed once (monthTaxFigures, of the kind of his first taxed row, else his first row;
// brought to 分), withheld on his rows that hold the tax item (withholdOnRows, those of his taxed
// membership (计税) first, then in sheet order) in each row's first tax item; every further tax
// item holds 0. Then every row is computed again. Returns kNoTaxItem, changing nothing, when no
// tax item is set.
QString estimateTax(PaySheet& sheet, const TaxSettings& settings, const QHash<QString, Money>& bonuses);

// Hand corrections kept for the batch, applied again to a sheet built anew. A correction belongs
// to the row of its membership (对应ID); when the sheet no longer holds that membership, to the row
// of the membership that replaced it (successorId: a post move's copy of it), never to another
// row of the person; one kept before rows were told apart (membershipId 0) goes to the first row
// with its staff number.
struct ItemCorrection
{
    QString staffNo, itemCode;
    Money value;
    qint64 membershipId = 0;
    qint64 successorId = 0; // the membership that replaced membershipId's; 0: none
};
// A Null column of the kept row was never corrected: the member keeps his own value there.
struct CardCorrection
{
    QString staffNo;
    std::optional<Money> cardAmount, transferAmount;
    std::optional<QString> cardNo, payee, account;
    qint64 membershipId = 0;
    qint64 successorId = 0;
};
// Each correction goes to the row of its membership, or of the membership that replaced it, or,
// kept without a membership, to the first row of its staff number; there an item correction goes
// to the first item with the code. A row's own corrections outrank those it takes over. Returns,
// in order, the corrections that found no row (or no item of their code), so that the handler is
// told of them.
std::vector<ItemCorrection> applyItemCorrections(PaySheet& sheet,
                                                 const std::vector<ItemCorrection>& corrections);
std::vector<CardCorrection> applyCardCorrections(PaySheet& sheet,
                                                 const std::vector<CardCorrection>& corrections);
// What the handler is told of kept corrections that found no place: one line each ("工号 项目编号
// 金额", or "工号 银行卡及划账数据"); empty when there are none.
inline const QString kLostCorrectionsHeading =
    QStringLiteral("以下保留的修改数据在本工资单中找不到对应的员工或工资项目，没有保留：");
QString lostCorrectionsNotice(const std::vector<ItemCorrection>& items,
                              const std::vector<CardCorrection>& cards);

// In-cell corrections. Each refuses with the message to show (nothing changes) or applies the
// value and returns an empty text.
inline const QString kNotANumber = QStringLiteral("非法数据");
inline const QString kCardAboveNet = QStringLiteral("入卡金额不能大于实发金额");
inline const QString kCardAndTransferAboveNet = QStringLiteral("入卡金额 + 划账金额不能大于实发金额");
// Whether the item's cell takes a hand correction: no formula, and its code among the items that
// allow one (工资项目.允许修改).
bool mayCorrectItem(const PaySheet& sheet, int m, int slot, const QSet<QString>& correctable);
// The typed amount replaces the item's amount and the member is computed again.
QString correctItem(PaySheet& sheet, int m, int slot, const QString& typed, Money* value = nullptr);
// The card amount may not exceed the net less the transfer; the transfer may not exceed the net
// less the card amount. Texts that are no number are refused.
QString correctCardAmount(PaySheet& sheet, int m, const QString& typed, Money* value = nullptr);
QString correctTransferAmount(PaySheet& sheet, int m, const QString& typed, Money* value = nullptr);
// The card and transfer values of a member row that take a correction (kept by the rules as well).
enum class CardField { CardAmount, CardNo, Payee, Account, TransferAmount };
// 入卡金额 and 划账金额 are amounts; the others texts.
inline bool isAmount(CardField f)
{
    return f == CardField::CardAmount || f == CardField::TransferAmount;
}
// The seven money and bank columns that follow a member's items in the pay sheet and in the
// disbursement alike: 应发, 实发, 入卡金额, 卡号, 劳务代理公司, 银行账号, 划账金额.
const QStringList& trailingHeadings();
// The card or transfer value the trailing column `t` shows (0 = 应发); none for 应发, 实发 and a
// column past the seven.
std::optional<CardField> trailingCardField(int t);
// The trailing column that shows the field (0 = 应发).
int trailingColumn(CardField field);
// The column a card or transfer value is stored in, in a sheet's row, a membership and a kept
// correction alike: 入卡金额, 卡号, 单位名称, 对方账号, 划账金额.
QString cardFieldColumn(CardField field);
// A card number, payee or account as typed (CardNo, Payee or Account; the amounts go through
// the two checks above).
void correctBankText(PaySheet& sheet, int m, CardField which, const QString& typed);

// Where the editor goes after an item entry: across to the next item column and on to the first
// item column of the next row, or down the column. Rows and columns are the grid's; no cell
// (row -1) closes the editor.
struct Cell
{
    int row = -1, column = -1;
};
Cell nextEntryCell(Cell at, int firstItemColumn, int lastItemColumn, int lastMemberRow, bool across);

// The item columns of a block of members: one column per item code (a code a member carries
// twice has a column for each time he carries it), in the order the members carry their items,
// an item one member lacks taking its place after the item before it. So each item's amounts
// stand in one column and add up by item, whatever items a member lacks.
// `codes[k]` are the codes of the k-th member's items, in his order; with `shown` (per member and
// item), only his shown items have cells, and only the columns holding a cell remain.
struct ItemLayout
{
    QStringList codes;                      // by column
    std::vector<std::vector<int>> position; // per member, by column: the index into his codes, or -1
    int columns() const { return static_cast<int>(codes.size()); }
};
ItemLayout itemLayout(const std::vector<QStringList>& codes,
                      const std::vector<std::vector<bool>>& shown = {});

// The item columns of a block of the sheet's members (indices into the sheet), by itemLayout over
// all their items, with shownOnly only items marked 显示项 having cells. Each column's name is that
// of the first member with a cell in it, and each member's cell of a column is his slot, or -1.
struct ItemColumns
{
    QStringList codes, names;            // by column
    std::vector<std::vector<int>> slots; // per member of the block, by column: his slot, or -1
    int columns() const { return static_cast<int>(codes.size()); }
};
ItemColumns itemColumnsOf(const PaySheet& sheet, const std::vector<int>& members, bool shownOnly);

// The runs of members that share a structure, in sheet order (first, last).
std::vector<std::pair<int, int>> structureBlocks(const PaySheet& sheet);
// The number of item columns a grid needs so that no member's items reach the money columns: the
// widest structure block's.
int itemColumns(const PaySheet& sheet);

// Sums of members: per item column, gross and net.
struct Sums
{
    std::vector<Money> items; // by item column
    Money gross, net;
};
// Adds member m's amounts to the item columns he has cells in (slots: by column, his slot or -1).
void addAmounts(Sums& sums, const PaySheet& sheet, int m, const std::vector<int>& slots);
// The subtotal of each block of consecutive members of one structure, in order, by the block's
// item columns. Build them again whenever member rows were computed again.
struct Subtotal
{
    int first = 0, last = 0; // members
    ItemColumns columns;
    Sums sums;
};
std::vector<Subtotal> structureSubtotals(const PaySheet& sheet);

// The members whose net is below 0, in order: a sheet holding any is not submitted.
std::vector<int> negativeNetMembers(const PaySheet& sheet);

// Texts of amounts: by an item's precision ("0", "0.0", "0.00"), and plain (as many decimals as
// the amount has).
QString precisionText(Money amount, const QString& precision);
QString plainText(Money amount);

} // namespace q::payroll::paysheet
