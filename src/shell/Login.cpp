#include "shell/Login.h"

#include "core/ConnectionString.h"
#include "core/Password.h"
#include "core/Settings.h"
#include "shell/Connection.h"
#include "ui/Messages.h"

#include <QRegularExpression>
#include <istream>
#include <ostream>
#include <string>

namespace q {

// ---------------------------------------------------------------- command line

bool CommandLineLogin::usable() const
{
    return !connectionString.isEmpty() && !choice.工号.isEmpty();
}

CommandLineLogin parseCommandLine(const QString& commandLine)
{
    const QStringList parts = commandLine.split(QStringLiteral("【】"));
    CommandLineLogin c;
    c.choice = PostChoice::fromFields(parts.value(0).split(QStringLiteral("{}")));
    c.connectionString = parts.value(1);
    c.companyName = parts.value(2);
    return c;
}

bool LoadSettingsAndConnect(const QString& connectionString, const QString& companyName)
{
    LoginContext& ctx = login();
    if (!connectionString.isEmpty()) {
        ctx.MainConnectionString = connectionString;
        ctx.CompanyDisplayName = companyName;
    } else {
        ctx.CompanyDisplayName = Settings::get(QStringLiteral("CompanyName"), QStringLiteral("Name"));
        ctx.CompanyDisplayNameEn = Settings::get(QStringLiteral("CompanyName"), QStringLiteral("Name_ENG"));
        const QString db = QStringLiteral("DBConfig");
        ctx.MainConnectionString = buildConnectionString(
            Settings::get(db, QStringLiteral("PWD")), Settings::get(db, QStringLiteral("UID")),
            Settings::get(db, QStringLiteral("DBname")), Settings::get(db, QStringLiteral("Svr")));
    }
    if (OpenSharedConnection())
        return true;
    Messages::info(QStringLiteral("数据库连接失败!"), QStringLiteral("连接提示"));
    return false;
}

// ---------------------------------------------------------------- super user

namespace {

const QString kDefaultSuperUserName = QStringLiteral("qa");
const QString kDefaultSuperUserPassword = QStringLiteral("quillonadmin2011");

} // namespace

void ensureSuperUserSettings()
{
    if (Settings::get(kSecuritySection, kSuperUserNameKey).isEmpty())
        Settings::set(kSecuritySection, kSuperUserNameKey, kDefaultSuperUserName);
    if (Settings::get(kSecuritySection, kSuperUserHashKey).isEmpty())
        Settings::set(kSecuritySection, kSuperUserHashKey, hashPassword(kDefaultSuperUserPassword));
}

QString superUserName()
{
    return Settings::get(kSecuritySection, kSuperUserNameKey);
}

bool isSuperUserLogin(const QString& name, const QString& password)
{
    const QString stored = superUserName();
    if (stored.isEmpty() || name != stored)
        return false;
    return verifyPassword(Settings::get(kSecuritySection, kSuperUserHashKey), password);
}

void setSuperUser(const QString& name, const QString& password)
{
    Settings::set(kSecuritySection, kSuperUserHashKey, hashPassword(password));
    Settings::set(kSecuritySection, kSuperUserNameKey, name);
}

int runSetSuperUser(const QString& name, std::istream& in, std::ostream& out)
{
    if (name.isEmpty() || name.contains(QRegularExpression(QStringLiteral("\\s")))) {
        out << "超级用户名不能为空，也不能含空格。\n";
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
    auto chomp = [](std::string& s) {
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
    };
    chomp(first);
    chomp(second);
    if (first.empty()) {
        out << "密码不能为空，超级用户未改变。\n";
        return 1;
    }
    if (first != second) {
        out << "两次输入的密码不一致，超级用户未改变。\n";
        return 1;
    }
    setSuperUser(name, QString::fromStdString(first));
    out << "超级用户已更新。\n";
    return 0;
}

// ---------------------------------------------------------------- employees

bool checkEmployeePassword(Db& db, const QString& staffNo, const QString& password)
{
    Query r(db, QStringLiteral("SELECT 帐号密码 FROM 员工档案 WHERE 工号 = ?"), {staffNo});
    const QString typed = password.trimmed();
    while (r.next())
        if (verifyPassword(r.str(0), typed))
            return true;
    return false;
}

QString PostEntry::listText() const
{
    return choice.职能部门名称 + QLatin1Char(' ') + choice.岗位名称 + QLatin1Char('(') +
           (main ? QStringLiteral("主要") : QStringLiteral("兼职")) + QLatin1Char(')');
}

std::vector<PostEntry> loadPostChoices(Db& db, const QString& staffNo)
{
    Query r(
        db,
        QStringLiteral(
            "SELECT 员工档案.姓名, 职能部门new.职能部门编号, 职能部门new.职能部门名称, 岗位信息new.岗位代号, "
            "岗位信息new.岗位名称, 职能部门类别.部门类别代号, 职能部门类别.部门类别名称, "
            "岗位类别.岗位类别编号, "
            "岗位类别.岗位类别名称, 岗位员工new.主要岗位 "
            "FROM 岗位员工new "
            "INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号 "
            "INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号 "
            "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
            "INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号 "
            "INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号 "
            "WHERE 岗位员工new.员工代号 = ? AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL "
            "ORDER BY 岗位员工new.ID"),
        {staffNo});
    std::vector<PostEntry> out;
    while (r.next()) {
        PostEntry e;
        e.choice = PostChoice{staffNo,  r.str(0), r.str(1), r.str(2), r.str(3),
                              r.str(4), r.str(5), r.str(6), r.str(7), r.str(8)};
        e.main = r.boolean(9);
        out.push_back(e);
    }
    return out;
}

} // namespace q
