#pragma once
// A second local account for tests run as root, made with useradd (no home, no login shell) and
// removed again with userdel when the object ends. Uid() is 0 when the account could not be made.

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

class OtherLocalUser
{
public:
    OtherLocalUser()
    {
        const std::string name = "rurivi-t" + std::to_string(getpid());
        // useradd waits for no lock of the account files: another test adding a user meanwhile makes
        // it fail at once, so it is asked again.
        for (int attempt = 0; attempt < 50 && m_uid == 0; ++attempt) {
            if (std::system(("useradd --system --no-create-home --shell /usr/sbin/nologin " + name +
                             " >/dev/null 2>&1").c_str()) == 0 || getpwnam(name.c_str())) {
                if (const passwd* entry = getpwnam(name.c_str())) {
                    m_name = name;
                    m_uid = entry->pw_uid;
                    m_gid = entry->pw_gid;
                }
            }
            if (m_uid == 0)
                usleep(100000);
        }
    }
    ~OtherLocalUser()
    {
        for (int attempt = 0; attempt < 50 && !m_name.empty() && getpwnam(m_name.c_str()); ++attempt) {
            if (std::system(("userdel " + m_name + " >/dev/null 2>&1").c_str()) != 0)
                usleep(100000);
        }
    }
    OtherLocalUser(const OtherLocalUser&) = delete;
    OtherLocalUser& operator=(const OtherLocalUser&) = delete;

    const std::string& Name() const { return m_name; }
    uid_t Uid() const { return m_uid; }
    gid_t Gid() const { return m_gid; }

private:
    std::string m_name;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};
