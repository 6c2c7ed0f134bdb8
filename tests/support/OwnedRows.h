#pragma once
// People, post holdings and contracts set up as the programme's own writers make them: a record
// through the numbers' owner (which holds its number), a holding through the post holdings' owner
// (which keeps each post-day with one holder and the holder column beside the post), a contract
// through the contracts' owner as the register and its circulation leave it. A fixture that
// wrote them by SQL would leave the number unheld and the column out of step, a state no rule
// makes.

#include "core/Db.h"
#include "organisation/Contracts.h"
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

// A contract as the register enters it and its circulation leaves it: submitted on `submitted`
// when given, its circulation ended on `ended` when given (passed or not). Its ID.
inline qint64 enterContract(q::Db& db, const QString& number, const QString& staffNo,
                            const q::organisation::ContractTerms& terms, const QVariant& submitted = {},
                            const QVariant& ended = {}, bool passed = true)
{
    q::Transaction t(db);
    const qint64 id = q::organisation::insertContract(db, number, staffNo, terms, QStringLiteral("E0"));
    if (submitted.isValid())
        q::organisation::markContractSubmitted(db, id, submitted, false);
    if (ended.isValid())
        q::organisation::endContractCirculation(db, id, ended, passed);
    t.commit();
    return id;
}

} // namespace qt_test
