#pragma once
// The menu rights of a post: the granted groups' menu controls with their Popedom.

#include "core/Db.h"

#include <QString>
#include <vector>

namespace q::shell {

struct MenuRight
{
    QString formName; // the Name of a menu control
    bool popedom = false;
};

// Rows of the groups granted (授权 = 1) to the post, those that disable first, so that
// applying them in order leaves a control enabled when any granted group enables it.
// Throws DbError (also for a Null Popedom).
std::vector<MenuRight> loadMenuRights(Db& db, const QString& postCode);

} // namespace q::shell
