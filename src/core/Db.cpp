#include "core/Db.h"

#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/RowReading.h"
#include "core/RowUpdates.h"
#include "core/ServerRows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace q {

namespace {

// How an exact amount or quantity travels to each backend: SQLite's {MONEY} column holds the
// whole number of ten-thousandths, PostgreSQL's NUMERIC takes the decimal text.
QVariant exactValue(qint64 units, Backend backend)
{
    if (backend == Backend::SQLite)
        return QVariant(units);
    return QVariant(fixed::toString(units, fixed::kPlaces));
}

[[noreturn]] void notExact(const QVariant& v, const QString& sql)
{
    throw DbError(-1, QStringLiteral("数据库中的金额或数量无法读取：%1").arg(v.toString()), sql);
}

// A server's NUMERIC text, rounded to four places (an average or a quotient may carry more).
std::optional<qint64> serverDecimal(QString text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || text.size() - point - 1 <= fixed::kPlaces)
        return fixed::parse(text);
    const QChar next = text.at(point + 1 + fixed::kPlaces);
    text.truncate(point + 1 + fixed::kPlaces);
    std::optional<qint64> units = fixed::parse(text);
    if (units && next >= QLatin1Char('5'))
        units = fixed::add(*units, text.trimmed().startsWith(QLatin1Char('-')) ? -1 : 1);
    return units;
}

// serverDecimal of a value as the server sends it, read from its bytes when it is a plain
// number of at most 14 whole digits and 4 places (every stored amount): a bulk read has a
// hundred thousand of them.
std::optional<qint64> serverDecimal(const char* v, int length)
{
    const char* p = v;
    const char* end = v + length;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    qint64 whole = 0;
    int wholeDigits = 0, places = 0;
    qint64 part = 0;
    for (; p < end && *p >= '0' && *p <= '9' && wholeDigits <= 14; ++p, ++wholeDigits)
        whole = whole * 10 + (*p - '0');
    if (p < end && *p == '.')
        for (++p; p < end && *p >= '0' && *p <= '9' && places <= fixed::kPlaces; ++p, ++places)
            part = part * 10 + (*p - '0');
    if (p != end || wholeDigits == 0 || wholeDigits > 14 || places > fixed::kPlaces)
        return serverDecimal(QString::fromLatin1(v, length));
    for (int i = places; i < fixed::kPlaces; ++i)
        part *= 10;
    const qint64 units = whole * fixed::kScale + part;
    return negative ? -units : units;
}

// The ten-thousandths of a {MONEY} or {DECIMAL} value, or of a sum of them.
qint64 exactUnits(const QVariant& v, Backend backend, const QString& sql)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    if (backend == Backend::SQLite) {
        switch (v.typeId()) {
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
                notExact(v, sql);
            return std::llround(d);
        }
        default: {
            const qint64 units = v.toLongLong(&ok);
            if (!ok)
                notExact(v, sql);
            return units;
        }
        }
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        if (const auto units = serverDecimal(v.toString()))
            return *units;
        notExact(v, sql);
    case QMetaType::Double:
        if (const auto units = fixed::fromDouble(v.toDouble()))
            return *units;
        notExact(v, sql);
    default: {
        const qint64 whole = v.toLongLong(&ok);
        if (!ok)
            notExact(v, sql);
        return fixed::mulWhole(whole, fixed::kScale);
    }
    }
}

int errorNumber(const QSqlError& e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : -1;
}

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

bool sqliteBusy(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    if (ok && (code == 5 || code == 6)) // SQLITE_BUSY, SQLITE_LOCKED
        return true;
    const QString t = errorText(e);
    return t.contains(QLatin1String("database is locked")) ||
           t.contains(QLatin1String("database table is locked"));
}

bool connectionLostError(const QSqlError& e, Backend b)
{
    if (b != Backend::PostgreSQL)
        return false;
    const QString state = e.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return true;
    const QString t = (e.databaseText() + QLatin1Char(' ') + e.driverText()).toLower();
    for (const char* sign :
         {"server closed the connection", "no connection to the server", "terminating connection",
          "connection not open", "could not receive data", "could not send data", "connection to server",
          "ssl connection has been closed", "connection has been lost"})
        if (t.contains(QLatin1String(sign)))
            return true;
    return false;
}

struct Translation
{
    DbError::Kind kind;
    QString text;
};

// The user's words for what the database reported; the original stays in the error's detail.
Translation translate(const QSqlError& e, Backend b)
{
    using K = DbError::Kind;
    const QString state = e.nativeErrorCode();
    const QString t = errorText(e);
    auto has = [&](const char* s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (b == Backend::SQLite ? sqliteBusy(e)
                             : (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
                                state == QLatin1String("40001") || state == QLatin1String("57014")))
        return {K::Busy, kBusyText};
    if (state == QLatin1String("23505") || has("UNIQUE constraint failed") || has("duplicate key"))
        return {K::Duplicate, QStringLiteral("要保存的编号或名称已经存在（可能刚被其他用户使用），刚才的操作"
                                             "没有完成。请检查后重新操作。")};
    if (state == QLatin1String("22001") || has("value too long"))
        return {K::TooLong,
                QStringLiteral("输入的内容超过了允许的长度，刚才的操作没有完成。请缩短后重新操作。")};
    if (state == QLatin1String("22021") || state == QLatin1String("22P05") || has("invalid byte sequence"))
        return {
            K::BadText,
            QStringLiteral("输入的内容含有不能保存的字符，刚才的操作没有完成。请删除这些字符后重新操作。")};
    if (state == QLatin1String("23502") || has("NOT NULL constraint failed"))
        return {K::Missing, QStringLiteral("有必填的内容没有填写，刚才的操作没有完成。")};
    if (state == QLatin1String("23503") || has("FOREIGN KEY constraint failed"))
        return {K::Reference, QStringLiteral("该记录与其他记录相关联，刚才的操作没有完成。")};
    if (state == QLatin1String("42501") || has("permission denied")) {
        // PostgreSQL 15 and later let only a database's owner create tables in its public schema.
        if (has("for schema"))
            return {K::Other, QStringLiteral("登录所用的数据库用户没有在这个数据库中建立表的权限，刚才的操作没有"
                                             "完成。请让数据库管理员把数据库交给这个用户（作为数据库的所有者）。")};
        return {K::Other, QStringLiteral("登录所用的数据库用户没有这项操作的权限，刚才的操作没有完成。")};
    }
    return {K::Other, QStringLiteral("数据库操作失败，刚才的操作没有完成。")};
}

int g_writeWaitLimit = 15000;
std::function<void(bool)> g_waitIndicator;
std::function<void(Db&)> g_commitObserver;

// A NUL character cannot travel in a PostgreSQL text and cuts SQLite's text functions short.
void refuseNul(const QVariant& v, const QString& sql)
{
    if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
        throw DbError(
            -1, QStringLiteral("输入的内容含有不能保存的控制字符，刚才的操作没有完成。请删除后重新操作。"),
            sql, DbError::Kind::BadText, QStringLiteral("NUL character in a bound text"));
}

// Table and column names are the program's own identifiers, never a user's text; anything else
// is refused before it reaches a statement.
void checkNames(const QStringList& names)
{
    static const QRegularExpression plain(QStringLiteral("^\\w+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    for (const QString& name : names)
        if (!plain.match(name).hasMatch())
            throw DbError(-1, QStringLiteral("无效的表名或列名：%1").arg(name));
}

// A stored date and time, "YYYY-MM-DD HH:MM:SS" (any other separators, and without the seconds,
// a fraction of them or the whole time of day), as the seconds ColumnBatch keeps; false when
// the text is none. Read by hand: a month's punches are a quarter of a million of them.
bool parseMoment(const char* s, size_t n, qint64& out)
{
    auto digits = [&](size_t from, size_t count) {
        int v = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (i >= n || s[i] < '0' || s[i] > '9')
                return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    if (n < 10)
        return false;
    const QDate day(digits(0, 4), digits(5, 2), digits(8, 2));
    int h = 0, mi = 0, sec = 0;
    if (n > 10) {
        if (n < 16)
            return false;
        h = digits(11, 2);
        mi = digits(14, 2);
        if (n > 16 && (sec = digits(17, 2)) < 0)
            return false;
    }
    if (!day.isValid() || h < 0 || h > 23 || mi < 0 || mi > 59 || sec > 59)
        return false;
    out = ColumnBatch::momentNumber(day, h * 3600 + mi * 60 + sec);
    return true;
}

// A stored date, "YYYY-MM-DD", read by hand as parseMoment reads a date and time (a company's
// list holds tens of thousands of them); false for any other form.
bool parseIsoDay(const char* s, size_t n, QDate& out)
{
    if (n != 10 || s[4] != '-' || s[7] != '-')
        return false;
    int v[3] = {0, 0, 0};
    for (size_t i = 0, part = 0; i < n; ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        if (s[i] < '0' || s[i] > '9')
            return false;
        v[part] = v[part] * 10 + (s[i] - '0');
    }
    out = QDate(v[0], v[1], v[2]);
    return true;
}

[[noreturn]] void unreadable(const char* text, int length, const QString& sql)
{
    throw DbError(-1, QStringLiteral("数据库中的数据无法读取：%1").arg(QString::fromUtf8(text, length)), sql);
}

// The handle of the database's own client library ("sqlite3*", "pg_conn*") under the Qt
// driver's connection; null when the driver holds another.
template <class Handle> Handle* driverHandle(const QSqlDatabase& db, const char* type)
{
    const QVariant h = db.driver()->handle();
    return h.isValid() && qstrcmp(h.typeName(), type) == 0 ? *static_cast<Handle* const*>(h.constData())
                                                           : nullptr;
}

} // namespace

DbError::DbError(int number, const QString& description, const QString& statement)
    : std::runtime_error(description.toStdString()), number_(number), description_(description),
      statement_(statement)
{
}

DbError::DbError(int number, const QString& description, const QString& statement, Kind kind,
                 const QString& detail)
    : std::runtime_error(description.toStdString()), number_(number), description_(description),
      statement_(statement), kind_(kind), detail_(detail)
{
}

// ---------------------------------------------------------------- ConnectionTarget

bool ConnectionTarget::fileMissing() const
{
    return backend == Backend::SQLite && !QFileInfo(file).isFile();
}

// ---------------------------------------------------------------- Db

Db::Db(QString connectionName) : name_(std::move(connectionName)) {}

Db::~Db()
{
    close();
}

Db& Db::shared()
{
    // Never destroyed: it must outlive Qt's own connection registry at exit.
    static Db* db = new Db(QStringLiteral("quillon_shared"));
    return *db;
}

QSqlDatabase Db::handle() const
{
    return QSqlDatabase::database(name_, false);
}

bool Db::isOpen() const
{
    return QSqlDatabase::contains(name_) && handle().isOpen();
}

void Db::close()
{
    dropStatements();
    columnTypes_.clear();
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase d = QSqlDatabase::database(name_, false);
        d.close();
    }
    QSqlDatabase::removeDatabase(name_);
    depth_ = 0;
    lost_ = false;
    sessionLost_ = false;
}

void Db::open(const ConnectionTarget& t)
{
    close();
    target_ = t;
    QSqlDatabase d;
    if (t.backend == Backend::SQLite) {
        d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        d.setDatabaseName(t.file);
        // Short: a writer that finds the database busy waits in run(), with the hourglass.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50") +
                            (t.foreign ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        // A new database file and its journals are the owner's alone (another program's file
        // keeps the mode its owner gave it).
        if (!t.foreign && !t.file.isEmpty() && !QFile::exists(t.file)) {
            QFile f(t.file); // NewOnly: a file another client made meanwhile is left alone
            if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                f.close();
        }
        if (!t.foreign && QFile::exists(t.file))
            QFile::setPermissions(t.file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        d.setHostName(t.host);
        d.setPort(t.port);
        d.setDatabaseName(t.database);
        d.setUserName(t.user);
        d.setPassword(t.password);
        d.setConnectOptions(QStringLiteral("connect_timeout=15"));
    }
    d = QSqlDatabase();
    try {
        openHandle();
    } catch (const DbError&) {
        QSqlDatabase::removeDatabase(name_);
        throw;
    }
}

void Db::openHandle()
{
    QSqlDatabase d = handle();
    if (!d.open()) {
        const QSqlError e = d.lastError();
        const QString detail = errorText(e);
        QString text =
            target_.backend == Backend::SQLite
                ? QStringLiteral("无法打开数据库文件 %1。").arg(target_.file)
                : QStringLiteral("无法连接数据库服务器 %1（端口 %2，数据库 %3）。请检查网络和数据库设置。")
                      .arg(target_.host)
                      .arg(target_.port)
                      .arg(target_.database);
        if (target_.backend == Backend::PostgreSQL) {
            // The server answered: which of the login's settings it refused.
            const auto has = [&](const char* s) { return detail.contains(QLatin1String(s), Qt::CaseInsensitive); };
            const QString state = e.nativeErrorCode();
            if (state == QLatin1String("3D000") || (has("database \"") && has("does not exist")))
                text = QStringLiteral("数据库服务器 %1（端口 %2）上没有数据库 %3。请检查数据库名称，或让数据库管理员建立它。")
                           .arg(target_.host)
                           .arg(target_.port)
                           .arg(target_.database);
            else if (state == QLatin1String("28P01") || has("password authentication") ||
                     (has("role \"") && has("does not exist")) || has("no password supplied"))
                text = QStringLiteral("数据库服务器拒绝了登录：用户名或密码不正确。");
            else if (has("no pg_hba.conf entry"))
                text = QStringLiteral("数据库服务器不允许这个用户从这台计算机登录（服务器的 pg_hba.conf 中没有相应的设置）。");
            else if (has("certificate") || has("ssl"))
                text = QStringLiteral("与数据库服务器 %1 的加密连接没有建立：服务器的证书不能验证或服务器不支持加密连接。"
                                      "请检查 PGSSLMODE 和 PGSSLROOTCERT 的设置。")
                           .arg(target_.host);
            else
                text = QStringLiteral("无法连接数据库服务器 %1（端口 %2，数据库 %3）：服务器没有响应或不可到达。"
                                      "请检查网络和数据库设置。")
                           .arg(target_.host)
                           .arg(target_.port)
                           .arg(target_.database);
        }
        throw DbError(errorNumber(e), text, {}, DbError::Kind::Other, detail);
    }
    if (target_.backend == Backend::SQLite && target_.foreign) {
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
    } else if (target_.backend == Backend::SQLite) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // A month's punches of a large department span tens of megabytes of pages; the default
        // cache of 2 MB would read them from the file again for every pass.
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
        for (const QString& f :
             {target_.file + QStringLiteral("-wal"), target_.file + QStringLiteral("-shm")})
            if (QFile::exists(f))
                QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        // NUMERIC values (amounts, their sums) arrive as their exact text, never as a double.
        d.setNumericalPrecisionPolicy(QSql::HighPrecision);
        exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
}

bool Db::reopen()
{
    // A server that restarts refuses connections for a moment while it recovers: a few tries
    // within about three seconds, then the next statement tries again.
    static constexpr int kWaitsMs[] = {0, 200, 400, 800, 1600};
    for (const int wait : kWaitsMs) {
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
        try {
            openHandle();
            lost_ = false;
            return true;
        } catch (const DbError&) {
            handle().close();
        }
    }
    lost_ = true;
    return false;
}

void Db::ensureOpen(const QString& sql)
{
    // A transaction whose session was lost has nothing left to run in: its next statement would
    // run on its own on the new session and stay, whatever became of the rest.
    if (sessionLost_)
        throw DbError(-1, isOpen() ? kConnectionLostText : kConnectionLostNoReopenText, sql,
                      DbError::Kind::ConnectionLost, {});
    if (isOpen())
        return;
    if (!lost_)
        throw DbError(-1, QStringLiteral("数据库连接未打开"), sql);
    // Lost earlier and not yet back, outside any transaction: the statement may simply run on the
    // reopened connection.
    if (!reopen())
        throw DbError(-1, kConnectionLostNoReopenText, sql, DbError::Kind::ConnectionLost, {});
    ++generation_;
}

void Db::setWriteWaitLimit(int ms)
{
    g_writeWaitLimit = ms;
}

int Db::writeWaitLimit()
{
    return g_writeWaitLimit;
}

void Db::setWaitIndicator(std::function<void(bool)> indicator)
{
    g_waitIndicator = std::move(indicator);
}

void Db::setCommitObserver(std::function<void(Db&)> observer)
{
    g_commitObserver = std::move(observer);
}

QVariant Db::bindable(const QVariant& v) const
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return exactValue(v.value<Money>().units(), target_.backend);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return exactValue(v.value<Decimal>().units(), target_.backend);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")))
                                    : QVariant();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid()
                   ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   : QVariant();
    case QMetaType::Bool:
        return target_.backend == Backend::SQLite ? QVariant(v.toBool() ? 1 : 0) : v;
    case QMetaType::QString:
        return v.toString().isNull() ? QVariant() : v;
    default:
        return v;
    }
}

QSqlQuery Db::takeStatement(const QString& sql, bool& prepared)
{
    const auto it = statements_.find(sql);
    if (it != statements_.end()) {
        QSqlQuery q = std::move(*it);
        statements_.erase(it);
        prepared = true;
        return q;
    }
    prepared = false;
    return newStatement();
}

QSqlQuery Db::newStatement()
{
    QSqlQuery q(handle());
    // Forward-only reading saves SQLite a copy of every row. PostgreSQL's driver reads such a
    // query a row at a time, and a second statement on the connection while it is being read
    // cuts it short; there the whole result is taken at once, as the server sends it anyway.
    q.setForwardOnly(target_.backend != Backend::PostgreSQL);
    return q;
}

void Db::returnStatement(const QString& sql, QSqlQuery&& q, int epoch)
{
    if (epoch != epoch_)
        return;
    q.finish(); // SQLite: resets the statement, so that it holds no read lock while kept
    if (statements_.size() >= 512)
        statements_.clear();
    statements_.insert(sql, std::move(q));
}

void Db::dropStatements()
{
    statements_.clear();
    ++epoch_;
}

void Db::run(QSqlQuery& q, const QString& sql, const std::vector<QVariant>& params, bool prepared)
{
    for (const QVariant& p : params)
        refuseNul(p, sql);
    QElapsedTimer waited;
    bool waiting = false;
    auto endWait = [&] {
        if (waiting && g_waitIndicator)
            g_waitIndicator(false);
        waiting = false;
    };
    for (;;) {
        bool ok;
        if (params.empty()) {
            ok = q.exec(sql);
        } else {
            ok = prepared || q.prepare(sql);
            if (ok) {
                prepared = true;
                for (size_t i = 0; i < params.size(); ++i)
                    q.bindValue(static_cast<int>(i), bindable(params[i]));
                ok = q.exec();
            }
        }
        if (ok) {
            endWait();
            return;
        }
        const QSqlError e = q.lastError();
        // A kept statement whose table has changed since it was prepared: prepare it afresh.
        if (prepared && target_.backend == Backend::PostgreSQL &&
            e.nativeErrorCode() == QLatin1String("0A000")) {
            q = newStatement();
            prepared = false;
            continue;
        }
        if (target_.backend == Backend::SQLite && sqliteBusy(e)) {
            if (!waiting) {
                waiting = true;
                waited.start();
                if (g_waitIndicator)
                    g_waitIndicator(true);
            }
            if (waited.elapsed() < g_writeWaitLimit) {
                QThread::msleep(15);
                continue;
            }
        }
        endWait();
        fail(e, sql);
    }
}

void Db::fail(const QSqlError& e, const QString& sql)
{
    const QString detail = errorText(e);
    if (connectionLostError(e, target_.backend)) {
        // Whatever was in progress is gone with the old session. A transaction in progress stays
        // open, refusing its statements, until its owner ends it; then the next one starts afresh.
        ++generation_;
        dropStatements();
        handle().close();
        const QString text = reopen() ? kConnectionLostText : kConnectionLostNoReopenText;
        sessionLost_ = depth_ > 0; // only now: reopening runs statements of its own
        throw DbError(errorNumber(e), text, sql, DbError::Kind::ConnectionLost, detail);
    }
    const Translation tr = translate(e, target_.backend);
    throw DbError(errorNumber(e), tr.text, sql, tr.kind, detail);
}

int Db::exec(const QString& sql, const std::vector<QVariant>& params)
{
    ensureOpen(sql);
    if (params.empty()) {
        QSqlQuery q(handle());
        run(q, sql, params);
        return q.numRowsAffected();
    }
    bool prepared = false;
    QSqlQuery q = takeStatement(sql, prepared);
    run(q, sql, params, prepared);
    const int n = q.numRowsAffected();
    returnStatement(sql, std::move(q), epoch_);
    return n;
}

QVariant Db::scalar(const QString& sql, const std::vector<QVariant>& params)
{
    Query q(*this, sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

bool Db::exists(const QString& sql, const std::vector<QVariant>& params)
{
    Query q(*this, sql, params);
    return q.next();
}

qint64 Db::insertReturningId(const QString& insertSql, const std::vector<QVariant>& params,
                             const QString& idColumn)
{
    return scalar(insertSql + QStringLiteral(" RETURNING ") + idColumn, params).toLongLong();
}

bool Db::tableExists(const QString& table)
{
    if (target_.backend == Backend::SQLite)
        return exists(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
            {table});
    return exists(QStringLiteral("SELECT 1 FROM information_schema.tables "
                                 "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)"),
                  {table});
}

int Db::textColumnLength(const QString& table, const QString& column)
{
    if (target_.backend == Backend::PostgreSQL) {
        // Names the schema wrote unquoted are kept in lower case ("操作证New" as "操作证new").
        return scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                     "WHERE table_name = lower(?) AND column_name = lower(?)"),
                      {table, column})
            .toInt();
    }
    // The declared type as the schema wrote it: VARCHAR(n).
    static const QRegularExpression plain(QStringLiteral("^\\w+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (!plain.match(table).hasMatch())
        return 0;
    Query q(*this, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    while (q.next())
        if (q.str(1) == column) {
            const auto m = sized.match(q.str(2));
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        }
    return 0;
}

std::optional<qint64> Db::estimatedRows(const QString& select, const std::vector<QVariant>& params)
{
    if (target_.backend != Backend::PostgreSQL)
        return std::nullopt;
    ColumnBatch plan({{QStringLiteral("QUERY PLAN"), ColumnBatch::Text}});
    readBatch(QStringLiteral("EXPLAIN ") + select, params, plan);
    static const QRegularExpression rows(QStringLiteral("rows=(\\d+)"));
    const QRegularExpressionMatch m =
        plan.rows() > 0 ? rows.match(plan.text(0, 0)) : QRegularExpressionMatch();
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

void Db::insertRows(const QString& table, const QStringList& columns,
                    const std::vector<std::vector<QVariant>>& rows)
{
    insertMany(table, columns, rows, {}, nullptr);
}

std::vector<std::vector<QVariant>> Db::insertRowsReturning(const QString& table, const QStringList& columns,
                                                           const std::vector<std::vector<QVariant>>& rows,
                                                           const QStringList& returning)
{
    if (returning.isEmpty())
        throw DbError(-1, QStringLiteral("没有要返回的列。"), table);
    std::vector<std::vector<QVariant>> returned;
    returned.reserve(rows.size());
    insertMany(table, columns, rows, returning, &returned);
    return returned;
}

// Appends the rows of a statement's RETURNING list to `returned`.
static void readReturned(Query& q, qsizetype columns, std::vector<std::vector<QVariant>>& returned)
{
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns));
        for (qsizetype c = 0; c < columns; ++c)
            row.push_back(q.value(static_cast<int>(c)));
        returned.push_back(std::move(row));
    }
}

void Db::insertMany(const QString& table, const QStringList& columns,
                    const std::vector<std::vector<QVariant>>& rows, const QStringList& returning,
                    std::vector<std::vector<QVariant>>* returned)
{
    checkNames(QStringList(columns) << table << returning);
    if (columns.isEmpty() || rows.empty())
        return;
    for (const std::vector<QVariant>& row : rows)
        if (row.size() != static_cast<size_t>(columns.size()))
            throw DbError(-1, QStringLiteral("插入的值与列数不符。"), table);
    const QString tail = returning.isEmpty()
                             ? QString()
                             : QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
    // Rows whose columns each hold one kind of value take the bulk path: on PostgreSQL always, as
    // its COPY gives every value to its column as a bound value of the column's own type would
    // (a statement's bound value has no type the server could convert from); on SQLite from a
    // hundred rows on, where fewer go as quickly by one statement.
    if (!returned &&
        (target_.backend == Backend::PostgreSQL || rows.size() >= ColumnBatch::kValueRowsForBatch)) {
        ColumnBatch batch({});
        if (ColumnBatch::fromValues(columns, rows, batch)) {
            insertBatch(table, batch);
            return;
        }
    }
    const int perStatement = std::max(1, 999 / static_cast<int>(columns.size()));
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
    const QString one = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    for (size_t start = 0; start < rows.size(); start += static_cast<size_t>(perStatement)) {
        const size_t end = std::min(rows.size(), start + static_cast<size_t>(perStatement));
        std::vector<QVariant> params;
        params.reserve((end - start) * static_cast<size_t>(columns.size()));
        for (size_t r = start; r < end; ++r) {
            if (rows[r].size() != static_cast<size_t>(columns.size()))
                throw DbError(-1, QStringLiteral("插入的值与列数不符。"), head);
            params.insert(params.end(), rows[r].begin(), rows[r].end());
        }
        const QString sql =
            head + QStringList(static_cast<qsizetype>(end - start), one).join(QStringLiteral(", ")) + tail;
        if (returned) {
            Query q(*this, sql, params);
            readReturned(q, returning.size(), *returned);
        } else {
            exec(sql, params);
        }
    }
}

Db::ServerColumn Db::serverColumn(const QString& table, const QString& column)
{
    auto it = columnTypes_.find(table);
    if (it == columnTypes_.end()) {
        QHash<QString, ServerColumn> types;
        Query q(*this,
                QStringLiteral("SELECT a.attname, quote_ident(t.typname), t.oid FROM pg_attribute a "
                               "JOIN pg_type t ON t.oid = a.atttypid "
                               "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped"),
                {table});
        while (q.next())
            types.insert(q.str(0), {q.str(1), q.value(2).toUInt()});
        if (types.isEmpty())
            return {}; // no such table (yet): asked again next time
        it = columnTypes_.insert(table, types);
    }
    // The server keeps unquoted names with their ASCII letters in lower case.
    QString name = column;
    for (QChar& c : name)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return it->value(name);
}

void Db::insertBatch(const QString& table, const ColumnBatch& batch)
{
    writeBatch(table, {}, batch);
}

void Db::updateBatch(const QString& table, const QString& key, const ColumnBatch& batch)
{
    if (batch.columnCount() < 2 || batch.type(0) != ColumnBatch::Integer)
        throw std::logic_error("a bulk update's first column is the integer key, and it sets at least one");
    writeBatch(table, key, batch);
}

void Db::writeBatch(const QString& table, const QString& key, const ColumnBatch& batch)
{
    QStringList columns = batch.names();
    checkNames(QStringList(columns) << table << (key.isEmpty() ? table : key));
    if (!batch.complete())
        throw std::logic_error("a bulk row was left without a value for every column");
    if (batch.columnCount() == 0 || batch.rows() == 0)
        return;
    ensureOpen(table);
    // A NUL character cannot travel in a PostgreSQL text and cuts SQLite's text functions short.
    // Texts are short and often one shared value row after row: each is looked through once.
    for (int c = 0; c < batch.columnCount(); ++c)
        if (batch.type(c) == ColumnBatch::Text)
            for (size_t r = 0; r < batch.rows(); ++r)
                if (const QString& v = batch.text(c, r);
                    (r == 0 || v.constData() != batch.text(c, r - 1).constData()) &&
                    std::char_traits<char16_t>::find(reinterpret_cast<const char16_t*>(v.constData()),
                                                     static_cast<size_t>(v.size()), u'\0'))
                    throw DbError(-1,
                                  QStringLiteral("输入的内容含有不能保存的控制字符，刚才的操作没有完成。"
                                                 "请删除后重新操作。"),
                                  table, DbError::Kind::BadText,
                                  QStringLiteral("NUL character in a bound text"));
    const int n = batch.columnCount();
    // A savepoint inside the caller's transaction: a failing row takes back the rows before it
    // even when the caller goes on.
    Transaction t(*this);
    if (target_.backend == Backend::SQLite) {
        if (key.isEmpty()) {
            // A statement takes a few hundred rows, which spares SQLite most of its work per run.
            const QString head =
                QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
            const QString one = QLatin1Char('(') +
                                QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")) +
                                QLatin1Char(')');
            writeBatchNatively(
                batch,
                [&](size_t rows) {
                    return head + QStringList(static_cast<qsizetype>(rows), one).join(QStringLiteral(", "));
                },
                static_cast<size_t>(std::max(1, 999 / n)));
        } else {
            QStringList sets;
            for (int c = 1; c < n; ++c)
                sets << QStringLiteral("%1 = ?%2").arg(columns[c]).arg(c + 1);
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?1")
                                    .arg(table, sets.join(QStringLiteral(", ")), key);
            writeBatchNatively(
                batch, [&](size_t) { return sql; }, 1);
        }
    } else {
        writeBatchOnServer(table, key, batch);
    }
    t.commit();
}

void Db::writeBatchNatively(const ColumnBatch& batch, const std::function<QString(size_t rows)>& sqlFor,
                            size_t rowsPerStatement)
{
    // Qt's driver binds through a QVariant per value, which for a pay sheet costs more than
    // SQLite's own work: the values go to the C interface of the library the driver itself is
    // linked to (the system's), on the driver's connection.
    sqlite3* conn = driverHandle<sqlite3>(handle(), "sqlite3*");
    QString sql = sqlFor(1);
    if (!conn)
        throw DbError(-1, QStringLiteral("数据库操作失败，刚才的操作没有完成。"), sql, DbError::Kind::Other,
                      QStringLiteral("no SQLite handle"));
    const int n = batch.columnCount();
    auto failure = [&] {
        const QString code = QString::number(sqlite3_extended_errcode(conn));
        fail(QSqlError(QStringLiteral("Unable to write the rows"), QString::fromUtf8(sqlite3_errmsg(conn)),
                       QSqlError::StatementError, code),
             sql);
    };
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    auto prepare = [&](size_t rows) {
        sql = sqlFor(rows);
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(conn, text.constData(), static_cast<int>(text.size()), &raw, nullptr) !=
            SQLITE_OK)
            failure();
        return Statement(raw, sqlite3_finalize);
    };
    // Texts, dates and times are bound in UTF-8, the file's own encoding, from one buffer per
    // statement: SQLite would otherwise convert every UTF-16 text into a copy of its own.
    std::string texts;
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    auto write = [&](sqlite3_stmt* st, size_t first, size_t rows) {
        size_t bound = 0;
        for (size_t r = first; r < first + rows; ++r)
            for (int c = 0; c < n; ++c)
                if (!batch.isNull(c, r))
                    bound += batch.type(c) == ColumnBatch::Text
                                 ? 3 * static_cast<size_t>(batch.text(c, r).size())
                             : batch.type(c) == ColumnBatch::Day || batch.type(c) == ColumnBatch::Moment ? 32
                                                                                                         : 0;
        if (texts.size() < bound)
            texts.resize(bound);
        char* free = texts.data();
        int p = 0;
        for (size_t r = first; r < first + rows; ++r) {
            for (int c = 0; c < n; ++c) {
                int rc;
                ++p;
                const ColumnBatch::Type type = batch.type(c);
                if (batch.isNull(c, r)) {
                    rc = sqlite3_bind_null(st, p);
                } else if (type == ColumnBatch::Text || type == ColumnBatch::Day ||
                           type == ColumnBatch::Moment) {
                    // Dates and times in their stored forms, as bindable() gives them.
                    char* end = type == ColumnBatch::Text ? utf8.appendToBuffer(free, batch.text(c, r))
                                : type == ColumnBatch::Day
                                    ? free + ColumnBatch::dayText(batch.number(c, r), free)
                                    : free + ColumnBatch::momentText(batch.number(c, r), free);
                    rc = sqlite3_bind_text(st, p, free, static_cast<int>(end - free), SQLITE_STATIC);
                    free = end;
                } else {
                    // Amounts and quantities are stored as their ten-thousandths, flags as 1 or 0.
                    rc = sqlite3_bind_int64(st, p, batch.number(c, r));
                }
                if (rc != SQLITE_OK)
                    failure();
            }
        }
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            failure();
    };
    const size_t total = batch.rows();
    const size_t perStatement = std::min(total, rowsPerStatement);
    const Statement full = prepare(perStatement);
    size_t r = 0;
    for (; r + perStatement <= total; r += perStatement)
        write(full.get(), r, perStatement);
    if (r < total)
        write(prepare(total - r).get(), r, total - r);
}

void Db::readBatch(const QString& sql, const std::vector<QVariant>& params, ColumnBatch& rows)
{
    const int n = rows.columnCount();
    const size_t before = rows.rows();
    readEach(sql, params, n, [&](ReadRow& r) {
        if (rows.rows() == before)
            rows.reserve(before + r.rowsInResult());
        ColumnBatch::Row row = rows.add();
        for (int c = 0; c < n; ++c) {
            // A Null reads as the null text, which the row keeps as a Null.
            if (rows.type(c) == ColumnBatch::Text) {
                row.text(r.text(c));
                continue;
            }
            if (r.isNull(c)) {
                row.null();
                continue;
            }
            switch (rows.type(c)) {
            case ColumnBatch::Integer:
                row.integer(r.integer(c));
                break;
            case ColumnBatch::Text:
                row.text(r.text(c));
                break;
            case ColumnBatch::Day:
                row.date(r.day(c));
                break;
            case ColumnBatch::Amount:
                row.money(Money::fromUnits(r.units(c)));
                break;
            case ColumnBatch::Quantity:
                row.decimal(Decimal::fromUnits(r.units(c)));
                break;
            case ColumnBatch::Flag:
                row.flag(r.flag(c));
                break;
            case ColumnBatch::Moment:
                row.momentSeconds(r.moment(c));
                break;
            }
        }
    });
}

void Db::readEach(const QString& sql, const std::vector<QVariant>& params, int columns,
                  const std::function<void(ReadRow&)>& each)
{
    readEach(sql, params, columns, {}, each);
}

void Db::readEach(const QString& sql, const std::vector<QVariant>& params, int columns,
                  const std::function<void()>& meanwhile, const std::function<void(ReadRow&)>& each)
{
    ensureOpen(sql);
    ReadRow row(columns, sql);
    if (target_.backend == Backend::PostgreSQL)
        readEachFromServer(sql, params, row, meanwhile, each);
    else
        readEachNatively(sql, params, row, meanwhile, each);
}

// The texts of the columns read in bulk: a value equal to the one read just before it in its
// column shares that value's QString instead of decoding and allocating its own. So does a short
// value of a column of few distinct ones: a column keeps the first kKept of them, and stops
// looking once it has met more.
class ReadRow::Texts
{
public:
    explicit Texts(int columns) : columns_(static_cast<size_t>(columns)) {}
    // `few`: the column may be one of few distinct values.
    const QString& utf8(int column, std::string_view bytes, bool few)
    {
        Column& c = columns_[static_cast<size_t>(column)];
        if (c.lastText && *c.lastBytes == bytes)
            return *c.lastText;
        if (few && c.few && bytes.size() <= kShort) {
            auto seen = c.kept.find(bytes);
            if (seen == c.kept.end() && c.kept.size() < kKept)
                seen = c.kept.emplace(std::string(bytes), decoded(bytes)).first;
            if (seen != c.kept.end()) {
                c.lastBytes = &seen->first;
                c.lastText = &seen->second;
                return seen->second;
            }
            c.few = false; // many distinct values: each is its own
        }
        c.ownBytes.assign(bytes);
        c.ownText = decoded(bytes);
        c.lastBytes = &c.ownBytes;
        c.lastText = &c.ownText;
        return c.ownText;
    }

private:
    static constexpr size_t kShort = 32, kKept = 4096;
    static QString decoded(std::string_view bytes)
    {
        return bytes.empty() ? QStringLiteral("")
                             : QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    struct Column
    {
        std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> kept;
        bool few = true;
        std::string ownBytes;
        QString ownText;
        const std::string* lastBytes = nullptr;
        const QString* lastText = nullptr;
    };
    std::vector<Column> columns_;
};

ReadRow::ReadRow(int columns, const QString& sql)
    : columns_(columns), sql_(sql), texts_(std::make_unique<Texts>(columns))
{
}

ReadRow::~ReadRow() = default;

size_t ReadRow::rowsInResult() const
{
    return server_ ? static_cast<size_t>(PQntuples(server_)) : 0;
}

bool ReadRow::isNull(int c) const
{
    return server_ ? PQgetisnull(server_, row_, c) != 0 : sqlite3_column_type(lite_, c) == SQLITE_NULL;
}

// SQLite: one call for a Null, two for any other value: its characters, then their number.
// The characters are asked first, as SQLite's documentation orders it (asking the number first
// and converting after would leave it stale); the number is always asked, never counted by
// searching for the terminating NUL, since a stored text or BLOB may hold one. A Null is told
// by its missing characters, without asking its type: sqlite3_column_text gives none only for
// a Null or when it ran out of memory converting the value, and then the statement's next step
// fails, so that the read throws instead of handing over what it read.
// PostgreSQL: the client library holds the whole result; its flag of a Null is asked only for
// an empty value.
std::string_view ReadRow::bytes(int c) const
{
    if (server_) {
        const int length = PQgetlength(server_, row_, c);
        if (length == 0 && PQgetisnull(server_, row_, c))
            return {};
        return {PQgetvalue(server_, row_, c), static_cast<size_t>(length)};
    }
    // As UTF-8, the file's own encoding: no copy converted by SQLite first.
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(lite_, c));
    return chars ? std::string_view(chars, static_cast<size_t>(sqlite3_column_bytes(lite_, c)))
                 : std::string_view();
}

namespace {

const QString kNullText;

} // namespace

const QString& ReadRow::text(int c)
{
    const std::string_view v = bytes(c);
    return v.data() ? texts_->utf8(c, v, true) : kNullText;
}

const QString& ReadRow::ownText(int c)
{
    const std::string_view v = bytes(c);
    return v.data() ? texts_->utf8(c, v, false) : kNullText;
}

qint64 ReadRow::integer(int c) const
{
    if (!server_)
        return sqlite3_column_int64(lite_, c);
    if (isNull(c))
        return 0;
    const std::string_view v = bytes(c);
    qint64 number = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
    if (error != std::errc() || end != v.data() + v.size())
        unreadable(v.data(), static_cast<int>(v.size()), sql_);
    return number;
}

QDate ReadRow::day(int c) const
{
    const std::string_view v = bytes(c);
    if (!v.data())
        return {};
    QDate d;
    if (!server_) {
        // A stored date's "YYYY-MM-DD" read by hand, any other text, number or BLOB by the
        // general reader; its type is not asked first: the text of a number is never of that
        // form, and a BLOB of that form reads as the same date either way.
        if (!parseIsoDay(v.data(), v.size(), d))
            d = Query::toDate(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())));
        return d;
    }
    // "YYYY-MM-DD", of a date or of the start of a date and time.
    if (v.size() >= 10 && !parseIsoDay(v.data(), 10, d))
        d = QDate::fromString(QLatin1StringView(v.data(), 10), Qt::ISODate);
    if (!d.isValid())
        unreadable(v.data(), static_cast<int>(v.size()), sql_);
    return d;
}

qint64 ReadRow::units(int c) const
{
    if (!server_) {
        // Stored as ten-thousandths; a sum of them may come as a real number.
        switch (sqlite3_column_type(lite_, c)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
            return sqlite3_column_int64(lite_, c);
        case SQLITE_FLOAT:
            return exactUnits(QVariant(sqlite3_column_double(lite_, c)), Backend::SQLite, sql_);
        default: {
            const std::string_view v = bytes(c);
            return exactUnits(QVariant(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()))),
                              Backend::SQLite, sql_);
        }
        }
    }
    if (isNull(c))
        return 0;
    const std::string_view v = bytes(c);
    const std::optional<qint64> units = serverDecimal(v.data(), static_cast<int>(v.size()));
    if (!units)
        unreadable(v.data(), static_cast<int>(v.size()), sql_);
    return *units;
}

bool ReadRow::flag(int c) const
{
    if (!server_) {
        const int type = sqlite3_column_type(lite_, c);
        if (type == SQLITE_NULL || type == SQLITE_INTEGER)
            return sqlite3_column_int64(lite_, c) != 0;
        const std::string_view v = bytes(c);
        return Query::toBool(QVariant(QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()))));
    }
    if (isNull(c))
        return false;
    const std::string_view v = bytes(c);
    // A boolean's "t" or "f", or a number.
    return !v.empty() && (v[0] == 't' || (v[0] >= '1' && v[0] <= '9') || (v[0] == '-' && v.size() > 1));
}

qint64 ReadRow::moment(int c) const
{
    const std::string_view v = bytes(c);
    if (!v.data())
        return 0;
    qint64 moment = 0;
    if (!parseMoment(v.data(), v.size(), moment))
        unreadable(v.data(), static_cast<int>(v.size()), sql_);
    return moment;
}

void Db::readEachNatively(const QString& sql, const std::vector<QVariant>& params, ReadRow& row,
                          const std::function<void()>& meanwhile, const std::function<void(ReadRow&)>& each)
{
    // As writeBatchNatively: the values come from SQLite's C interface on the driver's
    // connection, without a QVariant each.
    sqlite3* conn = driverHandle<sqlite3>(handle(), "sqlite3*");
    if (!conn)
        throw DbError(-1, QStringLiteral("数据库操作失败，刚才的操作没有完成。"), sql, DbError::Kind::Other,
                      QStringLiteral("no SQLite handle"));
    auto failure = [&] {
        const QString code = QString::number(sqlite3_extended_errcode(conn));
        fail(QSqlError(QStringLiteral("Unable to read the rows"), QString::fromUtf8(sqlite3_errmsg(conn)),
                       QSqlError::StatementError, code),
             sql);
    };
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(conn, text.constData(), static_cast<int>(text.size()), &raw, nullptr) != SQLITE_OK)
        failure();
    const Statement st(raw, sqlite3_finalize);
    for (size_t i = 0; i < params.size(); ++i) {
        refuseNul(params[i], sql);
        const QVariant v = bindable(params[i]);
        const int p = static_cast<int>(i) + 1;
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(st.get(), p);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(st.get(), p, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(st.get(), p, v.toDouble());
                break;
            default: {
                const QString t = v.toString();
                rc = sqlite3_bind_text16(st.get(), p, t.utf16(), static_cast<int>(t.size() * 2),
                                         SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            failure();
    }
    if (sqlite3_column_count(st.get()) != row.columnCount())
        throw std::logic_error("a statement read in bulk has another number of columns");
    row.lite_ = st.get();
    if (meanwhile)
        meanwhile();
    bool read = false;
    QElapsedTimer waited;
    for (;;) {
        const int rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY && !read && (!waited.isValid() || waited.elapsed() < g_writeWaitLimit)) {
            // Another user is writing: wait for him as any statement does.
            if (!waited.isValid())
                waited.start();
            sqlite3_reset(st.get());
            QThread::msleep(15);
            continue;
        }
        if (rc != SQLITE_ROW)
            failure();
        read = true;
        each(row);
    }
}

namespace {

// The statement with its "?" marks numbered as the server's "$1", "$2"…; marks inside quoted
// texts and names are left as they are.
QByteArray numberedMarks(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int mark = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += QLatin1Char('$') + QString::number(++mark);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

} // namespace

void Db::readEachFromServer(const QString& sql, const std::vector<QVariant>& params, ReadRow& row,
                            const std::function<void()>& meanwhile,
                            const std::function<void(ReadRow&)>& each)
{
    // Qt's driver would build a QVariant of every value read, which for a month's punches costs
    // several times the server's own work: the statement goes to the C interface of the client
    // library the driver itself is linked to, on the driver's connection (the driver takes
    // every result whole, so none of its own is pending on it). Values travel as text; the
    // driver has set the connection's encoding to UTF-8 and its dates to ISO.
    PGconn* conn = serverConnection(sql);
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    texts.reserve(params.size());
    for (const QVariant& p : params) {
        refuseNul(p, sql);
        const QVariant v = bindable(p);
        if (v.isNull())
            texts.emplace_back();
        else if (v.typeId() == QMetaType::Bool)
            texts.push_back(v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
        else
            texts.push_back(v.toString().toUtf8());
    }
    for (const QByteArray& t : texts)
        values.push_back(t.isNull() ? nullptr : t.constData());
    const QByteArray statement = numberedMarks(sql);
    using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;
    Result r(nullptr, PQclear);
    if (!meanwhile) {
        r.reset(PQexecParams(conn, statement.constData(), static_cast<int>(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0));
    } else {
        if (!PQsendQueryParams(conn, statement.constData(), static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0))
            failOnServer(conn, nullptr, sql);
        // The statement's results are taken whatever `meanwhile` does, so that the connection is
        // free for the next statement.
        const auto take = [&] {
            while (PGresult* next = PQgetResult(conn)) {
                if (!r || PQresultStatus(r.get()) == PGRES_TUPLES_OK)
                    r.reset(next);
                else
                    PQclear(next);
            }
        };
        try {
            meanwhile();
        } catch (...) {
            take();
            throw;
        }
        take();
    }
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        failOnServer(conn, r.get(), sql);
    if (PQnfields(r.get()) != row.columnCount())
        throw std::logic_error("a statement read in bulk has another number of columns");
    row.server_ = r.get();
    const int count = PQntuples(r.get());
    for (int i = 0; i < count; ++i) {
        row.row_ = i;
        each(row);
    }
}

PGconn* Db::serverConnection(const QString& sql)
{
    // The bulk statements go to the C interface of the client library the driver itself is
    // linked to, on the driver's connection: the driver takes every result whole, so none of
    // its own is pending on it, and it has set the connection's encoding to UTF-8 and its dates
    // to ISO.
    PGconn* conn = driverHandle<PGconn>(handle(), "pg_conn*");
    if (!conn)
        throw DbError(-1, QStringLiteral("数据库操作失败，刚才的操作没有完成。"), sql, DbError::Kind::Other,
                      QStringLiteral("no PostgreSQL handle"));
    return conn;
}

void Db::failOnServer(PGconn* conn, const PGresult* result, const QString& sql)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    QString code = state ? QString::fromLatin1(state) : QString();
    if (code.isEmpty() && PQstatus(conn) == CONNECTION_BAD)
        code = QStringLiteral("08006");
    QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : "").trimmed();
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    fail(QSqlError(QStringLiteral("Unable to run the statement"), message, QSqlError::StatementError, code),
         sql);
}

namespace {

// Ends a COPY … FROM STDIN, as failed when `failure` is given, and reads the server's answers:
// the first that is no success, or null.
PGresult* endCopy(PGconn* conn, const char* failure)
{
    PQputCopyEnd(conn, failure);
    PGresult* failed = nullptr;
    int stillCopying = 0;
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_COPY_IN) {
            // The end did not reach the server: once more, then the connection is given up.
            PQclear(r);
            if (++stillCopying > 1)
                break;
            PQputCopyEnd(conn, "the rows could not be sent");
            continue;
        }
        if (status != PGRES_COMMAND_OK && !failed)
            failed = r;
        else
            PQclear(r);
    }
    return failed;
}

} // namespace

void Db::copyToServer(const QString& sql, const ColumnBatch& batch, const std::vector<unsigned>& oids,
                      bool binary)
{
    PGconn* conn = serverConnection(sql);
    using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;
    {
        const Result r(PQexec(conn, sql.toUtf8().constData()), PQclear);
        if (PQresultStatus(r.get()) != PGRES_COPY_IN)
            failOnServer(conn, r.get(), sql);
    }
    // The rows go in pieces of a few hundred kilobytes: the server stores one piece while the
    // next is encoded, and the buffer stays small. A failure of the client library ends the
    // stream; the server's report, read below, is the one to give.
    serverrows::CopyStream stream(batch, oids, binary);
    stream.header();
    constexpr size_t kPiece = 256 * 1024;
    bool sent = true;
    try {
        constexpr size_t kRows = 512;
        for (size_t r = 0; r < batch.rows() && sent; r += kRows) {
            const size_t end = std::min(batch.rows(), r + kRows);
            stream.rows(r, end);
            if (end == batch.rows())
                stream.end();
            if (stream.size() >= kPiece || end == batch.rows()) {
                sent = PQputCopyData(conn, stream.data(), static_cast<int>(stream.size())) == 1;
                stream.clear();
            }
        }
    } catch (...) {
        // Nothing may leave the connection in the middle of a COPY: it is ended as failed.
        endCopy(conn, "the client could not encode the rows");
        throw;
    }
    Result failed(endCopy(conn, sent ? nullptr : "the rows could not be sent"), PQclear);
    if (failed || !sent)
        failOnServer(conn, failed.get(), sql);
}

void Db::writeBatchOnServer(const QString& table, const QString& key, const ColumnBatch& batch)
{
    const int n = batch.columnCount();
    QStringList columns = batch.names();
    if (!key.isEmpty())
        columns[0] = key;
    std::vector<unsigned> oids;
    std::vector<ServerColumn> types;
    bool binary = true;
    for (int c = 0; c < n; ++c) {
        const ServerColumn type = serverColumn(table, columns[c]);
        if (type.oid == 0) {
            // An unknown table or column: the server names it.
            exec(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                     .arg(columns.join(QStringLiteral(", ")), table));
            throw DbError(-1, QStringLiteral("数据库操作失败，刚才的操作没有完成。"), table);
        }
        types.push_back(type);
        oids.push_back(type.oid);
        binary = binary && serverrows::hasBinaryForm(batch.type(c), type.oid);
    }
    serverrows::checkRanges(batch, oids, table);
    if (key.isEmpty()) {
        // In text form when a column's values reach the server only as texts (a text for a date
        // column): it reads every value as it would read a bound text.
        copyToServer(QStringLiteral("COPY %1 (%2) FROM STDIN%3")
                         .arg(table, columns.join(QStringLiteral(", ")),
                              binary ? QStringLiteral(" (FORMAT binary)") : QString()),
                     batch, oids, binary);
        return;
    }
    // The rows go by COPY into a temporary table of the batch's columns, which one statement
    // then joins to the table. The temporary table lives inside the transaction (savepoint) that
    // writeBatch holds: a failure takes it back with the rows.
    const QString rowsTable = QStringLiteral("quillon_update_rows");
    QStringList defined, names, sets;
    for (int c = 0; c < n; ++c) {
        defined << QStringLiteral("c%1 %2").arg(c).arg(types[static_cast<size_t>(c)].typeName);
        names << QStringLiteral("c%1").arg(c);
        if (c > 0)
            sets << QStringLiteral("%1 = v.c%2").arg(columns[c]).arg(c);
    }
    exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2) ON COMMIT DROP")
             .arg(rowsTable, defined.join(QStringLiteral(", "))));
    copyToServer(QStringLiteral("COPY %1 (%2) FROM STDIN%3")
                     .arg(rowsTable, names.join(QStringLiteral(", ")),
                          binary ? QStringLiteral(" (FORMAT binary)") : QString()),
                 batch, oids, binary);
    exec(QStringLiteral("UPDATE %1 SET %2 FROM %3 AS v WHERE %1.%4 = v.c0")
             .arg(table, sets.join(QStringLiteral(", ")), rowsTable, key));
    exec(QStringLiteral("DROP TABLE %1").arg(rowsTable));
}

void Db::begin()
{
    if (depth_ == 0) {
        // SQLite: IMMEDIATE takes the write lock at once, so a second writer waits here for the
        // first one's commit instead of failing when it first writes after a read.
        exec(target_.backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                : QStringLiteral("BEGIN"));
    } else {
        exec(QStringLiteral("SAVEPOINT quillon_sp%1").arg(depth_));
    }
    ++depth_;
}

void Db::commit()
{
    if (depth_ <= 0)
        throw DbError(-1, QStringLiteral("没有进行中的事务，无法提交。"), QStringLiteral("COMMIT"));
    if (sessionLost_) {
        endLostLevel();
        throw DbError(-1, kConnectionLostText, QStringLiteral("COMMIT"), DbError::Kind::ConnectionLost, {});
    }
    if (depth_ == 1) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (const DbError& e) {
            if (!e.connectionLost()) {
                try {
                    exec(QStringLiteral("ROLLBACK"));
                } catch (const DbError&) {
                }
            }
            depth_ = 0;
            sessionLost_ = false;
            throw;
        }
        depth_ = 0;
        if (g_commitObserver) {
            const auto observer = g_commitObserver; // it may replace itself
            observer(*this);
        }
    } else {
        --depth_;
        exec(QStringLiteral("RELEASE SAVEPOINT quillon_sp%1").arg(depth_));
    }
}

void Db::endLostLevel()
{
    if (depth_ > 0)
        --depth_;
    if (depth_ == 0)
        sessionLost_ = false;
}

void Db::rollback()
{
    if (sessionLost_) {
        endLostLevel(); // the server rolled it back when the session ended
        return;
    }
    if (depth_ <= 0)
        return;
    --depth_;
    try {
        if (depth_ == 0) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT quillon_sp%1").arg(depth_));
            exec(QStringLiteral("RELEASE SAVEPOINT quillon_sp%1").arg(depth_));
        }
    } catch (const DbError&) {
        // Called while unwinding: the failure that caused it is the one to report.
    }
}

// ---------------------------------------------------------------- Query

Query::Query(Db& db, const QString& sql, const std::vector<QVariant>& params) : db_(&db), sql_(sql)
{
    db.ensureOpen(sql);
    bool prepared = false;
    if (params.empty()) {
        q_ = db.newStatement();
    } else {
        q_ = db.takeStatement(sql, prepared);
        epoch_ = db.epoch_;
    }
    db.run(q_, sql, params, prepared);
}

Query::~Query()
{
    if (epoch_ >= 0)
        db_->returnStatement(sql_, std::move(q_), epoch_);
}

int Query::indexOf(const QString& col) const
{
    if (columns_.isEmpty()) {
        const QSqlRecord rec = q_.record();
        for (int i = rec.count() - 1; i >= 0; --i)
            columns_.insert(rec.fieldName(i).toLower(), i); // the first of equal names wins
    }
    const auto it = columns_.constFind(col.toLower());
    if (it == columns_.constEnd())
        throw DbError(-1, QStringLiteral("找不到列 %1").arg(col));
    return *it;
}

QVariant Query::value(const QString& col) const
{
    return q_.value(indexOf(col));
}

Money Query::money(int i) const
{
    return Money::fromUnits(exactUnits(q_.value(i), db_->backend(), sql_));
}

Money Query::money(const QString& col) const
{
    return money(indexOf(col));
}

Decimal Query::decimal(int i) const
{
    return Decimal::fromUnits(exactUnits(q_.value(i), db_->backend(), sql_));
}

Decimal Query::decimal(const QString& col) const
{
    return decimal(indexOf(col));
}

QString Query::str(int i) const
{
    const QVariant v = q_.value(i);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

QString Query::str(const QString& col) const
{
    return str(indexOf(col));
}

bool Query::isNull(const QString& col) const
{
    return value(col).isNull();
}

int Query::columnCount() const
{
    return q_.record().count();
}

QString Query::columnName(int i) const
{
    return q_.record().fieldName(i);
}

bool Query::toBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") ||
                 s == QLatin1String("f"));
    }
    return v.toBool();
}

QDate Query::toDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return parseDate(v.toString());
}

namespace {

// "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm" (as punches are kept) of a valid day and time of
// day, as the local time it reads.
std::optional<QDateTime> storedMoment(const QString& s)
{
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    if (s.size() != static_cast<qsizetype>(sizeof kShape - 1) && s.size() != 16)
        return std::nullopt;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (kShape[i] == 'd' ? (u < u'0' || u > u'9') : u != static_cast<char16_t>(kShape[i]))
            return std::nullopt;
    }
    const auto number = [&](qsizetype at, qsizetype digits) {
        int n = 0;
        for (qsizetype i = at; i < at + digits; ++i)
            n = n * 10 + (s[i].unicode() - u'0');
        return n;
    };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), s.size() == 16 ? 0 : number(17, 2));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime moment(day, time);
    if (!moment.isValid() || moment.date() != day || moment.time() != time)
        return std::nullopt;
    return moment;
}

} // namespace

QDateTime Query::toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    s.replace(QLatin1Char('/'), QLatin1Char('-'));
    // The stored forms "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd HH:mm" are read by their fixed places:
    // the parser below asks
    // the time zone again on each try, which costs more than the read itself. Anything else,
    // and a time the zone does not keep as it reads, goes to the parser.
    if (const std::optional<QDateTime> stored = storedMoment(s))
        return *stored;
    for (const char* f :
         {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime r = QDateTime::fromString(s, QString::fromLatin1(f));
        if (r.isValid())
            return r;
    }
    return {};
}

// ---------------------------------------------------------------- Transaction, Batch

Transaction::Transaction(Db& db) : db_(db)
{
    db_.begin();
}

Transaction::~Transaction()
{
    if (!done_)
        db_.rollback();
}

void Transaction::commit()
{
    if (done_)
        return;
    done_ = true;
    db_.commit();
}

Batch& Batch::add(const QString& sql, const std::vector<QVariant>& params)
{
    items_.emplace_back(sql, params);
    return *this;
}

void Batch::run()
{
    Transaction t(db_);
    for (const auto& [sql, params] : items_)
        db_.exec(sql, params);
    t.commit();
}

QVariant nullIfEmpty(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace q
