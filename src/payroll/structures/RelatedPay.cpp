/*
 * Works out the split of a subtotal from item texts and amount texts, staying exact until display.
 * An entry's name picks base, additional or seniority pay, its amount is read as a leading number,
 * and the two shares stay integers one decimal place finer than Money.
 */
#include "payroll/structures/RelatedPay.h"

namespace q::payroll {

QString relatedItemName(const QString& itemText)
{
    const qsizetype blank = itemText.indexOf(QLatin1Char(' '));
    return blank < 0 ? itemText : itemText.mid(blank + 1);
}

Money leadingAmount(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    bool point = false;
    int places = 0;
    while (end < t.size()) {
        const QChar c = t[end];
        if (c.isDigit() && c.unicode() < 128) {
            if (point && ++places > 4)
                break; // a fifth place and beyond are not kept
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    QString number = t.left(end);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return Money::parse(number).value_or(Money());
}

RelatedPayAmounts computeRelatedPayAmounts(const std::vector<RelatedPayEntry>& entries, Money subtotal)
{
    Money base, additional, seniority;
    for (const RelatedPayEntry& e : entries) {
        const QString name = relatedItemName(e.itemText);
        if (name == kBasePay)
            base = leadingAmount(e.amountText);
        else if (name == kAdditionalPay)
            additional = leadingAmount(e.amountText);
        else if (name == kSeniorityPay)
            seniority = leadingAmount(e.amountText);
    }
    // With S 1000.01 and B 0, d is 10000100, so the shares are 70000700 and 30000300
    // hundred-thousandths, that is 700.007 and 300.003.
    const qint64 d = (subtotal - base).units(); // ten-thousandths
    return {{d * 7}, {d * 3}, (subtotal + additional) + seniority};
}

QString PayShare::fenText() const
{
    // 分 are thousands of hundred-thousandths.
    const qint64 away = hundredThousandths < 0 ? -500 : 500;
    // Division cuts towards zero, so half a 分 is added first: 70000700 + 500 gives 70001 分, shown
    // as 700.01.
    return Money::fromUnits((hundredThousandths + away) / 1000 * 100).toString(2);
}

} // namespace q::payroll
