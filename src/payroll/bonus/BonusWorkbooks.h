#pragma once
// The two workbooks of the bonus sheets, written as .xlsx into a sheet of a new or an existing
// workbook (the workbook's other sheets stay as they were):
// - the bonus list, to be signed: worksheet "清单" of the workbook named after the sheet's title
//   in the folder 奖金补贴单 of the user's data directory: the title in row 1, the number and the
//   day in row 2, the headings and a signature column in row 3, the people below, the
//   preparer's line last;
// - the base templates of a set of departments: worksheet "基数表" of a workbook the user chooses.
// Each returns an empty text, or the failure's description.

#include "core/Db.h"
#include "payroll/bonus/BonusListRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::payroll {

// The bonus list workbook of a title: the title's characters that cannot stand in a file name are
// replaced by "_".
QString bonusListWorkbookPath(const QString& title);
QString writeBonusListWorkbook(const QString& path, const QString& deptName, const QString& title,
                               const QString& number, const QDate& day, const std::vector<BonusLine>& lines);
// The stored templates of the departments (codes in tree order), one row per person under the
// headings of row 1: the template's name and the person's department on the first row of their
// runs, each merged down over its run.
QString writeTemplateWorkbook(Db& db, const QString& path, const QStringList& deptCodes);

} // namespace q::payroll
