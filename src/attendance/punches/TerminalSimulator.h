#pragma once
// A terminal and a card reader in memory, behind the terminal library's calls: it keeps its
// number, clock, stored punches and card list, answers on one serial port, and records every
// call. Tests load it with punches, put a card on its reader, and make chosen calls fail.

#include "attendance/punches/Terminal.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <deque>
#include <map>

namespace q::attendance {

class TerminalSimulator : public TerminalLibrary
{
public:
    // A terminal numbered `terminal` on serial port `port`; the card reader is on readerPort.
    explicit TerminalSimulator(int port = 1, int terminal = 1, int readerPort = 1);

    int SD_Open(int port) override;
    void SD_Close() override;
    int SD_Link(int terminal) override;
    int SD_Init(int terminal) override;
    int SD_UpdateAddr(int terminal, int newNumber) override;
    int SD_ReadTime(int terminal, QByteArray& clock) override;
    int SD_WriteTime(int terminal, const QByteArray& clock) override;
    int SD_ReadRecord(int terminal, qint32& count) override;
    int SD_ReadEvent(int terminal, QByteArray& record) override;
    int SD_ClearEvent(int terminal) override;
    int SD_ClearUser(int terminal) override;
    int SD_WriteUser(int terminal, int index, const QByteArray& entry) override;
    int SD_ReadCardId(int port, QByteArray& card) override;

    // ---- the test's side
    void addPunch(const QString& card, const QDateTime& t) { punches_.push_back(encodePunchOf(card, t)); }
    void addPunchRecord(const QByteArray& record) { punches_.push_back(record); }
    int storedPunches() const { return static_cast<int>(punches_.size()); }
    void setClock(const QDateTime& t) { clock_ = t; }
    QDateTime clock() const { return clock_; }
    int number() const { return terminal_; }
    bool portOpen() const { return open_; }
    // The card list: index → the 9-byte buffer written there.
    const std::map<int, QByteArray>& cardList() const { return users_; }
    void setCardList(const std::map<int, QByteArray>& list) { users_ = list; }
    // The card on the reader (empty: none, the read fails with kTerminalTimeout).
    void putCardOnReader(const QByteArray& card) { cardOnReader_ = card; }
    // The nth call of `routine` from now on (1 = the next) returns `result` and does nothing.
    void failCall(const QString& routine, int result, int nth = 1);
    // Every call so far: "SD_Open(3)", "SD_WriteUser(1,0)", ...
    QStringList calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    static QByteArray encodePunchOf(const QString& card, const QDateTime& t);
    // Records the call; the failure planned for it, or 0.
    int enter(const QString& call);
    bool reachable(int terminal) const { return open_ && terminal == terminal_; }

    int port_, terminal_, readerPort_;
    bool open_ = false;
    QDateTime clock_;
    std::deque<QByteArray> punches_;
    std::map<int, QByteArray> users_;
    QByteArray cardOnReader_;
    QStringList calls_;
    QHash<QString, int> callCounts_;
    struct Planned
    {
        int callNumber;
        int result;
    };
    QHash<QString, QList<Planned>> failures_;
};

} // namespace q::attendance
