#pragma once
// The workbook of the vacancy report: the file a chosen name stands for, and writing the report
// into a new workbook there. No widgets; the window asks before it replaces a file.

#include "output/ExcelExport.h"

#include <QDate>
#include <QString>

namespace q::vacancy {

// The name the save dialog proposes: "审批环节变动统计表_" and the date as yyyymmdd.
QString proposedWorkbookName(const QDate& today);

// The workbook file a chosen name stands for: the name's file part is cut before its first "."
// (a folder's dots stay), and the workbook suffix ".xlsx" is appended. Empty when nothing is
// left of the file part.
QString vacancyWorkbookPath(const QString& chosen);

// Writes the table into a new workbook at target.path (its one sheet named target.sheetName):
// a file already there is replaced as a whole, and only by the complete new file, which keeps
// the old file's mode; a failure leaves it as it was. A symbolic link is followed. Returns an
// empty text, or the failure's description.
QString writeNewWorkbook(const ExportTarget& target, const ExportTable& table);

} // namespace q::vacancy
