#pragma once
// The test side of the play library double: its call log and its answers.

#include <cstdint>
#include <string>

#define PLAY_DOUBLE_API __attribute__((visibility("default")))

extern "C" {
// Forgets the log and every set result.
using PlayDoubleReset = void (*)();
using PlayDoubleLog = void (*)(char* out, int size);
// The result an export answers from now on (bool exports: non-zero is true; GetPlayPos: value / 2).
using PlayDoubleSetResult = void (*)(const char* exportName, int64_t value);
using PlayDoubleSetPictureSize = void (*)(int32_t width, int32_t height);
// Calls the registered decode-password callback as the play library's thread would.
using PlayDoubleRaisePassword = void (*)(int32_t port, int32_t value);
}
