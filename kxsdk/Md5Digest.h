#pragma once
// MD5 message digest (RFC 1321).

#include <array>
#include <cstddef>
#include <cstdint>

namespace kxsdk {

std::array<uint8_t, 16> Md5Digest(const void* data, size_t length);

}  // namespace kxsdk
