// Must stop the build: "held" read as a holding without a leaving day, under the alias of the
// owner's derived table, which a move or a leaving dated ahead makes wrong before its day.
#include "organisation/PostHoldings.h"
namespace q::reports {
QString probeHoldersStatement()
{
    return QStringLiteral("SELECT h.员工代号 FROM %1 h WHERE h.岗位代号 = ? AND h.离岗日期 IS NULL")
        .arg(q::organisation::postHoldings());
}
} // namespace q::reports
