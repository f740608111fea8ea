#pragma once
// Small stateless conversions shared by every subsystem: texts, times, free disk space, backup
// program commands, alarm and event codes, device library results, encodings, debug output.

#include <cstdint>

#include <QString>

#include "app/ResultTexts.h"

namespace toolFuction {

// "a:b" with the first ":" at position 1 or later: 0 and both parts; otherwise -1, outputs kept.
int SplitHostPort(const QString& text, QString& first, QString& second);

// Year, month (1-12), day, hour, minute, second of `time` (seconds since 1970 UTC) in local time.
void TimeToDate(int date[6], uint32_t time);

// The text before the first ":", in lower case; empty without ":".
QString GetDriveName(const QString& path);

// Free MiB (rounded down) of the filesystem that holds `path` (the nearest existing folder of it
// when it does not exist yet). `freeMiB` is 0 before the query; false when the query fails.
bool GetDiskSpace(uint32_t* freeMiB, const char* path, int unit = 1);
// 0 when more than `minimumMiB` are free, -2 when as many or fewer, -1 when the query fails.
int CheckDiskSpace(const QString& path, uint32_t minimumMiB);

// Command lines of the backup program, codes 0-5; other inputs leave the output unchanged.
void GetBackupCmdText(int code, QString& text);
void GetBackupCmdCode(const QString& text, int& code);

// Alarm type <-> device event code; inputs outside the tables leave the output unchanged.
void AlarmTypeToEventCode(int alarmType, int& eventCode);
void EventCodeToAlarmType(int eventCode, int& alarmType);

// "1920*1080" (blanks ignored): both numbers; without a "*" at position 1 or later, unchanged.
void ParseSizeText(const QString& text, int& width, int& height);

// UTF-8 to the device code page, character by character; no terminating zero is written.
// `output` must be zero-filled and at least as long as the input.
void Utf8ToAnsi(const char* utf8, char* output);

// Device library results to the codes the result texts know.
void ConvertOpenVideoError(int result, int& code);
void MapStreamEventCode(int eventCode, int& code);

// printf-style line of at most 255 characters to the debug output; returns 0.
int DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace toolFuction
