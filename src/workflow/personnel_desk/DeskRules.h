#pragma once
// The personnel approval desk without widgets: the approver's inbox of hire, record-change and
// probation-confirmation requests, the views of one request (its data, photo, side lists and
// trail), and the decisions on it, which go through the approval step engine.
//
// Contracts:
// - every decision (agree, disagree, send back) is ONE transaction, taken by the engine: it locks
//   the request and its step, decides the step only while it is open and addressed to the
//   operator's department and post, and writes the step, the request's stamp and, at the end of
//   an agreement, the request's final action together or not at all. Two approvers deciding one
//   request at once decide it once; the other gets the refusal text.
// - the final actions run inside that transaction: an approved hire becomes an employee (record,
//   side rows, photo, post and holding) under the confirmed staff number; an approved record
//   change is copied onto the employee it was made for; an approved confirmation gets its formal
//   staff number when '转正工号处理' is on. A final action that cannot be done (a staff number
//   taken meanwhile, the employee of a change gone, a hire's reserved post revoked) refuses, and
//   nothing of the decision is kept.
// - a disagreed hire releases the post it reserved.
// - refusals come back as the text to show; database failures are thrown as DbError.

#include "approval/ApprovalFlowSpec.h"
#include "approval/ApprovalStepEngine.h"
#include "core/Codes.h"
#include "core/Db.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::workflow::desk {

enum class RequestKind { Change, Hire, Confirmation };

// The inbox's roots: "X" record changes, "L" hires, "Z" confirmations, in this order.
inline const RequestKind kInboxOrder[] = {RequestKind::Change, RequestKind::Hire, RequestKind::Confirmation};
QString rootKey(RequestKind k);
QString rootCaption(RequestKind k);
std::optional<RequestKind> kindOfRootKey(const QString& key);

// The kind's approval flow as the desk runs it: the next step is the path row above the number
// of steps the request has, and the kind's final action is set by the decisions below.
approval::ApprovalFlowSpec deskFlow(RequestKind k);

// ---- the inbox

struct InboxEntry
{
    qint64 stepId = 0;
    qint64 requestId = 0; // 员工档案Temp.ID, or 员工档案.ID for a confirmation
    QString text;         // "部门[提交人] 姓名", a confirmation "部门 姓名"
};
// The open steps of the kind addressed to the department and post, neither handed back nor of a
// decided request, by submission time or by name.
std::vector<InboxEntry> loadDeskInbox(Db& db, RequestKind k, const QString& deptCode, const QString& postCode,
                                      bool byName);

// ---- the request views

struct DetailRow
{
    QString name, newValue, oldValue;
};
struct DeskTrailRow
{
    qint64 stepId = 0;
    QString shown;   // the step's department name and approver (the operator for the open step)
    QString opinion; // its opinion followed by its return reason
    bool open = false;
};
struct RequestView
{
    bool found = false;
    QString dept, name, staffNo, submitted, postCode;
    std::vector<DetailRow> rows;
    bool hasPhoto = false;
    QByteArray photo;
    std::vector<DeskTrailRow> trail;
    // The open step the decisions act on (the trail's last row); 0 when there is none.
    qint64 openStepId() const { return trail.empty() ? 0 : trail.back().stepId; }
};
// A hire: the staged data with its post's name, the photo and the trail.
RequestView hireView(Db& db, qint64 requestId, const QString& operatorName);
// A record change: only the items whose staged value differs from the employee's current one.
// found false with an empty dept when the employee row is missing (the change cannot be shown).
RequestView changeView(Db& db, qint64 requestId, const QString& operatorName);
// A confirmation: the employee, his post, his probation dates and assessment.
RequestView confirmationView(Db& db, qint64 requestId, const QString& operatorName);
inline const QString kNoPostDept = QStringLiteral("未入岗");
inline const QString kRequestMissing = QStringLiteral("该申请已不存在，请刷新。");
inline const QString kChangeEmployeeMissing = QStringLiteral("该员工的档案已不存在，不能修改。");
inline const QString kHirePostEnded =
    QStringLiteral("录用申请预留的岗位已被撤消，不能审批通过，请退回申请重新选择岗位。");

// The text a value is shown and compared by: Null empty, a yes/no column "是" or "否", a date
// "YYYY-MM-DD", an amount "0.00" when `moneyTwoPlaces` (the record-change view) else its plain
// number.
QString deskValueText(const QString& column, const QVariant& v, bool moneyTwoPlaces);

// ---- the staged side lists of a hire

struct SideRow
{
    QStringList cells; // the visible cells after the row number
    qint64 id = 0;
};
struct SideLists
{
    std::vector<SideRow> relations, education, work, certificates;
};
SideLists loadPendingSideLists(Db& db, qint64 requestId);

// ---- the staff number of an approved hire or a formal number at confirmation

struct StaffNumberAsk
{
    bool formal = false; // a confirmation's formal number
    QString categoryName, postCode, name, idNumber, systemNumber;
    QString caption() const; // "新员工姓名：…" or "转正员工：…  系统编号【…】"
};
// What the dialog needs for the request; nullopt when the request row is gone.
std::optional<StaffNumberAsk> staffNumberAsk(Db& db, RequestKind k, qint64 requestId);

// The number the approver settled on: typed, or drawn by the category's rule (the counter is
// advanced only when the decision is written, inside its transaction).
struct StaffNumberChoice
{
    QString number;
    bool drawn = false;
    qint32 serial = 0; // the serial of the last number drawn in this session, for 员工档案.序
};
struct DrawnNumber
{
    QString number, refusal;
    qint32 serial = 0;
};
// The next number by the rule of the category, for the post's department and category; the
// refusal when the category has no rule or counter.
DrawnNumber drawStaffNumber(Db& db, const StaffNumberAsk& ask);
// A typed number, trimmed, or its refusal: blank, no number at all (typedCode), or held already
// as a staff number by an employee, a recruit or a staged request (personnel::staffNumberHeld);
// a formal number (正式工号) also when an employee holds it as his formal number.
TypedCode checkTypedStaffNumber(Db& db, const QString& number, bool formal);
inline const QString kNumberMissing = QStringLiteral("请输入员工工号");
inline const QString kNumberTaken = QStringLiteral("员工编号已经被使用，请输入另外的员工编号");
inline const QString kNoNumberRule =
    QStringLiteral("该员工对应的员工类别没有设置过工号编号规则，不能采用自动编号");

// Why an agreement refuses the number the approver confirmed after drawing it: it was taken
// since, or the rule no longer draws it (changed meanwhile). Nothing of the decision is written.
QString confirmedNumberTaken(const QString& number);
QString confirmedNumberNotDrawn(const QString& number);

// ---- the decisions

struct DeskDecision
{
    RequestKind kind = RequestKind::Hire;
    qint64 stepId = 0, requestId = 0;
    QString opinion;
};
struct AgreeResult
{
    approval::Outcome outcome = approval::Outcome::Refused;
    QString refusal;
    QString staffNumber; // the number an applied hire or confirmation got
};
// Whether agreeing now ends the request, and with it needs a staff number (a hire always, a
// confirmation when '转正工号处理' is on).
bool agreeNeedsStaffNumber(Db& db, const approval::Operator& op, const DeskDecision& d, bool formalNumbers);
// Agrees without asking: closes the step and opens the next one, or ends the request approved
// and applies it. `number` is required when the agreement ends a hire (or a confirmation with
// formal numbers); without it the agreement is refused and nothing is written. The request
// gets exactly the number confirmed, or the agreement is refused with the reason and nothing
// is written (confirmedNumberTaken, confirmedNumberNotDrawn, kNumberTaken).
AgreeResult agreeRequest(Db& db, const approval::Operator& op, const DeskDecision& d,
                         const std::optional<StaffNumberChoice>& number, bool formalNumbers,
                         const QDateTime& now = QDateTime::currentDateTime());
// Disagrees: the request ends rejected; a hire's reserved post is released.
QString rejectRequest(Db& db, const approval::Operator& op, const DeskDecision& d,
                      const QDateTime& now = QDateTime::currentDateTime());
// Sends the request back to its submitter with the reason; refused when the reason is empty or
// blanks only.
QString returnRequest(Db& db, const approval::Operator& op, const DeskDecision& d,
                      const QDateTime& now = QDateTime::currentDateTime());
inline const QString kNumberNeeded = QStringLiteral("审批路径已改变，请重新审批。");

// The first login password of new employees: the setting 员工默认密码, as the record form reads
// it (a new database holds "579"; an empty or missing setting gives no password).
QString newEmployeePassword(Db& db);

} // namespace q::workflow::desk
