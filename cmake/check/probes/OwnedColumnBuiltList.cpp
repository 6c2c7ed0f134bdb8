// Must stop the build: a new record inserted with a column list built at run time, which may
// give the record a number, outside the numbers' owner.
#include <QString>
namespace q {
QString probeInsertStatement(const QString& columns, const QString& marks)
{
    return QStringLiteral("INSERT INTO 员工档案 (%1) VALUES (%2)").arg(columns, marks);
}
} // namespace q
