/*
 * Computes shift cycles and month dates from plain values. ContinueShiftRule finds how many
 * elements of the rule the end of a month has used up, and continueRule takes that count to go on
 * from there, while layRule begins at element 0. An empty rule gives an empty or unmatched result
 * before any division by its length.
 */
#include "scheduling/rulerosters/RuleEngine.h"

namespace q::scheduling {

QStringList ruleElements(const QStringList& cells)
{
    QStringList out;
    for (const QString& c : cells)
        if (!c.isEmpty())
            out << c;
    return out;
}

QString ruleText(const QStringList& elements)
{
    return elements.join(QLatin1Char(','));
}

QStringList splitRule(const QString& text)
{
    // An empty text gives one empty element, not an empty list.
    return text.split(QLatin1Char(','));
}

QStringList layRule(const QStringList& rule, int days)
{
    QStringList out;
    if (rule.isEmpty())
        return out;
    for (int i = 0; i < days; ++i)
        out << rule[i % rule.size()];
    return out;
}

RulePhase ContinueShiftRule(const QStringList& rule, const QStringList& row, int last)
{
    const int n = static_cast<int>(rule.size());
    if (n == 0)
        return {};
    const auto cell = [&](int c) { return c >= 0 && c < row.size() ? row[c] : QString(); };
    // For rule A,B,C and a row ending C,A,B at column 5, start is 3. C differs from A, so start
    // moves to 4, where A and B match up to the end. That gives matched 2, and continueRule goes
    // on with C.
    int start = last - n + 1;
    int c = start;
    int j = 0;
    bool matched = false;
    while (c <= last) {
        if (rule[j] == cell(c)) {
            matched = true;
            ++j;
            ++c;
        } else {
            matched = false;
            j = 0;
            c = ++start;
        }
    }
    return {matched, matched ? j : 0};
}

QStringList continueRule(const QStringList& rule, int matched, int days)
{
    QStringList out;
    if (rule.isEmpty())
        return out;
    for (int t = 0; t < days; ++t)
        out << rule[(matched + t) % rule.size()];
    return out;
}

QDate periodFirstDay(const QDate& month)
{
    return QDate(month.year(), month.month(), 1);
}

QDate periodLastDay(const QDate& month)
{
    const QDate first = periodFirstDay(month);
    return first.addDays(first.daysInMonth() - 1);
}

QDate nextPeriod(const QDate& month)
{
    // Going through day 1 avoids the shortening that addMonths applies to a day the next month
    // lacks, such as the 31st.
    return periodFirstDay(month).addMonths(1);
}

QString weekdayHeading(const QDate& day)
{
    static const QStringList names = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                      QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                      QStringLiteral("周日")};
    // Qt numbers Monday 1 to Sunday 7. An invalid date gives 0, so `day` must be valid.
    return names[day.dayOfWeek() - 1];
}

QString periodLabel(const QDate& first, const QDate& last)
{
    return first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至") +
           last.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace q::scheduling
