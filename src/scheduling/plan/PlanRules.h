#pragma once
// The month plan of a team category: loading it into a PlanModel, saving it into the duty
// plan (班组上岗设置) and the daily roster (员工工作时间表), and continuing last month's
// cycle. No widgets.
//
// The save is one transaction, which waits for the other writers of the roster (it takes the
// lock they take) and writes one duty row per team, slot and day. A planned cell whose team
// has no member on its day refuses the save before anything is written. The roster holds one
// row per member and day, whichever window wrote it: a planned member's day takes his stored
// row when it is one of the same team (it keeps its leave, cover and 审批 marks; its times
// follow the plan, and a shift code written on it by the per-person calendar is taken off: the
// plan's rows carry none), and replaces a row of another team or window; rows of the
// category's teams that the plan no longer asks for go, with their covers (员工顶班设置). A day
// locked by a submitted attendance sheet (审批 = 1) that the save would change, replace or
// remove refuses the whole save with the roster writers' one message (RosterLocks.h).

#include "core/Db.h"
#include "scheduling/plan/PlanModel.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::scheduling {

struct CategoryEntry
{
    QString code, name;
    QString text() const { return code + QLatin1Char(' ') + name; }
};

// The categories the planner may plan: all with the right, else his department's; ordered
// by code length, then code.
std::vector<scheduling::CategoryEntry> planCategories(Db& db, bool allDepartments, const QString& department);

// The plan rows of the category for the month (every team and slot both valid in some part
// of the month) with the stored duty of the month placed on them.
PlanModel loadMonthPlan(Db& db, const QString& category, const QDate& month);

// Replaces the category's month by the plan. Returns the refusal, empty when saved: a planned
// cell on a day before its team's first day, or one whose team has no member on its day, refuses
// the whole save.
QString saveMonthPlan(Db& db, const QString& category, const PlanModel& plan);

// Places, for every team of the category valid in the month, the continuation of the
// cycle with which it ended the previous month, from the team's first day on. Places only;
// takes nothing off and checks nothing else, as the planner reviews the result before saving.
void continueLastMonth(Db& db, const QString& category, PlanModel& plan);

} // namespace q::scheduling
