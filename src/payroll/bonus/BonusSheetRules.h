#pragma once
// Bonus and subsidy sheets (奖金单): their state, the department's sheet list, the header's
// save, the checks before a submission, and the deletion.
//
// The state of a sheet is derived from its columns alone (bonusSheetStatus). Every write on a
// sheet reads that state again inside its transaction with the sheet's row locked
// (lockBonusSheet), so a window's memory of a sheet decides nothing: a sheet submitted, paid or
// deleted by another user meanwhile is refused, never overwritten. Refusals come back as the
// message text to show (empty = done); database failures are thrown as DbError.

#include "core/Db.h"
#include "core/Money.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::payroll {

inline const QString kBonusUnsubmitted = QStringLiteral("未提交");
inline const QString kBonusInApproval = QStringLiteral("审批中");
inline const QString kBonusReturned = QStringLiteral("退回");
inline const QString kBonusRejected = QStringLiteral("未审批通过");
inline const QString kBonusUnpaid = QStringLiteral("未发放");
inline const QString kBonusPaid = QStringLiteral("已发放");

inline const QString kBonusNewNumber = QStringLiteral("<保存时自动生成>");
inline const QString kEnterBonusTitle = QStringLiteral("请输入标题");
inline const QString kChooseBonusItem = QStringLiteral("请选择奖金或补贴项目");
inline const QString kChooseBudgetDept = QStringLiteral("请选择对应部门");
inline const QString kChooseBudgetAccount = QStringLiteral("请选择对应科目");
inline const QString kBonusNoPeople = QStringLiteral("本奖金及补贴单的人员清单未建立，不能提交");
inline const QString kBonusSubmittedNoDelete = QStringLiteral("已提交审批，不能删除！");
inline const QString kBonusSubmittedNoChange = QStringLiteral("该奖金及补贴单已提交审批，不能修改！");
inline const QString kBonusNotSubmittable = QStringLiteral("该奖金及补贴单正在审批或已审批结束，不能提交！");
inline const QString kBonusDeviationTail =
    QStringLiteral("的实发金额与基数计算金额差额大于了30%，如数据无误，请在说明中输入原因");

// The columns the state is read from.
struct BonusStateColumns
{
    bool submitted = false; // 提交日期 set
    bool decided = false;   // 审批日期 set
    bool approved = false;  // 同意 = 1
    bool returned = false;  // 退回 = 1
    bool paid = false;      // 发放日期 set
};
QString bonusSheetStatus(const BonusStateColumns& c);
// The states in which the header and the people list may be changed and the sheet submitted.
bool bonusSheetEditable(const QString& status);

// Where the cost is charged (费用来源), in the order of the header's options.
enum class BonusCostSource { OwnDept = 0, ChosenDept = 1, EmployeeDept = 2, NonBudget = 3 };
// The cost source stored as 预算, 所在部门预算 and 预算部门, read against the department the
// reader compares 预算部门 with (the sheet window: the operator's; the desk: the maker's).
BonusCostSource bonusCostSource(bool budget, bool employeeDept, const QString& budgetDept,
                                const QString& comparedDept);
// The sheet list's words: "本部门预算", "指定部门预算", "所在部门预算", "非预算".
QString bonusCostSourceListText(BonusCostSource s);

// The status filters of the sheet list, in the order of its buttons.
enum class BonusFilter { Default, Unsubmitted, InApproval, Rejected, Unpaid, Paid };

struct BonusSheetRow
{
    qint64 id = 0;
    QString number, title, itemCode;
    Money quota, total;
    int people = 0;
    QDate date, paidOn;
    BonusCostSource source = BonusCostSource::OwnDept;
    QString taxKind, status;
};
// The sheets made in the department: under Default every sheet not yet paid whatever its date
// and the paid ones dated within [from, to]; under the other filters the sheets of that state
// dated within the range. Ordered by number.
std::vector<BonusSheetRow> listBonusSheets(Db& db, const QString& deptCode, const QDate& from,
                                           const QDate& to, BonusFilter filter);

// The header of one sheet, as the window shows and saves it.
struct BonusHeader
{
    qint64 id = 0; // 0: a new sheet
    QString number;
    QString title, remark;
    Money quota;
    QDate date;
    QString taxKind;
    QString itemCode; // empty for 其他奖金 / 其他补贴 and for the cost sources without an item
    QString itemName; // the item as shown; empty when none was picked
    BonusCostSource source = BonusCostSource::OwnDept;
    QString budgetDept; // 指定部门预算 (and kept by 非预算)
    QString account;    // 预算科目
    // read only
    QString maker, makerDept;
    Money total;
    int people = 0;
    bool byBase = false;
    QString status;
    // The header's columns as they were read (stampBonusSheet); a save refuses when another user
    // changed them since.
    RowStamp stamp;
};
std::optional<BonusHeader> readBonusHeader(Db& db, qint64 id, const QString& operatorDept);
std::optional<qint64> bonusSheetIdOf(Db& db, const QString& number);
// The stamp of the columns a header save writes (not the list's totals, its by-base mark or
// the state).
RowStamp stampBonusSheet(Db& db, qint64 id);

// The pay items of bonus-class categories, by code; the sheet's item pick list follows them with
// the two free entries "其他奖金" and "其他补贴", which store no item.
struct BonusItem
{
    QString code, name;
};
std::vector<BonusItem> bonusItems(Db& db);
inline const QString kOtherBonus = QStringLiteral("其他奖金");
inline const QString kOtherSubsidy = QStringLiteral("其他补贴");

// "J2018-00000001".
QString bonusSheetNumber(int year, int serial);

struct BonusHeaderSave
{
    QString refusal;
    qint64 id = 0;
    QString number;
};
// Saves the header: a new sheet (id 0) draws its serial and number inside the transaction, under
// the table's lock, and is made by the operator's department; an existing sheet is saved only
// while it is 未提交 or 退回 and as it was read (h.stamp). The totals are never taken from the header: they
// are the sum of the stored lines (saveBonusList).
BonusHeaderSave saveBonusHeader(Db& db, const BonusHeader& h, const QString& operatorDept,
                                const QString& operatorName, const QDate& today);

// Deletes a sheet that was never submitted, with its lines.
QString deleteBonusSheet(Db& db, qint64 id);

// The amount check of a by-base sheet: the first person whose amount deviates from his share of
// the quota (quota / base total × base) by more than 30 %; none when every person is within.
// A person with base 0, every person when the quota is 0, and every person when the bases add
// up to 0, count as deviating (no share can be computed for them). Missing values count as 0.
struct BonusAmountLine
{
    QString name;
    Money base, amount;
};
std::optional<size_t> firstDeviatingLine(Money quota, const std::vector<BonusAmountLine>& lines);

// The checks before a submission: the people list exists (total and head count not 0), the
// sheet may be submitted, and a by-base sheet without a remark passes the amount check.
QString checkBonusSubmission(Db& db, qint64 id);

// Locks the sheet's row until the transaction ends and returns its state; empty when it is gone.
// Call inside the writing transaction.
QString lockBonusSheet(Db& db, const QString& number);

// Division and product rounded to four places with halves to the even digit, as amounts are
// converted to money here.
Money divideToEven(Money a, Money b);
Money multiplyToEven(Money a, Money b);

} // namespace q::payroll
