// Must stop the build: a new record inserted with its number in a column list written out,
// outside the numbers' owner.
#include <QString>
namespace q::workflow {
QString probeInsertStatement()
{
    return QStringLiteral("INSERT INTO 员工档案 (工号, 姓名) VALUES (?, ?)");
}
} // namespace q::workflow
