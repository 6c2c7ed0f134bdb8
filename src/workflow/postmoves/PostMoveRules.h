#pragma once
// Moving employees onto, between and off posts (岗位员工new), with everything a move keeps in
// step: the post's holder (岗位信息new.工号), the employee's main post (员工档案.岗位编号), the
// post-change log (员工岗位调动信息), the attendance membership (员工考勤部门设置) and the
// pay-sheet memberships with their pay standards (工资单类型对应员工, written by payroll, which owns
// them, through the writers it hands in: PayMembershipWriters).
//
// Every move is one transaction: all of it lands or none. Inside it the employee's record and
// the target post are locked and read again, so two clerks moving the same employee, or filling
// the same vacant post, cannot both succeed: the later one is refused and nothing of it is
// written. What a window showed reaches a rule as `HoldingsSeen`; a rule refuses when the
// employee's open holdings differ from it.
//
// Database failures are thrown as DbError.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace q::workflow {

// What a move asks of payroll, which owns the pay-sheet memberships (工资单类型对应员工) and their
// standards: the memberships of holding `fromHolding` end by the move date, and, carried, each is
// copied to holding `toHolding` on `toPost` in the pay-sheet type covering that post for the
// employee's category, with its current standards. Each membership decides its own dates: ended
// a month before the move when the month is paid on the new post (or was paid already by the
// membership it was copied from), else on the move day; the copy starts a month after the move
// when the month stays on the old post, else on the move day.
struct PayMove
{
    qint64 fromHolding = 0, toHolding = 0;
    QString toPost, categoryCode;
    QDate date;
    bool payOnOldPost = true; // 当月工资原岗位发放
};
// Payroll is built after this area and hands its writers in at the program's start
// (payroll::offerPayMembershipsToOtherAreas, through app/Startup.h connectAreas), as do the
// tests that move posts. A move asked before they are given is a fault of the program and
// throws std::logic_error: a move that silently kept the old pay open would pay two posts.
// A month a pay sheet holds stays paid on the post it was made for: the writers then date the
// memberships after it and add what the clerk is told to `notices`.
struct PayMembershipWriters
{
    // False when no pay-sheet type covers the new post: the memberships ended, none was made.
    std::function<bool(Db& db, const PayMove& move, QStringList& notices)> carry;
    std::function<void(Db& db, const PayMove& move, QStringList& notices)> end;
};
// Inline, so that payroll hands them in without linking this area's rules.
inline PayMembershipWriters& payMembershipWriters()
{
    static PayMembershipWriters writers;
    return writers;
}
inline void setPayMembershipWriters(PayMembershipWriters writers)
{
    payMembershipWriters() = std::move(writers);
}

inline const QString kMainPostHolding = QStringLiteral("主要岗位");
inline const QString kPartTimeHolding = QStringLiteral("兼职岗位");

// One open holding of an employee, as the dialogs list it.
struct Holding
{
    qint64 id = 0; // 岗位员工new.ID
    QString postCode, postName, deptCode, deptName;
    bool main = false;
};

// The employee's holdings a move may end (open, or closed by his leaving recorded ahead), main
// post first, then in the order they were entered.
std::vector<Holding> openHoldings(Db& db, const QString& staffNo);

// What a window showed of the employee's holdings when it decided on a move.
struct HoldingsSeen
{
    std::vector<qint64> ids; // open holdings
    qint64 mainId = 0;       // the main one; 0 = none
};
HoldingsSeen seen(const std::vector<Holding>& holdings);

// The staff number's name; empty when there is no record.
QString employeeName(Db& db, const QString& staffNo);
// The employee's category code (员工类别.类别编号 of the category named in his record); empty
// when none.
QString employeeCategoryCode(Db& db, const QString& staffNo);

enum class MoveKind {
    Entry,            // onto a main post; holds none
    PartTimeEntry,    // onto a further post
    Transfer,         // the current post to the target, which becomes (or stays) the main post
    PartTimeTransfer, // a part-time post to a part-time post
    PartTimeToMain,   // a part-time post to the target, which becomes the main post
    MainChange,       // an open holding becomes the main post
};

struct PostMove
{
    MoveKind kind = MoveKind::Entry;
    QString staffNo;
    QString targetPost;       // the new post; for MainChange the chosen holding's post
    QString currentPost;      // the post the employee was listed through (empty for none)
    qint64 chosenHolding = 0; // MainChange: the holding to become the main one
    HoldingsSeen holdings;
    QDate date;                  // the move date
    QString entryNote, memo;     // 入岗说明 and 备注; empty = Null
    bool endPay = false;         // 重新确定福利待遇: end the pay memberships instead of carrying them
    bool payOnOldPost = true;    // 当月工资原岗位发放
    bool attendOnOldPost = true; // 当月仍在原岗位的考勤表中
};

struct MoveResult
{
    QString refusal;          // empty = done
    qint64 newHolding = 0;    // the holding made by an entry or transfer
    bool alreadyHeld = false; // part-time entry onto a post he holds already: nothing written
    QStringList notices;      // what the operator is told after the move (pay not carried, or
                              // kept on the old post for the months a pay sheet holds)
};

MoveResult makePostMove(Db& db, const PostMove& move, const QString& operatorNo);

// Leaving a post (the exit dialog): refused without a date (kExitDateMissing), for a post the
// employee does not hold, and for his main post while he holds others.
struct PostExit
{
    QString staffNo;
    QString post;
    HoldingsSeen holdings;
    QDate date;
    QString reason;
    bool attendOnOldPost = true; // 当月仍在原岗位的考勤表中
};
QString leavePost(Db& db, const PostExit& exit, const QString& operatorNo);

// The exit dialog's main-post change: no log row; pay always carried.
struct ExitMainChange
{
    QString staffNo;
    qint64 chosenHolding = 0;
    HoldingsSeen holdings;
    QDate date;
    bool attendOnOldPost = true;
    bool payOnOldPost = true; // 当月工资原主要岗位发放
};
MoveResult changeMainPostOnExit(Db& db, const ExitMainChange& change);

// Refusals.
inline const QString kHoldingsChanged =
    QStringLiteral("该员工的岗位已被其他用户变动，本次处理没有保存。请重新打开窗口后再处理。");
inline const QString kPostTaken =
    QStringLiteral("所选岗位已有人员或已被撤销，本次处理没有保存。请重新选择部门和岗位。");
inline const QString kNoEmployee = QStringLiteral("没有该员工的档案信息。");
inline const QString kMainPostCannotLeave = QStringLiteral("主要岗位不能直接离岗，请先确定新的主要岗位！");
inline const QString kPostNotHeld = QStringLiteral("该员工没有在此岗位上，不能设置离岗!");
inline const QString kExitDateMissing = QStringLiteral("离岗日期必须填写!");
// Told after the failure of an exit: being one transaction, it left nothing written.
inline const QString kPostHandlingFailed = QStringLiteral("员工岗位处理失败！");
// The refusal of a move off a post dated before the day the employee entered it.
inline QString movedBeforeEntryText(const QDate& entered)
{
    return QStringLiteral("该员工自%1起在原岗位，调岗日期不能早于该日，请重新选择调岗日期！")
        .arg(entered.toString(QStringLiteral("yyyy-MM-dd")));
}
// The refusal of a move or an exit dated after the employee's leaving day, his last day on his
// posts.
inline QString movedAfterLeavingText(const QDate& left)
{
    return QStringLiteral("该员工的离职日期为%1，岗位变动日期不能晚于该日，请重新选择日期！")
        .arg(left.toString(QStringLiteral("yyyy-MM-dd")));
}
// The refusal of an exit dated before the day the employee entered the post: the holding would
// end before it began.
inline QString leftBeforeEntryText(const QDate& entered)
{
    return QStringLiteral("该员工自%1起在该岗位，离岗日期不能早于该日，请重新选择离岗日期！")
        .arg(entered.toString(QStringLiteral("yyyy-MM-dd")));
}
// The refusal of the exit dialog's main-post change dated before the day the employee entered
// the post chosen as his main one.
inline QString mainBeforeEntryText(const QDate& entered)
{
    return QStringLiteral("该员工自%1起在所选岗位，主要岗位调整日期不能早于该日，请重新选择日期！")
        .arg(entered.toString(QStringLiteral("yyyy-MM-dd")));
}
inline const QString kNoPayTypeNotice = QStringLiteral("未获得新岗位的岗位类别，不能保留原福利待遇");
// Told when no attendance type covers the new post's department, post category and the
// employee's category: the old post's attendance has ended and none was opened.
inline const QString kNoAttendanceTypeNotice = QStringLiteral(
    "没有考勤类型包含新岗位的部门、岗位类别和员工类别，新岗位的考勤没有设置。请在员工考勤部门设置中处理。");

// ---- personnel cost split

struct CostShareRow
{
    QString deptCode, deptName, postCode, postName;
    bool main = false;
    QString share; // the share as stored (plain decimal text); empty when the split has none
};
// The posts the employee holds on `today`, each with its share in the split in force that day.
std::vector<CostShareRow> loadCostSplit(Db& db, const QString& staffNo, const QDate& today);
// Lines of the current split naming a post the employee no longer holds.
int staleCostLines(Db& db, const QString& staffNo, const std::vector<CostShareRow>& rows);

// The total of the shares typed (empty = 0), exact; false when a share is not a number.
bool costShareTotal(const std::vector<QString>& shares, Decimal& total);

inline const QString kCostTotalNot100 = QStringLiteral("您所设置的分摊比例合计不是100，请重新设置。");
inline const QString kCostShareNotNumber = QStringLiteral("分摊比例必须是数字，请重新设置。");

// Ends the current split and saves a new one (shares in the rows' order), in one transaction;
// the shares must add up to exactly 100 (kCostTotalNot100), so that the split posts the whole
// cost. Saves of one employee's split wait for each other (he has one current split).
// Returns the refusal; empty = saved.
QString saveCostSplit(Db& db, const QString& staffNo, const std::vector<CostShareRow>& rows,
                      const std::vector<QString>& shares, const QDate& today);

} // namespace q::workflow

namespace q {
struct LoginContext;
}

namespace q::workflow {

// Whether the operator may move staff of the department: his department holds the 人事 special
// right (or he is the super user), or the department is his own or lies below it.
bool mayManageDepartment(Db& db, const LoginContext& who, const QString& deptCode);
// The same for the department the post belongs to. A post that is not there belongs to none:
// only the 人事 right or the super user reaches it.
bool mayManagePost(Db& db, const LoginContext& who, const QString& postCode);
inline const QString kNotYourDepartment = QStringLiteral("不属于您的部门，不能进行入岗、调岗或离岗处理。");

} // namespace q::workflow

namespace q::workflow {

// A vacant, active post of a department with a post category, as the entry dialog offers it:
// the post name with its duties in brackets ("无" when none).
struct VacantPost
{
    QString code, text;
};
std::vector<VacantPost> vacantPosts(Db& db, const QString& deptCode);

} // namespace q::workflow
