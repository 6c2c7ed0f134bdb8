#pragma once
// The one rule of team colours, asked by the team editor's save and by the month plan's click:
// the plan shows the teams of one category in their colours and tells them apart by colour
// alone, day by day, so two teams of one category may not share a colour on a day both work.
// Teams of other categories never meet in one plan, and a team that has ended, or has not yet
// begun, leaves its colour to another on the days it does not work. Pure: no database.

#include <QDate>
#include <algorithm>

namespace q::scheduling {

// The days a team works: from its start day (invalid: from always) to the day before its end
// (班组设置.终止日期, its first day off; invalid: for good).
struct TeamDays
{
    QDate start, end;
    bool worksOn(const QDate& day) const
    {
        return (!start.isValid() || start <= day) && (!end.isValid() || day < end);
    }
    // The team exists on the day: its first day is on or before it. A team is never on duty
    // before it starts; its members and colour are not yet its own then.
    bool startedBy(const QDate& day) const { return !start.isValid() || start <= day; }
};

// Whether two teams of one category with these colours and days may not both be as they are:
// the same colour on a day both work from `first` to `last` (invalid: no bound on that side).
inline bool teamColoursClash(qint64 colourA, const TeamDays& a, qint64 colourB, const TeamDays& b,
                             const QDate& first = {}, const QDate& last = {})
{
    if (colourA != colourB)
        return false;
    // The days both work: from the later start to the day before the earlier end.
    QDate from = a.start.isValid() && b.start.isValid() ? std::max(a.start, b.start)
                                                        : (a.start.isValid() ? a.start : b.start);
    QDate until = a.end.isValid() && b.end.isValid() ? std::min(a.end, b.end) : (a.end.isValid() ? a.end : b.end);
    if (first.isValid() && (!from.isValid() || from < first))
        from = first;
    if (last.isValid() && (!until.isValid() || until > last.addDays(1)))
        until = last.addDays(1);
    return !from.isValid() || !until.isValid() || from < until;
}

} // namespace q::scheduling
