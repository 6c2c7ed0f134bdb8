#pragma once
// Pay items added as the pay item window adds them: through the rule that keeps a code one
// item's and stores code and name trimmed, with the flags the window's boxes set. For the test
// programs that link payroll.

#include "core/Db.h"
#include "payroll/items/PayItemRules.h"

#include <gtest/gtest.h>

#include <QString>

namespace qt_test {

// The item as the window's boxes give it; a refusal fails the test.
inline void payItem(q::Db& db, const q::payroll::PayItem& item)
{
    EXPECT_EQ(q::payroll::addPayItem(db, item), QString()) << qPrintable(item.code);
}

// The item `code` named `name` under `category`, no box ticked.
inline void payItem(q::Db& db, const QString& code, const QString& name, const QString& category = {})
{
    q::payroll::PayItem item;
    item.code = code;
    item.name = name;
    item.category = category;
    payItem(db, item);
}

} // namespace qt_test
