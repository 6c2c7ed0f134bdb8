// Must stop the build: a statement built in pieces, the holdings' table in a function's static
// text and the condition added to it later, outside the post holdings' owner.
#include <QString>
namespace q::reports {
QString probeHoldingStatement(bool open)
{
    static const QString table = QStringLiteral("岗位员工new");
    QString sql = QStringLiteral("SELECT 员工代号 FROM ");
    sql += table;
    if (open)
        sql += QStringLiteral(" WHERE 离岗日期 IS NULL");
    return sql;
}
} // namespace q::reports
