// Must stop the build: an agreed record change copying the staged identity number onto the record
// beside the identities' owner.
#include <QString>
namespace q {
QString probeIdentityCopy()
{
    return QStringLiteral("UPDATE 员工档案 SET 姓名 = t.姓名, 身份证号码 = t.身份证号码 FROM 员工档案Temp t "
                          "WHERE t.ID = ? AND 员工档案.ID = ?");
}
} // namespace q
