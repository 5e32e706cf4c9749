/*
 * Turns passwords into libsodium's crypto_pwhash string form and checks typed text against it,
 * after trimming and upper-casing both sides so that letter case and surrounding blanks never
 * count. An empty normalized password is stored as an empty string and matches only an empty typed
 * text. The library is started on first use.
 */
#include "Password.h"

#include "Database.h"

#include <sodium.h>

namespace brevola {
namespace {

QByteArray Normalized(const QString& text) { return text.trimmed().toUpper().toUtf8(); }

void EnsureSodium() {
    // The static runs sodium_init once only; a failed start throws on every later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("The password library could not start."));
    }
}

} // namespace

QString Password::EncryptPassword(const QString& strPassword) {
    const QByteArray plain = Normalized(strPassword);
    if (plain.isEmpty()) {
        return QString();
    }
    EnsureSodium();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("Out of memory while storing a password."));
    }
    return QString::fromLatin1(hashed);
}

bool Password::VerifyPassword(const QString& typed, const QString& stored) {
    const QByteArray plain = Normalized(typed);
    const QByteArray hash = stored.trimmed().toLatin1();
    if (hash.isEmpty()) {
        return plain.isEmpty();
    }
    if (plain.isEmpty()) {
        return false;
    }
    EnsureSodium();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0;
}

} // namespace brevola
