#pragma once
// Special rights of department posts (专项审核权限表), which widen what a window shows.
// No widgets here.

#include <QString>

namespace q {
class Db;
struct LoginContext;
}

namespace q::shell {

enum class SpecialRightScope { DepartmentOnly, DepartmentAndPost, PostOnly };

// Whether the operator of `who` holds a right of the kind ("人事", "排班设置", ...) in the
// scope, by the operator's department and post; the super user holds every right. Throws
// DbError.
bool holdsSpecialRight(Db& db, const LoginContext& who, const QString& kind, SpecialRightScope scope);

// holdsSpecialRight for the logged-in operator on the shared connection.
bool HasSpecialRight(const QString& kind, SpecialRightScope scope);

// Sets SpecialPersonnelAudit of the login context: the right "人事" of the operator's
// department and post. Throws DbError.
void LoadSpecialAuditFlag();

} // namespace q::shell
