#pragma once
// The month plan of one team category as it is edited: one row per pair of a time slot and
// a team, one cell per day of the month. A cell holds whether the row's team is placed on the
// row's slot that day; its colour is painted from that state.
//
// A cell counts as planned exactly when its colour is neither 0 nor the band shading
// (kBandShade): the placed cell of a team whose colour is 0 or the shading looks free and is
// free. The checks of a click and the save read the same colours, so what the grid shows is
// what is checked and stored.
//
// Pure: no database, no widgets.

#include "scheduling/shifts/TeamColourRule.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::scheduling {

inline constexpr quint32 kBandShade = 0xC0FFFF;
// After the day ("05"): a click on a day before the team's first day.
inline const QString kTeamNotStarted = QStringLiteral("日该班组还未启用，你不能排班");
// A plan saved with a team on a day before its first day: "在" + day + team + this.
inline const QString kTeamNotStartedOnSave = QStringLiteral("班组还未启用，保存终止");
// The same two for a day from the team's end on (班组设置.终止日期, its first day off).
inline const QString kTeamEnded = QStringLiteral("日该班组已经终止，你不能排班");
inline const QString kTeamEndedOnSave = QStringLiteral("班组已经终止，保存终止");

struct PlanRow
{
    int teamId = 0;
    QString teamCode;
    QString teamName;
    quint32 colour = 0; // 班组设置.颜色, 0x00BBGGRR
    TeamDays teamDays;  // the team's 起始日期 and 终止日期
    int slotId = 0;
    QString slotStart; // "HH:MM"
    QString slotEnd;   // "HH:MM"
    int slotDays = 0;  // 间隔天数: the end lies this many days after the start day
    QDate slotFrom;    // 起始日期 (day only)
    QDate slotTo;      // 终止日期 (day only); invalid while the slot is current
    int capacity = 0;  // 容量, 0 when empty
    int band = 0;      // 1: the slot group is shaded

    QString teamText() const { return teamCode + QLatin1Char(' ') + teamName; }
    QString slotText() const { return slotStart + QLatin1Char('-') + slotEnd; }
};

class PlanModel
{
public:
    PlanModel() = default;
    // Rows in display order; bands are given to consecutive slot groups (0, 1, 0, ...).
    PlanModel(const QDate& month, std::vector<PlanRow> rows);

    QDate month() const { return month_; } // its first day
    int days() const { return month_.isValid() ? month_.daysInMonth() : 0; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    const PlanRow& row(int r) const { return rows_[static_cast<size_t>(r)]; }
    QDate date(int day) const { return month_.addDays(day - 1); }

    // The slot ids of the slot groups in display order.
    std::vector<int> slotGroups() const;

    bool placed(int r, int day) const;
    quint32 cellColour(int r, int day) const;
    bool isPlanned(int r, int day) const;

    // Places or takes off without any check (loading the stored plan, the continuation).
    void setPlaced(int r, int day, bool on);
    // The first row of the team code and slot, or -1.
    int findRow(const QString& teamCode, int slotId) const;

    // A user's click on a cell: a planned cell is taken off; a free one is placed when the
    // slot is in force that day, the team has started by then, the team has no other slot that day, no other team working that
    // day is planned in its colour (TeamColourRule.h) and the slot has room.
    // Returns the refusal to show, empty when the cell changed.
    QString click(int r, int day);

private:
    QDate month_;
    std::vector<PlanRow> rows_;
    std::vector<std::vector<char>> placed_; // [row][day - 1]
};

} // namespace q::scheduling
