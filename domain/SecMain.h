#pragma once
// The logins' list of administrators: user name and stored password of every Admin row.
#include "KeyedCollection.h"

#include <QString>

namespace brevola {

class Recordset;

class SecDetails {
public:
    QString UserName() const { return userName_; }
    void SetUserName(const QString& vData) { userName_ = vData; }
    QString LoginPassword() const { return loginPassword_; }
    void SetLoginPassword(const QString& vData) { loginPassword_ = vData; }
    void LoadFromRecordset(const Recordset& rs);

private:
    QString userName_;
    QString loginPassword_;
};

inline constexpr CollectionPolicy SecMainPolicy{false, false, true};

class SecMain : public KeyedCollection<SecDetails, SecMainPolicy> {
public:
    // Appends every Admin row (a second call appends them again).
    void LoadAll();
};

} // namespace brevola
