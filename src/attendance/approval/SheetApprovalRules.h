#pragma once
// The approvers' desk for attendance sheets: the inbox of the operator's department and post,
// a sheet's period, trail and read-only rows, the look-ups behind its figures, and the two
// decisions. No widgets.
//
// The decisions go through the approval step engine (src/approval), which runs
// each in one transaction: it re-reads its step there and closes it only while it is still
// open and addressed to the operator's department and post, so two approvers acting at once
// give one decision. Agreement routes the sheet to the next step of its type's path
// or, at the last step, approves it and audits the valid vouchers of its staff in the period.
// Disagreement rejects it and releases its staff's punches (staff number or card) and roster
// days in the period. Refusals come back as the text to show (empty = done); database
// failures are thrown as DbError.

#include "approval/ApprovalFlowSpec.h"
#include "attendance/daysheet/AttendanceSheetModel.h"
#include "core/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace q::attendance {

// ---- inbox

struct InboxSheet
{
    qint64 sheetId = 0;
    QString number;   // 考勤表编号
    QString monthKey; // "YYYYMM"
    QString deptName;
    QString key() const { return QStringLiteral("B") + QString::number(sheetId); }
    // "YYYYMM 部门名称[编号:00000001]"
    QString text() const;
};
struct Inbox
{
    std::vector<InboxSheet> waiting; // oldest month first
    std::vector<InboxSheet> decided; // newest month first
};
// The sheets of `year` on which the department and post hold a step; a sheet appears once in
// each list at most (waiting wins when the post holds a waiting step on it).
Inbox approvalInbox(Db& db, const QString& deptCode, const QString& postCode, int year);

// ---- opening a sheet

struct ApprovalSheet
{
    qint64 id = 0;
    QString number;
    qint64 typeId = 0;
    bool byHours = false; // 按小时
    Period period;
};
// The sheet with the period it was made with (storedSheet, SheetDays.h).
std::optional<ApprovalSheet> readApprovalSheet(Db& db, qint64 sheetId);

struct TrailStep
{
    qint64 id = 0;
    int step = 0;
    QString dept;     // "code name", line breaks removed
    QString approver; // the recorded one, else the post's holder on the day read
    QString date;     // "YYYY-MM-DD", empty while waiting
    QString result;   // "同意", "不同意" or empty
    QString opinion;
    bool open() const { return date.isEmpty(); }
};
std::vector<TrailStep> approvalTrailOf(Db& db, const QString& sheetNumber,
                                       const QDate& day = QDate::currentDate());

// One line of the read-only sheet: one stored employee-post line.
struct ApprovalRow
{
    qint64 detailId = 0; // 详细ID
    QString deptCode, deptName, postCode, postName, staffNo, name;
    bool regular = false, byHours = false;
    QVariant workDays, attendedDays, nightDays;
    std::map<QString, double> items; // item code -> quantity
};
// The rows in department, then natural staff-number order, one per stored line (two employees
// holding one post are two rows): every line the sheet stores, also one without item records or
// whose department, post or employee record is gone (its names then empty), as pay reads them.
std::vector<ApprovalRow> approvalRows(Db& db, const QString& sheetNumber);

// ---- decisions

struct Decision
{
    qint64 sheetId = 0;
    qint64 stepId = 0;
    QString opinion; // a null text is stored as Null
    QString operatorDept, operatorPost, operatorName;
    QDate today;
};
inline const QString kAlreadyDecided = approval::kAlreadyDecided;
inline const QString kNotYourStep = approval::kNotYourStep;
inline const QString kAgreeQuestion = QStringLiteral("确认同意本考勤表？");
inline const QString kRejectQuestion = QStringLiteral("确认不通过本考勤表？");
inline const QString kRejectAgain = QStringLiteral("确认不同意本考勤表");
inline const QString kOpinionNeeded = QStringLiteral("请输入审批意见！");
// What an agreement tells the approver it did.
inline const QString kAgreedNextStep = QStringLiteral("审批同意，考勤表已转下一审批环节。");
inline const QString kAgreedApproved = QStringLiteral("审批同意，考勤表审批通过。");

// Before asking: the refusal a decision on the step would meet now (empty = it may go on).
QString checkStep(Db& db, const Decision& d);

enum class Outcome { Refused, NextStep, Approved, Rejected };
struct DecisionResult
{
    Outcome outcome = Outcome::Refused;
    QString refusal;
};
DecisionResult agreeSheet(Db& db, const Decision& d);
DecisionResult disagreeSheet(Db& db, const Decision& d);

// ---- look-ups behind the figures (read only)
//
// Each shows what the sheet booked for the employee on the days his lines hold on it
// (SheetDays.h): a day another sheet holds, or booked by another type's sheet, is not this
// sheet's. An hour sheet shows its own type's bookings on its lines' days alike.

struct DayItemLine
{
    QDate day;
    QVariant quantity;
    QString remark;
};
// The employee's day items of one code on the sheet, by day.
std::vector<DayItemLine> dayItemsOf(Db& db, const ApprovalSheet& sheet, const QString& staffNo,
                                    const QString& itemCode);

struct DayCell
{
    QDate day;
    int state = 0;
    bool night = false;
    int punches = 0;
};
std::vector<DayCell> dayCellsOf(Db& db, const ApprovalSheet& sheet, const QString& staffNo);

struct DayDetail
{
    qint64 resultId = 0;                          // 0: no stored result
    QString planOn, planOff, actualOn, actualOff; // "休息" / "无" as shown
    QString matchText;
    struct Item
    {
        QString code, quantity, remark, unit, voucher;
        bool issued = false;
    };
    std::vector<Item> items;
};
// The day's result the type's day sheet booked (typeId; with anyRow, as for an hour sheet, its
// first row of the day, a day entry holding its item on the row too, which is then listed among
// the items), or, with typeId 0, the employee's first result of the day whichever sheet booked it.
DayDetail dayDetailOf(Db& db, const QString& staffNo, const QDate& day, qint64 typeId = 0, bool anyRow = false);

// The clock punches ("YYYY-MM-DD HH:MM", one per minute) of the employee between the two times
// of the day (both minutes included), each read as the day pane shows it: a time of day in any
// stored form ("8:05", "08:00", "08:00:00") or a dated time of the matching, whose date is left
// aside (an off time before the on time lies on the next day); a text that names no time
// gives no punches. Those under his staff number and those of the cards he held on their day
// (PunchOwners.h).
QStringList punchesBetween(Db& db, const QString& staffNo, const QDate& day, const QString& from,
                           const QString& to);

struct PeriodAttachment
{
    qint64 id = 0;
    QDate day;
    QString name;
};
std::vector<PeriodAttachment> periodAttachmentsOf(Db& db, const ApprovalSheet& sheet, const QString& staffNo);

struct VoucherLine
{
    qint64 id = 0;
    QString number, day, reason, issuer, offsetDay;
    QDate issued;
    QVariant hours; // 加班数量; Null for hour-sheet vouchers
    QString staffNo;
};
// Vouchers earned on the days the employee's lines hold on the sheet (void and spent ones too),
// earliest first.
std::vector<VoucherLine> vouchersEarned(Db& db, const ApprovalSheet& sheet, const QString& staffNo);
// The named vouchers, fewest hours first, then earliest day.
std::vector<VoucherLine> vouchersNamed(Db& db, const QStringList& numbers);
std::optional<VoucherLine> voucherByNumber(Db& db, const QString& number);

struct OffsetLine
{
    QString day; // "YYYYMMDD" of the DD item
    double itemHours = 0;
    VoucherLine voucher;
};
// The employee's vouchers spent on the "DD" days the sheet booked for him, one line per pair.
std::vector<OffsetLine> vouchersOffset(Db& db, const ApprovalSheet& sheet, const QString& staffNo);

struct PublicLeaveView
{
    int allowance = 0; // grid rows below the heading: the allowance rounded half to even
    std::vector<std::pair<qint64, QDate>> bookings; // at most `allowance`
};
PublicLeaveView publicLeaveOf(Db& db, const QString& staffNo, int year);

// "0000-00-00" of a "YYYYMMDD" key; the text itself when it is not eight digits.
QString dashedKey(const QString& key);

} // namespace q::attendance
