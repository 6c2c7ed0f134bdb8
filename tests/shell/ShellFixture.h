#pragma once
// A database with a small organisation, the stored settings pointing at it, and the
// windows of the shell released after every test.

#include "DbFixture.h"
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

namespace q {
class frmLogin;
}

namespace shell_test {

// Types a staff number and password into a login window and clicks 确定.
void typeLogin(q::frmLogin& f, const QString& user, const QString& password);

class ShellDb : public qt_test::DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Departments D1 人事部 and D2 财务部 (category C1), D3 without category; posts
    // P1 人事经理 (D1), P2 会计 (D2), P3 without post category (D1), P4 in D3.
    void seedOrganisation();
    void addEmployee(const QString& staffNo, const QString& name, const QString& password,
                     bool departed = false);
    void addPost(const QString& staffNo, const QString& post, bool main, bool closed = false);
    // A privilege group granted (or not) to a post, with its menu rows.
    void grant(const QString& group, const QString& post, int granted = 1);
    void privilege(const QString& group, const QString& formName, bool popedom);

    // Types into the login window and presses cmdOk.
    void typeLogin(const QString& user, const QString& password);

    int ended_ = 0; // calls of EndProgram
};

} // namespace shell_test
