#pragma once
// People and post holdings set up as the programme's own writers make them: a record through the
// numbers' owner (which holds its number), a holding through the post holdings' owner (which
// keeps each post-day with one holder and the holder column beside the post). A fixture that
// wrote them by SQL would leave the number unheld and the column out of step, a state no rule
// makes.

#include "core/Db.h"
#include "organisation/PostHoldings.h"
#include "personnel/settings/StaffNumber.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace qt_test {

// A new employee record under `no` with the caller's other columns; its ID.
inline qint64 newRecord(q::Db& db, const QString& no, const QStringList& columns = {},
                        const std::vector<QVariant>& values = {})
{
    const qint64 id = q::personnel::insertNumberedRecord(db, no, columns, values);
    EXPECT_NE(id, 0) << qPrintable(no) << " is held by another";
    return id;
}

// `staff` enters `post` on `entered` (and leaves it on `left` when given); the holding's ID.
inline qint64 holdPost(q::Db& db, const QString& post, const QString& staff, bool main, const QDate& entered,
                       const QDate& left = {})
{
    const qint64 id = q::organisation::enterPost(db, {post, staff, main, entered});
    if (left.isValid())
        q::organisation::endHolding(db, id, left, QStringLiteral("调换岗位"));
    return id;
}

} // namespace qt_test
