#pragma once
// Pay items added and changed as the pay item window does it: through the rule that keeps a code
// one item's and stores code and name trimmed, with the flags the window's boxes set, and the
// display order through the order panel's rule. For the test programs that link payroll.

#include "core/Db.h"
#include "payroll/items/PayItemRules.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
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

// The stored item `code` with `edit` applied to what the window shows, saved as the window
// saves it (a change reminder without a display order is put last in the order).
template <class Edit> void editPayItem(q::Db& db, const QString& code, Edit edit)
{
    std::optional<q::payroll::PayItem> item = q::payroll::readPayItem(db, code);
    ASSERT_TRUE(item.has_value()) << qPrintable(code);
    edit(*item);
    EXPECT_EQ(q::payroll::changePayItem(db, *item, q::payroll::stampPayItem(db, code)), QString())
        << qPrintable(code);
}

// The stored item `code` made an agreed item (合同约定项).
inline void agreedItem(q::Db& db, const QString& code)
{
    editPayItem(db, code, [](q::payroll::PayItem& item) { item.contractual = true; });
}

// The display order as the order panel saves it: the codes numbered 1, 2, … and every other
// item taken out of the order.
inline void payDisplayOrder(q::Db& db, const QStringList& codes)
{
    q::payroll::savePayDisplayOrder(db, codes);
}

} // namespace qt_test
