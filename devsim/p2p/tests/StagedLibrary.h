#pragma once
// A stand-in library loaded from the staged SDK folder, as the device-access library loads it, and
// its exports bound by name. Failures are test failures that end the calling function.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"

inline void LoadStagedSdkLibrary(const std::string& fileName, void** library)
{
    const char* stage = std::getenv("RURIVI_STAGE");
    ASSERT_NE(stage, nullptr);
    *library = platform::LoadLibrary(std::string(stage) + "/bin/SDK/" + fileName);
    ASSERT_NE(*library, nullptr) << platform::LastLibraryError();
}

template <typename T>
void Bind(void* library, const char* name, T* function)
{
    *function = reinterpret_cast<T>(platform::GetProcAddress(library, name));
    ASSERT_NE(*function, nullptr) << name;
}
