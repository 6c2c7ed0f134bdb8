#pragma once
// Loading and saving one employee record (员工档案) for the record form, in its three
// modes. Every function takes the connection first and typed values; a refusal comes back
// as the text to show (empty = done), database failures as DbError. Each save that writes
// more than one statement is one transaction: a new record lands with its post, its post
// holding, its post-change log row and its staff-number counter, or nothing of it does.
// The changes check, inside their transaction, that the row is still the one the form
// loaded (RowStamp), so another user's change is never overwritten unseen.

#include "core/RowCheck.h"
#include "personnel/record/EmployeeRecordFields.h"
#include "personnel/record/RecordDerivations.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q {
class Db;
class Query;
}

namespace q::personnel {

// The node texts of the records browser's two pseudo-departments.
inline const QString kUnplacedNode = QStringLiteral("未入岗人员");
inline const QString kDepartedNode = QStringLiteral("离职人员");
// The tag of the mode label for a person entered under the unplaced-staff node.
inline const QString kUnplacedTag = QStringLiteral("未入岗");

// Refusals of the saves.
inline const QString kStaffNumberTaken = QStringLiteral("请员工编号已存在，请重新输入！");
inline const QString kPostTaken = QStringLiteral("该岗位已有员工或已被预留，请重新选择岗位！");
inline const QString kCategoryPersonnelOnly = QStringLiteral("此类别的员工信息只有人事部可以修改！");
inline const QString kRecordMissing = QStringLiteral("数据丢失！");

// ---- lists of the form

// The posts offered in the post combo as "code name" entries: for a new record under a
// department (labelTag empty) the department's posts a newcomer may take (not revoked, held by
// nobody, reserved by no hire: organisation::posts::freePostCondition); for a change ("修改") every post of
// the department, so that the person's own is shown; otherwise none. The
// department is the browser node's text before its first blank; a pseudo-node lists none.
QStringList postChoices(Db& db, const QString& labelTag, const QString& browserNode);
// The department code of a browser node, empty for a pseudo-node or no node.
QString departmentOfNode(const QString& browserNode);
// The department a request staged from the records browser belongs to, its 提交部门, by which
// the department's review list and the approvers' inbox find it: the operator's, or for an
// operator without one (the super user) the department of the browser node; empty when
// neither gives one.
QString submittingDepartment(const QString& operatorDeptCode, const QString& browserNode);

// The identity-document types in ID order, with the rule each sets.
struct IdDocType
{
    QString name;
    IdRule rule;
    bool foreign = false;
};
std::vector<IdDocType> idDocTypes(Db& db);

// The staff number "自动获取" proposes for the category and the chosen post: its rule
// category, the counter row of the post's department and post category. Nothing is written.
struct StaffNumberProposal
{
    QString refusal; // the message to show; empty when a number was found
    QString number;
};
StaffNumberProposal proposeStaffNumber(Db& db, const QString& categoryName, const QString& postEntry);

// ---- the save button's checks, in their order

struct EntryRefusal
{
    QString text;    // empty = the entry passes
    QString control; // the box that gets the focus; empty = the focus stays
};
EntryRefusal checkRecordEntry(const RecordValues& v, const IdRule& rule);

// ---- loading

struct LoadedRecord
{
    bool found = false;
    qint64 id = 0;
    QString staffNumber;                // 工号 as stored
    RecordValues values;                // the controls' texts
    QVariant docType;                   // 证件名 as stored
    QString postCode;                   // the person's open post in the browser's department, if any
    QString bank, cardName, cardNumber; // his bank card (银行卡设置), read and not shown
    RowStamp stamp;
};
// The row with this ID, with the person's bank card. The post is looked up in the department
// of the browser node (none under a pseudo-node).
LoadedRecord loadRecord(Db& db, qint64 id, const QString& browserNode);
// Column i, named `column`, of a row of 员工档案 or 员工档案Temp read by r: an amount as a
// Money (Null stays Null), any other column as the driver gives it.
QVariant recordColumnValue(const Query& r, int i, const QString& column);
// The current row of r (员工档案 or 员工档案Temp, with whatever the statement joins) by column
// name, each value as recordColumnValue reads it. A server may fold the case of the schema's
// unquoted names (开户银行L comes back as 开户银行l), so names are matched without regard to case
// and every column of the form is keyed as the form's field table spells it.
QVariantMap recordRow(const Query& r);
// Whether the row differs from the stamp taken when it was loaded (changed or deleted).
bool recordChangedSince(Db& db, const RowStamp& stamp);

// ---- saving

// The first login password of new employees, a setting of the database ("579" in a new
// database). Empty when the setting is empty or gone: the program has no password of its own to
// hand out.
inline const QString kDefaultPasswordSetting = QStringLiteral("员工默认密码");
QString defaultEmployeePassword(Db& db);

// Whether the staff number is held already: by a record, a recruit or a staged request
// (staffNumberHeld).
bool staffNumberTaken(Db& db, const QString& staffNumber);

struct NewRecord
{
    RecordValues values;
    QString staffNumber;     // the typed number: stored trimmed, refused when no code (typedCode)
    bool autoNumber = false; // draw the number by the category's rule inside the save
    QString postEntry;       // the chosen "code name" entry
    bool unplaced = false;   // saved without a post
    QString operatorNo;
    // The server's time (GetServerDate) stamped into the row's Updatedate; a caller without
    // it (no window) leaves it unset and the workstation's clock stands in.
    QDateTime updatedAt;
};
struct NewRecordResult
{
    QString refusal;
    QString focus; // a control to focus after the refusal
    qint64 id = 0;
    QString staffNumber; // as stored
    qint32 serial = 0;   // the counter's serial when the number was drawn
    RowStamp stamp;      // of the stored row (read before the commit), for the next change
};
// Stores a new record in one transaction. Its post is taken only while a newcomer may take it,
// decided on the post's row inside the transaction: refused with kPostTaken when someone holds
// or has reserved it, with organisation::posts::kPostEnded when it has been revoked.
NewRecordResult saveNewRecord(Db& db, const NewRecord& r);

struct RecordChange
{
    qint64 id = 0;
    RecordValues values;
    RowStamp stamp; // what the form loaded
    QString operatorNo;
    QDateTime updatedAt; // as NewRecord::updatedAt
};
struct RecordChangeResult
{
    QString refusal;
    RowStamp stamp; // of the row as this change stored it (read before the commit)
};
// Rewrites the form's columns of the row with this ID (never 工号, 员工卡号 or 岗位编号); the
// identity number through its owner (holdIdentity), and a corrected start (入职日期) carries the
// card typed on the record with it (carryCardsToRecordStart).
RecordChangeResult saveRecordChange(Db& db, const RecordChange& c);
// The record's start (入职日期); invalid when it has none or the record is gone.
QDate recordStart(Db& db, qint64 id);

// True when a change of a person of this category needs the personnel right the operator
// lacks.
bool categoryNeedsPersonnelRight(Db& db, const QString& categoryName, bool operatorHasPersonnelRight);

struct ApprovalCopy
{
    qint64 id = 0; // the 员工档案 row the copy is made for
    RecordValues values;
    QString postEntry;
    RowStamp stamp;
    QString browserNode;      // the department the copy is saved under
    QString operatorDeptCode; // the operator's department, empty for the super user (submittingDepartment)
    QString operatorNo;
};
struct ApprovalCopyResult
{
    QString refusal;
    qint64 copyId = 0;
    QString staffNumber; // the number the copy carries: the stored one of the row
};
// Stages the edited record as a new row of 员工档案Temp (类型 "档案信息修改"). The copy
// carries the staff number of the row it was made for, whatever the staff-number box holds, and
// the submittingDepartment as 提交部门; without one nothing is staged (kChooseChangeDepartment),
// as a copy nobody's review list shows could never be submitted.
// One change of an employee waits for approval at a time (the schema keeps it so): a second is
// refused with kChangeAlreadyPending until the first is decided or withdrawn. The copy records
// which columns it changes from the record as it stands (员工档案Temp.修改项目); an approval
// writes those alone.
ApprovalCopyResult saveApprovalCopy(Db& db, const ApprovalCopy& c);
inline const QString kChooseChangeDepartment =
    QStringLiteral("您没有所属部门，请先在员工档案中选择该员工所在的部门");
inline const QString kChangeAlreadyPending =
    QStringLiteral("该员工已有一份档案修改在等待审批，审批结束或撤回后才能再提交修改");
// The staged row type of a record change copy.
inline const QString kRecordChangeType = QStringLiteral("档案信息修改");
// The employee (by staff number) has a record change waiting for approval.
bool pendingChangeOf(Db& db, const QString& staffNumber);

// ---- the browser's review list of pending copies

// The review list's row of one pending copy: 29 cells, column 0 the row's index in the list,
// columns 4 and 5 its state (pendingStateCells), the last two its department code and ID.
// Empty when the copy does not exist.
inline constexpr int kReviewListColumns = 29;
QStringList reviewListRow(Db& db, qint64 copyId, int index);

// ---- the photo store

// One row of 员工照片: the staff number it is kept under and the picture file's bytes
// (nothing when the row holds no picture).
struct StoredPhoto
{
    QString staffNo;
    std::optional<QByteArray> picture;
};

// The employee photos in 员工照片: one row per staff number, the file's bytes unchanged.
class cmdlYGDA
{
public:
    explicit cmdlYGDA(Db& db) : db_(db) {}
    // Stores the bytes under the staff number: replaces the row's photo or adds a row.
    void InsertYGZP(const QString& staffNo, const QByteArray& photo);
    void DeleteYGZP(const QString& staffNo);
    // The stored photos of the staff number, in the order they were stored; every stored
    // photo when the number is empty.
    std::vector<StoredPhoto> GetGYZPInfo(const QString& staffNo);

private:
    Db& db_;
};

} // namespace q::personnel
