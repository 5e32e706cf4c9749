#pragma once
// Stored form of passwords: a salted slow hash of the trimmed, upper-cased text.
// An empty password stays empty (no password).
#include <QString>

namespace brevola {

class Password {
public:
    static QString EncryptPassword(const QString& strPassword);
    // True when the typed text is the password of the stored form.
    static bool VerifyPassword(const QString& typed, const QString& stored);
};

} // namespace brevola
