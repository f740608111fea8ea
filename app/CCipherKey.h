#pragma once
// The 8-byte key of the password cipher: a setting of the deployment, kept in a small file that
// only its owner may read. When the file is missing, a random key is made and the file created.

#include <cstdint>
#include <mutex>
#include <string>

class CCipherKey {
public:
    static constexpr size_t kKeyLength = 8;

    // The process-wide key (file: the application folder's "../Organization/Cipher.ini").
    static CCipherKey& Instance();

    // Another key file; the key is read from it on the next use. Used by deployments and tests.
    void SetKeyFile(const std::string& path);
    std::string KeyFile() const;

    // Fills `key`; false when the file exists but holds no valid key or cannot be created.
    bool GetKey(uint8_t key[kKeyLength]);

private:
    CCipherKey();
    bool LoadLocked();
    bool ReadKeyFile(bool* fileMissing);
    bool CreateKeyFile();

    mutable std::mutex m_lock;
    std::string m_path;
    bool m_loaded = false;
    uint8_t m_key[kKeyLength] = {};
};
