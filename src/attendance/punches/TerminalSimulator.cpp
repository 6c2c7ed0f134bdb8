/*
 * Plays the terminal and card reader from memory. The SD_ calls go through enter() first, which
 * logs the call and may answer with a planned failure before any state is touched. After that the
 * port and terminal number are checked, and only then is the clock, punch queue or card list read
 * or changed. Punches queue up at the back and are read and cleared at the front, so they leave in
 * the order they were added.
 */
#include "attendance/punches/TerminalSimulator.h"

#include "attendance/punches/TerminalRecords.h"

namespace q::attendance {

// The clock starts at the present moment but does not run; it changes only when it is set.
TerminalSimulator::TerminalSimulator(int port, int terminal, int readerPort)
    : port_(port), terminal_(terminal), readerPort_(readerPort), clock_(QDateTime::currentDateTime())
{
}

QByteArray TerminalSimulator::encodePunchOf(const QString& card, const QDateTime& t)
{
    return encodePunch(card, t);
}

void TerminalSimulator::failCall(const QString& routine, int result, int nth)
{
    // The relative number becomes an absolute one: after two calls of a routine, nth = 1 plans
    // call 3. The routine is named without brackets, as in SD_Open.
    failures_[routine].append({callCounts_.value(routine) + nth, result});
}

int TerminalSimulator::enter(const QString& call)
{
    calls_ << call;
    // The count is kept per routine, whatever the arguments: SD_WriteUser(1,0) and
    // SD_WriteUser(1,1) both count for SD_WriteUser. Clearing the call list does not reset it.
    const QString routine = call.left(call.indexOf(QLatin1Char('(')));
    const int n = ++callCounts_[routine];
    // If two failures are planned for the same call, the one added first is returned. A planned
    // result of 0 lets the call go on as normal.
    for (const Planned& p : failures_.value(routine))
        if (p.callNumber == n)
            return p.result;
    return 0;
}

int TerminalSimulator::SD_Open(int port)
{
    if (int r = enter(QStringLiteral("SD_Open(%1)").arg(port)))
        return r;
    if (port != port_)
        return kTerminalPortError;
    open_ = true;
    return 0;
}

void TerminalSimulator::SD_Close()
{
    // The result is ignored, so the port closes even when a failure was planned for this call.
    enter(QStringLiteral("SD_Close()"));
    open_ = false;
}

int TerminalSimulator::SD_Link(int terminal)
{
    if (int r = enter(QStringLiteral("SD_Link(%1)").arg(terminal)))
        return r;
    return reachable(terminal) ? 0 : kTerminalTimeout;
}

int TerminalSimulator::SD_Init(int terminal)
{
    if (int r = enter(QStringLiteral("SD_Init(%1)").arg(terminal)))
        return r;
    if (!reachable(terminal))
        return kTerminalTimeout;
    punches_.clear();
    users_.clear();
    // The terminal also goes back to number 1: after initialising terminal 5, calls for 5 time out
    // and calls for 1 are answered. The clock and the open port stay as they are.
    terminal_ = 1;
    return 0;
}

int TerminalSimulator::SD_UpdateAddr(int terminal, int newNumber)
{
    if (int r = enter(QStringLiteral("SD_UpdateAddr(%1,%2)").arg(terminal).arg(newNumber)))
        return r;
    if (!reachable(terminal))
        return kTerminalTimeout;
    // From here on only the new number is answered, so the caller must switch to it at once.
    terminal_ = newNumber;
    return 0;
}

int TerminalSimulator::SD_ReadTime(int terminal, QByteArray& clock)
{
    if (int r = enter(QStringLiteral("SD_ReadTime(%1)").arg(terminal)))
        return r;
    if (!reachable(terminal))
        return kTerminalTimeout;
    const QByteArray binary = encodeClock(clock_);
    clock = QByteArray(8, '\0');
    // The clock goes out in BCD, so minute 45 is sent as 0x45. The weekday needs no conversion,
    // and the eighth byte stays 0.
    for (int i = 0; i < 7; ++i)
        clock[i] = i == 2 ? binary.at(i) : static_cast<char>(toBcd(static_cast<unsigned char>(binary.at(i))));
    return 0;
}

int TerminalSimulator::SD_WriteTime(int terminal, const QByteArray& clock)
{
    if (int r = enter(QStringLiteral("SD_WriteTime(%1)").arg(terminal)))
        return r;
    if (!reachable(terminal))
        return kTerminalTimeout;
    if (clock.size() < 7)
        return kTerminalReceiveError;
    const auto b = [&](int i) { return static_cast<unsigned char>(clock.at(i)); };
    // The weekday in byte 2 is not read, since the date settles it. A year byte of 25 means 2025.
    const QDate d(2000 + b(0), b(1), b(3));
    const QTime t(b(4), b(5), b(6));
    // Both parts are checked before the clock is set, so a refused record leaves the old time
    // standing.
    if (!d.isValid() || !t.isValid())
        return kTerminalReceiveError;
    clock_ = QDateTime(d, t);
    return 0;
}

int TerminalSimulator::SD_ReadRecord(int terminal, qint32& count)
{
    if (int r = enter(QStringLiteral("SD_ReadRecord(%1)").arg(terminal)))
        return r;
    // A closed port and a wrong number are told apart here, where the other terminal calls answer
    // both with a timeout.
    if (!open_)
        return kTerminalPortError;
    if (terminal != terminal_)
        return kTerminalWrongNumber;
    count = static_cast<qint32>(punches_.size());
    return 0;
}

int TerminalSimulator::SD_ReadEvent(int terminal, QByteArray& record)
{
    if (int r = enter(QStringLiteral("SD_ReadEvent(%1)").arg(terminal)))
        return r;
    if (!reachable(terminal))
        return kTerminalTimeout;
    // Reading past the last punch is an error, so the caller should take the count first and read
    // no more than that.
    if (punches_.empty())
        return kTerminalReceiveError;
    record = punches_.front();
    return 0;
}

int TerminalSimulator::SD_ClearEvent(int terminal)
{
    if (int r = enter(QStringLiteral("SD_ClearEvent(%1)").arg(terminal)))
        return r;
    if (!reachable(terminal))
        return kTerminalTimeout;
    // Clearing an empty queue succeeds and changes nothing.
    if (!punches_.empty())
        punches_.pop_front();
    return 0;
}

int TerminalSimulator::SD_ClearUser(int terminal)
{
    if (int r = enter(QStringLiteral("SD_ClearUser(%1)").arg(terminal)))
        return r;
    if (!reachable(terminal))
        return kTerminalTimeout;
    users_.clear();
    return 0;
}

int TerminalSimulator::SD_WriteUser(int terminal, int index, const QByteArray& entry)
{
    if (int r = enter(QStringLiteral("SD_WriteUser(%1,%2)").arg(terminal).arg(index)))
        return r;
    if (!reachable(terminal))
        return kTerminalTimeout;
    // Writing to an index again replaces its entry. Entries at other indexes stay, so a shorter
    // list needs SD_ClearUser() first.
    users_[index] = entry;
    return 0;
}

int TerminalSimulator::SD_ReadCardId(int port, QByteArray& card)
{
    if (int r = enter(QStringLiteral("SD_ReadCardId(%1)").arg(port)))
        return r;
    if (port != readerPort_)
        return kTerminalPortError;
    if (cardOnReader_.isEmpty())
        return kTerminalTimeout;
    // The card stays on the reader, so reading again gives the same one until another is put
    // there.
    card = cardOnReader_;
    return 0;
}

} // namespace q::attendance
