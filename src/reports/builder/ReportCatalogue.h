#pragma once
// The fixed catalogue of the report builder: every column a custom report may show or filter
// on, in catalogue order, each with the expression that reads it and the kind of its values.
// A report's statement is made of these expressions only; a name that is not in the catalogue
// never reaches SQL.

#include <QString>
#include <QStringList>
#include <vector>

namespace q::reports {

enum class ColumnKind {
    Text,
    Date,
    Money,  // {MONEY}: read exactly, compared with an exact amount
    Number, // a whole number
    Flag,   // a yes/no kept as the whole number 1 or 0
    Bool,   // a yes/no kept in a {BOOL} column
};

struct CatalogueColumn
{
    QString name;       // as the user sees it (the column's name without its table)
    QString expression; // the program's own SQL expression over the report's source
    ColumnKind kind;
};

// The 70 columns in catalogue order: department, post category and post, 64 employee columns,
// then the current contract's number, start and end.
const std::vector<CatalogueColumn>& reportCatalogue();
// The catalogue column of that name, or nullptr.
const CatalogueColumn* catalogueColumn(const QString& name);
QStringList catalogueNames();
// Whether any of the names is a catalogue column: a report of none would show no column.
bool anyCatalogueColumn(const QStringList& names);

// What a report reads from: one row per post assignment (past or present, main or part-time)
// with its post, department, post category, the employee's record and, when he has one, his
// current contract on a day (approved, its approval ended, not terminated before that day). The
// assignment is `H`, with the columns of organisation's post holdings. `trueLiteral` is the
// backend's literal for a true {BOOL}. It binds the day of the current contract.
QString reportSource(const QString& trueLiteral);

} // namespace q::reports
