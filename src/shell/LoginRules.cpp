/*
 * Decides who a name and password sign in as, keeps the super user's single row, and slows down
 * repeated failures. checkLogin reads that row first and passes other names on to
 * checkEmployeePassword. Both spend a hash check even where nothing can match, so a refusal takes
 * as long as a real comparison. The command line and the adoption of old settings both end in
 * writeSuperUser. The failure count, the waiting function and the reader of posts are shared by
 * the whole process, and the reader must be set before loadPostChoices is called.
 */
#include "shell/LoginRules.h"

#include "core/Password.h"
#include "core/Settings.h"

#include <QRegularExpression>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

namespace q::shell {

// ---------------------------------------------------------------- super user

QString superUserName(Db& db)
{
    return db.scalar(QStringLiteral("SELECT 名称 FROM 超级用户 WHERE ID = 1")).toString();
}

bool isSuperUserLogin(Db& db, const QString& name, const QString& password)
{
    return checkLogin(db, name, password) == LoginKind::SuperUser;
}

namespace {

// Returns the text of the first broken rule, or an empty string when name and password are
// acceptable. White space anywhere in the name is refused, not just at its ends; the password is
// trimmed only for this test and is stored as given.
QString superUserRefusal(const QString& name, const QString& password)
{
    if (name.isEmpty() || name.contains(QRegularExpression(QStringLiteral("\\s"))))
        return QStringLiteral("超级用户名不能为空，也不能含空格。");
    if (name.size() > 50)
        return QStringLiteral("超级用户名不能超过50个字符。");
    if (password.trimmed().isEmpty())
        return QStringLiteral("密码不能为空，也不能只有空格。");
    return {};
}

void writeSuperUser(Db& db, const QString& name, const QString& hash)
{
    // Update and insert share one transaction. An update that touches no row means the row is
    // missing, and the insert then makes it with the fixed ID 1.
    Transaction t(db);
    if (db.exec(QStringLiteral("UPDATE 超级用户 SET 名称 = ?, 密码散列 = ? WHERE ID = 1"), {name, hash}) == 0)
        db.exec(QStringLiteral("INSERT INTO 超级用户 (ID, 名称, 密码散列) VALUES (1, ?, ?)"), {name, hash});
    t.commit();
}

} // namespace

QString setSuperUser(Db& db, const QString& name, const QString& password)
{
    if (QString r = superUserRefusal(name, password); !r.isEmpty())
        return r;
    writeSuperUser(db, name, hashPassword(password));
    return {};
}

void adoptSuperUserFromSettings(Db& db)
{
    const QString name = Settings::get(kSecuritySection, kSuperUserNameKey);
    const QString hash = Settings::get(kSecuritySection, kSuperUserHashKey);
    // Without a name and an argon2 hash nothing is written, and the settings stay as they are.
    if (name.isEmpty() || !hash.startsWith(QLatin1String("$argon2")))
        return;
    writeSuperUser(db, name, hash);
    // Removed only after the row is written, so that a write that throws leaves the settings as
    // the remaining copy.
    Settings::remove(kSecuritySection, kSuperUserNameKey);
    Settings::remove(kSecuritySection, kSuperUserHashKey);
}

int runSetSuperUser(Db& db, const QString& name, std::istream& in, std::ostream& out)
{
    // The "x" stands in for a password, so only the name can be refused here, before the operator
    // is asked for anything. A bad name returns 2, every later failure 1.
    if (QString r = superUserRefusal(name, QStringLiteral("x")); !r.isEmpty()) {
        out << r.toStdString() << "\n";
        return 2;
    }
    std::string first, second;
    out << "新密码：" << std::flush;
    const bool gotFirst = static_cast<bool>(std::getline(in, first));
    out << "\n再次输入新密码：" << std::flush;
    const bool gotSecond = static_cast<bool>(std::getline(in, second));
    out << "\n";
    if (!gotFirst || !gotSecond) {
        out << "没有读到密码，超级用户未改变。\n";
        return 1;
    }
    // std::getline drops the line feed but may leave a carriage return from input with Windows
    // line ends. Left in place, it would become part of the hashed password.
    auto chomp = [](std::string& s) {
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
    };
    chomp(first);
    chomp(second);
    if (first != second) {
        out << "两次输入的密码不一致，超级用户未改变。\n";
        return 1;
    }
    const QString refusal = superUserRefusal(name, QString::fromStdString(first));
    if (!refusal.isEmpty()) {
        out << refusal.toStdString() << "超级用户未改变。\n";
        return 1;
    }
    try {
        setSuperUser(db, name, QString::fromStdString(first));
    } catch (const DbError& e) {
        out << e.description().toStdString() << "\n超级用户未改变。\n";
        return 1;
    }
    out << "超级用户已更新。\n";
    return 0;
}

// ---------------------------------------------------------------- repeated failures

namespace {

int g_failures = 0;
std::function<void(int)> g_wait;

} // namespace

// Examples in milliseconds: 3 failures give 0, 4 give 1000, 5 give 2000, 8 give 16000; 9 would
// give 32000 and is cut to 30000, as is any higher count.
int loginDelayAfterFailures(int failures)
{
    if (failures <= 3)
        return 0;
    // The fourth failure waits 1 s, each later one twice as long, up to 30 s; the shift stays
    // within 0..5 whatever the count.
    const int steps = std::clamp(failures - 4, 0, 5);
    return std::min(1000 << steps, 30000);
}

void noteLoginFailure()
{
    const int ms = loginDelayAfterFailures(++g_failures);
    if (ms <= 0)
        return;
    // Without a replacement function the calling thread itself sleeps, so the caller's answer
    // comes only after the delay.
    if (g_wait)
        g_wait(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

void noteLoginSuccess()
{
    g_failures = 0;
}

void setLoginDelayFunction(std::function<void(int)> wait)
{
    g_wait = std::move(wait);
    // The count restarts too, so a newly set function does not inherit earlier failures.
    g_failures = 0;
}

// ---------------------------------------------------------------- employees

namespace {

// A hash no password matches, made with the cost of the program's own hashes.
const QString& dummyHash()
{
    // Hashed once per process from two random UUIDs; later calls return the same string.
    static const QString h = hashPassword(QUuid::createUuid().toString() + QUuid::createUuid().toString());
    return h;
}

} // namespace

bool checkEmployeePassword(Db& db, const QString& staffNo, const QString& password)
{
    dummyHash(); // made on the first check of either kind, so that it costs both the same
    QStringList hashes;
    {
        Query r(db, QStringLiteral("SELECT 帐号密码 FROM 员工档案 WHERE 工号 = ?"), {staffNo});
        while (r.next())
            hashes << r.str(0);
    }
    const QString typed = password.trimmed();
    bool match = false;
    // verifyPassword stands left of the "||" so that it runs for every row; with match first, a
    // hit would skip the remaining checks.
    for (const QString& h : hashes)
        // A row without a proper hash costs the same check as one with it.
        match = verifyPassword(h.startsWith(QLatin1String("$argon2")) ? h : dummyHash(), typed) || match;
    if (hashes.isEmpty())
        verifyPassword(dummyHash(), typed);
    return match;
}

LoginKind checkLogin(Db& db, const QString& name, const QString& password)
{
    dummyHash(); // made before anything is looked up, whichever kind of name this is
    QString superName, superHash;
    {
        Query r(db, QStringLiteral("SELECT 名称, 密码散列 FROM 超级用户 WHERE ID = 1"));
        if (r.next()) {
            superName = r.str(0);
            superHash = r.str(1);
        }
    }
    // The empty test keeps a missing row from matching an empty typed name. Once the name equals
    // the stored one, the employee table is not consulted, whatever the password.
    if (superName.isEmpty() || name != superName)
        return checkEmployeePassword(db, name, password) ? LoginKind::Employee : LoginKind::Refused;
    // A damaged row costs the same check as a sound one, and no password matches it.
    const bool sound = superHash.startsWith(QLatin1String("$argon2"));
    return verifyPassword(sound ? superHash : dummyHash(), password) ? LoginKind::SuperUser
                                                                     : LoginKind::Refused;
}

QString PostEntry::listText() const
{
    return choice.职能部门名称 + QLatin1Char(' ') + choice.岗位名称 + QLatin1Char('(') +
           (main ? QStringLiteral("主要") : QStringLiteral("兼职")) + QLatin1Char(')');
}

namespace {

// The reader lives inside the function, so it exists from the first use, whichever of setting or
// asking comes first.
PostChoiceReader& postChoiceReader()
{
    static PostChoiceReader reader;
    return reader;
}

} // namespace

std::vector<PostEntry> loadPostChoices(Db& db, const QString& staffNo)
{
    const PostChoiceReader& reader = postChoiceReader();
    if (!reader)
        throw std::logic_error("the login was given no reader of a person's posts");
    return reader(db, staffNo);
}

void setPostChoiceReader(PostChoiceReader reader)
{
    postChoiceReader() = std::move(reader);
}

} // namespace q::shell
