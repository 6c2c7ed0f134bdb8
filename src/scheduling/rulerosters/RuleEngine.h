#pragma once
// Personal shift rules over calendar months: a rule is a cycle of shift codes (element 0
// first), compared and written as exact texts; "01" is the rest day and an ordinary element.
// Pure: no database, no widgets.

#include <QDate>
#include <QString>
#include <QStringList>

namespace q::scheduling {

inline const QString kRestCode = QStringLiteral("01");

// The rule of the rule grid: its non-empty cells in order (empty cells between are skipped).
QStringList ruleElements(const QStringList& cells);
// The rule as stored: the elements joined by ","; and back (an empty text between two commas is an element
// too).
QString ruleText(const QStringList& elements);
QStringList splitRule(const QString& text);

// The rule laid over a period of `days` days from its first day: day i (from 0) takes element
// i mod n, whatever the weekday or the month before. Empty when the rule is.
QStringList layRule(const QStringList& rule, int days);

struct RulePhase
{
    bool found = false;
    int matched = 0; // how many elements the period's end has matched: 1 to n when found
};

// The phase at which a period ended. `row` is the grid row's cells from column 0 and `last`
// the column of the period's last day; the n cells ending there are compared with the rule
// from element 0, the start moving one column right at each mismatch, so that the longest
// tail of the period equal to the rule's beginning wins (a tail of the whole rule gives n).
// Cells before column 0 (a rule longer than the row) read as empty text.
RulePhase ContinueShiftRule(const QStringList& rule, const QStringList& row, int last);

// The next period's days after a match: day t takes element (matched + t) mod n.
QStringList continueRule(const QStringList& rule, int matched, int days);

// ---- calendar months

// The days of the month of `month` (day 1 first).
QDate periodFirstDay(const QDate& month);
QDate periodLastDay(const QDate& month);
// The month after (December is followed by January of the next year).
QDate nextPeriod(const QDate& month);
// The heading of a weekday: "周日" to "周六".
QString weekdayHeading(const QDate& day);
// "YYYY-MM-DD至YYYY-MM-DD"
QString periodLabel(const QDate& first, const QDate& last);

} // namespace q::scheduling
