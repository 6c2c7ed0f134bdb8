#pragma once
// An employee leaving the company, whichever window records it (the records browser's
// departure, a department's revocation with its staff marked as departed): the one place that
// says what a leaver's rows become, so that the headcount, the pay settings and the post
// register all see him gone alike, from the day after his leaving day. His attendance memberships
// begun by the leaving day stay as they are (the membership window lists him among the leavers);
// one that begins after it is removed. No sheet holds him after his leaving day.

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace q::organisation {

struct Leaving
{
    QString staffNo;
    QDate date; // 离职日期, and the day his posts and current contracts end
    // 离职类别 as given, an empty one as empty text; none (a revocation, which asks for no
    // kind) leaves the record's kind as it is.
    std::optional<QString> kind;
    QString reason; // 离职原因; empty = Null
};
// Inside the caller's transaction. The leaving day is the leaver's last day: every holding of his
// that holds it or a later day (open, or ended after it by a move dated ahead) ends on it and
// keeps it (PostHoldings.h: its leaving day is held), and a holding that begins after it (a move
// dated ahead of the leaving) is removed, as are his attendance memberships and pay memberships
// that begin after it (the pay ones through the writer payroll gives at start,
// setLeavingPayWriter). His record is marked as departed on the day, the holder columns no longer
// name him (they name the latest events recorded, PostHoldings.h), his current (approved, fully
// routed) contracts are terminated, giving the kind as their reason (empty text for an empty
// one); without a kind, the leaving reason; and his team memberships end from the day after
// (setLeavingTeamsEnd). Refused, before anything is written, where the attendance memberships
// refuse what it does to their days (setLeavingDaysCheck), and where the pay memberships refuse
// what it removes: the refusal text, empty when done; the caller then commits nothing. Throws
// DbError.
QString recordLeaving(Db& db, const Leaving& l);
// After a post move or entry of a person whose leaving is recorded, inside the move's
// transaction: the leaving recorded again, so that what the move began ends on the leaving day
// (or goes, where it begins after it) as if the move had come first. The refusal as
// recordLeaving's; empty when done or when no leaving is recorded.
QString keepRecordedLeaving(Db& db, const QString& staffNo);

// ---- who is employed on a day
//
// The one answer to "is he employed on D", for every reader: joined by then (入职日期 none, or
// on or before D) and not gone before it (离职日期 none, or on or after D: the leaving day is the
// leaver's last day, on which he still works, holds his posts, his card and his memberships). A
// leaving, or a hire, dated ahead holds until its day: a reader asks about the day it is about,
// never whether 离职日期 is empty.
//
// As SQL over the 员工档案 row under `alias`; binds employedOnValues(day), in order.
QString employedOnCondition(const QString& alias);
std::vector<QVariant> employedOnValues(const QDate& day);
// Employed on at least one day from `first` to `last`; binds employedInValues(first, last).
QString employedInCondition(const QString& alias);
std::vector<QVariant> employedInValues(const QDate& first, const QDate& last);
// Gone by the day: his leaving day is before it. Binds goneByValues(day).
QString goneByCondition(const QString& alias);
std::vector<QVariant> goneByValues(const QDate& day);
// Whether the person of `staffNo` is employed on `day`.
bool employedOn(Db& db, const QString& staffNo, const QDate& day);
// The leaving recorded for the person of `staffNo`, whatever its day (ahead or past): its day,
// its kind (absent when none was recorded; empty when recorded empty) and reason. None while no
// leaving is recorded.
std::optional<Leaving> recordedLeaving(Db& db, const QString& staffNo);

// What the attendance memberships say to a leaving on `day`, inside its transaction and before
// it writes: as a change of a membership's dates, a leaving neither removes a membership whose
// days a submitted or approved sheet holds nor takes from a membership a day its type's sheet
// booked an item on (the refusal names the sheet or the day; empty when neither). A submitted
// sheet keeps the days it stored for a membership the leaving only shortens. The attendance area
// is built after this one: the program installs its check at start (connectAreas of
// app/Startup.h), as do the tests that link it; a program without the attendance area has no
// sheet to keep and installs none.
using LeavingDaysCheck = std::function<QString(Db& db, const QString& staffNo, const QDate& day)>;
void setLeavingDaysCheck(LeavingDaysCheck check);

// What the pay memberships do on a leaving on `day`, inside its transaction, after the holdings
// are ended: a membership that begins after the leaving day holds no month of his and goes, with
// its standards, and one a move ended to carry it on a holding the leaving removed is open again,
// so that the pay settings offer it for a stop as any leaver's. The refusal (empty when done)
// where a pay sheet holds a membership that would go. Payroll is built after this area: the
// program installs it at start (connectAreas), as do the tests that link payroll.
using LeavingPayWriter = std::function<QString(Db& db, const QString& staffNo, const QDate& day)>;
void setLeavingPayWriter(LeavingPayWriter writer);

// What a leaving on `day` does to the leaver's team memberships, inside its transaction once its
// checks passed: the scheduling area, built after this one, ends them from the day after through
// its team owner (scheduling/shifts/MembershipRules.h), and installs this at start (connectAreas
// of app/Startup.h), as do the tests that link it; a program without that area has no teams.
using LeavingTeamsEnd = std::function<void(Db& db, const QString& staffNo, const QDate& day)>;
void setLeavingTeamsEnd(LeavingTeamsEnd end);

} // namespace q::organisation
