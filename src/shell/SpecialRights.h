#pragma once
// Special rights of department posts (专项审核权限表), which widen what a window shows.

#include <QString>

namespace q {

enum class SpecialRightScope { DepartmentOnly, DepartmentAndPost, PostOnly };

// Whether the logged-in post holds a right of the kind ("人事", "排班设置", ...) in the
// scope; the super user holds every right. Throws DbError.
bool HasSpecialRight(const QString& kind, SpecialRightScope scope);

// Sets SpecialPersonnelAudit of the login context: the right "人事" of the operator's
// department and post. Throws DbError.
void LoadSpecialAuditFlag();

} // namespace q
