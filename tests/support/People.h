#pragma once
// Numbers given to people already made (OwnedRows.h makes them): a formal number through the
// numbers' owner, as the desk gives one, so that the number is held as a given one is.

#include "OwnedRows.h"

namespace qt_test {

// The employee (员工档案.ID) holds `formalNo` as his formal number (正式工号) from now on.
inline void giveFormal(q::Db& db, qint64 employeeId, const QString& formalNo)
{
    q::Transaction t(db);
    EXPECT_EQ(q::personnel::giveFormalNumber(db, employeeId, formalNo),
              q::personnel::FormalNumberGiven::Given)
        << formalNo.toStdString();
    t.commit();
}

} // namespace qt_test
