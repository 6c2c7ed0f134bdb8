#pragma once
// The attendance-terminal library: the calls through which the program drives a serial
// attendance terminal and the desktop card reader. Every call returns 0 for success and any
// other number for a failure, which the windows show. A port is a serial port number
// (1 = COM1), a terminal a terminal number 1-255.
//
// Calling order of the windows: the settings window opens the port and links, then may
// initialise, renumber, read and set the clock; reading punches opens the port, asks the
// count, then reads and clears one punch after the other; sending the card list opens the
// port, empties the list and writes each entry and the end record; the card reader is read
// without opening the port first. Close may be called at any time.
//
// The program talks to whatever library is installed with setTerminalLibrary(); until one is,
// every call fails with kNoTerminalLibrary.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace q::attendance {

// The result of every call while no terminal library is installed.
inline constexpr int kNoTerminalLibrary = -1;

// The results of SD_ReadRecord the windows tell apart.
enum TerminalResult : int {
    kTerminalOk = 0,
    kTerminalPortError = 1,
    kTerminalTimeout = 2,
    kTerminalReceiveError = 3,
    kTerminalWrongNumber = 4,
};

class TerminalLibrary
{
public:
    virtual ~TerminalLibrary() = default;

    virtual int SD_Open(int port) = 0;
    virtual void SD_Close() = 0;
    virtual int SD_Link(int terminal) = 0;
    // Empties the terminal's card list and punches.
    virtual int SD_Init(int terminal) = 0;
    virtual int SD_UpdateAddr(int terminal, int newNumber) = 0;
    // On success `clock` holds the 8-byte clock record in BCD.
    virtual int SD_ReadTime(int terminal, QByteArray& clock) = 0;
    // `clock`: the 7-byte clock record in binary.
    virtual int SD_WriteTime(int terminal, const QByteArray& clock) = 0;
    // On success `count` holds the number of stored punches.
    virtual int SD_ReadRecord(int terminal, qint32& count) = 0;
    // On success `record` holds the next stored punch (9 bytes); it stays stored until cleared.
    virtual int SD_ReadEvent(int terminal, QByteArray& record) = 0;
    // Removes the punch last read.
    virtual int SD_ClearEvent(int terminal) = 0;
    virtual int SD_ClearUser(int terminal) = 0;
    // `entry`: a 9-byte buffer holding a card-list entry or the end record.
    virtual int SD_WriteUser(int terminal, int index, const QByteArray& entry) = 0;
    // On success `card` holds the 8 characters of the card on the reader.
    virtual int SD_ReadCardId(int port, QByteArray& card) = 0;
};

// The installed library (a library that fails every call until one is installed).
TerminalLibrary& terminalLibrary();
// Installs a library (not owned); nullptr puts the failing one back.
void setTerminalLibrary(TerminalLibrary* library);

} // namespace q::attendance
