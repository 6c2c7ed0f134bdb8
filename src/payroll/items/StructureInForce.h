#pragma once
// The pay structure a membership is paid under in a month: the one place that reads it and
// changes it. A structure adopted from a month on is the structure of that month and every later
// one; the months before keep the structure they had, as the standards keep theirs
// (PayStandards.h). A membership made with its first structure (the pay assignment, a post
// move's successor) is paid under it from its start.
//
// The membership's 工资结构 is the structure of its last change, in force from that change's
// month on. Each change of structure keeps, in 工资结构变更, the structure the membership had up
// to the month before it, so that an earlier month is answered by the first change
// dated after it. A membership without changes is paid under its 工资结构 in every month.
// Every reader of a membership's structure for a month asks here; what is about "now" asks for
// the current month. The writers run inside the caller's transaction, on a membership its
// change opened and locked (PayMemberships.h). Beside the memberships' owner, this is the one
// other file that names their table.

#include "core/Db.h"
#include "payroll/items/PayMemberships.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace q::payroll {

// The structure text ("code name") of the membership in force in `month` ("YYYYMM"); empty
// when it has none then.
QString structureInForce(Db& db, qint64 membershipId, const QString& month);
// The same as an SQL expression over the membership table's alias `alias` (Null when the
// membership has no structure that month), for statements over many memberships; the values of
// its marks are appended to `params`, so that it is built in the order of the statement's marks.
// When no change is dated after the month, it is the memberships' 工资结构 itself.
QString structureInForceSql(Db& db, const QString& alias, const QString& month, std::vector<QVariant>& params);
// The condition "the membership `alias` is paid under the structure in the month", the same way:
// only the memberships that name the structure, now or in a change, are looked at month by month.
QString paidUnderSql(Db& db, const QString& alias, const QString& structureText, const QString& month,
                     std::vector<QVariant>& params);

// Puts the change's membership (PayMemberships.h) under the structure (its "code name") from
// `month` on, no earlier than the month the change was opened for: the months before keep the
// structure they had, and any change dated from `month` on is replaced. A membership's first
// structure is its structure from its start.
void setStructureFrom(Db& db, const PayChange& c, const QString& structureText, const QString& month);

// The membership a post move makes from another keeps the other's structures month by month.
void carryStructures(Db& db, qint64 fromMembership, const PayChange& to);
// The structure changes of a membership that goes without having been in force.
void removeStructuresOf(Db& db, qint64 membershipId);

// Every structure text any membership is or was paid under whose code, the part before the first
// blank, is `code`.
QStringList structureTextsOf(Db& db, const QString& code);
// Every structure text an open membership of the pay-sheet type is paid under in some month.
QStringList structureTextsOfType(Db& db, const QString& typeCode);
// A structure renamed: every membership, and every month of one, paid under `oldText` is paid
// under `newText`.
void renameStructureText(Db& db, const QString& oldText, const QString& newText);

} // namespace q::payroll
