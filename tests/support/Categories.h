#pragma once
// Employee categories added as the category window adds them: through the rule that keeps a
// name one category's, stores it without its outer blanks and stamps the row. A fixture that
// wrote them by SQL could hold two categories of one name, or a name with blanks no record
// stores, states the window never leaves. For the test programs that link personnel.

#include "core/Db.h"
#include "personnel/settings/EmployeeCategories.h"

#include <gtest/gtest.h>

#include <QString>

namespace qt_test {

// The category `code` named `name`; a refusal fails the test.
inline void addCategory(q::Db& db, const QString& code, const QString& name, bool personnelOnly = false)
{
    EXPECT_EQ(q::personnel::addEmployeeCategory(db, {code, name, {}, personnelOnly}), QString())
        << qPrintable(code);
}

} // namespace qt_test
