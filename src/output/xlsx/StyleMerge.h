#pragma once
// The style sheet of a workbook that takes a sheet from another: the other's formats are
// appended, so that every style index already in use keeps its meaning.

#include <QByteArray>
#include <QString>
#include <vector>

namespace q::output::xlsx {

struct MergedStyles
{
    QByteArray xml;
    std::vector<int> xfMap; // source cellXfs index -> target cellXfs index
    bool identity = false;  // every source index maps to itself
};

// Appends the fonts, fills, borders, number formats and the cell formats from index `from` on
// of `source` to `target`; source cell formats below `from` stand for the target's own of the
// same index. Existing entries keep their positions, so every other sheet's style indices
// still mean what they meant.
QString mergeStyles(const QByteArray& targetXml, const QByteArray& sourceXml, int from, MergedStyles* out);

// The number of cell formats (cellXfs) of a style sheet; -1 when it cannot be read.
int countCellFormats(const QByteArray& stylesXml);

} // namespace q::output::xlsx
