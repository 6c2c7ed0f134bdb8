#pragma once
// Writing a grid into a worksheet of an Excel workbook (.xlsx): a three-line heading (title,
// subtitle, print date), the grid's rows with borders, fonts and number formats taken from the
// column alignments, column widths from the grid, and for grids with two heading rows the
// merged heading cells. A new file gets a workbook of its own; an existing workbook gets the
// sheet added (or its sheet of that name replaced) and keeps every other sheet as it was.

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace q::output {

// One exported column: the source column's width in twips and its alignment (FlexAlign).
struct ExportColumn
{
    int widthTwips = 0;
    int alignment = 0;
};

// The table an export writes: every source row (heading rows included) with the exported
// columns side by side from column A. Cells are read through `text` while the sheet is written.
struct ExportTable
{
    int rows = 0;
    int fixedRows = 1;
    std::vector<ExportColumn> columns;
    std::function<QString(int row, int column)> text;
};

struct ExportTarget
{
    QString path;
    QString sheetName;
    QString title;    // A1
    QString subtitle; // A2
    QDate date;       // the print date in A3
};

inline constexpr const char* kExportNumberFormat = "0.00_ ";
inline constexpr const char* kExportTextFormat = "@";
// Columns beyond this count have no cell name (RangeNom) and cannot be exported.
inline constexpr int kMaxExportColumns = 156;

// The A1-style name of the cell in column `col` (counted from 0) and row `row`: "A" .. "Z",
// then "AA" .. "EZ"; empty text from column 156 on.
QString RangeNom(int col, int row);

// The text of A3: "打印日期：" and the date as "yyyy年MM月dd日".
QString exportDateText(const QDate& date);

// Whether a text typed into a number-formatted cell becomes a number, as Excel takes it
// (optional sign, digit groups with commas, decimals, exponent). Texts with more than 15
// significant digits stay texts, so that no digit is lost.
bool exportNumber(const QString& text, double* value);

// The workbook file a typed name stands for. Workbooks are written as .xlsx: a name ending
// in ".xls" (the older format's suffix) gets ".xlsx" instead, a name without a suffix that
// names no file gets ".xlsx" added.
QString exportWorkbookPath(const QString& typed);

// Writes the worksheet into the workbook at target.path, creating the workbook when no file
// is there (its first sheet is an empty "Sheet1", as a new workbook has). The user's file is
// only ever replaced by a complete new file, on the disk before it takes the old one's place:
// a failure (a full disk too) leaves it as it was. A symbolic link is followed, so the file it
// points to gets the sheet and the link stays. A new workbook gets the mode the user's umask
// gives new files; an existing one keeps its mode. Returns an empty text, or the failure's
// description.
QString writeGridWorksheet(const ExportTarget& target, const ExportTable& table);

// A worksheet laid out cell by cell, for the windows whose workbooks have a layout of their own.
// Rows and columns count from 0.
struct SheetStyle
{
    enum Align { General, Left, Center, Right };
    QString font = QStringLiteral("宋体");
    double size = 11;
    Align horizontal = General;
    bool verticalCenter = false;
    bool border = false;  // thin lines on every edge
    QString numberFormat; // empty: the general format; "@": text
    bool bold = false;
    int fill = -1; // a solid background as 0xRRGGBB; -1: none
};
struct SheetCell
{
    int row = 0, col = 0;
    // A QString is written as text, a double as a number, a QDate as a date; a null QVariant
    // gives an empty cell that keeps its style (borders).
    QVariant value;
    int style = 0; // an index into SheetLayout::styles
};
struct SheetRange
{
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
};
struct SheetLayout
{
    QString path, sheetName;
    std::vector<SheetStyle> styles;
    std::vector<SheetCell> cells;
    // Merged blocks take the style of their first cell's SheetCell; the cells inside a block
    // that have a SheetCell of their own keep it.
    std::vector<SheetRange> merges;
    std::vector<std::pair<int, double>> columnWidths; // column, width in characters
};

// Writes the sheet into the workbook at layout.path as writeGridWorksheet writes its sheet: a
// new workbook, or the sheet put into the user's workbook (in place of the sheet of that name)
// while every other sheet stays, the file replaced only by a complete new one. Returns an empty
// text, or the failure's description.
QString writeCellWorksheet(const SheetLayout& layout);

} // namespace q::output
