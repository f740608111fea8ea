#pragma once
// The check that leaves the screen lock: the logged-in user's own password from userinfo.xml.
// A stored password that cannot be deciphered must not lock the client for good: then the
// administrator's password opens it.

#include <QString>

class CScreenUnlock {
public:
    enum class Result { Unlocked, Empty, Invalid };

    explicit CScreenUnlock(const QString& user);
    Result Check(const QString& typed) const;

private:
    QString m_user;
};
