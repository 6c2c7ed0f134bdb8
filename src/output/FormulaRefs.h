#pragma once
// What a worksheet formula (as stored in a workbook's XML, without the leading "=") refers to,
// read well enough to tell which cached results may be out of date. Reading errs on the side of
// "refers": a false hit costs a recalculation, a miss a stale result.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace q::output::xlsx {

// A block of cells, columns and rows counted from 1, ends included.
struct CellBlock
{
    int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    bool contains(int col, int row) const { return col >= col1 && col <= col2 && row >= row1 && row <= row2; }
};

struct FormulaRefs
{
    // Sheets named by references, in lower case: Data!A1, 'My data'!A1, both ends of a 3-D
    // reference (Jan:Mar!A1), also inside text (INDIRECT("Data!A1")). References into other
    // workbooks ([1]Data!A1) are left out.
    QStringList sheets;
    // The two end sheets of each 3-D reference, in lower case: every sheet between them in tab
    // order is referred to as well.
    std::vector<std::pair<QString, QString>> spans;
    // Words that may be defined names, in lower case (function names and the like come along;
    // the caller keeps only the names it knows).
    QStringList words;
    // References without a sheet: to cells of the formula's own sheet.
    std::vector<CellBlock> local;
};

FormulaRefs formulaRefs(const QString& formula);

// The column and row of an A1-style cell name ("B7", "$B$7"); false when it is not one.
bool cellAddress(QStringView ref, int* col, int* row);

// XML text with its entity and character references resolved.
QString xmlText(QStringView escaped);

} // namespace q::output::xlsx
