/*
 * Hashes and checks passwords through libsodium, initialising it on first use from either path.
 * The cost switch affects new hashes only, and a process-wide counter records each check.
 */
#include "core/Password.h"

#include <atomic>
#include <sodium.h>
#include <stdexcept>

namespace q {

namespace {
bool g_minimal = false;
std::atomic<int> g_verifications{0};

void ensureInit()
{
    // A function-local static runs the initialisation once, even when threads arrive together; a
    // failure is remembered and throws on every call.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

void setMinimalPasswordCost(bool minimal)
{
    g_minimal = minimal;
}

QString hashPassword(const QString& password)
{
    ensureInit();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops =
        g_minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), ops, mem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

int passwordVerifications()
{
    return g_verifications.load();
}

bool verifyPassword(const QString& storedHash, const QString& password)
{
    ensureInit();
    // Counted before the prefix test, so a refused hash format counts too.
    ++g_verifications;
    if (!storedHash.startsWith(QLatin1String("$argon2")))
        return false;
    const QByteArray h = storedHash.toLatin1();
    const QByteArray pw = password.toUtf8();
    // Salt and cost are read from the stored hash, so hashes made at either cost verify.
    return crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace q
