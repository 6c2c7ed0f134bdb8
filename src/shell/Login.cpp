/*
 * Turns login input into an open database connection. The target comes from a connection string,
 * such as parseCommandLine extracts, or from the stored settings; LoadSettingsAndConnect puts it
 * into the shared login context, where OpenSharedConnection reads it, so the context has to be
 * filled before the opening.
 */
#include "shell/Login.h"

#include "core/ConnectionString.h"
#include "core/Settings.h"
#include "shell/Connection.h"
#include "ui/Messages.h"

namespace q::shell {

// ---------------------------------------------------------------- command line

bool CommandLineLogin::usable() const
{
    return !connectionString.isEmpty() && !choice.工号.isEmpty();
}

CommandLineLogin parseCommandLine(const QString& commandLine)
{
    // "a{}b【】c【】d" gives the choice fields a and b, connection string c and company name d.
    // value() returns empty text for a missing part, so short input needs no length check.
    const QStringList parts = commandLine.split(QStringLiteral("【】"));
    CommandLineLogin c;
    c.choice = PostChoice::fromFields(parts.value(0).split(QStringLiteral("{}")));
    c.connectionString = parts.value(1);
    c.companyName = parts.value(2);
    return c;
}

ConnectionTarget targetFromStoredSettings()
{
    const QString db = QStringLiteral("DBConfig");
    return targetFromSettings(Settings::get(db, QStringLiteral("Svr")),
                              Settings::get(db, QStringLiteral("UID")),
                              Settings::get(db, QStringLiteral("PWD")),
                              Settings::get(db, QStringLiteral("DBname")), Settings::dataDir());
}

bool LoadSettingsAndConnect(const QString& connectionString, const QString& companyName)
{
    LoginContext& ctx = login();
    bool targetOk = true;
    try {
        if (!connectionString.isEmpty()) {
            // Parsed before the other assignments, so a string that throws leaves the previous
            // connection string and company name in place.
            ctx.MainTarget = targetFromConnectionString(connectionString, Settings::dataDir());
            ctx.MainConnectionString = connectionString;
            ctx.CompanyDisplayName = companyName;
        } else {
            ctx.CompanyDisplayName = Settings::get(QStringLiteral("CompanyName"), QStringLiteral("Name"));
            ctx.CompanyDisplayNameEn =
                Settings::get(QStringLiteral("CompanyName"), QStringLiteral("Name_ENG"));
            ctx.MainTarget = targetFromStoredSettings();
            ctx.MainConnectionString = buildConnectionString(ctx.MainTarget);
        }
    } catch (const DbError&) {
        SharedConnection().close();
        reportConnectionFailure();
        targetOk = false;
    }
    // A failed target skips the opening, which would otherwise use whatever MainTarget held
    // before. Either failure has already shown its own message when the general one follows.
    if (targetOk && OpenSharedConnection())
        return true;
    Messages::info(QStringLiteral("数据库连接失败!"), QStringLiteral("连接提示"));
    return false;
}

} // namespace q::shell
