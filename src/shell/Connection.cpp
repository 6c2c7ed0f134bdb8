/*
 * Hands out the shared database connection and three attendance companions, which are created on
 * first use and never deleted. Opening the shared one connects to the login's MainTarget and then
 * applies the schema, so the login context must be filled first. OpenSharedConnection and
 * OpenAttendanceFiles turn a DbError into a message and false, while ReopenSharedConnection and
 * OpenServerConnection let it reach the caller.
 */
#include "shell/Connection.h"

#include "core/ConnectionString.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "shell/Login.h"
#include "ui/Guard.h"
#include "ui/Messages.h"

namespace q::shell {

QString& MainConnectionString()
{
    return login().MainConnectionString;
}

Db& SharedConnection()
{
    return Db::shared();
}

namespace {

void openMain(Db& db)
{
    db.open(login().MainTarget);
    const QStringList applied = applySchema(db);
    // The settings are consulted only when applySchema returned this file's name; other openings
    // skip the step.
    if (applied.contains(kSuperUserSchemaFile))
        adoptSuperUserFromSettings(db);
}

} // namespace

bool OpenSharedConnection()
{
    try {
        openMain(SharedConnection());
        return true;
    } catch (const DbError&) {
        // The schema step can throw after the open has succeeded, so the connection is closed here
        // rather than left on a database that was not brought up to date.
        SharedConnection().close();
        reportConnectionFailure();
        return false;
    }
}

void reportConnectionFailure()
{
    reportCurrentFailure(FailureReport{.title = QStringLiteral("信息文本"),
                                       .text = QStringLiteral("错误信息：{description}")});
}

void ReopenSharedConnection()
{
    Db& db = SharedConnection();
    if (!db.isOpen())
        throw DbError(3704, QStringLiteral("对象关闭时，不允许操作。"));
    // The target is copied before closing, so reopening does not depend on what a closed Db keeps.
    const ConnectionTarget t = db.target();
    db.close();
    db.open(t);
}

Db& AttendanceServerConnection()
{
    static Db* db = new Db(kAttendanceServerConnection);
    return *db;
}

bool OpenServerConnection(const QString& userId, const QString& password, const QString& database,
                          const QString& server)
{
    Db& db = AttendanceServerConnection();
    // Closing first lets a repeated call change server or user; if the new open throws, the
    // earlier connection is already closed.
    db.close();
    db.open(targetFromConnectionString(buildConnectionString(password, userId, database, server),
                                       Settings::dataDir()));
    return true;
}

Db& AttendanceMdfConnection()
{
    static Db* db = new Db(kAttendanceMdfConnection);
    return *db;
}

Db& AttendanceLdfConnection()
{
    static Db* db = new Db(kAttendanceLdfConnection);
    return *db;
}

bool OpenAttendanceFiles()
{
    const QString files[2] = {Settings::dataFile(QStringLiteral("Attendance.mdf")),
                              Settings::dataFile(QStringLiteral("Attendance.Ldf"))};
    Db* dbs[2] = {&AttendanceMdfConnection(), &AttendanceLdfConnection()};
    // The index pairs each file with its connection, and a failure on the first file means the
    // second is not tried.
    for (int i = 0; i < 2; ++i) {
        try {
            // The time clock's own store, not Quillon's database: SQLite files whatever backend
            // Quillon runs on.
            ConnectionTarget t;
            t.backend = Backend::SQLite;
            t.file = files[i];
            // A missing file is a failure: opening must not create an empty one.
            if (t.fileMissing())
                throw DbError(-1, QStringLiteral("文件不存在"));
            dbs[i]->open(t);
        } catch (const DbError&) {
            Messages::plain(QStringLiteral("无法连接数据库，请核对数据库文件是否正常"));
            return false;
        }
    }
    return true;
}

QDateTime GetServerDate()
{
    try {
        Db& db = SharedConnection();
        const QVariant v =
            db.scalar(QStringLiteral("SELECT ") + db.dialect().now() + QStringLiteral(" AS curDate"));
        // A null or invalid date gives the zero date without a message; only a DbError is
        // reported.
        if (v.isNull())
            return zeroDate();
        const QDateTime t = Query::toDateTime(v);
        return t.isValid() ? t : zeroDate();
    } catch (const DbError&) {
        reportCurrentFailure(FailureReport{.title = Messages::executableName(),
                                           .text = QStringLiteral("{number} {description}")});
        return zeroDate();
    }
}

} // namespace q::shell
