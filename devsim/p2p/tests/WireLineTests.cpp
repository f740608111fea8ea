/*
 * Tests of the line format, the line server and address parsing. The format and address cases call
 * static functions directly; the server case runs a real client and server over loopback, so it
 * covers CLineConnection's reads and writes as well.
 */
#include <gtest/gtest.h>

#include "wire/CHostAddress.h"
#include "wire/CLineServer.h"
#include "wire/CWireLine.h"

namespace {
TEST(WireLine, FieldsSurviveJoinAndSplit)
{
    // The fields cover a space, the empty field, the escape characters themselves, control bytes
    // and bytes above ASCII. The explicit length 3 keeps the leading zero byte, which would
    // otherwise end the literal.
    const std::vector<std::string> fields = {"MAP", "id with spaces", "", "%~\n\r\t", std::string("\0\x7f\xff", 3), "ok"};
    const std::string line = CWireLine::Join(fields);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::vector<std::string> back;
    ASSERT_TRUE(CWireLine::Split(line, &back));
    EXPECT_EQ(back, fields);
}

TEST(WireLine, MalformedLinesAreRefused)
{
    for (const char* line : {"", "A  B", " A", "A ", "%", "%4", "%G0", "a~b", "A\tB"}) {
        // Starts non-empty to show that a refused line leaves no old fields behind.
        std::vector<std::string> fields{"left over"};
        EXPECT_FALSE(CWireLine::Split(line, &fields)) << line;
        EXPECT_TRUE(fields.empty()) << line;
    }
}

TEST(LineServer, ConnectionEndsWhenItsHandlerReturns)
{
    CLineServer server([](CLineConnection* connection) {
        std::vector<std::string> request;
        // A Line result holds at least one field, so request[0] exists.
        if (connection->ReadFields(&request, 10000) == CLineConnection::ReadResult::Line)
            connection->WriteFields({"OK", request[0]});
    });
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    auto client = CLineConnection::Connect("127.0.0.1", server.Port(), 10000);
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->WriteFields({"PING"}));
    std::vector<std::string> answer;
    ASSERT_EQ(client->ReadFields(&answer, 10000), CLineConnection::ReadResult::Line);
    EXPECT_EQ(answer, (std::vector<std::string>{"OK", "PING"}));
    // Not a time-out: the server closes its side as soon as the handler is done.
    EXPECT_EQ(client->ReadFields(&answer, 60000), CLineConnection::ReadResult::Closed);
    server.Stop();
}

TEST(HostAddress, PortInTheTextWinsOverTheDefault)
{
    struct Case {
        const char* text;
        bool ok;
        const char* ip;
        uint16_t port;
    } cases[] = {
        {"127.0.0.5", true, "127.0.0.5", 8888},     {"127.0.0.5:4000", true, "127.0.0.5", 4000},
        {"localhost:81", true, "127.0.0.1", 81},    {"", false, "", 0},
        {"127.0.0.1:0", false, "", 0},              {"127.0.0.1:70000", false, "", 0},
        {"127.0.0.1:x1", false, "", 0},             {":80", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string ip;
        uint16_t port = 0;
        ASSERT_EQ(CHostAddress::Resolve(c.text, 8888, &ip, &port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(ip, c.ip) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
    EXPECT_EQ(CHostAddress::Format("127.0.0.1", 8888, 8888), "127.0.0.1");
    EXPECT_EQ(CHostAddress::Format("127.0.0.1", 4000, 8888), "127.0.0.1:4000");
}
}  // namespace
