// The rules of signing in, without the login window: the super user and the password check.

#include "ShellRows.h"

#include "core/Password.h"
#include "core/Settings.h"
#include "shell/LoginRules.h"

namespace {

// E1 张三 (password "secret1") holding P1; the super user as the database is made with it.
class LoginRules : public shell_test::ShellRows
{
protected:
    void SetUp() override
    {
        ShellRows::SetUp();
        q::Settings::remove(q::shell::kSecuritySection, q::shell::kSuperUserNameKey);
        q::Settings::remove(q::shell::kSecuritySection, q::shell::kSuperUserHashKey);
        seedOrganisation();
        addEmployee("E1", "张三", "secret1");
        addPost("E1", "P1", true);
    }
};

} // namespace

TEST_F(LoginRules, TheSuperUserAnOlderClientKeptInItsSettingsMovesIntoANewTable)
{
    q::Settings::set(q::shell::kSecuritySection, q::shell::kSuperUserNameKey, "boss");
    q::Settings::set(q::shell::kSecuritySection, q::shell::kSuperUserHashKey, q::hashPassword("alt Pass 9"));
    q::shell::adoptSuperUserFromSettings(db());
    EXPECT_EQ(q::shell::superUserName(db()), "boss");
    EXPECT_TRUE(q::shell::isSuperUserLogin(db(), "boss", "alt Pass 9"));
    EXPECT_TRUE(q::Settings::get(q::shell::kSecuritySection, q::shell::kSuperUserHashKey).isEmpty());
}

TEST_F(LoginRules, UnknownAndKnownStaffNumbersCostOneHashCheckEach)
{
    using K = q::shell::LoginKind;
    struct Case
    {
        const char* name;
        const char* password;
        K kind;
    };
    addEmployee("qa", "同名者", "secret2"); // a staff number equal to the super user's name
    for (const Case& c : {Case{"E1", "wrong", K::Refused}, Case{"E1", "secret1", K::Employee},
                          Case{"NOBODY", "wrong", K::Refused}, Case{"", "", K::Refused},
                          Case{"qa", "wrong", K::Refused}, Case{"qa", "quillonadmin2011", K::SuperUser},
                          Case{"qa", "secret2", K::Refused}, Case{"QA", "quillonadmin2011", K::Refused}}) {
        const int before = q::passwordVerifications();
        EXPECT_EQ(q::shell::checkLogin(db(), c.name, c.password), c.kind) << c.name << " / " << c.password;
        EXPECT_EQ(q::passwordVerifications() - before, 1) << c.name << " / " << c.password;
    }
    // A damaged super user row costs the same and lets nobody in.
    sql("UPDATE 超级用户 SET 密码散列 = 'x'");
    const int before = q::passwordVerifications();
    EXPECT_EQ(q::shell::checkLogin(db(), "qa", "x"), K::Refused);
    EXPECT_EQ(q::passwordVerifications() - before, 1);
}

// Three failed logins are answered at once; the fourth waits a second, each later one twice as
// long as the one before, up to half a minute.
TEST(LoginDelay, TheWaitStartsAtTheFourthFailureAndDoublesUpToHalfAMinute)
{
    const std::pair<int, int> waits[] = {{0, 0},    {1, 0},    {2, 0},     {3, 0},     {4, 1000},
                                         {5, 2000}, {6, 4000}, {8, 16000}, {9, 30000}, {40, 30000}};
    for (const auto& [failures, ms] : waits)
        EXPECT_EQ(q::shell::loginDelayAfterFailures(failures), ms) << failures << " failures";
}
