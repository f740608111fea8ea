#pragma once
// The main window's runtime tree (MainWindowRuntime) for each test of a fixture.

#include <gtest/gtest.h>

#include "MainWindowRuntime.h"
#include "testsupport/QtEventWait.h"

class MainWindowTree : public ::testing::Test, public MainWindowRuntime {
protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }

    // The bound is generous: on a busy machine the X server and the event loop answer late.
    template <typename Pred>
    static bool WaitFor(Pred done, int ms = 15000)
    {
        return WaitWithEvents(done, ms);
    }
};
