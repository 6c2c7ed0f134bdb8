#pragma once
// What the automatic processing of unprocessed days does with one employee-day, decided from
// the day's evaluation and the automatic processing settings: the attendance items to add and
// whether the day becomes processed. Pure code; the window issues the vouchers, writes the
// items with the remark "自动处理" and marks the day, all in one transaction per run.
//
// The rules, in this order (a rule on "不处理" adds nothing):
//   1 late arrival (late minutes ≠ 0)          正常 | 计数 the late minutes
//   2 early leave (early-leave minutes ≠ 0)     正常 | 计数 the early-leave minutes
//   3 overtime type 国定假加班                   正常 | 计数 the overtime hours
//   4 overtime type 双休日加班                   正常 | 计数 the hours | 签发调休单
//   5 overtime type 平时加班                     正常 | 计数 the hours | 签发调休单
//   6 an odd punch count                        正常, then on a night shift the night items
//   7 scheduled, neither actual time            正常, then on a night shift the night items
//   8 a night shift of state 0 whose night items rule 6 or 7 did not add: the night items
// An item the day already holds (by code) is not added again; two rules counting the same item
// both add it. A counted item whose unit is "次数" counts 1. "00 正常" is written only when it
// is all the rules gave and the day holds no item yet; beside other items it is dropped.

#include "attendance/daysheet/AutoProcessingSettings.h"
#include "attendance/daysheet/DayMatching.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

namespace q::attendance {

inline const QString kAutoProcessingRemark = QStringLiteral("自动处理");
inline const QString kNormalEntry = QStringLiteral("00 正常");
inline const QString kVoucherEntry = QStringLiteral("99 签发调休单");
inline const QString kNightEntry = QStringLiteral("YB 是夜班");

struct PlannedItem
{
    QString entry; // "code name"
    QString code;  // the text before the first blank
    Decimal quantity;
    QString unit;         // empty is stored as Null
    bool voucher = false; // issue a voucher of `quantity` hours and store its number on the item
};

struct DayPlan
{
    std::vector<PlannedItem> items; // to insert, in this order
    bool markProcessed = false;
};

// Whether the processing looks at the day at all: a stored, unprocessed day up to `today` that
// has something to report (a state other than 0) or is a night shift.
bool awaitsAutomaticProcessing(const EmployeeDay& day, const QDate& today);

// The plan for one day. `unitOf` maps an item entry ("code name") to its counting unit
// (考勤方式), `storedCodes` holds the codes of the items the day already has. A day that does
// not await processing gets an empty plan.
DayPlan planAutomaticProcessing(const EmployeeDay& day, const AutoProcessingSettings& settings,
                                const QHash<QString, QString>& unitOf, const QSet<QString>& storedCodes,
                                const QDate& today);

} // namespace q::attendance
