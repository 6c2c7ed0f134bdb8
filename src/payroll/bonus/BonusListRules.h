#pragma once
// The people of a bonus sheet (奖金单详细): reading and saving the list with the sheet's totals,
// the pro-rata split of the quota over the base amounts, the by-base switch, and the staff a
// department's picker lists.
//
// The save makes the stored lines equal to the list: lines no longer in it (removed, or replaced
// by a template) are deleted, the others updated or inserted (a line whose id the sheet does not
// hold is inserted, never written over another sheet's line), and the sheet's 总金额 and 总人数
// are the sums of the lines written, all in one transaction under the sheet's lock and only while
// the sheet is 未提交 or 退回. A refused save writes nothing, so the stored totals always agree
// with the stored lines.
//
// A list is saved only as it was read: the window keeps the stamp of the lines it loaded, and the
// save and the removal of a line refuse (kRowChangedByOtherUser) when another user has changed
// the stored lines since, so that one clerk never overwrites another's amounts unseen.

#include "core/Db.h"
#include "core/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::payroll {

inline const QString kBonusListEmpty = QStringLiteral("清单里没有任何员工，无法保存");
inline const QString kBonusOverQuota =
    QStringLiteral("实发的金额合计超出额度，请核对！\r\n(如果不受额度控制，请在保存奖金补贴单时，额度输入0)");
inline const QString kAlreadyOnListTail = QStringLiteral(" 已经在名单里，不能选择该员工！");

// One person of the list. The "code name" texts are taken apart at their first blank when saved.
struct BonusLine
{
    qint64 id = 0; // the stored line; 0 for a person added since the list was read
    QString deptText, postText, categoryText, employeeCategory, staffNo, name;
    std::optional<Money> base, amount; // empty: nothing entered
    int amountPlaces = 2;              // decimals the amount is shown with (-1: as typed)
};

struct BonusListTotals
{
    Money base, paid;
    int people = 0;
};
BonusListTotals bonusListTotals(const std::vector<BonusLine>& lines);

// The quota per unit of base: quota / base total, to four places, halves to the even digit.
Money bonusSplitRatio(Money quota, Money baseTotal);
// Gives every line with a base other than 0 the amount ratio × base, rounded to `places`
// decimals (0, 1 or 2; halves up); lines without a base keep their amount. Nothing happens when
// the bases add up to 0.
void splitBonusByBase(std::vector<BonusLine>& lines, Money quota, int places);

// The sheet's lines ordered by the length of the post code, then the code.
std::vector<BonusLine> readBonusLines(Db& db, const QString& sheetNumber);

// What a list was read as: a digest of its stored lines, as readBonusLines returned them.
struct BonusListStamp
{
    QByteArray digest;
    bool operator==(const BonusListStamp&) const = default;
};
BonusListStamp stampBonusLines(const std::vector<BonusLine>& stored);
// The stored quota of the sheet.
Money bonusSheetQuota(Db& db, const QString& sheetNumber);

// The save's checks on a list, as the stored quota sees it: people on the list; when the bases
// add up to other than 0, every amount entered and their sum within a quota other than 0.
QString checkBonusList(const std::vector<BonusLine>& lines, Money quota);

struct BonusListSave
{
    QString refusal;
    BonusListTotals totals; // of the stored lines after the write
    BonusListStamp stamp;   // after a removal: of the lines that remain, for the save that follows
};
// Saves the list read as `loaded`. The list is then to be read again (with its stamp): the
// stored lines come back in their order, new ones with their ids.
BonusListSave saveBonusList(Db& db, const QString& sheetNumber, const std::vector<BonusLine>& lines,
                            const BonusListStamp& loaded);

// Removes one stored line of the list read as `loaded` and sets the sheet's totals to those of
// the lines that remain, at once.
BonusListSave removeBonusLine(Db& db, const QString& sheetNumber, qint64 lineId,
                              const BonusListStamp& loaded);

// Records whether the sheet's amounts are split by base (按基数) and the quota split (基数).
QString setBonusByBase(Db& db, const QString& sheetNumber, bool byBase);

// A post holder a staff picker lists.
struct BonusStaffRow
{
    QString postText; // "code name" with "[主职]" or "[兼职]" (the bonus list's picker)
    QString staffNo, name;
    QString pickText; // PickRowText
    bool departed = false;
};
// The day a sheet's list is about: the sheet's 日期, `today` when it has none.
QDate bonusListDay(Db& db, const QString& sheetNumber, const QDate& today);
// Who holds the department's current posts on `day` (the bonus list's picker), and when
// withDeparted the holdings that ended before it too (departed): a leaving or move dated ahead
// leaves its holder a current one until its day. Ordered by the length of the post code, then the
// code.
std::vector<BonusStaffRow> bonusDepartmentHolders(Db& db, const QString& deptNodeText, bool withDeparted,
                                                  const QDate& day);
// Who holds the department's posts today and, when withDeparted, every holding of them that ended
// by today (the base template pickers).
std::vector<BonusStaffRow> templateDepartmentStaff(Db& db, const QString& deptNodeText, bool withDeparted,
                                                   const QDate& today);

// "|D|post code name|category code name|employee category|staff number|name", CR LF pairs
// removed from the names.
QString pickRowText(const QString& deptText, const QString& postCode, const QString& postName,
                    const QString& categoryCode, const QString& categoryName, const QString& employeeCategory,
                    const QString& staffNo, const QString& name);
// Fields 1 to 6 of a PickRowText.
QStringList pickRowFields(const QString& pickText);
BonusLine bonusLineFromPick(const QString& pickText);
// A line from the cells 部门, 岗位, 岗位类别, 员工类别, 工号, 姓名 and, when there is one, 基数 (a
// template row's cells 1 to 7).
BonusLine bonusLineFromCells(const QStringList& cells);
// The refusal of a person already on the list (the staff number decides), or empty.
QString bonusDuplicateRefusal(const std::vector<BonusLine>& lines, const QString& staffNo);

} // namespace q::payroll
