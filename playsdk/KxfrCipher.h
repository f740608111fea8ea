#pragma once
// The stream cipher of enciphered KXFR frames (devsim/PROTOCOL.md): AES-128 in counter mode, the key the
// first 16 bytes of SHA-256 of the stream password, an 8-byte IV of its own for every frame. The plain
// payload is preceded by four zero bytes before enciphering: a receiver with another key finds them
// changed and knows its password is wrong without decoding anything.
//
// The password is not kept: only the key, inside this object; the digest it came from is wiped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVAESCTR;

namespace playsdk {

class KxfrCipher {
public:
    static constexpr uint32_t kAesCtrSha256 = 1;  // the cipher number in the frame header
    static constexpr size_t kIvBytes = 8;
    static constexpr size_t kCheckBytes = 4;

    explicit KxfrCipher(const std::string& password);
    ~KxfrCipher();
    KxfrCipher(const KxfrCipher&) = delete;
    KxfrCipher& operator=(const KxfrCipher&) = delete;

    // The check bytes and `length` bytes of `plain`, enciphered under `iv`.
    std::vector<uint8_t> encipher(const uint8_t iv[kIvBytes], const uint8_t* plain, size_t length);
    // Deciphers `length` bytes (check bytes first) into `plain`; false, and `plain` untouched, when the
    // check bytes show another key or there are not enough bytes.
    bool decipher(const uint8_t iv[kIvBytes], const uint8_t* data, size_t length, std::vector<uint8_t>* plain);

private:
    AVAESCTR* ctr_ = nullptr;
};

}  // namespace playsdk
