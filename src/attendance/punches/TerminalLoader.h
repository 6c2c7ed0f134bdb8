#pragma once
// Choosing, at start, what the terminal calls of attendance/Terminal.h reach. The settings
// file's section "Terminal" says it:
//   Library   = a shared library exporting the terminal routines as plain C functions (a path,
//               or a name the system's loader finds on its library path);
//   Simulator = 1 chooses the built-in simulated terminal and card reader instead, so that the
//               time-clock windows can be tried without hardware.
// With neither, nothing is installed and every terminal call fails as before.
//
// The library's routines, all returning a 32-bit int (0 = success, any other = the error
// number the windows show), integers passed by value:
//   SD_Open(port)  SD_Close()  SD_Link(terminal)  SD_Init(terminal)
//   SD_UpdateAddr(terminal, newNumber)
//   SD_ReadTime(terminal, unsigned char clock[8])           clock comes back in BCD
//   SD_WriteTime(terminal, const char clock[7], unsigned char spare[8])  clock in binary
//   SD_ReadRecord(terminal, int32_t* count)                 count preset to -1
//   SD_ReadEvent(terminal, unsigned char punch[9])
//   SD_ClearEvent(terminal)  SD_ClearUser(terminal)
//   SD_WriteUser(terminal, index, unsigned char entry[9])
//   SD_ReadCardId(port, char card[8])                       8 blanks in, the card code out
// Texts are single-byte; the clock text may hold a byte 0 (Sunday) and is not ended by it.

#include <QString>

namespace q::attendance {

inline const QString kTerminalSection = QStringLiteral("Terminal");
inline const QString kTerminalLibraryKey = QStringLiteral("Library");
inline const QString kTerminalSimulatorKey = QStringLiteral("Simulator");

struct TerminalProblem
{
    QString text;   // what the operator is told, empty when all is well
    QString detail; // the system loader's own words, for the details of the box
};

// Installs what the settings choose (replacing what was installed before). A library that
// cannot be loaded, or lacks a routine, is not installed: the problem comes back and every
// terminal call keeps failing.
TerminalProblem installTerminalFromSettings();

} // namespace q::attendance
