#pragma once
// Rules and SQL of the department window: reading a department and its neighbours,
// saving (insert with the first parent link, update), the level under a parent, the
// parent change, deletion, revocation, the display order and the management-office
// links. No widgets: the window passes what its controls hold.
//
// Refusals come back as the message text to show (empty = accepted); database failures
// are thrown as DbError. Every action that writes more than one statement runs in one
// transaction.

#include "core/Codes.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::organisation {

// First entry of the parent boxes: no parent.
inline const QString kNoParentEntry = QStringLiteral("无上级部门");
inline const QString kDepartmentCodeBlank = QStringLiteral("部门编号中不允许有空格,请重新输入!");

// ---- reading

// Active departments (终止日期 Null). orderByCode: by code length, then code; otherwise in
// the order the rows were created. exceptCode leaves one department out.
std::vector<CodeName> activeDepartments(Db& db, bool orderByCode, const QString& exceptCode = {});
// 职能部门名称 of any row of the code (ended ones included); empty when none.
QString departmentName(Db& db, const QString& code);

struct DepartmentRecord
{
    QString code, name, category;
    std::optional<int> level;     // Null when not set
    std::optional<int> headcount; // Null when not set
    QDate start;                  // invalid when Null
    QString duties, address, phone, notes;
    bool invoices = false;
    int position = 0;
    QDateTime ended; // the moment of its revocation; invalid while active
};
std::optional<DepartmentRecord> readDepartment(Db& db, const QString& code);

// The parent named by the open link (终止日期 Null); empty for none, Null or ''.
QString openParentCode(Db& db, const QString& code);

struct SiblingEntry
{
    QString code, name;
    int position = 0;
};
// Every other department with an open link under parentCode ('' = top level, Null
// included), revoked ones too, in ascending display position.
std::vector<SiblingEntry> openSiblings(Db& db, const QString& code, const QString& parentCode);

// Inside a transaction: locks the department's row against other writers until the transaction
// ends and tells what it found. Every writer that adds under a department (posts,
// sub-departments, a parent change) and every writer that deletes or revokes one takes this
// lock first, so that the two never pass each other: an addition that comes second finds the
// department gone or ended and is refused, a deletion or revocation that comes second sees what
// was added.
enum class DepartmentState { Missing, Ended, Open };
DepartmentState lockDepartment(Db& db, const QString& code);
// The refusal of adding a post or a sub-department under a department that is gone or ended,
// empty while it is open; taken with lockDepartment.
QString refuseAddingUnder(Db& db, const QString& code);

// Whether the department has active sub-departments in the department tree.
bool hasSubDepartments(Db& db, const QString& code);
// Whether any post, ended ones included, belongs to the department.
bool hasPosts(Db& db, const QString& code);

// A parent as a window's parent box gives it: no value while nothing is chosen, empty text
// for "无上级部门" (the top level), otherwise the parent's code.
using ParentChoice = std::optional<QString>;

// The level of a department under the chosen parent: 0 at the top level, the parent's 级别 + 1
// under a department; nothing when no parent is chosen or the parent is not found.
std::optional<int> levelUnder(Db& db, const ParentChoice& parent);

// ---- save (insert or update)

// What the detail fields of the window hold.
struct DepartmentForm
{
    QString code, name;
    QString category;         // code of the chosen category, empty when none
    bool isNew = false;       // a new department: its parent must be chosen
    ParentChoice parent;      // only read for a new department
    std::optional<int> level; // Null when not set
    QString headcountText;    // as typed
    QDate start;
    QString duties, address, phone, notes;
    bool invoices = false;
};

// The checks that come before either save, in their order; the refusal text or empty.
QString checkDepartmentForm(const DepartmentForm& f);

// The parent code of the form's parent: '' for the top level or none chosen.
QString parentCodeOf(const DepartmentForm& f);

// Converts the fields for storing into out. Returns the refusal when no category is chosen or
// the headcount is no number, negative, or beyond the 16-bit range (rounded to a whole
// number); an empty headcount is Null.
QString departmentValues(const DepartmentForm& f, DepartmentRecord& out);

// The display position of a new department: the highest in use, 0 for none.
int newDisplayPosition(Db& db);

// Inserts a new department with its first parent link (parentCode '' = top level) in one
// transaction; its code is stored trimmed, and one that cannot be a code (typedCode) is refused.
// Returns the refusal text ("部门代号重复,请重新选择!", "部门名称已存在,请重新输入!", or
// refuseAddingUnder's when the parent is gone or ended) or empty when stored. stamp: the
// operator's number.
QString insertDepartment(Db& db, DepartmentRecord d, const QString& parentCode, const QString& stamp);
// What the window loaded of a department, for the check before its save.
RowStamp stampDepartment(Db& db, const QString& code);
// Updates the department's details (not its code, position or parent) in one transaction,
// unless another user changed or deleted the row since `loaded` was taken: then nothing is
// written and the refusal (kRowChangedByOtherUser, kRowDeletedByOtherUser) comes back.
QString updateDepartment(Db& db, const DepartmentRecord& d, const QString& stamp, const RowStamp& loaded);

// ---- parent change

struct ParentChange
{
    QString code;
    ParentChoice newParent;   // chosen in the new-parent box
    QString reason;           // as typed
    QDateTime date;           // start of the new link and end of the open one
    std::optional<int> level; // the level under the new parent (levelUnder)
};
// Checks in order, including the refusal of a parent inside the department's own branch.
QString checkParentChange(Db& db, const ParentChange& c);
// Whether putting code under newParent would make the hierarchy circular: newParent is the
// department itself or lies below it (by the latest-start or by the open links).
bool wouldCreateCycle(Db& db, const QString& code, const QString& newParent);
// Ends the open link, adds the new one and writes the level, in one transaction. Refused
// (nothing changed) when the new parent is gone or ended (refuseAddingUnder); the refusal, empty
// when changed.
QString changeParent(Db& db, const ParentChange& c, const QString& stamp);

// ---- deletion and revocation

// The refusals of deleting or revoking a department that has sub-departments or posts, with the
// name the window shows for it ("code name").
QString hasSubDepartmentsText(const QString& shown);
QString hasPostsText(const QString& shown);
// Deletes the department and all its links in one transaction, unless it has sub-departments or
// any post: both are checked inside the transaction, with the department's row locked
// (lockDepartment) and the tables of links and posts kept from other writers, so that a post or
// sub-department added while the question was on screen, or at the same moment, is never left
// under a department that is gone. The refusal (empty = deleted).
QString deleteDepartment(Db& db, const QString& code, const QString& shown = {});

// The checks of a revocation, in order; the refusal text or empty.
QString checkRevocation(const QDateTime& date, const QDate& start, const QString& reason);
// The end reason of a revoked department's posts, and the note on their holders' rows.
inline const QString kDepartmentRevokedNote = QStringLiteral("因职能部门被撤销");
// The refusal of revoking a department one of whose posts a waiting hire has reserved; the
// window shows it after the department's node text.
inline const QString kReservedPostInDepartment =
    QStringLiteral("有岗位已被拟录用员工预留,不能撤消该部门!");
// Ends the department and its open posts, and the staff leave those posts: whoever holds one
// (main or part-time) has his holder row closed on the revocation day, and a record naming one
// of them as its main post names none; when markDeparted, its staff (those whose main post on
// the revocation day is one of its posts) leave the company as recordLeaving says. All in one
// transaction. Refused (nothing changed) while the department has active sub-departments or a
// waiting hire has reserved one of its posts, or when one of the staff marked departed may not
// leave on the day (recordLeaving's refusal), checked inside the transaction with the
// department's row and its posts locked and the links kept from other writers; a department
// already gone is refused as deleted by another user. Throws DbError; then nothing is changed.
QString revokeDepartment(Db& db, const QString& code, const QDateTime& date, const QString& reason,
                      bool markDeparted);

// ---- display order

// Places the department before (after = false) or after the sibling whose display position
// is siblingPosition, shifting every department from the target position on by one; both
// statements in one transaction.
void moveDepartment(Db& db, const QString& code, int siblingPosition, bool after);

// ---- management offices

std::vector<CodeName> currentOffices(Db& db);
// The offices the department is linked to now (open links).
QStringList openOfficeLinks(Db& db, const QString& department);
// Makes the stored state what the user chose: linked adds a link when none is open,
// not linked ends the open one (终止日期 = day). Nothing changes when the state is already so.
void setOfficeLink(Db& db, const QString& department, const QString& office, bool linked, const QDate& day);

} // namespace q::organisation
