#pragma once
// The Blowfish block cipher (64-bit blocks, 16 rounds, keys of 1 to 56 bytes) in ECB form.
// Blocks are read and written as two big-endian 32-bit halves.

#include <cstddef>
#include <cstdint>

class CBlowfish {
public:
    static constexpr size_t kBlockSize = 8;
    static constexpr size_t kMaxKeyLength = 56;

    // Keys longer than kMaxKeyLength are cut; an empty key leaves the initial state (not usable).
    CBlowfish(const uint8_t* key, size_t keyLength);

    void EncryptBlock(uint8_t block[kBlockSize]) const;
    void DecryptBlock(uint8_t block[kBlockSize]) const;
    // Whole blocks only; `length` must be a multiple of kBlockSize.
    bool EncryptEcb(uint8_t* data, size_t length) const;
    bool DecryptEcb(uint8_t* data, size_t length) const;

private:
    uint32_t F(uint32_t x) const;
    void Encipher(uint32_t& left, uint32_t& right) const;
    void Decipher(uint32_t& left, uint32_t& right) const;
    void Rounds(uint32_t& left, uint32_t& right, bool reverse) const;

    uint32_t m_p[18];
    uint32_t m_s[4][256];
};
