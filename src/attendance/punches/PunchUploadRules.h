#pragma once
// Emptying the terminal of its punches into the local store, and uploading the pending
// punches into the punch table 考勤机数据.
//
// Reading: the port is closed and opened again, the count asked, and each punch read, kept in
// AttData and only then cleared from the terminal. A punch that cannot be read, or cannot be
// kept, is not cleared: the reading stops there and the punch stays in the terminal for the
// next reading. The port stays open after a reading that went through.
//
// Uploading: the punches go into 考勤机数据 in one transaction (CodeNo = the card, 时间 = the
// punch time, 考勤机编号 = the terminal number); they are marked uploaded in AttData only once
// that transaction has committed, so a failed upload leaves them pending.

#include "attendance/punches/Terminal.h"
#include "attendance/punches/TerminalStore.h"
#include "core/Db.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

namespace q::attendance {

struct TerminalReading
{
    int openResult = 0;   // SD_Open; not 0: nothing else was called
    int recordResult = 0; // SD_ReadRecord; not 0: the port was closed again
    int count = 0;        // punches the terminal reported (0 when below 1)
    // A punch could not be read or cleared (the reading stopped, the port was closed).
    bool stopped = false;
    int eventResult = 0;               // the failed SD_ReadEvent or SD_ClearEvent
    std::optional<DbError> storeError; // a punch could not be kept (the reading stopped)
    std::vector<StoredPunch> read;     // the punches kept in AttData, in order
};

// `reading` is called once the terminal has reported at least one punch, before the first is
// read (the window says that it is reading).
TerminalReading readTerminalPunches(TerminalLibrary& lib, Db& mdf, int port, int terminal, const QDate& today,
                                    const std::function<void()>& reading = {});

// Uploads the punches; nothing is written for an empty list. Throws DbError (nothing is
// uploaded and nothing marked), also for a punch time that is no valid date and time.
void uploadPunches(Db& main, Db& mdf, int terminal, const std::vector<StoredPunch>& punches,
                   const QDateTime& now);

} // namespace q::attendance
