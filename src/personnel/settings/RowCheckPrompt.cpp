/*
 * Recognises row-check refusals by their exact text, then offers a reload.
 */
#include "personnel/settings/RowCheckPrompt.h"

#include "core/RowCheck.h"
#include "ui/Messages.h"

namespace q::personnel {

bool rowCheckRefused(const QString& refusal, const std::function<void()>& reload)
{
    if (refusal != kRowChangedByOtherUser && refusal != kRowDeletedByOtherUser)
        return false;
    Messages::exclamation(refusal);
    if (Messages::ask(kReloadQuestion))
        reload();
    // True even when the reload is declined: the refusal was already shown.
    return true;
}

} // namespace q::personnel
