/*
 * Turns a key into the cipher's subkeys and substitution boxes once, in the constructor, and
 * afterwards only reads them. The block methods load eight bytes as two halves, run Rounds on them
 * and store the result in place. The Ecb methods do this block by block, each block independent of
 * its neighbours.
 */
#include "app/CBlowfish.h"

#include <cstring>
#include <utility>

#include "app/BlowfishTables.h"

namespace {

uint32_t ReadBigEndian(const uint8_t* p)
{
    // The casts come before the shifts so that a high first byte is not shifted into a sign bit;
    // bytes 01 02 03 04 give 0x01020304.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void WriteBigEndian(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

CBlowfish::CBlowfish(const uint8_t* key, size_t keyLength)
{
    std::memcpy(m_p, blowfish_tables::kInitialP, sizeof(m_p));
    std::memcpy(m_s, blowfish_tables::kInitialS, sizeof(m_s));
    if (!key || keyLength == 0)
        return;
    if (keyLength > kMaxKeyLength)
        keyLength = kMaxKeyLength;

    // The key bytes repeat until all 18 subkeys are mixed. With an 8-byte key, subkeys 0, 2, 4 and
    // so on take bytes 0 to 3, the others bytes 4 to 7.
    size_t k = 0;
    for (uint32_t& p : m_p) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            word = (word << 8) | key[k];
            k = (k + 1) % keyLength;
        }
        p ^= word;
    }

    // Both halves carry over from one step to the next, and each Encipher already uses the entries
    // replaced so far. The subkeys must therefore be finished before the boxes, in this order.
    uint32_t left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        Encipher(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s) {
        for (int i = 0; i < 256; i += 2) {
            Encipher(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

uint32_t CBlowfish::F(uint32_t x) const
{
    uint32_t h = m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF];
    return (h ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void CBlowfish::Encipher(uint32_t& left, uint32_t& right) const
{
    Rounds(left, right, false);
}

void CBlowfish::Decipher(uint32_t& left, uint32_t& right) const
{
    Rounds(left, right, true);
}

// Deciphering runs the same sixteen rounds with the subkeys in reverse order.
void CBlowfish::Rounds(uint32_t& left, uint32_t& right, bool reverse) const
{
    const auto subkey = [this, reverse](int i) { return m_p[reverse ? 17 - i : i]; };
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= subkey(i);
        r ^= F(l);
        std::swap(l, r);
    }
    // The loop swaps after its last round too; this undoes that swap before the final two subkeys
    // are applied.
    std::swap(l, r);
    r ^= subkey(16);
    l ^= subkey(17);
    left = l;
    right = r;
}

void CBlowfish::EncryptBlock(uint8_t block[kBlockSize]) const
{
    uint32_t l = ReadBigEndian(block), r = ReadBigEndian(block + 4);
    Encipher(l, r);
    WriteBigEndian(l, block);
    WriteBigEndian(r, block + 4);
}

void CBlowfish::DecryptBlock(uint8_t block[kBlockSize]) const
{
    uint32_t l = ReadBigEndian(block), r = ReadBigEndian(block + 4);
    Decipher(l, r);
    WriteBigEndian(l, block);
    WriteBigEndian(r, block + 4);
}

bool CBlowfish::EncryptEcb(uint8_t* data, size_t length) const
{
    if (length % kBlockSize != 0)
        return false;
    for (size_t i = 0; i < length; i += kBlockSize)
        EncryptBlock(data + i);
    return true;
}

bool CBlowfish::DecryptEcb(uint8_t* data, size_t length) const
{
    // Checked before the first block, so a refused buffer is left untouched.
    if (length % kBlockSize != 0)
        return false;
    for (size_t i = 0; i < length; i += kBlockSize)
        DecryptBlock(data + i);
    return true;
}
