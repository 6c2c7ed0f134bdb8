#pragma once
// Approval steps whose approver post nobody can decide at: the report over every approval kind
// of the database, and the review of the pay-sheet approval steps with the people who could
// fill a post. Read only: nothing here writes to the database.
//
// The report reads the configured paths, not requests in progress: one row per step of a path
// whose post has no holder (岗位信息new.工号 Null), was revoked (终止日期 set) or names no post
// row at all (deleted). Steps whose department code names no row are left out, as are steps of
// kinds filtered by their owner (current, named attendance
// types; post categories and employee categories that exist). The paths of several kinds belong
// to other applications that may share the database (expense claims, documents, requisitions,
// budgets, contract types, memo requests, parking discounts, and the bonus flows until their
// tables are set up): a kind whose tables are not in the database is skipped and named in the
// result, and the other kinds are reported as usual.
//
// Errors: DbError from the database; the caller reports it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace q {
class Db;
}

namespace q::workflow::vacancy {
// One approval kind of the report: its code, the list name ("01 工资单审批" is code, one blank
// and name) and the text the report shows in its 审批类别 column.
struct ApprovalKind
{
    QString code;
    QString name;
    QString kindText;
};

// Every kind the report offers, in list order.
const std::vector<ApprovalKind>& approvalKinds();
// "01 工资单审批": the item of a kind in the kind list.
QString kindListItem(const ApprovalKind& kind);

// Why nobody can decide at a step's post: it has no holder, it was revoked (ended), or its row
// is gone.
enum class PostState { Open, Ended, Deleted };
// What the approver column shows of a step nobody can decide.
inline const QString kVacantPost = QStringLiteral("岗位空缺");
inline const QString kEndedPost = QStringLiteral("岗位已撤销");
inline const QString kDeletedPost = QStringLiteral("岗位已删除");
inline QString unheldText(PostState s)
{
    return s == PostState::Deleted ? kDeletedPost : s == PostState::Ended ? kEndedPost : kVacantPost;
}

// One approval step nobody can decide: its post has no holder, was revoked, or is gone.
struct VacantStep
{
    PostState post = PostState::Open; // Open: the post has no holder
    QString kindText;
    QString ownerCode; // the path's owner (pay-sheet type, post category, path code ...): sort key
    QString ownerName; // what the report shows of the owner
    int step = 0;
    QString deptName;
    QString postName; // empty when the post has no name
    QString postCode;
    // The latest occupancy of the post that has ended: its leave date and note (invalid date and
    // empty note when the post never had a holder who left it). Of two with the same date, the
    // one recorded last.
    QDate leaveDate;
    QString leaveNote;
};

struct VacancyReport
{
    // Ordered by kind text, owner code (numeric codes in numeric order) and step number.
    std::vector<VacantStep> rows;
    // The kind texts of the chosen kinds whose tables are not in the database, in list order.
    QStringList skippedKinds;
};

// The vacant steps of the kinds with the given codes (unknown codes are ignored; no codes gives
// an empty report).
VacancyReport runVacancyReport(Db& db, const QStringList& kindCodes);

// The line that tells which chosen kinds the report could not cover; empty when none.
QString skippedKindsNote(const QStringList& skippedKinds);

// ---- the review of the pay-sheet approval steps

// One approval step of a current pay-sheet type, with its approver.
struct PayPathStep
{
    qint64 id = 0; // 工资审批路径.ID
    QString typeCode, typeName;
    int step = 0;
    QString deptCode, deptName;
    QString postCode, postName; // postName empty when no post has the code
    // Nobody can decide at the step: its post has no holder, was revoked, or is gone.
    bool vacant = false;
    PostState post = PostState::Open;
    // The holder's name; the holder's staff number when no employee has it (a post reserved
    // for a hire still pending); empty when vacant.
    QString holder;
};

// The steps of every pay-sheet type without end date, whatever the steps' own dates, of every
// department row that matches, ordered by type code and step number.
std::vector<PayPathStep> payPathSteps(Db& db);

// A person who could fill a vacant post.
struct Candidate
{
    QString deptName;
    QString postName; // the post held, "未入岗", or "已离职[<leave date>]"
    QString staffNo;  // 正式工号, or 工号 when there is none
    QString name, category, sex;
    QDate birth;
    QString address, phone;
    QDate joined;
    QString trade, contractType;
};

// The node texts of the two groups beside the departments.
inline const QString kUnplacedGroup = QStringLiteral("未入岗人员");
inline const QString kDepartedGroup = QStringLiteral("离职人员");

// The holders today of the posts of one department (not of its sub-departments), once per post
// held; posts without a holder, or whose holder has no employee row, are left out.
std::vector<Candidate> departmentHolders(Db& db, const QString& deptCode, const QString& deptName);
// The employees holding no post today who have not left by today (kUnplacedGroup), or who have
// left by today (kDepartedGroup).
std::vector<Candidate> groupMembers(Db& db, const QString& group);
} // namespace q::workflow::vacancy

