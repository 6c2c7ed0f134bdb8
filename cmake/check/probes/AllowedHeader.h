// Must build: a header of attendance declares another area's type and a type of the base
// namespace in their own namespaces, keeps a room's helpers in a namespace nested in its area's,
// and opens a namespace, one that is no area's, only inside a function.
#pragma once
#include "personnel/settings/EmployeeCategories.h"
namespace q {
class FlexGrid;
template <class Row> class GridRows;
} // namespace q
namespace q::organisation {
class DepartmentTreeList;
}
namespace q::attendance::probe_room {
inline int probeRoomCount(const QString& text)
{
    using namespace std::literals;
    return static_cast<int>(text.size());
}
} // namespace q::attendance::probe_room
