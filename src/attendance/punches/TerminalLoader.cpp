/*
 * Turns the settings into the object behind terminalLibrary(): a wrapper around a shared library,
 * a simulator, or nothing. installTerminalFromSettings() builds the candidate, keeps it in gLoaded
 * and hands its bare pointer to setTerminalLibrary(), which does not own it. The wrapper resolves
 * its routines by name once, then copies between QByteArray and fixed C buffers on each call that
 * carries a record. The simulator adds new cards and punches of its own to the in-memory terminal.
 */
#include "attendance/punches/TerminalLoader.h"

#include "attendance/punches/Terminal.h"
#include "attendance/punches/TerminalSimulator.h"
#include "core/Settings.h"

#include <QLibrary>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace q::attendance {

namespace {

extern "C" {
using IntFn = int32_t (*)();
using Fn1 = int32_t (*)(int32_t);
using Fn2 = int32_t (*)(int32_t, int32_t);
using BytesFn = int32_t (*)(int32_t, unsigned char*);
using WriteTimeFn = int32_t (*)(int32_t, const char*, unsigned char*);
using CountFn = int32_t (*)(int32_t, int32_t*);
using WriteUserFn = int32_t (*)(int32_t, int32_t, unsigned char*);
using CardFn = int32_t (*)(int32_t, char*);
}

// The terminal routines of a shared library, resolved by name.
class SharedTerminalLibrary final : public TerminalLibrary
{
public:
    // Loads the library; false (with the problem) when it cannot be loaded or lacks a routine.
    bool load(const QString& name, TerminalProblem& problem)
    {
        lib_.setFileName(name);
        if (!lib_.load()) {
            problem = {QStringLiteral("无法加载设置中指定的考勤机接口库“%1”。考勤机和发卡机的操作都将失败，"
                                      "请联系系统管理员检查设置文件中 [%2] 的 %3。")
                           .arg(name, kTerminalSection, kTerminalLibraryKey),
                       lib_.errorString()};
            return false;
        }
        // The missing names are gathered instead of stopping at the first, so that the message
        // lists them together.
        QStringList missing;
        const auto resolve = [&](auto& fn, const char* symbol) {
            // fn is a reference to one of the pointer members, so the reference is stripped from
            // its type to get the function pointer type to cast to.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib_.resolve(symbol));
            if (!fn)
                missing << QString::fromLatin1(symbol);
        };
        resolve(open_, "SD_Open");
        resolve(close_, "SD_Close");
        resolve(link_, "SD_Link");
        resolve(init_, "SD_Init");
        resolve(updateAddr_, "SD_UpdateAddr");
        resolve(readTime_, "SD_ReadTime");
        resolve(writeTime_, "SD_WriteTime");
        resolve(readRecord_, "SD_ReadRecord");
        resolve(readEvent_, "SD_ReadEvent");
        resolve(clearEvent_, "SD_ClearEvent");
        resolve(clearUser_, "SD_ClearUser");
        resolve(writeUser_, "SD_WriteUser");
        resolve(readCardId_, "SD_ReadCardId");
        if (!missing.isEmpty()) {
            problem = {QStringLiteral("考勤机接口库“%1”缺少函数 %2，不能使用。考勤机和发卡机的操作都将失败，"
                                      "请联系系统管理员。")
                           .arg(name, missing.join(QStringLiteral("、"))),
                       lib_.fileName()};
            // Unloaded explicitly because the QLibrary destructor does not do it. Pointers
            // resolved above may now lead nowhere, so the object must not be called after false;
            // the installer drops it.
            lib_.unload();
            return false;
        }
        return true;
    }

    // The calls use the pointers without a null check. That holds because an object is installed
    // only after load() has found every routine.
    int SD_Open(int port) override { return open_(port); }
    void SD_Close() override { close_(); }
    int SD_Link(int terminal) override { return link_(terminal); }
    int SD_Init(int terminal) override { return init_(terminal); }
    int SD_UpdateAddr(int terminal, int newNumber) override { return updateAddr_(terminal, newNumber); }
    int SD_ReadTime(int terminal, QByteArray& clock) override
    {
        std::array<unsigned char, 8> buf{};
        const int r = readTime_(terminal, buf.data());
        // The caller's clock is replaced even when the call failed, with zeros if the routine
        // wrote nothing, so the result decides whether it counts.
        clock = QByteArray(reinterpret_cast<const char*>(buf.data()), int(buf.size()));
        return r;
    }
    int SD_WriteTime(int terminal, const QByteArray& clock) override
    {
        std::array<char, 8> text{}; // seven bytes and a closing 0 for libraries that look for one
        // A clock shorter than seven bytes leaves zeros behind it, and a longer one is cut, so the
        // closing 0 survives.
        std::memcpy(text.data(), clock.constData(), size_t(std::min<qsizetype>(clock.size(), 7)));
        std::array<unsigned char, 8> spare{};
        return writeTime_(terminal, text.data(), spare.data());
    }
    int SD_ReadRecord(int terminal, qint32& count) override
    {
        // The caller's value goes in, so a routine that does not write the count gives back
        // whatever the caller had preset.
        int32_t n = count;
        const int r = readRecord_(terminal, &n);
        count = n;
        return r;
    }
    int SD_ReadEvent(int terminal, QByteArray& record) override
    {
        // The routine is given only the address, so the buffer must have room for the full nine
        // bytes of a punch.
        std::array<unsigned char, 9> buf{};
        const int r = readEvent_(terminal, buf.data());
        record = QByteArray(reinterpret_cast<const char*>(buf.data()), int(buf.size()));
        return r;
    }
    int SD_ClearEvent(int terminal) override { return clearEvent_(terminal); }
    int SD_ClearUser(int terminal) override { return clearUser_(terminal); }
    int SD_WriteUser(int terminal, int index, const QByteArray& entry) override
    {
        std::array<unsigned char, 9> buf{};
        // Copied into a local buffer since the routine takes a writable pointer; a short entry is
        // filled up with zeros and a long one is cut at nine bytes.
        std::memcpy(buf.data(), entry.constData(), size_t(std::min<qsizetype>(entry.size(), 9)));
        return writeUser_(terminal, index, buf.data());
    }
    int SD_ReadCardId(int port, QByteArray& card) override
    {
        std::array<char, 9> buf{};
        // Eight blanks go in and the ninth byte stays 0, which leaves room for a routine that ends
        // its text with a 0.
        std::memset(buf.data(), ' ', 8);
        const int r = readCardId_(port, buf.data());
        // Unlike the clock and the punch, the card is handed over only on success; after a failure
        // the caller's value is unchanged.
        if (r == 0)
            card = QByteArray(buf.data(), 8);
        return r;
    }

private:
    QLibrary lib_;
    Fn1 open_ = nullptr;
    IntFn close_ = nullptr;
    Fn1 link_ = nullptr, init_ = nullptr, clearEvent_ = nullptr, clearUser_ = nullptr;
    Fn2 updateAddr_ = nullptr;
    BytesFn readTime_ = nullptr, readEvent_ = nullptr;
    WriteTimeFn writeTime_ = nullptr;
    CountFn readRecord_ = nullptr;
    WriteUserFn writeUser_ = nullptr;
    CardFn readCardId_ = nullptr;
};

// The simulator as a clerk meets it: the terminal answers on COM1 as terminal 1 and the card
// reader on COM1; every card put on the reader is a new one, and once a card list has been
// sent, each card on it punches at that moment, so that reading and uploading have something
// to show.
class TrialTerminal final : public TerminalSimulator
{
public:
    TrialTerminal() : TerminalSimulator(1, 1, 1) {}

    int SD_ReadCardId(int port, QByteArray& card) override
    {
        // The number becomes eight upper-case hexadecimal digits, so the first card reads 5A000001
        // and the next 5A000002. A failed read, such as one on another port, does not use up the
        // number.
        putCardOnReader(QByteArray::number(nextCard_, 16).toUpper().rightJustified(8, '0'));
        const int r = TerminalSimulator::SD_ReadCardId(port, card);
        if (r == 0)
            ++nextCard_;
        return r;
    }
    int SD_WriteUser(int terminal, int index, const QByteArray& entry) override
    {
        const int r = TerminalSimulator::SD_WriteUser(terminal, index, entry);
        // Four bytes FF FF FF FE mark the end record, which closes the list. The base class has
        // already stored it at its own index.
        if (r == 0 && entry.startsWith(QByteArray::fromHex("FFFFFFFE"))) {
            QDateTime now = QDateTime::currentDateTime();
            now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
            // Only indexes below the end record count, which leaves out the end record itself and
            // anything remaining from a longer list. With the end record at index 3, entries 0, 1
            // and 2 each punch once.
            for (const auto& [i, e] : cardList())
                if (i < index)
                    addPunch(QString::fromLatin1(e.left(4).toHex().toUpper()), now);
        }
        return r;
    }

private:
    quint32 nextCard_ = 0x5A000001;
};

// Owns the installed object for as long as terminalLibrary() may refer to it.
std::unique_ptr<TerminalLibrary> gLoaded;

} // namespace

TerminalProblem installTerminalFromSettings()
{
    // The pointer is taken back before the object is destroyed; in the other order it would for a
    // moment lead to a deleted library.
    setTerminalLibrary(nullptr);
    gLoaded.reset();
    TerminalProblem problem;
    const QString simulator = Settings::get(kTerminalSection, kTerminalSimulatorKey).trimmed();
    // The simulator is looked at first, so it wins when a library is named too. Only 1 or true in
    // either case, with blanks around it ignored, chooses it.
    if (simulator == QLatin1String("1") ||
        simulator.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        gLoaded = std::make_unique<TrialTerminal>();
    } else if (const QString name = Settings::get(kTerminalSection, kTerminalLibraryKey).trimmed();
               !name.isEmpty()) {
        auto lib = std::make_unique<SharedTerminalLibrary>();
        // After a failed load gLoaded stays empty and lib is destroyed at the end of this block,
        // while problem carries the message out.
        if (lib->load(name, problem))
            gLoaded = std::move(lib);
    }
    // An empty gLoaded gives nullptr here, which leaves the failing library in place.
    setTerminalLibrary(gLoaded.get());
    return problem;
}

} // namespace q::attendance
