// The library over the real network library, against devices of rurivi-devsim.

#include "kxsdk/ClientRecords.h"
#include "kxsdk/tests/KxsdkLibrary.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string StagedLibrary()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    return std::string(stage ? stage : ".") + "/bin/SDK/libKXSDK.so";
}

KxsdkLibrary& Staged()
{
    static KxsdkLibrary library;
    static std::string why;
    static const bool opened = library.Open(StagedLibrary(), &why);
    EXPECT_TRUE(opened) << why;
    return library;
}

// A loopback port that nothing listens on.
uint16_t ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace

TEST(DevsimLoginTest, UnreachableDeviceReportsHostNotFound)
{
    KxsdkLibrary& kx = Staged();
    ASSERT_NE(kx.Kvxn_InitSDK, nullptr);
    ASSERT_TRUE(kx.Kvxn_InitSDK(1));
    kxsdk::LoginInfoRecord info{};
    int32_t error = 256;
    EXPECT_EQ(kx.Kvxn_LoginDevice("127.0.0.1", ClosedPort(), "admin", "admin", &info, &error, 0), 0);
    EXPECT_EQ(error, -11307);
    kx.Kvxn_UnInitSDK();
}
