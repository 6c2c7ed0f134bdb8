#pragma once
// Continuing last month's duty cycle of one team: finds the shortest cycle with which the
// previous month ended and replays it from the first day of the next month.
//
// A day's pattern is the slot of the day together with the slots of the day before and the
// day after ("" = no duty). With D the days of the previous month and L = D - 1 the last day
// with a complete pattern, the cycle start M runs from D - 2 down to 1; the first M whose
// pattern equals L's, whose previous day's pattern equals L - 1's, and from which on the days
// M .. D - 1 hold every pattern of the days 2 .. D - 1, is taken. The cycle is then the last
// P = L - M days of the month, D - P + 1 .. D, and day n of the new month takes cycle day
// D - P + 1 + ((n - 1) mod P).
//
// Pure: no database, no widgets.

#include <QString>
#include <vector>

namespace q::scheduling {

struct CycleResult
{
    bool found = false;
    int start = 0;             // M
    int length = 0;            // P
    std::vector<QString> days; // the slot of day 1 .. n of the new month ("" = free); empty when not found
};

// lastMonth: the slot of each day 1 .. D of the previous month (index 0 = day 1).
CycleResult continueCycle(const std::vector<QString>& lastMonth, int daysOfNewMonth);

} // namespace q::scheduling
