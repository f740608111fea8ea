#pragma once
// The decode password of one stream: deciphers enciphered frames with the key given, and drops those it
// cannot (no password, a wrong one, an unknown cipher) together with the video that refers to them, so
// that nothing undecodable reaches the decoder or a recording. Tells when the port's password callback
// is due: once when a password is needed and none was given, once after each wrong one.
// Not locked: its session guards it.

#include <cstdint>
#include <memory>
#include <string>

#include "KxfrCipher.h"
#include "MediaFrame.h"

namespace playsdk {

class StreamDecipher {
public:
    static constexpr int32_t kNoPassword = 1;
    static constexpr int32_t kWrongPassword = 2;

    // An empty password forgets the key.
    void setPassword(const std::string& password);
    // True when the frame may go on: plain, or deciphered in place.
    bool admit(MediaFrame& frame);
    // The callback value due, 0 when none; cleared by taking it.
    int32_t takeDue();
    bool due() const { return due_ != 0; }

private:
    void refuse(const MediaFrame& frame, bool passwordCanHelp);

    std::unique_ptr<KxfrCipher> key_;
    bool reported_ = false;   // for the password given last (or its absence)
    int32_t due_ = 0;
    bool waitKey_ = false;    // video was dropped: what follows starts at a key frame
};

}  // namespace playsdk
