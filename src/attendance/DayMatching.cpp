/*
 * Answers each matching question with a fixed result: scheduled times come back as given, no shift
 * counts as a night shift, no day is matched or needed after the period, and a day evaluates to
 * true with the text 正常.
 */
#include "attendance/DayMatching.h"

namespace q {

ScheduledTimes completeScheduledTimes(const QString&, const QString& on, const QString& off)
{
    return {on, off};
}

bool isNightShift(const QString&, const QString&)
{
    return false;
}

std::vector<QString> daysNeededAfterPeriod(const EmployeeDays&)
{
    return {};
}

std::vector<int> matchEmployeeDays(EmployeeDays&, const EmployeeMatchInput&, MatchScope, const PunchTolerances&,
                                   const QDate&)
{
    return {};
}

void chooseActualTimes(EmployeeDays&, int, const QString&, const EmployeeMatchInput&) {}

bool evaluateDay(EmployeeDay&, const PunchTolerances&, const QDate&)
{
    return true;
}

QString matchDescription(const EmployeeDay&)
{
    return QStringLiteral("正常");
}

} // namespace q
