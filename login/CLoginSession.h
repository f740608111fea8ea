#pragma once
// One log-in attempt against userinfo.xml and, when it succeeds, what it leaves behind: the
// user's identity and rights in the global context, the remembered fields of Config.ini and
// the loaded organisation data store.

#include <QString>

class CGlobalContext;
class COrgDataStore;

class CLoginSession {
public:
    enum class Outcome { Accepted, Refused, FileDamaged, KeyUnavailable };

    struct Attempt {
        QString name;       // exactly as typed
        QString password;
        bool remember = false;
        bool autoLogin = false;
    };

    CLoginSession(CGlobalContext& context, COrgDataStore& store);

    Outcome LogIn(const Attempt& attempt);
    // The message of a refused attempt: one text whether the name or the password was wrong,
    // the damaged user file by name, or the key file by name when it holds no key.
    QString Problem() const { return m_problem; }
    // After an accepted attempt: a warning to show (a damaged role file), else empty.
    QString Notice() const { return m_notice; }

    static QString RefusedMessage();
    // Why no stored password can be checked, naming the key file; empty while the key is there.
    static QString KeyProblem();

private:
    void Remember(const Attempt& attempt);
    void TakeIdentity(const Attempt& attempt);

    CGlobalContext& m_context;
    COrgDataStore& m_store;
    QString m_problem;
    QString m_notice;
};
