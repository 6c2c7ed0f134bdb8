#pragma once
// A new hire waiting for approval: one staged row of 员工档案Temp (类型 "员工录用") with a
// temporary staff number "LS-" and the row's ID in six digits, the post it reserves in
// 岗位信息new (工号 and 拟入岗员工编号 hold the temporary number), its photo in 员工录用照片 and
// its side lists in the four *_temp tables keyed by TempID. The hire form's rules: the save
// button's checks, the rehire lookup, the post list, staging and changing the row, loading it,
// the photo and the side lists; submission goes through the personnel requests' rule.
//
// Contracts: no widgets. Refusals come back as the text to show (empty = done) and leave
// nothing written; database failures are DbError. Every write is one transaction that locks
// the staged row and reads its state again: a hire that is under approval (submitted and not
// handed back), approved, rejected or withdrawn is no longer changed from the form, and a change
// another user made since the form loaded the row is never overwritten unseen (RowStamp). A
// post is reserved only when it is not revoked and nobody holds or reserves it but this hire,
// inside the same transaction that writes the row, so two clerks never reserve one post for two
// hires and a hire never waits for a post that has ended.

#include "approval/ApprovalStepEngine.h"
#include "core/RowCheck.h"
#include "personnel/record/EmployeeRecordFields.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/RecordDerivations.h"
#include "personnel/record/SideRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::workflow::hiring {

using personnel::RecordValues;

// The staff-number box of a hire never stored.
inline const QString kNumberPlaceholder = QStringLiteral("<保存时自动生成>");
// "LS-" and the ID with at least six digits.
QString temporaryStaffNumber(qint64 id);
// The number a hire staged as row `id` is given: temporaryStaffNumber(id), or of the next ID on
// whose number nobody holds (personnel::staffNumberHeld: a record or a recruit may have been
// typed in under it). Inside the staging transaction.
QString drawTemporaryStaffNumber(Db& db, qint64 id);

// ---- the form's four modes (its tag)

inline const QString kStaffNew = QStringLiteral("人事新增");
inline const QString kDeptNew = QStringLiteral("部门新增");
inline const QString kStaffEdit = QStringLiteral("人事修改");
inline const QString kDeptEdit = QStringLiteral("部门修改");
bool isNewMode(const QString& mode);
bool isEditMode(const QString& mode);
// The edit mode a new mode turns into after the first save; other modes stay.
QString modeAfterStaging(const QString& mode);

// ---- the fields

// How a hire save writes a field of the record form (Skip: not written, as every field the
// hire form does not carry, personnel::onHiringForm; 岗位编号 is written apart).
personnel::Conv hireConv(const personnel::RecordField& f);

// ---- the save button's checks, in their order

struct HireEntryRefusal
{
    QString text; // empty = the entries pass
    // The box titled "系统提示" with the information icon; otherwise an OK box without icon
    // titled with the program's name.
    bool prompt = true;
};
HireEntryRefusal checkHireEntry(const RecordValues& v, const personnel::IdRule& rule, bool postChosen,
                                bool deptMode);

// ---- the rehire check (the identity number among present and former employees)

inline const QString kStillEmployed = QStringLiteral("身份证编号相同的员工还在公司任职，请核对身份证号");
struct FormerEmployee
{
    enum class Verdict { Nobody, Former, StillEmployed } verdict = Verdict::Nobody;
    // "姓名：…", "入司日期：…", "离职日期：…", "离职原因：…", "离职类型：…" of a former employee.
    QStringList captions;
    // Why a person still employed, or staged already for hiring, is not staged again.
    QString refusal;
};
// Every 员工档案 row with the trimmed number counts: one employed on `from` (the hire's start;
// invalid: today) or a later day makes the person still employed, and so does a hire of him
// staged and not yet decided (a refusal naming it); else the latest row (by ID) is the one the
// captions show. Staging makes the same check again inside its transaction, and agreeing to the
// hire once more.
FormerEmployee lookupFormerEmployee(Db& db, const QString& idNumber, const QDate& from = {});
// The question before staging the hire of a former employee.
QString rehireQuestion(const QStringList& captions);

// ---- the post list

// The department whose posts the form offers: for a new hire the browser node's department;
// for a staged hire the department of its reserved post, else the browser node's, else the
// department that staged it.
QString hireDepartment(Db& db, qint64 requestId, const QString& browserNode);
// The posts of the department as "code name" entries, in code order, whose category exists and
// which are not revoked: those nobody holds or reserves, and those held or reserved by ownNumber
// (when not empty).
QStringList hirePostChoices(Db& db, const QString& deptCode, const QString& ownNumber);
// The posts the form offers: hirePostChoices of hireDepartment, with the posts the staged hire
// `requestId` holds or reserves itself (none for 0, a hire not stored yet).
QStringList hirePostsOffered(Db& db, qint64 requestId, const QString& browserNode);

// ---- staging and changing

inline const QString kHireUnderApproval = QStringLiteral("该录用申请已提交审批，不能再修改");
inline const QString kHireGone = QStringLiteral("该录用申请已不存在（可能已被删除或已审批）");
inline const QString kChooseHireDepartment =
    QStringLiteral("您没有所属部门，请先在员工档案中选择录用人员所在的部门");

struct HireEntry
{
    RecordValues values;      // the controls' texts by object name
    QString postEntry;        // the chosen "code name" entry; empty for none
    QString browserNode;      // the records browser's selected node ("code name"), empty for none
    QString operatorNo;       // CzyDH
    QString operatorDeptCode; // 提交部门 of a new hire; empty: the browser node's department
    QDateTime updatedAt;      // the server's time for Updatedate; invalid: the workstation's
};
struct HireSaved
{
    QString refusal;
    QString focus; // a box whose text the column refused
    qint64 id = 0;
    QString staffNo;
    RowStamp stamp; // of the row as stored now
};
// Stages a new hire: its row, its temporary number and its post, all or nothing. Refused
// (kChooseHireDepartment) when neither the operator nor the browser node gives a department.
HireSaved stageHire(Db& db, const HireEntry& e);
// Rewrites the hire's row (never 工号, 部门, 提交部门, the submission columns or 备注); with a
// post chosen, frees whatever the hire reserved and reserves that post.
HireSaved saveHireChange(Db& db, qint64 id, const HireEntry& e, const RowStamp& loaded);
RowStamp hireStamp(Db& db, qint64 id);

// ---- loading

struct LoadedHire
{
    bool found = false;
    qint64 id = 0;
    QString staffNo;
    RecordValues values; // the controls' texts
    QVariant docType;    // 证件名 as stored
    QString postCode;    // 岗位编号
    bool submitted = false, returned = false;
    RowStamp stamp;
    // Only a hire never submitted, or handed back for correction, is saved or submitted again.
    bool editable() const { return found && (!submitted || returned); }
};
LoadedHire loadHire(Db& db, qint64 id);

// ---- the photo (the picture file's bytes, unexamined)

// The refusal (kHireUnderApproval, kHireGone) or empty when stored / deleted.
QString saveHirePhoto(Db& db, qint64 id, const QByteArray& picture);
QString deleteHirePhoto(Db& db, qint64 id);
std::optional<QByteArray> hirePhoto(Db& db, const QString& staffNo);

// ---- submission

// Whether the form asks "没有上传照片" first: a first submission without a photo.
bool asksForPhoto(Db& db, qint64 id);
// The first step, or the handed-back step opened again; one transaction (the engine's).
approval::EngineResult submitHire(Db& db, const approval::Operator& op, qint64 id,
                                  const QDateTime& now = QDateTime::currentDateTime());

// ---- the side lists

enum class SideList { Relations, Education, WorkHistory, Certificates };
struct SideListDef
{
    QString table;
    QStringList columns;  // the entry columns, in the order the values are given
    bool stamped = false; // CzyDH and Updatedate on every write
};
const SideListDef& sideList(SideList l);
std::vector<personnel::SideRow> loadSideRows(Db& db, SideList l, qint64 hireId);
struct SideWrite
{
    QString refusal;
    qint64 id = 0;
    RowStamp stamp; // of the row as written
};
SideWrite addSideRow(Db& db, SideList l, qint64 hireId, const std::vector<QVariant>& values,
                     const QString& operatorNo);
SideWrite changeSideRow(Db& db, SideList l, qint64 hireId, qint64 rowId, const std::vector<QVariant>& values,
                        const QString& operatorNo, const RowStamp& loaded);
QString removeSideRow(Db& db, SideList l, qint64 hireId, qint64 rowId);

} // namespace q::workflow::hiring
