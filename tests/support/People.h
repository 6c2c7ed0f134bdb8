#pragma once
// Employee records as the record's owners make them: the record and its number (工号, and a
// formal number where given) held by the numbers' owner, so that a fixture's person is held
// under his numbers as a saved record's is, and the build's owned-facts check sees no test write
// a number by SQL.

#include "core/Db.h"
#include "personnel/settings/StaffNumber.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace qt_test {

// A record under `staffNo` with the other columns given (none of them a number or a card);
// its ID. Fails the test when another already holds the number.
inline qint64 addPerson(q::Db& db, const QString& staffNo, const QStringList& columns = {},
                        const std::vector<QVariant>& values = {})
{
    q::Transaction t(db);
    const qint64 id = q::personnel::insertNumberedRecord(db, staffNo, columns, values);
    EXPECT_NE(id, 0) << staffNo.toStdString() << " is held already";
    t.commit();
    return id;
}

// The employee (员工档案.ID) holds `formalNo` as his formal number (正式工号) from now on.
inline void giveFormal(q::Db& db, qint64 employeeId, const QString& formalNo)
{
    q::Transaction t(db);
    EXPECT_EQ(q::personnel::giveFormalNumber(db, employeeId, formalNo), q::personnel::FormalNumberGiven::Given)
        << formalNo.toStdString();
    t.commit();
}

} // namespace qt_test
