// Reading what a stored formula refers to: the sheets it names, the words that may be defined
// names, and the cells of its own sheet.

#include "output/FormulaRefs.h"

#include <gtest/gtest.h>

using q::output::xlsx::CellBlock;

namespace {

// Feeds formula texts to formulaRefs and checks the sheets, spans, words and own-sheet cells it
// finds; blocks() writes each cell block as column,row-column,row, so that a whole list compares
// as one string and B2 reads 2,2-2,2.
QString blocks(const std::vector<CellBlock>& list)
{
    QStringList out;
    for (const CellBlock& b : list)
        out << QStringLiteral("%1,%2-%3,%4").arg(b.col1).arg(b.row1).arg(b.col2).arg(b.row2);
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(FormulaRefs, SheetsNamesAndCellsOfTheOwnSheetAreTold)
{
    // Sheet names are expected in lower case with doubled quotes undone, and cells behind a sheet
    // name stay out of local. A:B covers columns 1 to 2 over all 1048576 rows; LOG10 is a
    // function, not a cell.
    const struct
    {
        const char* formula;
        QStringList sheets;
        const char* local;
    } cases[] = {
        {"SUM(明细!A1:A3)+B2", {"明细"}, "2,2-2,2"},
        {"'It''s 表'!$B$7*$C3", {"it's 表"}, "3,3-3,3"},
        {"SUM(Jan:Mar!B2)", {"jan", "mar"}, ""},
        {"[1]Data!A1+INDIRECT(\"Data!A1\")", {"data"}, ""}, // another workbook's Data is not ours
        {"LOG10(A:B)+SUM(2:3)", {}, "1,1-2,1048576 1,2-16384,3"},
        {"\"A1 and B2\"&D4", {}, "4,4-4,4"},
    };
    for (const auto& c : cases) {
        const q::output::xlsx::FormulaRefs r = q::output::xlsx::formulaRefs(QString::fromUtf8(c.formula));
        EXPECT_EQ(r.sheets, c.sheets) << c.formula;
        EXPECT_EQ(blocks(r.local), QString::fromUtf8(c.local)) << c.formula;
    }
    const q::output::xlsx::FormulaRefs span = q::output::xlsx::formulaRefs(QStringLiteral("SUM(Jan:Mar!B2)"));
    // front() on an empty vector is undefined, so the size is asserted first.
    ASSERT_EQ(span.spans.size(), 1u);
    EXPECT_EQ(span.spans.front(), std::make_pair(QStringLiteral("jan"), QStringLiteral("mar")));
    EXPECT_TRUE(
        q::output::xlsx::formulaRefs(QStringLiteral("SUM(合计)*Rate")).words.contains(QStringLiteral("合计")));
    EXPECT_TRUE(
        q::output::xlsx::formulaRefs(QStringLiteral("SUM(合计)*Rate")).words.contains(QStringLiteral("rate")));
}
