/*
 * Decides frame by frame what may go on. admit() deciphers a frame in place or hands it to
 * refuse(), which makes later video wait for a key frame and sets the callback value that
 * takeDue() gives out once.
 */
#include "StreamDecipher.h"

namespace playsdk {

void StreamDecipher::setPassword(const std::string& password) {
    key_ = password.empty() ? nullptr : std::make_unique<KxfrCipher>(password);
    reported_ = false;
}

bool StreamDecipher::admit(MediaFrame& frame) {
    if (frame.cipher != 0) {
        if (frame.cipher != KxfrCipher::kAesCtrSha256) {
            refuse(frame, false);
            return false;
        }
        std::vector<uint8_t> plain;
        if (!key_ || !key_->decipher(frame.iv.data(), frame.payload.data(), frame.payload.size(), &plain)) {
            refuse(frame, true);
            return false;
        }
        frame.payload = std::move(plain);
        frame.cipher = 0;
    }
    if (frame.isVideo()) {
        // Checked after deciphering, so a key frame that was itself refused does not end the wait.
        // Sound is not held up by it.
        if (waitKey_ && !frame.key) return false;
        waitKey_ = false;
    }
    return true;
}

void StreamDecipher::refuse(const MediaFrame& frame, bool passwordCanHelp) {
    if (frame.isVideo()) waitKey_ = true;
    if (!passwordCanHelp || reported_) return;
    reported_ = true;
    due_ = key_ ? kWrongPassword : kNoPassword;
}

int32_t StreamDecipher::takeDue() {
    const int32_t value = due_;
    due_ = 0;
    return value;
}

}  // namespace playsdk
