#pragma once
// The read side of the approval step engine and its one batch operation: the approver's inbox
// (the open steps of his department and post), the trail of one request, and the batch
// approval that agrees to one request at a time, so that the window's timer can pace it and
// the user can stop it between two requests.

#include "approval/ApprovalStepEngine.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <vector>

namespace q::approval {

struct InboxRow
{
    qint64 stepId = 0;
    int stepNumber = 0;
    QVariant requestKey, stepKey;
    QStringList texts; // the flow's inboxColumns, in order
};
// The open, not handed-back steps addressed to the department and post, of requests neither
// decided nor handed back, oldest submission first.
std::vector<InboxRow> LoadApprovalInbox(Db& db, const ApprovalFlowSpec& flow, const QString& deptCode,
                                        const QString& postCode);

inline const QString kResultAgreed = QStringLiteral("同意");
inline const QString kResultDisagreed = QStringLiteral("不同意");
inline const QString kResultReturnedPersonnel = QStringLiteral("退回修改后再审批");
inline const QString kResultReturnedBonus = QStringLiteral("退回");

struct TrailRow
{
    qint64 stepId = 0;
    int stepNumber = 0;
    QString deptCode, deptName, postCode, postName;
    QString approver; // the recorded one once decided, else the post's holder now
    QString date; // "YYYY-MM-DD" ("YYYY-MM-DD HH:MM:SS" for flows stamped with the time); empty while open
    QString opinion, reason;
    QString result; // kResultAgreed, kResultDisagreed, a returned text, or empty while open
    bool open() const { return date.isEmpty(); }
    // The opinion followed by the return reason, as the trail shows them together.
    QString shownOpinion() const;
};
// Every step of the request in step order. Steps whose department or post has no row are left
// out unless `outerJoins` (the pay-sheet trail shows every step). An open step names the holder of
// its post today, as the post holdings' reader given at start says (none without one).
std::vector<TrailRow> ShowApprovalTrail(Db& db, const ApprovalFlowSpec& flow, const QVariant& stepKey,
                                        bool outerJoins = false);

// Who holds each post on a day, as a derived table with the columns 岗位代号 and 工号, and the
// values it binds. The post holdings' owner lies in organisation, built after the engine: the
// program gives the engine its reader at start (connectAreas of app/Startup.h), as do the
// fixtures of tests that read a trail.
struct PostHolderTable
{
    QString sql;
    std::vector<QVariant> values;
};
using PostHoldersOn = std::function<PostHolderTable(const QDate& day)>;
void setPostHoldersReader(PostHoldersOn reader);

// ---- batch approval

inline const QString kBatchCompareQuestion =
    QStringLiteral("工资单批量审批前,是否调用\r\n【工资福利变动比较】模块\r\n查看所选工资单的变动情况!");
inline const QString kBatchQuestion = QStringLiteral("您确定要批量审核同意您勾选的工资单吗?");
inline const QString kBatchDone = QStringLiteral("您勾选的批量审批同意工资单处理完毕!");
inline const QString kBatchNothingTicked = QStringLiteral("您没有勾选要批量审批同意的工资单!");
inline const QString kBatchTitle = QStringLiteral("系统提示");
inline const QString kBatchOpinion = QStringLiteral("同意");
inline constexpr int kBatchPauseMs = 1000; // between two requests, kept by the window's timer

// Agrees, without asking, to the current step of each ticked request in turn. The window calls
// approveNext() from its timer (kBatchPauseMs apart), shows progress from done()/total(), and
// may cancel() between two calls. Each request is its own transaction: a cancelled or failed
// batch leaves the requests before it decided and the rest untouched.
class BatchApproval
{
public:
    BatchApproval(ApprovalStepEngine& engine, std::vector<QVariant> requestKeys);
    bool atEnd() const { return cancelled_ || next_ >= keys_.size(); }
    // Decides the next request; its result (Refused when it has no open step of the operator's
    // or another approver came first).
    EngineResult approveNext();
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    int done() const { return int(next_); }
    int total() const { return int(keys_.size()); }
    int approved() const { return approved_; }
    // The closing message: kBatchDone when at least one request was processed, else
    // kBatchNothingTicked.
    QString finishedMessage() const { return next_ > 0 ? kBatchDone : kBatchNothingTicked; }

private:
    ApprovalStepEngine& engine_;
    std::vector<QVariant> keys_;
    size_t next_ = 0;
    int approved_ = 0;
    bool cancelled_ = false;
};

} // namespace q::approval
