/*
 * Holds the pointer that terminalLibrary() dereferences and the fallback object it falls back to.
 * The pointer is never null, so callers use the reference without a check. A library set here must
 * be replaced before it is destroyed, because only its address is kept.
 */
#include "attendance/punches/Terminal.h"

namespace q::attendance {

namespace {

// The output buffers and the count are left untouched, so a caller must look at the result before
// using them.
class NoTerminalLibrary final : public TerminalLibrary
{
public:
    int SD_Open(int) override { return kNoTerminalLibrary; }
    void SD_Close() override {}
    int SD_Link(int) override { return kNoTerminalLibrary; }
    int SD_Init(int) override { return kNoTerminalLibrary; }
    int SD_UpdateAddr(int, int) override { return kNoTerminalLibrary; }
    int SD_ReadTime(int, QByteArray&) override { return kNoTerminalLibrary; }
    int SD_WriteTime(int, const QByteArray&) override { return kNoTerminalLibrary; }
    int SD_ReadRecord(int, qint32&) override { return kNoTerminalLibrary; }
    int SD_ReadEvent(int, QByteArray&) override { return kNoTerminalLibrary; }
    int SD_ClearEvent(int) override { return kNoTerminalLibrary; }
    int SD_ClearUser(int) override { return kNoTerminalLibrary; }
    int SD_WriteUser(int, int, const QByteArray&) override { return kNoTerminalLibrary; }
    int SD_ReadCardId(int, QByteArray&) override { return kNoTerminalLibrary; }
};

NoTerminalLibrary gNone;
TerminalLibrary* gInstalled = &gNone;

} // namespace

TerminalLibrary& terminalLibrary()
{
    return *gInstalled;
}

void setTerminalLibrary(TerminalLibrary* library)
{
    // A reference fetched earlier keeps naming the previous library, so fetch it anew after a
    // change.
    gInstalled = library ? library : &gNone;
}

} // namespace q::attendance
