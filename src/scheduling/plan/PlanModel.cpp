/*
 * Keeps one flag per row and day, and derives a cell's colour from that flag, the row's team
 * colour and its band. Placements enter through setPlaced, which checks only the indexes, or
 * through click, which applies the planning rules first. Since click judges the other rows by
 * their colours and not by their flags, a change to how colours are derived also changes which
 * placements are refused.
 */
#include "scheduling/plan/PlanModel.h"

namespace q::scheduling {

PlanModel::PlanModel(const QDate& month, std::vector<PlanRow> rows)
    : month_(QDate(month.year(), month.month(), 1)), rows_(std::move(rows))
{
    // Starts at 1 because the first row flips it, which leaves the first group unshaded.
    int band = 1;
    int previousSlot = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (i == 0 || rows_[i].slotId != previousSlot)
            band = 1 - band;
        previousSlot = rows_[i].slotId;
        rows_[i].band = band;
    }
    placed_.assign(rows_.size(), std::vector<char>(static_cast<size_t>(days()), 0));
}

std::vector<int> PlanModel::slotGroups() const
{
    // Only neighbouring rows are compared: slot ids 3, 3, 5, 3 give the groups 3, 5, 3.
    std::vector<int> groups;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (i == 0 || rows_[i].slotId != rows_[i - 1].slotId)
            groups.push_back(rows_[i].slotId);
    return groups;
}

bool PlanModel::placed(int r, int day) const
{
    if (r < 0 || r >= rowCount() || day < 1 || day > days())
        return false;
    return placed_[static_cast<size_t>(r)][static_cast<size_t>(day - 1)] != 0;
}

quint32 PlanModel::cellColour(int r, int day) const
{
    if (placed(r, day))
        return row(r).colour;
    return row(r).band == 1 ? kBandShade : 0;
}

bool PlanModel::isPlanned(int r, int day) const
{
    const quint32 c = cellColour(r, day);
    return c != 0 && c != kBandShade;
}

void PlanModel::setPlaced(int r, int day, bool on)
{
    if (r < 0 || r >= rowCount() || day < 1 || day > days())
        return;
    placed_[static_cast<size_t>(r)][static_cast<size_t>(day - 1)] = on ? 1 : 0;
}

int PlanModel::findRow(const QString& teamCode, int slotId) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (rows_[static_cast<size_t>(r)].slotId == slotId &&
            rows_[static_cast<size_t>(r)].teamCode == teamCode)
            return r;
    return -1;
}

QString PlanModel::click(int r, int day)
{
    // A click outside the grid also returns an empty text, though nothing changes.
    if (r < 0 || r >= rowCount() || day < 1 || day > days())
        return {};
    if (isPlanned(r, day)) {
        setPlaced(r, day, false);
        return {};
    }
    const PlanRow& clicked = row(r);
    const QString dayText = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    const QDate d = date(day);
    // Both bounds are inclusive, and an invalid date sets no limit on its side.
    if (clicked.slotFrom.isValid() && clicked.slotFrom > d)
        return dayText + QStringLiteral("日该时间段还未启用，你不能排班");
    if (clicked.slotTo.isValid() && clicked.slotTo < d)
        return dayText + QStringLiteral("日该时间段已经撤销，你不能排班");
    if (!clicked.teamDays.startedBy(d))
        return dayText + kTeamNotStarted;
    if (!clicked.teamDays.worksOn(d))
        return dayText + kTeamEnded;
    // The clicked row never counts itself, since a planned cell has already returned above.
    int teamsOnSlot = 0;
    for (int other = 0; other < rowCount(); ++other) {
        if (row(other).slotId == clicked.slotId && isPlanned(other, day))
            ++teamsOnSlot;
        // Teams are told apart by their colour, as the grid shows them: a cell in the team's
        // colour is the team itself on another slot, a free cell coloured like it, or another
        // team of its colour, which stands in its way only on a day both work.
        if (cellColour(other, day) != clicked.colour)
            continue;
        const PlanRow& o = row(other);
        if (!isPlanned(other, day) || o.teamCode == clicked.teamCode ||
            teamColoursClash(o.colour, o.teamDays, clicked.colour, clicked.teamDays, d, d))
            return QStringLiteral("一天内班组只能设置一个时间段");
    }
    // With capacity 2 and one team planned, 1 + 1 is not above 2 and the click succeeds; capacity
    // 0 refuses every team.
    if (1 + teamsOnSlot > clicked.capacity)
        return QStringLiteral("同一时间段只能设置%1个班组").arg(clicked.capacity);
    setPlaced(r, day, true);
    return {};
}

} // namespace q::scheduling
