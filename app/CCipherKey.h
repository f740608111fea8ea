#pragma once
// The 8-byte key of the password cipher: a setting of the deployment, kept in a small file that
// only its owner may read. When the file is missing, a random key is made and the file created, but
// only while its folder holds nothing enciphered: a new key would leave every stored value unreadable.

#include <cstdint>
#include <mutex>
#include <string>

class CCipherKey {
public:
    static constexpr size_t kKeyLength = 8;

    enum class State {
        Ready,     // the file's key, or a new one in a folder without enciphered values
        Damaged,   // the file holds no valid key or cannot be read; it is kept as it is
        Missing,   // no file while enciphered values are stored beside it, or none could be made
    };

    // The process-wide key (file: the application folder's "../Organization/Cipher.ini").
    static CCipherKey& Instance();

    // Another key file; the key is read from it on the next use. Used by deployments and tests.
    void SetKeyFile(const std::string& path);
    std::string KeyFile() const;

    // Fills `key`; false unless the state is Ready.
    bool GetKey(uint8_t key[kKeyLength]);
    // Reads the file on first use, and again after a failure, so a file put back is taken at once.
    State Status();
    // The first run starts anew: it replaces the stored accounts, so a missing file is made whatever
    // the folder holds. A damaged file is still kept.
    State StartAnew();

private:
    CCipherKey();
    State LoadLocked(bool anew = false);
    bool ReadKeyFile(bool* fileMissing);
    bool CreateKeyFile();

    mutable std::mutex m_lock;
    std::string m_path;
    bool m_loaded = false;
    uint8_t m_key[kKeyLength] = {};
};
