// A terminal library as the program loads one: plain C routines in a shared library. Terminal
// 5 answers on port 3 and holds two punches; the card reader on port 4 holds the card
// 0A1B2C3D; the clock written comes back as BCD; each list entry written is kept. Built a
// second time without SD_ReadCardId, as a library the program must refuse.

#include <cstdint>
#include <cstring>

#define ROUTINE extern "C" __attribute__((visibility("default"))) int32_t

namespace {

bool open = false;
int32_t number = 5;
int punches = 2;
unsigned char clock[7] = {};
unsigned char entries[4][9] = {};

bool reachable(int32_t terminal)
{
    return open && terminal == number;
}

unsigned char bcd(unsigned char v)
{
    return static_cast<unsigned char>((v / 10) * 16 + v % 10);
}

} // namespace

ROUTINE SD_Open(int32_t port)
{
    open = port == 3;
    return open ? 0 : 1;
}

ROUTINE SD_Close()
{
    open = false;
    return 0;
}

ROUTINE SD_Link(int32_t terminal)
{
    return reachable(terminal) ? 0 : 2;
}

ROUTINE SD_Init(int32_t terminal)
{
    return reachable(terminal) ? 0 : 2;
}

ROUTINE SD_UpdateAddr(int32_t terminal, int32_t newNumber)
{
    if (!reachable(terminal))
        return 2;
    number = newNumber;
    return 0;
}

ROUTINE SD_WriteTime(int32_t terminal, const char* text, unsigned char* spare)
{
    if (!reachable(terminal) || spare[0] != 0)
        return 2;
    std::memcpy(clock, text, 7); // the weekday of a Sunday is a byte 0 inside the text
    return 0;
}

ROUTINE SD_ReadTime(int32_t terminal, unsigned char* buffer)
{
    if (!reachable(terminal))
        return 2;
    for (int i = 0; i < 7; ++i)
        buffer[i] = i == 2 ? clock[i] : bcd(clock[i]);
    return 0;
}

ROUTINE SD_ReadRecord(int32_t terminal, int32_t* count)
{
    if (!open)
        return 1;
    if (terminal != number || *count != -1)
        return 4;
    *count = punches;
    return 0;
}

ROUTINE SD_ReadEvent(int32_t terminal, unsigned char* record)
{
    if (!reachable(terminal) || punches == 0)
        return 3;
    // Card 0A1B2C3D on 1 December at 08:00:0n, n = the punches left.
    const unsigned char punch[9] = {
        0x0A, 0x1B, 0x2C, 0x3D, 0x12, 0x01, 0x08, 0x00, static_cast<unsigned char>(punches)};
    std::memcpy(record, punch, 9);
    return 0;
}

ROUTINE SD_ClearEvent(int32_t terminal)
{
    if (!reachable(terminal))
        return 2;
    --punches;
    return 0;
}

ROUTINE SD_ClearUser(int32_t terminal)
{
    if (!reachable(terminal))
        return 2;
    std::memset(entries, 0, sizeof entries);
    return 0;
}

ROUTINE SD_WriteUser(int32_t terminal, int32_t index, unsigned char* entry)
{
    if (!reachable(terminal) || index < 0 || index > 3)
        return 2;
    std::memcpy(entries[index], entry, 9);
    return 0;
}

#ifndef WITHOUT_CARD_READER
ROUTINE SD_ReadCardId(int32_t port, char* card)
{
    if (port != 4 || std::memcmp(card, "        ", 8) != 0)
        return 2;
    std::memcpy(card, "0A1B2C3D", 8);
    return 0;
}
#endif

// For the test: the 9 bytes written at a list index (0-3).
extern "C" __attribute__((visibility("default"))) const unsigned char* TestEntryAt(int32_t index)
{
    return entries[index];
}
