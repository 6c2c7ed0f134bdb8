#pragma once
// The workbook of the vacancy report: the file a chosen name stands for, the report's one sheet
// laid out cell by cell, and writing it into a new workbook there. No widgets; the window asks
// before it replaces a file.

#include "output/ExcelExport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::workflow::vacancy {

// The name the save dialog proposes: "审批环节变动统计表_" and the date as yyyymmdd.
QString proposedWorkbookName(const QDate& today);

// The workbook file a chosen name stands for: the name's file part is cut before its first "."
// (a folder's dots stay), and the workbook suffix ".xlsx" is appended. Empty when nothing is
// left of the file part.
QString vacancyWorkbookPath(const QString& chosen);

// The report's grid as the workbook takes it: the headings row first, then the report's rows,
// each with the exported columns; the columns' widths in twips.
struct GridCopy
{
    std::vector<int> widthsTwips;
    std::vector<QStringList> rows;
};

// The report's sheet ("Sheet1"): the title merged across the columns and centred in bold; an
// empty row; " 报表日期" and the date (yyyymmdd) merged over the first two columns, left-aligned;
// the headings centred on a light blue fill, with borders; the rows with borders, the step
// number and leave date columns centred; an empty row under them. Everything but the title in
// 微软雅黑 9. Texts that read as numbers or dates go in as numbers and dates, as the spreadsheet
// takes typed entries. A column is as wide as the grid's column in twips / 110 characters.
output::SheetLayout reportSheet(const QString& path, const QString& title, const QDate& today, const GridCopy& grid);

// Writes the sheet into a new workbook at layout.path: a file already there is replaced as a
// whole, and only by the complete new file, which keeps the old file's mode; a failure leaves it
// as it was. A symbolic link is followed. Returns an empty text, or the failure's description.
QString writeNewWorkbook(const output::SheetLayout& layout);

} // namespace q::workflow::vacancy
