// Must stop the build: a staged row inserted with a column list built at run time, which may give
// it an identity number, outside the identities' owner.
#include <QString>
namespace q {
QString probeStagedInsert(const QString& columns, const QString& marks)
{
    return QStringLiteral("INSERT INTO 员工档案Temp (%1) VALUES (%2)").arg(columns, marks);
}
} // namespace q
