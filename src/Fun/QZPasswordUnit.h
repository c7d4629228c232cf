#pragma once
// Logon passwords are kept as salted PBKDF2-SHA256 hashes and checked here;
// the stored text is "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64).
#include <QByteArray>
#include <QString>

// The most characters a logon password has: what enrolment and the password
// change let a user type, and so what the logon takes.
inline constexpr int kPasswordMaxLength = 10;

QString HashPassword(const QString& password);
bool VerifyPassword(const QString& password, const QString& stored);
// The 32-byte PBKDF2-HMAC-SHA256 key of the password's UTF-8 bytes (empty on
// a failure, which no stored hash matches).
QByteArray DerivePbkdf2Sha256(const QString& password, const QByteArray& salt, int iterations);
// Whether a stored text is a hash of this kind (older plain texts are not).
bool IsPasswordHash(const QString& stored);
// A random initial password for a new user: `length` digits and letters
// that cannot be mistaken for one another.
QString RandomInitialPassword(int length = 6);
// The hash cost of this installation.
int PasswordHashIterations();
