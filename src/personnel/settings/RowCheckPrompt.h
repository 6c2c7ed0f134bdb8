#pragma once
// What an edit form does when its save was refused because another user changed or deleted
// the row since the form read it.

#include <QString>
#include <functional>

namespace q::personnel {

// When refusal is one of the row check's: shows it, asks whether to read the row again and runs
// reload on Yes; true. Any other text (a refusal of another kind, or empty): false, nothing shown.
bool rowCheckRefused(const QString& refusal, const std::function<void()>& reload);

} // namespace q::personnel
