#pragma once
// Reading back what an export wrote: a sheet's cells, merges, columns and rows, and the cell
// formats behind each style index, straight from the workbook package's XML.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

namespace xlsx_test {

struct Cell
{
    QString type; // "n", "s" (resolved to the text), "inlineStr", "str", or empty
    QString value;
    int style = 0;
};

struct Column
{
    double width = 0;
    bool hidden = false;
};

struct Sheet
{
    std::map<QString, Cell> cells; // by reference ("A1")
    QStringList merges;            // "A1:C1"
    std::map<int, Column> columns; // by column number from 1
    std::map<int, int> rowStyles;  // row number -> style index of customFormat rows
    bool tabSelected = false;

    QString text(const QString& ref) const;
    int style(const QString& ref) const;
    bool has(const QString& ref) const { return cells.count(ref) > 0; }
};

// The cell format behind one style index, resolved to what it means.
struct Format
{
    QString numFmt; // format code ("@", "0.00_ ", "General", ...)
    QString font;   // canonical form of the font element
    QString fill;   // canonical form of the fill element
    QString border; // canonical form of the border element
    QString align;  // canonical form of the alignment element
    double fontSize = 0;
    QString fontName;
    QString horizontal, vertical;
    bool hasBorder = false;

    bool operator==(const Format& o) const
    {
        return numFmt == o.numFmt && font == o.font && fill == o.fill && border == o.border &&
               align == o.align;
    }
};

// The sheet of that name (the workbook's rels and shared strings are followed).
Sheet readSheet(const QString& path, const QString& sheetName);
// The cell formats, indexed like the cellXfs of styles.xml.
std::vector<Format> readFormats(const QString& path);
// Sheet names in tab order.
QStringList sheetNames(const QString& path);

// What the workbook part says about its sheets and its opening.
struct WorkbookView
{
    int activeTab = 0;           // workbookView activeTab (0 when absent)
    int firstSheet = 0;          // workbookView firstSheet
    QString visibility;          // workbookView visibility
    QStringList states;          // each sheet's state, in tab order ("" when visible by default)
    bool fullCalcOnLoad = false; // calcPr fullCalcOnLoad
};
WorkbookView readWorkbookView(const QString& path);

// What a strict package reader would refuse or find left over: content-type overrides for
// parts that are not there, relationships to internal parts that are not there, and parts that
// nothing reaches from the package's root. Empty for a sound package.
QStringList packageProblems(const QString& path);

// Writes a zip from (name, content) pairs; for hand-made packages.
void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts);

} // namespace xlsx_test
