#pragma once
// DDNS lookup of a device's address by its serial number. The program carries the settings
// record and the error texts, but no DDNS protocol: every lookup fails.

#include <QString>

#include "app/DDNSConfig.h"

constexpr size_t kDDNSQueryResultSize = 284;

// The process-wide record, zero-filled and never filled afterwards.
DDNSConfig& GetDDNSConfig();

// Always false; writes neither `result` (kDDNSQueryResultSize bytes) nor `errorCode`.
bool DDNSQueryByID(const DDNSConfig& config, const char* serial, void* result, int* errorCode);

void GetDDNSErrorText(int code, QString& text);
