#pragma once
// A database with a small organisation, the stored settings pointing at it, and the
// windows of the shell released after every test.

#include "ShellRows.h"
#include "WindowDriver.h"

#include <QString>
#include <QStringList>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace q::shell {
class frmLogin;
}

namespace shell_test {

// Types a staff number and password into a login window and clicks 确定.
void typeLogin(q::shell::frmLogin& f, const QString& user, const QString& password);

class ShellDb : public ShellRows
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Types into the login window and presses cmdOk.
    void typeLogin(const QString& user, const QString& password);

    int ended_ = 0; // calls of EndProgram
};

} // namespace shell_test
