/*
 * Turns a password into one text that carries its own iteration count and salt, and checks a typed
 * password by deriving the key again from those stored values. New hashes take their cost from the
 * installation setting, while checking reads it from the stored text, so changing the setting
 * leaves existing hashes verifiable. Salts and initial passwords draw on the system random
 * generator, and no state is kept between calls.
 */
#include "QZPasswordUnit.h"

#include "QZInstallation.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

namespace {
const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kHashBytes = 32;
constexpr int kSaltBytes = 16;
} // namespace

QByteArray DerivePbkdf2Sha256(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(kHashBytes, Qt::Uninitialized);
    if (iterations < 1
        || PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                             int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                             reinterpret_cast<unsigned char*>(key.data()))
               != 1)
        return {};
    return key;
}

namespace {
// Differences are gathered over the whole length with no early exit, so the time taken does not
// show where the first differing byte lies.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

int PasswordHashIterations()
{
    bool ok = false;
    const int n = InstallationSetting(QStringLiteral("PasswordHashIterations"), QStringLiteral("600000")).toInt(&ok);
    // A setting that is no number or is below 1, such as "abc" or "0", falls back to 600000.
    return ok && n >= 1 ? n : 600000;
}

QString HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const int iterations = PasswordHashIterations();
    // Base64 never contains "$", so splitting the joined text gives back exactly four parts.
    return QStringList{kPrefix, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(DerivePbkdf2Sha256(password, salt, iterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool IsPasswordHash(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts.at(0) == kPrefix && parts.at(1).toInt() > 0;
}

bool VerifyPassword(const QString& password, const QString& stored)
{
    if (!IsPasswordHash(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    return ConstantTimeEquals(DerivePbkdf2Sha256(password, salt, parts.at(1).toInt()), expected);
}

QString RandomInitialPassword(int length)
{
    // 31 symbols: 0, 1, i, l and o are left out. A length of zero or less gives empty text.
    static const QString alphabet = QStringLiteral("23456789abcdefghjkmnpqrstuvwxyz");
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
    return out;
}
