#pragma once
// Two small attendance settings: the attendance period (考勤期设置, one row: the days of the
// month on which it starts and ends) and the named lateness and early-leave limits in
// minutes (迟到早退期限表). No widgets. Refusals come back as the text to show.

#include "attendance/setup/SheetDays.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace q::attendance {

// The days a month's sheet covers and the period rule live with the memberships, whose days
// the sheets take by them (SheetDays.h).
using attendance::DayRange;
using attendance::sheetPeriod;

inline const QString kNotWholeNumber = QStringLiteral("请输入整数！");
// The check of a box that takes a whole number: emptyMessage for an empty (trimmed) text,
// kNotWholeNumber for one that is no whole number (a "." included); empty when it is one.
QString checkWholeNumber(const QString& text, const QString& emptyMessage);

struct AttendancePeriod
{
    int start = 1; // 起始日期, 1 while nothing is stored
    int end = 31;  // 截止日期, 31 while nothing is stored
    bool stored = false;
    RowStamp stamp; // of the one row, or of none
};
AttendancePeriod readAttendancePeriod(Db& db);
// Adds the one row at the first save and changes it afterwards; any whole numbers pass. A
// row added or changed by another user since `loaded` was read is refused.
QString saveAttendancePeriod(Db& db, int start, int end, const RowStamp& loaded);

// ---- lateness and early-leave limits

inline const QStringList kLimitNames = {QStringLiteral("迟到"), QStringLiteral("早退")};
inline const QString kLimitNameExists = QStringLiteral("选择的名称在列表中已存在！");
struct LatenessLimit
{
    qint64 id = 0;
    QString name;
    int minutes = 0;
};
std::vector<LatenessLimit> latenessLimits(Db& db); // in the order they were added
RowStamp stampLatenessLimit(Db& db, qint64 id);
struct LimitSave
{
    QString refusal;
    qint64 id = 0; // the row written
};
// Adds a limit of a name no row has yet (kLimitNameExists otherwise).
LimitSave addLatenessLimit(Db& db, const QString& name, int minutes);
// Changes the limit shown; another user's change or deletion since it was loaded is refused.
LimitSave changeLatenessLimit(Db& db, qint64 id, const QString& name, int minutes, const RowStamp& loaded);

} // namespace q::attendance
