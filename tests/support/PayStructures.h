#pragma once
// Pay structures set up as the structure window makes them: the structure through the rule that
// keeps its code one structure's and reads the minimum wage as typed, its lines added one by one
// and then saved as the grid saves them (the rule refuses a line added to a structure a
// membership uses). For the test programs that link payroll.

#include "core/Db.h"
#include "core/Money.h"
#include "payroll/structures/StructureRules.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace qt_test {

// A line of the item `code` named `name`, paid on `payDay` (0: none), with its amount; gross
// (应发项) when told.
inline q::payroll::StructureLine payLine(const QString& code, const QString& name, int payDay,
                                         q::Money amount = {}, bool gross = false)
{
    q::payroll::StructureLine line;
    line.code = code;
    line.name = name;
    line.payDay = payDay;
    line.amount = amount;
    line.gross = gross;
    return line;
}

// The lines added after the structure's own, in the order given, then saved with their settings
// as the grid saves them (every line of the structure in its shown order).
inline void addStructureLines(q::Db& db, qint64 structureId, const std::vector<q::payroll::StructureLine>& lines)
{
    std::vector<q::payroll::StructureLine> stored = q::payroll::structureLines(db, structureId);
    int position = int(stored.size());
    for (const q::payroll::StructureLine& line : lines)
        EXPECT_EQ(q::payroll::addStructureLine(db, structureId, {line.code, line.name}, ++position, nullptr),
                  QString())
            << qPrintable(line.code);
    stored = q::payroll::structureLines(db, structureId);
    for (q::payroll::StructureLine& row : stored)
        for (const q::payroll::StructureLine& line : lines)
            if (line.code == row.code) {
                const qint64 rowId = row.id;
                row = line;
                row.id = rowId;
            }
    EXPECT_EQ(q::payroll::saveStructureLines(db, structureId, stored), QString()) << structureId;
}

// The structure `code` named `name` with the lines in the order given; returns its ID.
inline qint64 payStructure(q::Db& db, const QString& code, const QString& name,
                           const std::vector<q::payroll::StructureLine>& lines,
                           const QString& minimumWage = QStringLiteral("0"))
{
    qint64 id = 0;
    EXPECT_EQ(q::payroll::addPayStructure(db, code, name, {}, minimumWage, &id), QString()) << qPrintable(code);
    addStructureLines(db, id, lines);
    return id;
}

// The structure's lines as the grid shows them, each changed by `edit`, saved as the grid saves
// them (the structure window saves the lines of a structure in use too).
template <typename Edit>
void editStructureLines(q::Db& db, qint64 structureId, Edit edit)
{
    std::vector<q::payroll::StructureLine> lines = q::payroll::structureLines(db, structureId);
    for (q::payroll::StructureLine& line : lines)
        edit(line);
    EXPECT_EQ(q::payroll::saveStructureLines(db, structureId, lines), QString()) << structureId;
}

} // namespace qt_test
