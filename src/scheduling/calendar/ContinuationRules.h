#pragma once
// Continuation: the stretch of one employee's days from the point through the selected day
// is repeated, cyclically, over every later day of the range. Pure: no database, no widgets.
//
// The k-th day after the selected one takes the stretch's day point + (k mod length). A
// source day without an on time is a rest day. A working source keeps its clock times and
// the whole days between its on and off dates; a bare "HH:MM" source (written by team
// planning) ends on the next day when its off time sorts before its on time.
//
// Columns written for the continued employee: working 上班时间, 下班时间, 班次代号 and
// 班组编号 of the source (Null when it has none), 休假 0; rest Null times, the source's
// shift and team, 休假 1. For the employees continued with him (each from his own days of
// the same stretch) the same, except that a rest day leaves the codes of an existing row as
// they are and a new rest row carries only 工号, 日期 and 休假 1.

#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/calendar/RosterDays.h"

#include <vector>

namespace q::scheduling {

// point < selected, both slot indexes of the range.
std::vector<RosterWrite> continuationWrites(const EmployeeRosterDays& continued,
                                            const std::vector<const EmployeeRosterDays*>& listed, int point,
                                            int selected);

} // namespace q::scheduling
