#pragma once
#include <QString>

namespace q {

// Argon2id password hashes (libsodium's crypto_pwhash_str form).
QString hashPassword(const QString& password);
bool verifyPassword(const QString& storedHash, const QString& password);
// How many password checks this process has made (the login's tests count them).
int passwordVerifications();
// The test suite hashes with the smallest cost so that thousands of hashes stay fast.
void setMinimalPasswordCost(bool minimal);

} // namespace q
