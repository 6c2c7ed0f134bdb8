#pragma once
// The rules of signing in that need no window: the built-in super user, the waiting after
// repeated failures, the password check and the operator's open posts.

#include "core/Db.h"
#include "core/LoginContext.h"

#include <QString>
#include <functional>
#include <iosfwd>
#include <vector>

namespace q::shell {

// ---- the super user: one row of the database (table 超级用户), made with the database and
// changed only by "quillon --set-superuser". A missing or damaged row is never re-made: then
// nobody logs in as the super user until --set-superuser writes it again.
inline const QString kSuperUserSchemaFile = QStringLiteral("01_2_superuser");
// Earlier versions kept the super user in each client's settings (section "Security").
inline const QString kSecuritySection = QStringLiteral("Security");
inline const QString kSuperUserNameKey = QStringLiteral("SuperUserName");
inline const QString kSuperUserHashKey = QStringLiteral("SuperUserPasswordHash");

// The stored name, empty when the row is missing.
QString superUserName(Db& db);
// Exact, case-sensitive comparison of the name; the password is checked untrimmed.
bool isSuperUserLogin(Db& db, const QString& name, const QString& password);
// Writes the row: a new name and the hash of a new password. Returns the refusal (a name that
// is empty or holds blanks, a password of blanks only), empty when done.
QString setSuperUser(Db& db, const QString& name, const QString& password);
// When the super user's table was just made in a database by this client, the super user this
// client's settings held (earlier versions) replaces the default, and leaves the settings.
void adoptSuperUserFromSettings(Db& db);
// "quillon --set-superuser <name>": reads the new password twice from `in`; returns the exit code.
int runSetSuperUser(Db& db, const QString& name, std::istream& in, std::ostream& out);

// ---- repeated failures: each failed login after the third waits longer before it is
// answered (1 s, 2 s, 4 s ... up to 30 s); a successful one starts the count again.
int loginDelayAfterFailures(int failures);
void noteLoginFailure();
void noteLoginSuccess();
// Tests replace the waiting (milliseconds) by a recorder.
void setLoginDelayFunction(std::function<void(int)> wait);

// ---- employees
// True when the staff number exists and the password (trimmed here) matches its stored hash.
// An unknown staff number costs one hash check too, so the answer's time tells nothing.
bool checkEmployeePassword(Db& db, const QString& staffNo, const QString& password);

// ---- the login's check: who a name and password sign in as. The super user's name is checked
// against the super user alone (so a staff number equal to it never signs in by password), any
// other name as a staff number. Every answer costs exactly one hash check, so neither the time
// of a refusal nor anything else tells the super user's name from a staff number or from nobody.
enum class LoginKind { Refused, SuperUser, Employee };
LoginKind checkLogin(Db& db, const QString& name, const QString& password);

struct PostEntry
{
    PostChoice choice; // 工号 as typed, the other nine fields from the database
    bool main = false; // 主要岗位
    // "职能部门名称 岗位名称(主要)" or "(兼职)".
    QString listText() const;
};
// The operator's open posts in the order the rows were entered: his open holder rows of posts
// and departments that have not ended (a revoked post is never offered, whatever its row says).
// Who holds a post is the organisation's to say (organisation/PostHoldings.h), and the
// organisation is built after the shell: the program gives the login the organisation's reader
// at start (organisation::offerPostChoicesToLogin, through app/Startup.h connectAreas), as do
// the tests that sign in. Asking before it is given is a fault of the program and throws
// std::logic_error.
std::vector<PostEntry> loadPostChoices(Db& db, const QString& staffNo);
using PostChoiceReader = std::function<std::vector<PostEntry>(Db& db, const QString& staffNo)>;
void setPostChoiceReader(PostChoiceReader reader);

} // namespace q::shell
