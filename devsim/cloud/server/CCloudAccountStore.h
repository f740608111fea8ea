/*
 * Keeps accounts, device identities, session tokens and pending codes in maps behind one mutex,
 * and offers the account operations on them. List and device calls take the token that Login hands
 * back, which m_sessions maps to a user; registration and password reset take a code requested
 * beforehand instead. Methods report an int code and pass tokens, totals and entries back through
 * pointers.
 */
#pragma once
// The accounts of the simulated cloud service with their sessions and pending codes. Thread-safe.
// Results are the service's codes: 0 done, 401 not logged in or wrong password, 403 wrong code,
// 404 no such account or device, 409 already there.

#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "SimCloudAccount.h"
#include "client/CloudListEntry.h"
#include "p2p/server/SimCloudIdentity.h"

class CCloudAccountStore {
public:
    // CSimCloudServer.cpp compares results with a literal 0, so this value cannot change alone.
    static constexpr int kOk = 0;
    static constexpr int kUnauthorized = 401;
    static constexpr int kWrongCode = 403;
    static constexpr int kNotFound = 404;
    static constexpr int kConflict = 409;

    void SetIdentities(const std::vector<SimCloudIdentity>& identities);
    void SetAccounts(const std::vector<SimCloudAccount>& accounts);

    int Login(const std::string& user, const std::string& password, std::string* token);
    void Logout(const std::string& token);
    // Pages count from 0, and total covers everything under the key: 450 devices at 200 a page
    // give 50 entries for page 2, but a total of 450.
    int List(const std::string& token, const std::string& key, int page, int pageSize, int* total,
             std::vector<CloudListEntry>* entries);

    int RequestRegisterCode(const std::string& account);
    int Register(const std::string& account, const std::string& code, const std::string& password);
    int RequestResetCode(const std::string& account);
    int ResetPassword(const std::string& account, const std::string& code, const std::string& password);

    int AddDevice(const std::string& token, const std::string& id, const std::string& name);
    int DeleteDevice(const std::string& token, const std::string& id);
    int EditDevice(const std::string& token, const std::string& id, const std::string& name);
    int ShareDevice(const std::string& token, const std::string& id, const std::string& targetAccount);

    std::string PendingCode(const std::string& account) const;

private:
    SimCloudAccount* AccountOf(const std::string& token);
    std::vector<CloudListEntry> EntriesUnder(const SimCloudAccount& account, const std::string& key) const;
    CloudListEntry DeviceEntry(const SimCloudDevice& device) const;
    std::string RandomText(const char* alphabet, size_t length);
    void EndSessionsOf(const std::string& user);
    int CheckCode(const std::string& account, const std::string& code);

    // Mutable so that a const member such as PendingCode can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, SimCloudAccount> m_accounts;
    std::map<std::string, SimCloudIdentity> m_identities;
    std::map<std::string, std::string> m_sessions;   // token -> user
    std::map<std::string, std::string> m_codes;      // account -> pending code
    // Drawing a number changes the engine's state, so it needs the lock as much as the maps do.
    std::mt19937_64 m_random{std::random_device{}()};
};
