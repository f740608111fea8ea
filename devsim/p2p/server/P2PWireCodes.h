#pragma once
// Result codes the P2P port server answers with; the stand-in library hands them to its caller.

constexpr int kP2PTimeout = 63006;         // no answer within the caller's time-out
constexpr int kP2PUnknownId = 63101;       // no device with that P2P id
constexpr int kP2PLoginRefused = 63102;    // wrong port-server login, or not logged in
constexpr int kP2PDeviceOffline = 63112;   // the device is known but cannot be reached
constexpr int kP2PBadRequest = 63400;      // a request the server does not know
constexpr int kP2PNoSuchPort = 63404;      // the port is not one of this session's

constexpr int kP2PModeForwarded = 2;       // connection mode of a mapped port
