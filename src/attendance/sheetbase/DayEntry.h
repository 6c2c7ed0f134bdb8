#pragma once
// What a clerk types for one item of an employee-day, and the refusals of its checks: shared by
// the day items, public leave and the vouchers.

#include "core/Money.h"

#include <QString>
#include <optional>

namespace q::attendance {

inline const QString kChooseItem = QStringLiteral("请选择项目");
inline const QString kEnterQuantity = QStringLiteral("请输入量次数");
inline const QString kBadQuantity = QStringLiteral("数量必须是不小于0的数字，请核对");
inline const QString kEnterRemark = QStringLiteral("请输入情况说明");
inline const QString kRemarkTooLong = QStringLiteral("情况说明不能超过255个字");

// A typed quantity: a plain decimal number of at most four places, not negative; nullopt
// otherwise. Empty reads 0.
std::optional<Decimal> parseQuantity(const QString& text);

} // namespace q::attendance
