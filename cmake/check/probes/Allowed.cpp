// Must build: what the check allows. A room of attendance includes rooms beneath it (by its
// path from src and by a path relative to itself), an earlier area and core; and it names
// types that core defines in q where they are its own: in an anonymous namespace, inside a
// class, inside a function, in another namespace, as a template parameter and as a declaration.
// It includes a header at its area's top that reaches no room. Its SQL reads and writes what no
// owner guards (other columns of 员工档案, by name or listed by the numbers' owner, a staged
// record's number, a number as a row's key, a post's other columns, also in a statement built
// in pieces),
// and its messages name tables inside other words. Its inline functions are its own: static,
// in an anonymous namespace, or of parameters no other file's has. Its code is in attendance's
// namespace; being a .cpp, it declares one name of another area's for its calls and opens
// namespaces of its own, one of them named after a room of attendance that is also an area's
// name (approval); its header declares types of other namespaces and nests a room's helpers
// inside attendance's.
#include "ProbeAllowed.h"
#include "../setup/MembershipRules.h"
#include "attendance/Windows.h"
#include "attendance/sheetbase/SheetState.h"
#include "core/Db.h"
#include "personnel/settings/EmployeeCategories.h"
#include "personnel/settings/StaffNumber.h"

#include <QString>

namespace q {
class Db;
struct Transaction;
} // namespace q

using q::personnel::recordColumnList;

namespace q::attendance {
namespace {
struct Query
{
    int n = 0;
};
} // namespace
struct ProbeHolder
{
    struct Db
    {
    };
    enum class Transaction { First };
};
template <class Query> struct ProbeBox
{
    Query q;
};
inline int probeCount()
{
    struct Db
    {
        int n = 1;
    };
    return Db{}.n;
}
inline QString probeAllowedStatements(int n)
{
    const QString read = QStringLiteral("SELECT 姓名, 员工卡号, 正式工号 FROM 员工档案 WHERE 工号 = ?");
    const QString write = QStringLiteral("UPDATE 员工档案 SET 电话 = ? WHERE 工号 = ? AND 正式工号 = ?");
    const QString staged = QStringLiteral("UPDATE 员工档案Temp SET 工号 = ? WHERE ID = ?");
    const QStringList columns(QStringLiteral("电话"));
    const QString listed = QStringLiteral("UPDATE 员工档案 SET %1 WHERE ID = ?")
                               .arg(q::personnel::recordColumnList(columns, QStringLiteral("%1 = ?")));
    const QString message = QStringLiteral("请先设置员工工资福利待遇，再打开员工考勤卡信息管理");
    // A post's other columns, beside another table's 工号; a statement built in pieces of texts
    // that name no owned table.
    const QString post = QStringLiteral("SELECT e.工号, p.岗位名称 FROM 员工档案 e JOIN 岗位信息new p "
                                        "ON p.岗位代号 = e.岗位编号 WHERE e.工号 = ?");
    static const QString posts = QStringLiteral("岗位信息new");
    QString built = QStringLiteral("SELECT 岗位名称 FROM ") + posts;
    built += QStringLiteral(" WHERE 岗位代号 = ?");
    return n == 0 ? read : n == 1 ? write : n == 2 ? staged : n == 3 ? listed : n == 4 ? post : n == 5 ? built : message;
}
static inline int probeLeadingNumber(const QString& text)
{
    return text.toInt();
}
namespace {
inline int probeOwnHelper(int n)
{
    return n;
}
} // namespace
namespace probe_other {
struct Db
{
};
} // namespace probe_other
namespace approval {
struct ProbeStep
{
};
} // namespace approval
using namespace probe_other;
inline int probeSteps()
{
    using namespace approval;
    using namespace q::attendance::probe_other;
    return sizeof(ProbeStep) + sizeof(Db);
}
} // namespace q::attendance
