#pragma once
// The post-change log as the windows call it: writes through the rule of
// shell/PostTransferRules.h and reports a failure in a box.

#include "shell/PostTransferRules.h"

#include <QDate>
#include <QString>

namespace q::shell {

// Writes one log row (see shell::writePostTransfer) as the logged-in operator. On failure
// shows the error number, "|" and the description, and returns false.
bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QDate& date);
// The same with the date as text, read by its form (shell::readLogDate); a text that is no
// date is reported as above and nothing is written.
bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QString& date);

using shell::readLogDate;

} // namespace q::shell
