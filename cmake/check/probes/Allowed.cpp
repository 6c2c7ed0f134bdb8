// Must build: what the check allows. A room of attendance includes rooms beneath it (by its
// path from src and by a path relative to itself), an earlier area and core; and it names
// types that core defines in q where they are its own: in an anonymous namespace, inside a
// class, inside a function, in another namespace, as a template parameter and as a declaration.
#include "../setup/MembershipRules.h"
#include "attendance/sheetbase/SheetState.h"
#include "core/Db.h"
#include "personnel/settings/EmployeeCategories.h"

#include <QString>

namespace q {
class Db;
struct Transaction;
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
namespace probe_other {
struct Db
{
};
} // namespace probe_other
} // namespace q
