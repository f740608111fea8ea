#pragma once
// Control side of the scripted network-library double (libNetSdkDouble.so, installed as
// libNetSdkModule.so beside a copy of libKXSDK.so).

#include <cstdint>

extern "C" {
// Forgets records, results, callbacks and the call log.
void NetSdkDouble_Reset();
// What an ordinal answers (login and stream open: the handle).
void NetSdkDouble_SetResult(int ordinal, int64_t result);
// Login: the device record handed back and the error word.
void NetSdkDouble_SetLogin(const void* deviceInfo408, int errorCode);
// Device record of a read: devCommand (or -ordinal for 13, 45, 57, 59), channel (-1000 = any).
void NetSdkDouble_SetRecord(int devCommand, int channel, const void* data, int size);
void NetSdkDouble_SetReadResult(int devCommand, int result);
void NetSdkDouble_SetWriteResult(int devCommand, int result);
// Bytes of the last write of a device command; returns their count (0 when none).
int NetSdkDouble_LastWrite(int devCommand, void* out, int size);
int NetSdkDouble_CallCount(int ordinal);
// The call log, one line per call ("10 31 -1 4096 1000"); returns the full length.
int NetSdkDouble_CallLog(char* out, int size);
// Calls the data callback registered for the stream, on the calling thread; false when none.
bool NetSdkDouble_Deliver(int64_t stream, uint32_t type, const void* data, uint32_t length);
void NetSdkDouble_FireMessage(int64_t value1, int64_t value2, uint32_t value3);
}
