#pragma once
// The login of a device found on the local network, as the device pages build it and requests 274
// and 275 carry it whole in their second text field.

#include <cstddef>
#include <cstdint>

#include <QMetaType>

struct LOGININFO {
    int32_t Reserved;        // always zero
    int32_t Row;             // row of the search result table that showed the device
    int32_t DevFac;          // vendor id: chooses the network library
    char Adress[20];         // dotted IPv4 text, zero-terminated
    int32_t Port;
    char UserName[64];       // UTF-8, zero-terminated
    char PassWord[64];       // UTF-8, zero-terminated
};
static_assert(sizeof(LOGININFO) == 164, "LOGININFO is 164 bytes");
static_assert(offsetof(LOGININFO, DevFac) == 8, "LOGININFO layout");
static_assert(offsetof(LOGININFO, Adress) == 12, "LOGININFO layout");
static_assert(offsetof(LOGININFO, Port) == 32, "LOGININFO layout");
static_assert(offsetof(LOGININFO, UserName) == 36, "LOGININFO layout");
static_assert(offsetof(LOGININFO, PassWord) == 100, "LOGININFO layout");

Q_DECLARE_METATYPE(LOGININFO)
