#pragma once
// What the bulk panels of the pay settings window share: the program's plain message box. Their
// multi-selection lists use the kit's selectedTexts() and selectAll() (ui/WindowHelpers.h).

#include "ui/Messages.h"

namespace q::paykit {

// An OK box with the program's title.
inline void say(const QString& text)
{
    Messages::plain(text, Messages::programTitle());
}

} // namespace q::paykit
