/*
 * Holds a constant table of device commands and looks one up by number, giving the caller its
 * record size, its channel split and whether a write needs a restart.
 */
#include "wire/CDeviceCommandTable.h"

namespace {

// Values for the third column, perChannel; the fourth, restartOnWrite, is written out as true or
// false.
constexpr bool D = false;  // device-wide
constexpr bool C = true;   // per channel

// Each row is number, bytes of one record, channel split, restart flag. {61, 200, C, false} means
// 200 bytes for each channel, so the records of four channels take 800 bytes; {29, 24, D, true} is
// a single 24-byte record whose write answers that a restart is needed. The size of command 17 has
// to stay equal to sizeof(NET_SDK_DEVICEINFO), 408.
const DeviceCommandInfo kCommands[] = {
    {1, 921364, D, false},  {9, 252, D, false},     {10, 4692, D, false},   {11, 3204, D, false},
    {13, 8, C, false},      {15, 324, D, false},    {17, 408, D, false},    {18, 192, D, false},
    {19, 396, C, false},    {20, 144, D, false},    {21, 60, C, false},     {23, 1552, C, false},
    {24, 2132, C, false},   {25, 2004, C, false},   {26, 2000, C, false},   {27, 2004, C, false},
    {28, 256, D, false},    {29, 24, D, true},      {30, 348, C, false},    {31, 4096, D, false},
    {32, 12, C, false},     {33, 40, D, true},      {34, 2504, C, false},   {36, 516, D, false},
    {37, 144, D, false},    {38, 1680, D, false},   {39, 540, D, false},    {40, 208, D, false},
    {41, 216, D, false},    {42, 212, D, true},     {43, 8, D, false},      {44, 1816, D, false},
    {45, 192, D, false},    {48, 8196, C, false},   {51, 65536, D, false},  {52, 65536, D, false},
    {53, 65536, D, false},  {57, 1720, D, false},   {59, 332, D, true},     {60, 208, D, false},
    {61, 200, C, false},    {64, 196, C, false},    {65, 16, D, false},     {66, 284, D, false},
    {67, 4484, D, false},   {69, 1380, D, false},   {73, 412, D, true},     {74, 68, D, false},
    {75, 48, D, false},     {77, 120, C, false},    {78, 80, C, false},     {79, 2296, C, false},
    {81, 124, D, false},    {82, 68, D, true},      {83, 60, C, false},     {84, 3204, D, false},
    {85, 2184, D, true},    {86, 108, C, false},    {88, 60, C, false},     {89, 4664, C, false},
    {92, 520, D, false},    {93, 1028, D, false},   {96, 64, C, true},      {101, 604, C, false},
    {104, 104, D, true},    {106, 2952, C, false},  {111, 1640, C, false},  {112, 8, C, false},
    {114, 4, C, false},     {115, 324, C, false},   {116, 2052, C, false},  {117, 10500, C, false},
    {119, 548, C, false},   {120, 6144, C, false},  {123, 352, C, false},   {134, 212, C, false},
    {135, 36, D, false},    {139, 4, D, false},     {143, 96, C, false},    {156, 4, D, false},
    {160, 2040, C, false},  {161, 2128, C, false},  {162, 2004, C, false},  {163, 2128, C, false},
    {164, 2128, C, false},  {165, 2128, C, false},  {168, 112, D, false},   {172, 260, C, true},
    {175, 1280, D, false},  {189, 32, C, false},    {190, 364, D, true},    {203, 4, C, false},
    {204, 2080, C, false},  {205, 2040, C, false},  {209, 104, C, false},   {210, 4, C, false},
    {211, 80, D, false},    {212, 32, D, false},    {214, 72, C, false},    {215, 188, C, false},
    {216, 60, C, false},    {217, 16, C, true},     {218, 4096, C, false},  {220, 32, C, false},
    // User accounts and groups: add, change and remove, each the record it sends.
    {2, 8336, D, false},    {3, 8368, D, false},    {4, 8336, D, false},    {5, 8260, D, false},
    {6, 8292, D, false},    {7, 8260, D, false},    {8, 100, D, false},
};

}  // namespace

// Scans from the front and returns the first match. The rows are not in number order, since 2 to 8
// stand after 220, so a binary search would miss entries. The pointer refers to the static table:
// it stays valid while the program runs and must not be freed.
const DeviceCommandInfo* CDeviceCommandTable::Find(int command) {
    for (const auto& entry : kCommands)
        if (entry.command == command) return &entry;
    // Null means that no size is fixed for this command, so a caller has to test the result before
    // it reads unitSize.
    return nullptr;
}
