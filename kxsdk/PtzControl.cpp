/*
 * Maps client PTZ commands to device codes through a table, then arranges the two client
 * parameters in the order the resulting code expects. The second step depends on the device code
 * from the first, not on the client command.
 */
#include "kxsdk/PtzControl.h"

namespace kxsdk {

namespace {

struct PtzMapping {
    uint32_t clientCommand;
    int deviceCode;
};

const PtzMapping kPtzTable[] = {
    {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 9},   {5, 8},   {6, 11},  {7, 10},  {8, 12},  {9, 13},
    {11, 19}, {12, 17}, {13, 18}, {32, 4},  {33, 6},  {34, 5},  {35, 7},  {37, 26}, {38, 27}, {39, 30},
    {40, 20}, {41, 21}, {42, 22}, {43, 23}, {44, 24}, {45, 25}, {67, 35}, {68, 32},
};

// Kept out of the table because its device code depends on the flag: 29 when non-zero, 28 when
// zero.
constexpr uint32_t kSwitchCommand = 14;

}  // namespace

int PtzCommandToSdk(uint32_t clientCommand, uint8_t switchFlag)
{
    if (clientCommand == kSwitchCommand)
        return switchFlag != 0 ? 29 : 28;
    for (const auto& mapping : kPtzTable)
        if (mapping.clientCommand == clientCommand)
            return mapping.deviceCode;
    return -1;
}

PtzValues PtzValuesFor(int deviceCode, const PtzParam& param)
{
    // Halved and raised by one, so a zero parameter still gives 1 and 63 gives 32.
    const int halfSpeed = param.second / 2 + 1;
    if (deviceCode >= 0 && deviceCode <= 3)
        return {halfSpeed, param.first};
    if (deviceCode >= 4 && deviceCode <= 7)
        return {halfSpeed, halfSpeed};
    switch (deviceCode) {
    case 26: case 27: case 30: case 28: case 29:
        return {param.first, param.second};
    // Here the two parameters change places, unlike the group above, which passes them in order.
    default:   // 17 and 18 among them
        return {param.second, param.first};
    }
}

}  // namespace kxsdk
