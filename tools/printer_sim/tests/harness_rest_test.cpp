// When the simulator harnesses may move their test clock: never while bytes are between
// two of the process's own TCP sockets, which is where a request to the simulator is
// while the kernel has not handed it over yet.
#include "testing/threads_asleep.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/filter.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstring>

namespace {

// Two connected ends on loopback, both of this process, as a link to the simulator.
class OwnSocketPair : public ::testing::Test {
 protected:
  void SetUp() override {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    sender = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(sender, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    receiver = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    ASSERT_GE(receiver, 0);
  }
  void TearDown() override {
    ::close(sender);
    ::close(receiver);
  }

  // The receiving end's kernel drops every segment that reaches it, as if it had not
  // got round to them yet.
  void holdBackAtTheReceiver() {
    sock_filter dropAll[] = {BPF_STMT(BPF_RET | BPF_K, 0)};
    sock_fprog program{1, dropAll};
    ASSERT_EQ(::setsockopt(receiver, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program), 0);
  }

  void send(const char *text) {
    ASSERT_EQ(::write(sender, text, std::strlen(text)), ssize_t(std::strlen(text)));
  }

  int sender = -1;
  int receiver = -1;
};

TEST_F(OwnSocketPair, BytesTheReceiverHasAreNotOnTheirWay) {
  EXPECT_FALSE(testing_support::tcpBytesBetweenOwnSockets());
  send("status?");
  pollfd readable{receiver, POLLIN, 0};
  ASSERT_EQ(::poll(&readable, 1, 10000), 1);  // a bound for a broken kernel, not a pause
  EXPECT_FALSE(testing_support::tcpBytesBetweenOwnSockets());
}

TEST_F(OwnSocketPair, BytesSentButNotHandedOverAreOnTheirWay) {
  holdBackAtTheReceiver();
  send("status?");
  // Every byte has left the sender, so its queue of unsent bytes shows nothing...
  EXPECT_FALSE(testing_support::tcpBytesUnsent());
  // ...yet they are on their way, and the process is not at rest.
  EXPECT_TRUE(testing_support::tcpBytesBetweenOwnSockets());
  EXPECT_FALSE(testing_support::processAtRest());
}

}  // namespace
