// The benches count the X server's CPU beside their own: they must find the server they draw on,
// also one started with -displayfd (as scripts/xvfb-test.sh does), whose command line names no display.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "CpuMeter.h"

namespace {

pid_t ParentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    long parent = 0;
    return std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2 ? pid_t(parent) : 0;
}

// Restores $DISPLAY when a case changes it.
class DisplayVariable {
public:
    DisplayVariable() : saved_(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") {}
    ~DisplayVariable() { setenv("DISPLAY", saved_.c_str(), 1); }

private:
    std::string saved_;
};

}  // namespace

// xvfb-test.sh starts Xvfb and then this program: the server found is our sibling.
TEST(CpuMeter, FindsTheXServerOfTheDisplayStartedWithDisplayfd) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const pid_t server = FindXServer();
    ASSERT_GT(server, 0);
    EXPECT_EQ(ParentOf(server), getppid());
    EXPECT_GE(ProcessCpuSecondsOf(server), 0.0);
}

TEST(CpuMeter, FindsNoServerForADisplayWithoutOne) {
    DisplayVariable keep;
    for (const char* display : {":", ":98765", ":98765.0", "nohost"}) {
        setenv("DISPLAY", display, 1);
        EXPECT_EQ(FindXServer(), 0) << display;
    }
    unsetenv("DISPLAY");
    EXPECT_EQ(FindXServer(), 0);
}
