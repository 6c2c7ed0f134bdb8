#pragma once
// Team categories, teams and their time slots set up as the team editor and the plan's slot panel
// save them, and members added as the membership window adds them: codes typed as the editor
// takes them, a team's colour one the editor offers (no other team of its category wears it on
// its days), a slot's times as the plan stores them. For the test programs that link scheduling.

#include "core/Db.h"
#include "scheduling/plan/SlotRules.h"
#include "scheduling/shifts/MembershipRules.h"
#include "scheduling/shifts/TeamRules.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <vector>

namespace qt_test {

// The team category `code` of the department.
inline void teamCategory(q::Db& db, const QString& code, const QString& name, const QString& department)
{
    EXPECT_EQ(q::scheduling::saveCategory(db, {department, code, name, {}}, true, {}).refusal, QString())
        << qPrintable(code);
}

struct TeamSetUp
{
    QString category, code, name;
    int colourIndex = 0; // into the editor's colours (q::scheduling::kTeamColours)
    QString headcount = QStringLiteral("5"), hours = QStringLiteral("8");
    QDate start = QDate(2020, 1, 1);
};
// The team's ID (0 when refused, which fails the test).
inline int addTeam(q::Db& db, const TeamSetUp& t)
{
    const q::scheduling::SaveOutcome saved = q::scheduling::saveTeam(
        db, {t.category, t.code, t.name, t.hours, t.headcount, t.colourIndex, t.start, {}}, std::nullopt, {});
    EXPECT_EQ(saved.refusal, QString()) << qPrintable(t.code);
    return saved.id;
}

// A slot of the category from `on` to `off`, `dayOffset` days later, in force from `from`; its ID.
inline int teamSlot(q::Db& db, const QString& category, const QTime& on, const QTime& off, int dayOffset = 0,
                    int capacity = 1, const QDateTime& from = QDateTime(QDate(2020, 1, 1), QTime(0, 0)))
{
    const q::scheduling::SlotSave saved = q::scheduling::saveSlot(
        db, category, {on, off, QString::number(dayOffset), QString::number(capacity), from}, std::nullopt);
    EXPECT_EQ(saved.refusal, QString()) << qPrintable(category);
    return saved.id;
}

// The staff, each on his post, members of the team from `start`.
inline void joinTeam(q::Db& db, int teamId, const std::vector<q::scheduling::NewMember>& members,
                        const QDate& start)
{
    const q::scheduling::MembersAdded added = q::scheduling::addMembers(db, teamId, members, start);
    EXPECT_EQ(added.refusal, QString());
    EXPECT_EQ(added.added.size(), members.size());
}

} // namespace qt_test
