#pragma once
// How the punch windows tell that storing punches failed: one fixed message, whatever the
// database said; the punches stay listed for another try.

#include "ui/Guard.h"
#include "ui/Messages.h"

namespace q::attendance {

inline FailureReport uploadFailure()
{
    return {.title = Messages::programTitle(), .text = QStringLiteral("出现错误，上传无效"), .icon = MsgIcon::None};
}

} // namespace q::attendance
