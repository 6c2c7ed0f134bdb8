#pragma once
// Clock punches stored as the punch import stores them: under the employee's 工号 as his record
// holds it, each moment once, through the import's own rule (which replaces what an earlier
// import of the same moments stored). A punch written by SQL in its place could stand under a
// code no employee has, or twice, states the import never leaves. For the test programs that
// link attendance.

#include "core/Db.h"
#include "attendance/punches/PunchImportRules.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <vector>

namespace qt_test {

// The employee's clock punches at the moments given, imported as one read of the moments from
// the first to the last: a punch of his already stored in that span is replaced by them.
inline void importedPunches(q::Db& db, const QString& staffNo, const std::vector<QDateTime>& moments)
{
    ASSERT_FALSE(moments.empty());
    std::vector<q::attendance::ReadEntry> entries{{staffNo, {}}};
    ASSERT_EQ(q::attendance::checkStaffCodes(db, entries), 1) << qPrintable(staffNo) << " is no employee";
    std::vector<q::attendance::ExternalPunch> punches;
    for (const QDateTime& at : moments)
        punches.push_back({staffNo, {}, at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), {}});
    const auto [first, last] = std::minmax_element(moments.begin(), moments.end());
    const q::attendance::ImportedPunches done = q::attendance::importPunches(db, entries, punches, *first, *last);
    EXPECT_EQ(done.imported, int(moments.size())) << qPrintable(staffNo);
}

} // namespace qt_test
