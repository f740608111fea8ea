#pragma once
// The rights of an account: a 16-bit menu mask and five right bits per device channel.

#include <QString>

#include <cstdint>

namespace MenuRights {

constexpr uint32_t kAll = 65535;

struct Entry {
    uint32_t bit;
    const char* key;   // translation key of the users page's check box
};

// In the order of the users page.
constexpr Entry kMenuRights[] = {
    {0x8000, "User.Live view"},   {0x4000, "User.Playback"},       {0x2000, "User.event"},
    {0x1000, "User.Access"},      {0x0800, "User.Intercom"},       {0x0400, "User.Video Wall"},
    {0x0200, "User.People Counting"}, {0x0100, "User.Log"},        {0x0080, "User.Devices"},
    {0x0040, "User.Devices CFG"}, {0x0020, "User.Event Config"},   {0x0010, "User.Toue&Task"},
    {0x0008, "User.Record Plan"}, {0x0004, "User.User"},           {0x0002, "User.System Config"},
    {0x0001, "User.E-Map"},
};

// Channel right bits.
constexpr uint32_t kPreview = 1;
constexpr uint32_t kPlayback = 2;
constexpr uint32_t kBackup = 4;
constexpr uint32_t kPtz = 8;
constexpr uint32_t kEFocus = 16;

// Adds to `mask` the bit of every menu right whose translated key equals `checkBoxText` exactly;
// two keys with the same translation both set their bits.
void AddMenuRight(uint32_t& mask, const QString& checkBoxText);

}  // namespace MenuRights
