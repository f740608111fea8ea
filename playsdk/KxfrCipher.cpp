/*
 * Derives an AES counter-mode context from the password once, then enciphers or deciphers one
 * frame per call. Both directions set the frame's IV, run the check bytes and then the payload,
 * because the keystream position lives in ctr_ between those steps; calls on one object must
 * therefore not overlap. If the constructor cannot set ctr_ up it stays null, and encipher() gives
 * an empty result, decipher() false.
 */
#include "KxfrCipher.h"

#include <climits>

extern "C" {
#include <libavutil/aes_ctr.h>
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

namespace playsdk {

namespace {

void Wipe(uint8_t* bytes, size_t length) {
    // Volatile keeps the compiler from dropping writes to memory that is about to go out of use.
    volatile uint8_t* p = bytes;
    while (length--) *p++ = 0;
}

}  // namespace

KxfrCipher::KxfrCipher(const std::string& password) {
    uint8_t digest[32];
    AVSHA* sha = av_sha_alloc();
    if (sha && av_sha_init(sha, 256) == 0) {
        av_sha_update(sha, reinterpret_cast<const uint8_t*>(password.data()), password.size());
        av_sha_final(sha, digest);
        ctr_ = av_aes_ctr_alloc();
        if (ctr_ && av_aes_ctr_init(ctr_, digest) != 0) {
            av_aes_ctr_free(ctr_);
            ctr_ = nullptr;
        }
    }
    if (sha) {
        Wipe(reinterpret_cast<uint8_t*>(sha), size_t(av_sha_size));
        av_free(sha);
    }
    Wipe(digest, sizeof digest);
}

KxfrCipher::~KxfrCipher() { av_aes_ctr_free(ctr_); }

std::vector<uint8_t> KxfrCipher::encipher(const uint8_t iv[kIvBytes], const uint8_t* plain, size_t length) {
    // av_aes_ctr_crypt counts in int, so check bytes and payload together must fit in one.
    if (!ctr_ || length > size_t(INT_MAX) - kCheckBytes) return {};
    const uint8_t check[kCheckBytes] = {};
    std::vector<uint8_t> out(kCheckBytes + length);
    av_aes_ctr_set_iv(ctr_, iv);
    av_aes_ctr_crypt(ctr_, out.data(), check, int(kCheckBytes));
    if (length) av_aes_ctr_crypt(ctr_, out.data() + kCheckBytes, plain, int(length));
    return out;
}

bool KxfrCipher::decipher(const uint8_t iv[kIvBytes], const uint8_t* data, size_t length, std::vector<uint8_t>* plain) {
    if (!ctr_ || length < kCheckBytes || length > size_t(INT_MAX)) return false;
    uint8_t check[kCheckBytes];
    av_aes_ctr_set_iv(ctr_, iv);
    av_aes_ctr_crypt(ctr_, check, data, int(kCheckBytes));
    if (check[0] | check[1] | check[2] | check[3]) return false;
    // A length of exactly 4 is accepted and leaves `plain` empty.
    plain->resize(length - kCheckBytes);
    // The counter goes on from the check bytes: the rest is deciphered in the same run.
    if (!plain->empty()) av_aes_ctr_crypt(ctr_, plain->data(), data + kCheckBytes, int(plain->size()));
    return true;
}

}  // namespace playsdk
