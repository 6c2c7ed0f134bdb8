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

#include <optional>
#include <vector>

namespace qt_test {

// A new employee record under `no` with the caller's other columns; its ID. An identity number
// among them is written by its owner, which holds it for him.
inline qint64 newRecord(q::Db& db, const QString& no, QStringList columns = {}, std::vector<QVariant> values = {})
{
    const std::optional<QVariant> identity = q::personnel::takeIdentityColumn(columns, values);
    q::Transaction t(db);
    const qint64 id = q::personnel::insertNumberedRecord(db, no, columns, values);
    EXPECT_NE(id, 0) << qPrintable(no) << " is held by another";
    if (identity && id != 0) {
        EXPECT_EQ(q::personnel::holdIdentity(db, {q::personnel::IdentityHolder::Kind::Employed, id, *identity}),
                  QString())
            << qPrintable(no);
    }
    t.commit();
    return id;
}

// The identity number written onto a record (员工档案.ID, or a staged hire's 员工档案Temp.ID with
// kind Staged) by its owner, which holds it for him.
inline void giveIdentity(q::Db& db, qint64 rowId, const QString& number,
                         q::personnel::IdentityHolder::Kind kind = q::personnel::IdentityHolder::Kind::Employed)
{
    q::Transaction t(db);
    EXPECT_EQ(q::personnel::holdIdentity(db, {kind, rowId, number}), QString()) << qPrintable(number);
    t.commit();
}
// The same for the record of `staffNo`.
inline void giveIdentity(q::Db& db, const QString& staffNo, const QString& number)
{
    giveIdentity(db, db.scalar(QStringLiteral("SELECT ID FROM 员工档案 WHERE 工号 = ?"), {staffNo}).toLongLong(),
                 number);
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
