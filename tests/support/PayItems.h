#pragma once
// Pay items added as the pay item window adds them: through the rule that keeps a code one
// item's and stores code and name trimmed, with the flags the window's boxes set. For the test
// programs that link payroll.

#include "core/Db.h"
#include "payroll/items/PayItemRules.h"

#include <gtest/gtest.h>

#include <QString>
#include <optional>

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

// The stored item `code` made an agreed item (合同约定项), as the window's box is ticked and saved.
inline void agreedItem(q::Db& db, const QString& code)
{
    std::optional<q::payroll::PayItem> item = q::payroll::readPayItem(db, code);
    ASSERT_TRUE(item.has_value()) << qPrintable(code);
    item->contractual = true;
    EXPECT_EQ(q::payroll::changePayItem(db, *item, q::payroll::stampPayItem(db, code)), QString())
        << qPrintable(code);
}

} // namespace qt_test
