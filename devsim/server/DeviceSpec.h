#pragma once
// What the device file says about the simulated world: devices, their channels and alarms, and the
// servers the simulator plays.

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/server/SimCloudAccount.h"

struct ChannelSpec {
    std::string name;
    uint32_t codec = 1;          // 1 H.264, 2 H.265
    uint32_t subCodec = 0;       // the sub stream's, when it differs (0: as the main stream)
    uint32_t SubCodec() const { return subCodec ? subCodec : codec; }
    int mainWidth = 640, mainHeight = 360;
    int subWidth = 320, subHeight = 180;
    int fps = 25;
    uint32_t rgb = 0x3060C0;
    int keyFrameSeconds = 1;
    bool camera = false;         // picture="camera": a camera's textured, moving picture
    int kbps = 0;                // 0: the encoder's own rate
    bool recordedSound = false;  // recordedSound="1": its recordings carry G.711 sound beside the pictures
};

struct AlarmSchedule {
    int channel = 0;
    uint32_t code = 1;           // device event code (1 alarm input, 4 motion, 5 video lost, ...)
    int everySeconds = 60;
    int durationSeconds = 10;
};

struct DeviceSpec {
    std::string name;
    std::string address = "127.0.0.1";
    uint16_t port = 0;           // 0: ephemeral
    std::string user = "admin";
    std::string password;
    int deviceType = 2;          // 0 DVR, 1 NVR, 2 IPC, 3 HVR, 4 IVR, 5 MVR, 7, 8
    int vendorId = 0;
    int analogChannels = 1;
    int digitalChannels = 0;
    int alarmInputs = 0;
    int alarmOutputs = 0;
    int buildYear = 2024, buildMonth = 5, buildDay = 1, buildHour = 10, buildMinute = 0, buildSecond = 0;
    std::string version = "V4.2.0";
    std::string model = "KX-IPC";
    std::string serial;
    std::string p2pId;           // empty: not reachable through the P2P server
    bool online = true;
    bool liveOneKey = false;     // live="onekey": a live stream's only key frame is its first
    std::string streamPassword;  // not empty: live streams go out enciphered under it
    int recordDays = 3;          // synthetic recordings over the last days
    std::vector<ChannelSpec> channels;   // analog + digital, in order
    std::vector<AlarmSchedule> alarms;

    int TotalChannels() const { return analogChannels + digitalChannels; }
};

struct AccountSpec {
    std::string kind;            // "dana", "ali" or "cloud"
    SimCloudAccount account;
    std::vector<uint32_t> deviceTypes;   // per top-level device, the type the Danale/Ali lists show
};

struct SimulatorSpec {
    uint16_t controlPort = 0;
    uint16_t searchPort = 34569;
    uint16_t accountPort = 18900;        // Danale/Ali account service of the network library
    uint16_t p2pPort = 0;                // P2P port server; 0 ephemeral
    std::string p2pLogin, p2pPassword;
    bool p2pEnabled = false;
    uint16_t statePort = 0;
    uint16_t cloudPort = 0;              // own-cloud account service
    bool cloudEnabled = false;
    std::vector<DeviceSpec> devices;
    std::vector<AccountSpec> accounts;
};
