#pragma once
// The related pay items: 小计工资 is split, after 基本工资, into 岗位（职务）工资 (70 %) and 奖金
// (30 %), and 合计工资 is 小计工资 + 附加工资 + 工龄工资. Items are found by their name, the text
// after the first blank of "code name" (the whole text when there is none), compared exactly.

#include "core/Money.h"

#include <QString>
#include <vector>

namespace q::payroll {

inline const QString kSubtotalPay = QStringLiteral("小计工资");
inline const QString kBasePay = QStringLiteral("基本工资");
inline const QString kAdditionalPay = QStringLiteral("附加工资");
inline const QString kSeniorityPay = QStringLiteral("工龄工资");
inline const QString kPostPay = QStringLiteral("岗位（职务）工资");
inline const QString kBonusPay = QStringLiteral("奖金");
inline const QString kTotalPay = QStringLiteral("合计工资");

struct RelatedPayEntry
{
    QString itemText;   // "code name"
    QString amountText; // as shown; its leading number counts (none: 0)
};

// A share of (S − B), exact and not rounded: S and B have four places, seven or three tenths of
// their difference has five, so the share is kept in hundred-thousandths of a yuan.
struct PayShare
{
    qint64 hundredThousandths = 0;
    // Rounded to 分 (halves away from zero) and shown with two places, as the grid shows it.
    QString fenText() const;
    bool operator==(const PayShare&) const = default;
};

struct RelatedPayAmounts
{
    PayShare postPay; // (S − B) × 0.7, not rounded
    PayShare bonus;   // (S − B) × 0.3, not rounded
    Money total;      // S + A + L
};

// The name part of an item text.
QString relatedItemName(const QString& itemText);
// The leading number of an amount text ("1200.50元" → 1200.5; none → 0).
Money leadingAmount(const QString& text);
// The amounts for subtotal S; B, A and L come from the entries (the last of a name wins).
RelatedPayAmounts computeRelatedPayAmounts(const std::vector<RelatedPayEntry>& entries, Money subtotal);

} // namespace q::payroll
