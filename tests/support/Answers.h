#pragma once
// The message boxes of a test with windows: what was shown, and the answers the test gives
// the questions still to come.

#include "ui/Messages.h"

#include <QStringList>

namespace qt_test {

// Message boxes recorded since the test began.
QStringList messageTexts();
void answerNext(q::MsgAnswer a);

} // namespace qt_test
