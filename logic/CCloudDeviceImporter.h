#pragma once
// Turns the devices listed by a cloud account into devices of the data store: a device already held
// under the same address is replaced, a new one is added and written to the operation log once the
// store has taken it. Also makes the organisations the imported devices go to.

#include <cstdint>
#include <functional>
#include <string>

class CGlobalContext;
class ICloudDeviceHost;
struct DEVICE_INFO;

class CCloudDeviceImporter {
public:
    // One listed device. `devType` < 0 keeps the type of a device already held (0 for a new one).
    struct CloudDevice {
        std::string address;
        std::string name;
        std::string user;
        std::string password;
        int32_t devType = -1;
        int32_t connection = 0;   // bIp
        int32_t orgId = 0;
    };

    // `host` null: the main window's host (ICloudDeviceHost::Get) or, without one, `fallback`.
    CCloudDeviceImporter(CGlobalContext* context, ICloudDeviceHost* host, ICloudDeviceHost* fallback,
                         std::function<uint32_t()> clock);

    void Put(const CloudDevice& device);
    // Removes a device of the store (logged out first when needed).
    void Remove(DEVICE_INFO& device);
    // The id of the organisation of that name, made under `parent` when missing.
    int MakeOrg(const std::string& name, int parent);
    // The organisation of that name; 0 (the root) when there is none.
    static int OrgIdByName(const std::string& name);

    // User and password given to devices whose account does not name them (Config.ini Cloud/DeviceUser
    // and Cloud/DevicePassword).
    struct Login {
        std::string user, password;
    };
    Login DefaultLogin() const;

private:
    ICloudDeviceHost& Host() const;
    void LogAdded(const char* address);

    CGlobalContext* m_context;
    ICloudDeviceHost* m_host;
    ICloudDeviceHost* m_fallback;
    std::function<uint32_t()> m_clock;
};
