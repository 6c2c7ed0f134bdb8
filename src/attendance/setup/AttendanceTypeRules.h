#pragma once
// Attendance types (考勤部门设置): which types an operator sees, the type editor's save, ending
// a type and the cut-off day of many types at once. No widgets: the windows pass what their
// controls hold.
//
// Refusals come back as the message text to show (empty = done); database failures are thrown
// as DbError. Every action that writes more than one statement runs in one transaction.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q {
struct LoginContext;
}

namespace q::attendance {

// The operator as the visibility rule sees him: the department and post chosen at login. The
// super user has neither and holds every right.
struct TypeViewer
{
    QString deptCode;
    QString postCode;
    bool superUser = false;
};
TypeViewer viewerOf(const LoginContext& who);

// The personnel right ('人事') of the viewer's department and post.
bool hasPersonnelRight(Db& db, const TypeViewer& v);
// The personnel right of the viewer's department, whatever the post.
bool hasDepartmentPersonnelRight(Db& db, const TypeViewer& v);

// One entry of a type combo: "number name", with the type's 考勤ID.
struct AttendanceGroupItem
{
    qint64 id = 0;
    QString number;
    QString name;
    QString text() const { return number + QLatin1Char(' ') + name; }
};

// The types an operator may choose in the type combos, ordered by the text of their numbers.
// With the personnel right every current type; without it the current types of his own
// department for which his post is a current clerk post (an ended clerk row grants nothing).
std::vector<AttendanceGroupItem> LoadAttendanceGroupList(Db& db, const TypeViewer& v);

// One row of the type list of the type window.
struct AttendanceTypeRow
{
    qint64 id = 0;
    QString number, name, deptText; // deptText: 部门名称, "code name"
    QDate start, ended;             // ended invalid: current
    int cutOffDay = 0;
};
// The type list: with the personnel right every type, else the types of the viewer's
// department; ended types only when showEnded. Ordered by the text of the numbers.
std::vector<AttendanceTypeRow> loadTypeGrid(Db& db, const TypeViewer& v, bool showEnded);

// One stored type, as the editor shows it.
struct AttendanceType
{
    qint64 id = 0;
    QString number, name, deptCode, deptText;
    QDate start, ended;
    bool headApproval = false;
    int cutOffDay = 0;
};
std::optional<AttendanceType> readAttendanceType(Db& db, qint64 id);
// The stamp an editor keeps of the type it shows.
RowStamp stampAttendanceType(Db& db, qint64 id);

// The cut-off day typed: a whole number 0 to 31; nothing for any other text.
std::optional<int> parseCutOffDay(const QString& text);
inline const QString kBadCutOffDay = QStringLiteral("考勤截止日必须是0到31之间的整数！");

// What the type editor holds.
struct AttendanceTypeForm
{
    bool adding = false; // add mode ("取消")
    qint64 id = 0;       // the type shown (edit mode)
    RowStamp stamp;      // of the type shown (edit mode)
    QString number;      // 类型编号
    QString name;        // 类型名称
    QString deptText;    // 考勤部门 box: "code name"
    QString cutOffText;  // 考勤截止日
    QDate start;         // 开始执行日期
    bool headApproval = false;
    QDate today =
        QDate::currentDate(); // the day of the save: a changed cut-off day takes effect from its period
};

struct SaveTypeResult
{
    QString refusal; // empty: saved
    qint64 id = 0;   // the written row's 考勤ID
};
// Checks the form and inserts (add mode) or updates the type shown. The number must not be
// used by a current type; an ended type cannot be changed; another user's change since the
// type was loaded is refused (RowStamp). A cut-off day changed takes effect as setCutOffDays says.
SaveTypeResult saveAttendanceType(Db& db, const AttendanceTypeForm& f);

// Ends the current type (终止日期 = day). False when it was already ended or is not there.
bool endAttendanceType(Db& db, qint64 id, const QDate& day);

// Writes the cut-off day to every type of ids in one statement per few hundred ids, all in
// one transaction; the change takes effect from the period holding `today` on, the periods
// before keeping their days (SheetDays.h: keepCutOffDaysBeforeChange).
void setCutOffDays(Db& db, const std::vector<qint64>& ids, int day, const QDate& today);

} // namespace q::attendance
