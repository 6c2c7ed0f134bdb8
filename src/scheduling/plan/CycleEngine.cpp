/*
 * Compares each day of the old month with its neighbours, searches backwards for an earlier
 * stretch that matches the month's end, then copies that stretch forward into the new month.
 */
#include "scheduling/plan/CycleEngine.h"

#include <array>

namespace q::scheduling {

namespace {

using Pattern = std::array<QString, 3>; // slot of the day, of the day before, of the day after

} // namespace

CycleResult continueCycle(const std::vector<QString>& lastMonth, int daysOfNewMonth)
{
    CycleResult result;
    const int D = static_cast<int>(lastMonth.size());
    if (D < 3)
        return result;
    // Days outside the month read as empty, so day 1 looks as if a free day came before it. Index
    // 0 gets a pattern too, because the search reads at(M - 1) down to M = 1.
    auto slot = [&](int d) { return d >= 1 && d <= D ? lastMonth[static_cast<size_t>(d - 1)] : QString(); };
    std::vector<Pattern> pattern(static_cast<size_t>(D));
    for (int d = 0; d < D; ++d)
        pattern[static_cast<size_t>(d)] = {slot(d), slot(d - 1), slot(d + 1)};
    auto at = [&](int d) -> const Pattern& { return pattern[static_cast<size_t>(d)]; };

    // Whether every day 2 .. D - 1 finds its pattern among the days M .. D - 1.
    auto contains = [&](int M) {
        for (int i = 2; i <= D - 1; ++i) {
            bool seen = false;
            for (int j = M; j <= D - 1 && !seen; ++j)
                seen = at(j) == at(i);
            if (!seen)
                return false;
        }
        return true;
    };

    const int L = D - 1;
    for (int M = D - 2; M >= 1; --M) {
        if (at(M) == at(L) && at(M - 1) == at(L - 1) && contains(M)) {
            result.found = true;
            result.start = M;
            result.length = L - M;
            break;
        }
    }
    if (!result.found)
        return result;
    const int P = result.length;
    // With the six days A, B, free, A, B, free, L is 5 and M stops at 2, so P is 3 and the new
    // month starts from day 4: A, B, free, A.
    for (int n = 1; n <= daysOfNewMonth; ++n)
        result.days.push_back(slot(D - P + 1 + ((n - 1) % P)));
    return result;
}

} // namespace q::scheduling
