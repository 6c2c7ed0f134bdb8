/*
 * Answers the engine's lookups from hash indexes that hold positions in the context's vectors, so
 * growth of a vector does not leave them dangling. Each lookup first compares the vector sizes
 * with those last indexed and rebuilds all three indexes on a difference. The rebuild happens
 * inside const methods through mutable members, so concurrent lookups on one context need outside
 * locking. The rest is stateless date and cell-text helpers, plus one process-wide atomic month.
 */
#include "payroll/formula/FormulaContext.h"

#include <algorithm>
#include <atomic>

namespace q::payroll::formula {

namespace {
std::atomic<int> g_lastPayMonth{0};
} // namespace

int lastPayMonth()
{
    return g_lastPayMonth.load();
}

void setLastPayMonth(int month)
{
    g_lastPayMonth.store(month);
}

void FormulaContext::reindexIfResized() const
{
    if (indexedParams_ != personnelParams.size() || indexedAttendance_ != attendance.size())
        reindex();
}

void FormulaContext::reindex() const
{
    indexedParams_ = personnelParams.size();
    indexedAttendance_ = attendance.size();
    paramsIndex_.clear();
    membershipParamsIndex_.clear();
    for (int i = 0; i < static_cast<int>(personnelParams.size()); ++i) {
        const PersonParams& p = personnelParams[static_cast<size_t>(i)];
        paramsIndex_.insert(p.staffNo, i); // by staff number alone, the last one
        if (p.membershipId != 0)
            membershipParamsIndex_.insert(p.membershipId, i);
    }
    attendanceIndex_.clear();
    // Row -1 is left out, so attendanceOf(-1) finds nothing.
    for (int i = 0; i < static_cast<int>(attendance.size()); ++i)
        if (const int row = attendance[static_cast<size_t>(i)].row; row >= 0)
            attendanceIndex_[row].push_back(i);
}

const PersonParams* FormulaContext::paramsOf(const QString& staffNo) const
{
    reindexIfResized();
    const auto it = paramsIndex_.constFind(staffNo);
    return it == paramsIndex_.constEnd() ? nullptr : &personnelParams[static_cast<size_t>(*it)];
}

const PersonParams* FormulaContext::paramsOfRecord(int row) const
{
    if (row < 0 || row >= static_cast<int>(payRecords.size()))
        return nullptr;
    const PayRecord& r = payRecords[static_cast<size_t>(row)];
    reindexIfResized();
    // A membership without parameters falls through to the staff number instead of giving null.
    if (r.membershipId != 0)
        if (const auto it = membershipParamsIndex_.constFind(r.membershipId); it != membershipParamsIndex_.constEnd())
            return &personnelParams[static_cast<size_t>(*it)];
    return paramsOf(r.staffNo);
}

const std::vector<int>* FormulaContext::attendanceOf(int row) const
{
    reindexIfResized();
    const auto it = attendanceIndex_.constFind(row);
    // Points into the index itself: the next reindex() invalidates it.
    return it == attendanceIndex_.constEnd() ? nullptr : &*it;
}

int calendarYears(const QDate& from, const QDate& to)
{
    return from.isValid() && to.isValid() ? to.year() - from.year() : 0;
}

int calendarMonths(const QDate& from, const QDate& to)
{
    // 2023-11-30 to 2024-02-01 gives 12 + 2 - 11 = 3; a `to` before `from` gives a negative count.
    return from.isValid() && to.isValid() ? (to.year() - from.year()) * 12 + to.month() - from.month() : 0;
}

QString OverviewRow::cellText(size_t column) const
{
    // A non-null text, even an empty one, hides the amount.
    if (const Money* amount = amountOf(column))
        return amount->toString(2);
    return column < cells.size() ? cells[column] : QString();
}

std::vector<QString> OverviewRow::cellTexts() const
{
    std::vector<QString> texts;
    // Either vector may be the shorter; cellText() bounds-checks both.
    for (size_t c = 0; c < std::max(cells.size(), amounts.size()); ++c)
        texts.push_back(cellText(c));
    return texts;
}

} // namespace q::payroll::formula
