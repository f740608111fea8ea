#pragma once
// What the data stores take from the application core: folders, settings, translation and the
// password cipher. Every use of the core goes through here, so the stores can be set up in a test
// tree without the rest of the client.

#include <QString>

#include <cstdint>
#include <string>

class StoreEnvironment {
public:
    // Absolute organisation folder ("../Organization" beside the program), empty when it does not exist.
    static QString OrgFolder();
    // Points the stores at another organisation folder (a test tree); an empty text goes back to the default.
    static void SetOrgFolder(const QString& folder);
    // As when "../Organization" does not exist (a test of the stores without a folder); undone by
    // the next SetOrgFolder.
    static void ForgetOrgFolder();
    // Where the organisation folder belongs, whether or not it exists yet.
    static QString OrgFolderPath();

    static QString ViewInfoPath();

    // Storage settings read by the disk recycling.
    static QString RecordFolder();
    static uint32_t MiniLimitSpace();
    static void SetStorageSettings(const QString& recordFolder, uint32_t miniLimitSpace);
    static void ClearStorageSettings();

    // Translation of a text key; the key itself when there is no text.
    static std::string Translate(const char* key);

    // Secrets kept in the store's files. The stored form is marked ("enc:" and upper-case hex), and
    // the enciphered text carries a check, so a typed value is never taken for an enciphered one and
    // a value enciphered under another key is told apart from garbage.
    enum class SecretRead { Plain, Deciphered, WrongKey };
    static std::string EncipherSecret(const std::string& plain);
    // Plain: the stored text is not in the marked form and is the secret itself. WrongKey: marked,
    // but the key at hand cannot decipher it (said once per process); `plain` is then empty.
    static SecretRead DecipherSecret(const std::string& stored, std::string* plain);

    // One printf-style diagnostic line to the debug output.
    static void Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
