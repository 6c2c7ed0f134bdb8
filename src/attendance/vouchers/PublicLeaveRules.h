#pragma once
// Public-leave bookings (员工公休记录) against the yearly allowance (员工公休假设置).

#include "attendance/sheetbase/SheetState.h"
#include "core/Db.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::attendance {

struct LeaveBooking
{
    qint64 id = 0;
    QDate day;
    Decimal days;
};

struct LeaveSummary
{
    bool hasAllowance = false;
    Decimal allowance;
    std::vector<LeaveBooking> bookings; // listed only with an allowance
    Decimal used;
    Decimal remaining() const { return allowance - used; }
};
LeaveSummary publicLeaveOf(Db& db, int year, const QString& staffNo);

inline const QString kNoLeaveAllowance = QStringLiteral("没有设置当前年度的公休假，请核对");
inline const QString kLeaveUsedUp = QStringLiteral("公休假已经用完，请核对");
// Why no day can be booked now, empty when one can.
QString bookingRefusal(const LeaveSummary& s);

struct BookLeave
{
    int year = 0;
    QString staffNo;
    QDate day;
    QString daysText;
    qint64 resultId = 0;
    qint64 itemId = 0; // the day's stored "GX" row, 0 for a new one
    QString remark;
    SheetRef sheet;
};
// Books the day and stores its "GX 公休假" item, in one transaction.
QString bookPublicLeave(Db& db, const BookLeave& b);

} // namespace q::attendance
