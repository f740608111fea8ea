// Every test program prints its failed assertions once more when it ends, after all that the code
// under test wrote: a log that is cut in the middle (as CI shows long ones) still ends with them.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

class FailureRecap : public testing::EmptyTestEventListener {
public:
    // The name is kept here: gtest calls the listeners under its own lock, which current_test_info()
    // takes again.
    void OnTestStart(const testing::TestInfo& test) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_test = std::string(test.test_suite_name()) + "." + test.name();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_test.clear();
    }

    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        // Assertions may fail on the code's own threads.
        std::lock_guard<std::mutex> guard(m_lock);
        m_failures.push_back((m_test.empty() ? std::string() : m_test + ": ") +
                             (result.file_name() ? result.file_name() : "?") + ":" +
                             std::to_string(result.line_number()) + ": " + result.message());
    }

    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_failures.empty())
            return;
        std::printf("\n[ RECAP    ] %zu failed assertion(s):\n", m_failures.size());
        for (const std::string& failure : m_failures)
            std::printf("%s\n", failure.c_str());
        std::fflush(stdout);
    }

private:
    std::mutex m_lock;
    std::string m_test;
    std::vector<std::string> m_failures;
};

// Registered before main runs, so programs with a main of their own get it too.
const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FailureRecap);
    return true;
}();

}  // namespace
