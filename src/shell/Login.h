#pragma once
// The rules of signing in: the host command line, the stored connection settings,
// the built-in super user, the password check and the operator's open posts.
// Nothing here shows a window except the connection messages.

#include "core/Db.h"
#include "core/LoginContext.h"

#include <QString>
#include <iosfwd>
#include <vector>

namespace q {

// What a host program passes: "<ten fields joined by {}>【】<connection string>【】<company name>".
struct CommandLineLogin
{
    PostChoice choice;        // fields as given, not trimmed; missing fields are empty
    QString connectionString; // part 2
    QString companyName;      // part 3

    // A command line logs in only with a connection string of its own and a staff number;
    // anything else leads to the login window.
    bool usable() const;
};
CommandLineLogin parseCommandLine(const QString& commandLine);

// Fills MainConnectionString and the company names (from the arguments, or from the
// stored settings when the connection string is empty) and opens the shared connection.
// On failure shows "数据库连接失败!" after the connection's own message and returns false.
bool LoadSettingsAndConnect(const QString& connectionString, const QString& companyName);

// ---- the built-in super user (settings section "Security")
inline const QString kSecuritySection = QStringLiteral("Security");
inline const QString kSuperUserNameKey = QStringLiteral("SuperUserName");
inline const QString kSuperUserHashKey = QStringLiteral("SuperUserPasswordHash");

// Writes the default super user (its name and the hash of its password) when missing.
void ensureSuperUserSettings();
QString superUserName();
// Exact, case-sensitive comparison of the name; the password is checked untrimmed.
bool isSuperUserLogin(const QString& name, const QString& password);
// Stores a new name and the hash of a new password.
void setSuperUser(const QString& name, const QString& password);
// "quillon --set-superuser <name>": reads the new password twice from `in`; returns the exit code.
int runSetSuperUser(const QString& name, std::istream& in, std::ostream& out);

// ---- employees
// True when the staff number exists and the password (trimmed here) matches its stored hash.
bool checkEmployeePassword(Db& db, const QString& staffNo, const QString& password);

struct PostEntry
{
    PostChoice choice; // 工号 as typed, the other nine fields from the database
    bool main = false; // 主要岗位
    // "职能部门名称 岗位名称(主要)" or "(兼职)".
    QString listText() const;
};
// The operator's open posts in the order the rows were entered.
std::vector<PostEntry> loadPostChoices(Db& db, const QString& staffNo);

} // namespace q
