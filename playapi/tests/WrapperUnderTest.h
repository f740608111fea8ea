#pragma once
// A copy of the wrapper loaded from a test folder, its exports bound by name as the client binds them, and
// the control calls of the play-library double loaded beside it.

#include "DoubleLogFormat.h"
#include "platform/Platform.h"
#include "playapi/KX_PlayApiSdk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class WrapperUnderTest {
public:
    explicit WrapperUnderTest(const std::string& folder)
        : m_wrapper(platform::LoadLibrary(folder + "/libKX_PlayApiSdk.so"))
    {
    }

    bool Loaded() const { return m_wrapper != nullptr; }

    template <typename Function>
    Function Export(const char* name) const
    {
        return reinterpret_cast<Function>(platform::GetProcAddress(m_wrapper, name));
    }

private:
    void* m_wrapper;
};

// PLAYAPI(wrapper, PlayApi_X) gives the export typed as the header declares it.
#define PLAYAPI(wrapper, name) ((wrapper).Export<decltype(&::name)>(#name))

// The double's control calls (see PlaySdkDouble.cpp).
class PlayDouble {
public:
    explicit PlayDouble(const std::string& folder)
        : m_library(platform::LoadLibrary(folder + "/libPlaySdkModule.so")),
          m_reset(Bind<void (*)()>("PlayDouble_Reset")),
          m_script(Bind<void (*)(const char*, int64_t)>("PlayDouble_Script")),
          m_scriptPosition(Bind<void (*)(float)>("PlayDouble_ScriptPosition")),
          m_takeLog(Bind<const char* (*)()>("PlayDouble_TakeLog"))
    {
    }

    bool Loaded() const { return m_reset && m_script && m_scriptPosition && m_takeLog; }
    void Reset() const { m_reset(); }
    void Script(const char* call, int64_t result) const { m_script(call, result); }
    void ScriptPosition(float position) const { m_scriptPosition(position); }
    std::string TakeLog() const { return m_takeLog(); }

private:
    template <typename Function>
    Function Bind(const char* name) const
    {
        return reinterpret_cast<Function>(platform::GetProcAddress(m_library, name));
    }

    void* m_library;
    void (*m_reset)();
    void (*m_script)(const char*, int64_t);
    void (*m_scriptPosition)(float);
    const char* (*m_takeLog)();
};

// Function pointers as the double prints them.
template <typename Function>
std::string HexFn(Function function)
{
    return Hex(reinterpret_cast<const void*>(function));
}

// The wrapper copy beside the double, with the double reset before each test.
class WithDouble : public ::testing::Test {
protected:
    WithDouble() : wrapper(PLAYAPI_DOUBLE_DIR), play(PLAYAPI_DOUBLE_DIR) {}

    void SetUp() override
    {
        ASSERT_TRUE(wrapper.Loaded()) << platform::LastLibraryError();
        ASSERT_TRUE(play.Loaded());
        play.Reset();
    }

    WrapperUnderTest wrapper;
    PlayDouble play;
};
