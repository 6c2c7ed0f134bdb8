#pragma once
// Signing in: the host command line, the stored connection settings and the connection
// messages; the rules that need no window (super user, password check, open posts) are in
// LoginRules.h.

#include "core/Db.h"
#include "core/LoginContext.h"
#include "shell/LoginRules.h"

#include <QString>

namespace q::shell {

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

// Fills the login's MainTarget (and its text MainConnectionString) and the company names,
// from the arguments or, when the connection string is empty, from the stored settings, and
// opens the shared connection. On failure shows "数据库连接失败!" after the connection's own
// message and returns false. A server that cannot be reached is reported, never replaced.
bool LoadSettingsAndConnect(const QString& connectionString, const QString& companyName);
// The target the stored settings (section "DBConfig") name.
ConnectionTarget targetFromStoredSettings();

} // namespace q::shell
