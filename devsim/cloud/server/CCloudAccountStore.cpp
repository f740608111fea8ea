/*
 * Holds the simulated service's accounts, device identities, login sessions and pending codes in
 * memory. Login gives out a token that maps to a user name, and the calls that take a token turn
 * it back into the account through AccountOf. Registering and resetting a password take two steps:
 * a request stores a code, and the second call uses it up through CheckCode. Calls from outside
 * lock m_mutex once at the start; AccountOf, CheckCode, EntriesUnder, DeviceEntry, EndSessionsOf
 * and RandomText expect it held and must not lock it again, because std::mutex is not recursive.
 */
#include "CCloudAccountStore.h"

#include <algorithm>

namespace {
// Searches depth first, so among groups of the same name the first one met wins: with A containing
// B and a later top-level B, the B inside A is found.
const SimCloudGroup* FindGroup(const std::vector<SimCloudGroup>& groups, const std::string& name)
{
    for (const SimCloudGroup& group : groups) {
        if (group.name == name)
            return &group;
        if (const SimCloudGroup* inner = FindGroup(group.groups, name))
            return inner;
    }
    return nullptr;
}

// Calls `visit` on every device list of the account (top level and every group).
template <typename Visit>
bool AnyDeviceList(std::vector<SimCloudDevice>& devices, std::vector<SimCloudGroup>& groups, Visit visit)
{
    // Returning true from visit ends the walk, so later lists are not visited. The top level comes
    // before the groups.
    if (visit(devices))
        return true;
    for (SimCloudGroup& group : groups)
        if (AnyDeviceList(group.devices, group.groups, visit))
            return true;
    return false;
}

// The pointer leads into one of the account's vectors: it holds while the lock is held and until
// that list is changed.
SimCloudDevice* FindDevice(SimCloudAccount* account, const std::string& id)
{
    SimCloudDevice* found = nullptr;
    AnyDeviceList(account->devices, account->groups, [&](std::vector<SimCloudDevice>& devices) {
        const auto it = std::find_if(devices.begin(), devices.end(), [&](const SimCloudDevice& d) { return d.id == id; });
        // This overwrites found on each visit, which works because the walk stops at the first hit
        // and no later list can reset it to null.
        found = it != devices.end() ? &*it : nullptr;
        return found != nullptr;
    });
    return found;
}
}  // namespace

void CCloudAccountStore::SetIdentities(const std::vector<SimCloudIdentity>& identities)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_identities.clear();
    // With a repeated id the last identity wins.
    for (const SimCloudIdentity& identity : identities)
        m_identities[identity.id] = identity;
}

void CCloudAccountStore::SetAccounts(const std::vector<SimCloudAccount>& accounts)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accounts.clear();
    for (const SimCloudAccount& account : accounts)
        m_accounts[account.user] = account;
    // Sessions survive a reload as long as their user still exists; the others are dropped. erase
    // returns the next iterator, since the erased one can no longer be advanced.
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = m_accounts.count(it->second) ? std::next(it) : m_sessions.erase(it);
}

std::string CCloudAccountStore::RandomText(const char* alphabet, size_t length)
{
    const std::string letters(alphabet);
    // Both bounds are inclusive, hence size - 1; the alphabet must not be empty or this would
    // wrap. Drawing changes m_random, which is why callers hold the lock.
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += letters[pick(m_random)];
    return text;
}

int CCloudAccountStore::Login(const std::string& user, const std::string& password, std::string* token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_accounts.find(user);
    if (found == m_accounts.end())
        return kNotFound;
    if (found->second.password != password)
        return kUnauthorized;
    *token = RandomText("0123456789abcdef", 32);
    // Earlier tokens of the same user stay valid, so one account can be logged in several times at
    // once.
    m_sessions[*token] = user;
    return kOk;
}

void CCloudAccountStore::Logout(const std::string& token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown token is no error; erase then does nothing.
    m_sessions.erase(token);
}

SimCloudAccount* CCloudAccountStore::AccountOf(const std::string& token)
{
    const auto session = m_sessions.find(token);
    if (session == m_sessions.end())
        return nullptr;
    // The session stores the user name and not a pointer, because SetAccounts rebuilds the map and
    // would leave a pointer dangling.
    const auto account = m_accounts.find(session->second);
    return account != m_accounts.end() ? &account->second : nullptr;
}

CloudListEntry CCloudAccountStore::DeviceEntry(const SimCloudDevice& device) const
{
    CloudListEntry entry;
    entry.kind = 1;
    entry.name = device.name;
    const auto identity = m_identities.find(device.id);
    // A device without a known identity is still listed, with empty credentials.
    if (identity != m_identities.end()) {
        entry.user = identity->second.user;
        entry.password = identity->second.password;
    }
    // The address comes from the identity, so a device marked byAddress without one falls back to
    // its id.
    if (device.byAddress && identity != m_identities.end())
        entry.altId = identity->second.address;
    else
        entry.id = device.id;
    return entry;
}

std::vector<CloudListEntry> CCloudAccountStore::EntriesUnder(const SimCloudAccount& account,
                                                              const std::string& key) const
{
    const std::vector<SimCloudGroup>* groups = &account.groups;
    const std::vector<SimCloudDevice>* devices = &account.devices;
    // "0" stands for the top level, so a group with that name cannot be opened by its key. An
    // unknown group gives an empty list, which List reports as kOk with a total of 0.
    if (key != "0") {
        const SimCloudGroup* group = FindGroup(account.groups, key);
        if (!group)
            return {};
        groups = &group->groups;
        devices = &group->devices;
    }
    std::vector<CloudListEntry> entries;
    // Groups come before devices, and their stored order is kept, so successive pages fit together
    // while the account is unchanged.
    for (const SimCloudGroup& group : *groups) {
        CloudListEntry entry;
        entry.kind = 0;
        entry.name = group.name;
        entries.push_back(entry);
    }
    for (const SimCloudDevice& device : *devices)
        entries.push_back(DeviceEntry(device));
    return entries;
}

int CCloudAccountStore::List(const std::string& token, const std::string& key, int page, int pageSize, int* total,
                             std::vector<CloudListEntry>* entries)
{
    entries->clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    const SimCloudAccount* account = AccountOf(token);
    if (!account)
        return kUnauthorized;
    // The full list is built first because the total counts everything under the key, not just
    // this page.
    const std::vector<CloudListEntry> all = EntriesUnder(*account, key);
    *total = static_cast<int>(all.size());
    // Pages count from 0: with 25 entries and a page size of 10, page 2 starts at 20 and returns
    // entries 20 to 24, and page 3 is empty but still kOk. Neither number may be negative, as the
    // casts would turn it into a huge one.
    const size_t first = static_cast<size_t>(page) * static_cast<size_t>(pageSize);
    for (size_t i = first; i < all.size() && i < first + static_cast<size_t>(pageSize); ++i)
        entries->push_back(all[i]);
    return kOk;
}

int CCloudAccountStore::RequestRegisterCode(const std::string& account)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_accounts.count(account))
        return kConflict;
    // A repeated request replaces the code, so the latest one counts.
    m_codes[account] = RandomText("0123456789", 6);
    return kOk;
}

int CCloudAccountStore::CheckCode(const std::string& account, const std::string& code)
{
    const auto pending = m_codes.find(account);
    // A wrong code leaves the pending one in place for another try; the right one is erased below
    // and works once.
    if (pending == m_codes.end() || code.empty() || pending->second != code)
        return kWrongCode;
    m_codes.erase(pending);
    return kOk;
}

int CCloudAccountStore::Register(const std::string& account, const std::string& code, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked again because the account may have appeared since the code was requested. It comes
    // before CheckCode, so a conflict does not use up the code.
    if (m_accounts.count(account))
        return kConflict;
    const int result = CheckCode(account, code);
    if (result != kOk)
        return result;
    SimCloudAccount created;
    created.user = account;
    created.password = password;
    m_accounts[account] = created;
    return kOk;
}

int CCloudAccountStore::RequestResetCode(const std::string& account)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_accounts.count(account))
        return kNotFound;
    // Shares m_codes with registration, so an account has one pending code at a time.
    m_codes[account] = RandomText("0123456789", 6);
    return kOk;
}

void CCloudAccountStore::EndSessionsOf(const std::string& user)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = it->second == user ? m_sessions.erase(it) : std::next(it);
}

int CCloudAccountStore::ResetPassword(const std::string& account, const std::string& code, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end())
        return kNotFound;
    const int result = CheckCode(account, code);
    if (result != kOk)
        return result;
    // The iterator is still good: CheckCode changes m_codes and leaves m_accounts alone.
    found->second.password = password;
    EndSessionsOf(account);   // whoever knew the old password is out
    return kOk;
}

int CCloudAccountStore::AddDevice(const std::string& token, const std::string& id, const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimCloudAccount* account = AccountOf(token);
    if (!account)
        return kUnauthorized;
    // Looks through the groups as well as the top level, which keeps an id unique within the
    // account. An empty id is answered with the same kConflict.
    if (id.empty() || FindDevice(account, id))
        return kConflict;
    account->devices.push_back(SimCloudDevice{id, name, false});
    return kOk;
}

int CCloudAccountStore::DeleteDevice(const std::string& token, const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimCloudAccount* account = AccountOf(token);
    if (!account)
        return kUnauthorized;
    // Returning true right after the erase ends the walk, so one device at most is removed and the
    // invalidated iterator is not used again.
    const bool removed = AnyDeviceList(account->devices, account->groups, [&](std::vector<SimCloudDevice>& devices) {
        const auto it = std::find_if(devices.begin(), devices.end(), [&](const SimCloudDevice& d) { return d.id == id; });
        if (it == devices.end())
            return false;
        devices.erase(it);
        return true;
    });
    return removed ? kOk : kNotFound;
}

int CCloudAccountStore::EditDevice(const std::string& token, const std::string& id, const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimCloudAccount* account = AccountOf(token);
    if (!account)
        return kUnauthorized;
    SimCloudDevice* device = FindDevice(account, id);
    if (!device)
        return kNotFound;
    // Renames this account's entry alone; accounts it was shared with hold their own copies.
    device->name = name;
    return kOk;
}

int CCloudAccountStore::ShareDevice(const std::string& token, const std::string& id, const std::string& targetAccount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimCloudAccount* account = AccountOf(token);
    if (!account)
        return kUnauthorized;
    SimCloudDevice* device = FindDevice(account, id);
    const auto target = m_accounts.find(targetAccount);
    // A missing device and a missing target account give the same code.
    if (!device || target == m_accounts.end())
        return kNotFound;
    // Sharing with one's own account ends here too, since the device is already in it.
    if (FindDevice(&target->second, id))
        return kConflict;
    // Copies the entry to the target's top level, whichever group it came from, so later edits or
    // deletions on either side do not reach the other.
    target->second.devices.push_back(*device);
    return kOk;
}

std::string CCloudAccountStore::PendingCode(const std::string& account) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_codes.find(account);
    // Empty means no code is pending; a stored code has six digits. Reading it here does not use
    // it up.
    return found != m_codes.end() ? found->second : std::string();
}
