// Must stop the build: a record's column list filled in at run time by what is not the owner's
// list maker, while the owner's list maker fills another place of the statement (its values).
#include <QString>
#include <QStringList>
namespace q::workflow {
QString recordColumnList(const QStringList& columns);
QString probeInsertStatement(const QString& columns, const QStringList& marks)
{
    return QStringLiteral("INSERT INTO 员工档案 (%1) VALUES (%2)").arg(columns, recordColumnList(marks));
}
} // namespace q::workflow
