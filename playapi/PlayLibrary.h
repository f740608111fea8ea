#pragma once
// The play library beside this wrapper, loaded on first use and bound by ordinal and by name.

#include <string>

namespace playapi {

class PlayLibrary {
public:
    // The one instance; the play library is loaded the first time it is asked for.
    static PlayLibrary& Instance();

    void* Ordinal(int ordinal) const;
    void* Named(const char* name) const;
    bool IsLoaded() const { return m_library != nullptr; }

    // The absolute folder this wrapper was loaded from (empty when it cannot be told).
    static std::string OwnFolder();
    static const char* FileName() { return "libPlaySdkModule.so"; }

    PlayLibrary(const PlayLibrary&) = delete;
    PlayLibrary& operator=(const PlayLibrary&) = delete;

private:
    PlayLibrary();
    ~PlayLibrary() = delete;

    void* m_library = nullptr;
};

}  // namespace playapi
