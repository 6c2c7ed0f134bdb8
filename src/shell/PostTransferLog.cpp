/*
 * Writes post movements through writePostTransfer on the shared connection and turns both ways of
 * failing, a returned refusal and a thrown DbError, into one message box and a false result. The
 * overload with a text date only converts the date and hands on to the other one.
 */
#include "shell/PostTransferLog.h"

#include "core/LoginContext.h"
#include "shell/Connection.h"
#include "ui/Messages.h"

namespace q::shell {

namespace {

void report(int number, const QString& description)
{
    Messages::plain(QString::number(number) + QLatin1Char('|') + description);
}

} // namespace

bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QDate& date)
{
    try {
        const QString refusal = shell::writePostTransfer(
            SharedConnection(), {staffNo, kind, oldPost, newPost, date}, login().OperatorNo);
        if (refusal.isEmpty())
            return true;
        report(13, refusal); // the callers expect the number of a type mismatch here
        return false;
    } catch (const DbError& e) {
        report(e.number(), e.description());
        return false;
    }
}

bool InsertPostTransferLog(const QString& staffNo, const QString& kind, const QString& oldPost,
                           const QString& newPost, const QString& date)
{
    // A text that cannot be read becomes an invalid QDate here, and writePostTransfer refuses that
    // before it touches the database.
    return InsertPostTransferLog(staffNo, kind, oldPost, newPost, shell::readLogDate(date));
}

} // namespace q::shell
