// The network port and the maintenance texts against a loopback TCP peer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <future>

#include "qvmessage/md5_digest.h"
#include "qvmessage/qv_error_codes.h"
#include "qvmessage/qv_message.h"
#include "test_peers.h"

namespace {

using namespace qvm_test;

class NetPort : public ::testing::Test {
 protected:
  void SetUp() override { QV_CloseUSBPort(); }
  void TearDown() override { QV_CloseUSBPort(); }

  // Opens the port to the listener, whose one connection the handler serves.
  void openWith(OneConnectionPeer::Handler handler) {
    listener.serve(std::move(handler));
    ASSERT_EQ(QV_OpenNetPort(listener.address().c_str(), listener.port()), 0);
  }
  // Closes the port and waits for the peer.
  void finish() {
    QV_CloseUSBPort();
    listener.join();
  }

  // What the peer received; declared before the listener, which outlives the test body.
  std::string received;
  std::string request;
  LoopbackListener listener;
  ScopedTimeouts waits{patientTimeouts()};
};

TEST_F(NetPort, RefusesAddressesThatAreNotDottedIpv4) {
  for (const char *ip : {"0.0.0.0", "255.255.255.255", "localhost", "printer.example", "1.2.3", "256.1.1.1",
                         "", "127.0.0.1 ", "::1"}) {
    EXPECT_EQ(QV_OpenNetPort(ip, 9001), QVM_BAD_ADDRESS) << ip;
  }
  EXPECT_EQ(QV_OpenNetPort(nullptr, 9001), QVM_BAD_ADDRESS);
  EXPECT_EQ(QV_SendCmd("x", 1), QVM_NO_PORT_OPEN);
}

TEST_F(NetPort, ConnectFailureIs3028) {
  // A port that was just free again on this address: nobody listens there.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::inet_pton(AF_INET, listener.address().c_str(), &address.sin_addr);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length), 0);
  ::close(probe);
  EXPECT_EQ(QV_OpenNetPort(listener.address().c_str(), ntohs(address.sin_port)), QVM_CONNECT_FAILED);
  EXPECT_EQ(QV_SendCmd("x", 1), QVM_NO_PORT_OPEN);
}

TEST_F(NetPort, SendAndReadAnAnswer) {
  openWith([&](int fd) {
    received = readExactly(fd, 5);
    writeAll(fd, "world");
  });
  int32_t status = 0;
  EXPECT_EQ(ZNT_ErrorReport_USBInterrupt(&status), QVM_NOT_SUPPORTED_ON_PORT);
  EXPECT_EQ(QV_SendCmd("hello", 5), 0);
  EXPECT_EQ(QV_SendCmd("", 0), 0);
  char answer[64] = {};
  EXPECT_EQ(QV_ReadData(answer, sizeof answer), 0);
  EXPECT_STREQ(answer, "world");
  finish();
  EXPECT_EQ(received, "hello");
}

TEST_F(NetPort, AnswerThatFillsTheBufferIs1005) {
  openWith([](int fd) {
    readExactly(fd, 1);
    writeAll(fd, "12345678");
    readExactly(fd, 1);
  });
  ASSERT_EQ(QV_SendCmd("?", 1), 0);
  char answer[8] = {};
  EXPECT_EQ(QV_ReadData(answer, sizeof answer), QVM_BUFFER_TOO_SMALL);
  ASSERT_EQ(QV_SendCmd("?", 1), 0);
  finish();
}

TEST_F(NetPort, ReadTimeOutAndClosedConnection) {
  Gate release;
  openWith([&, releaseWaiter = release.waiter()](int) { releaseWaiter.wait(); });
  char answer[16] = {};
  {
    ScopedTimeouts hasty(hastyTimeouts());
    EXPECT_EQ(QV_ReadData(answer, sizeof answer), QVM_NET_READ_TIMEOUT);
    // On a network port the time-out reader gives the same codes.
    EXPECT_EQ(QV_ReadDataLens(answer, sizeof answer, 5000), QVM_NET_READ_TIMEOUT);
  }
  release.open();
  listener.join();
  EXPECT_EQ(QV_ReadData(answer, sizeof answer), QVM_READ_EMPTY);
}

TEST_F(NetPort, SendToAPeerThatStopsReadingEndsWith3029) {
  LoopbackListener smallWindow(65536);
  Gate release;
  smallWindow.serve([&, releaseWaiter = release.waiter()](int) { releaseWaiter.wait(); });
  ASSERT_EQ(QV_OpenNetPort(smallWindow.address().c_str(), smallWindow.port()), 0);
  ScopedTimeouts hasty(hastyTimeouts());
  // More than the largest send buffer and the peer's fixed window together.
  const std::string data(6 * 1024 * 1024, 's');
  EXPECT_EQ(QV_SendCmd(data.data(), static_cast<int32_t>(data.size())), QVM_NET_WRITE_TIMEOUT);
  // Still no room: the wait before sending fails at once.
  EXPECT_EQ(QV_SendCmd("x", 1), QVM_NET_WRITE_TIMEOUT);
  release.open();
  QV_CloseUSBPort();
  smallWindow.join();
}

TEST_F(NetPort, UpdateSendsTheApplyText) {
  EXPECT_EQ(QV_Update(), QVM_NO_PORT_OPEN);
  openWith([&](int fd) { received = readToEnd(fd); });
  EXPECT_EQ(QV_Update(), 0);
  finish();
  EXPECT_EQ(received, "#OM>UP\r\n");
}

TEST_F(NetPort, PrinterInfoRequestNamesTheNetworkPortType) {
  openWith([&](int fd) {
    request = readUntil(fd, "\r\n");
    writeAll(fd, "#UM>HS0:ok");
  });
  char data[32] = {};
  EXPECT_EQ(QV_GetAllPrinterInfo(5, data, sizeof data), 0);
  EXPECT_STREQ(data, "#UM>HS0:ok");
  finish();
  EXPECT_EQ(request, "#UM>HS0,2,5\r\n");
}

TEST_F(NetPort, AuthenticationIsCutTo127Characters) {
  openWith([&](int fd) {
    request = readExactly(fd, 127);
    writeAll(fd, "#OM>:ok");
  });
  const std::string text(200, 't');
  char reply[8] = {};
  EXPECT_EQ(QV_Authentication(text.c_str(), 1, reply, sizeof reply), 0);
  EXPECT_STREQ(reply, "ok");
  finish();
  EXPECT_EQ(request, "#OM>AU\"" + std::string(120, 't'));
}

TEST_F(NetPort, DownloadFileSendsHeaderThenTheBytes) {
  TempDir dir;
  const std::string path = dir.path() + "/a.txt";
  std::ofstream(path, std::ios::binary) << "abc";
  const std::string expected = "#OM>DF5,3,900150983cd24fb0d6963f7d28e17f72,\"a.txt\"\nabc";
  // Without a port the file is read first, then the port is missed.
  char reply[16] = {};
  EXPECT_EQ(QV_DownloadFile(5, path.c_str(), "a.txt", reply, sizeof reply), QVM_NO_PORT_OPEN);
  EXPECT_EQ(QV_DownloadFile(5, (dir.path() + "/missing").c_str(), "a.txt", reply, sizeof reply),
            QVM_FILE_OPEN_FAILED);
  EXPECT_EQ(QV_DownloadFile(5, dir.path().c_str(), "a.txt", reply, sizeof reply), QVM_FILE_OPEN_FAILED);

  openWith([&](int fd) {
    received = readExactly(fd, expected.size());
    writeAll(fd, "#OM>:OK");
  });
  std::memset(reply, 'z', sizeof reply);
  EXPECT_EQ(QV_DownloadFile(5, path.c_str(), "a.txt", reply, sizeof reply), 0);
  EXPECT_EQ(std::string(reply, sizeof reply), std::string("OK") + std::string(14, '\0'));
  finish();
  EXPECT_EQ(received, expected);
}

TEST_F(NetPort, EndAnswerOf256BytesIs1005OnTheNetwork) {
  openWith([](int fd) {
    readUntil(fd, "\r\n");
    writeAll(fd, "#OM>:" + std::string(251, 'A'));
  });
  char reply[300] = {};
  EXPECT_EQ(QV_Authentication("u", 1, reply, sizeof reply), QVM_BUFFER_TOO_SMALL);
  finish();
}

std::string fileAnswer(const std::string &name, const std::string &data, const std::string &size = "") {
  return "#OM>UF:1," + (size.empty() ? std::to_string(data.size()) : size) + "," +
         qvmessage::Md5Digest::hexOf(data.data(), data.size()) + ",\"" + name + "\"\n" + data;
}

TEST_F(NetPort, UploadFileMovesTheFileDataToTheBufferStart) {
  openWith([&](int fd) {
    request = readUntil(fd, "\r\n");
    writeAll(fd, fileAnswer("log.txt", "hello world"));
  });
  char buffer[256] = {};
  int32_t length = sizeof buffer;
  EXPECT_EQ(QV_UploadFile_Buff(3, "log.txt", buffer, &length), 0);
  EXPECT_EQ(length, 11);
  EXPECT_EQ(std::string(buffer, 11), "hello world");
  finish();
  EXPECT_EQ(request, "#OM>UF3,\"log.txt\"\r\n");
}

TEST_F(NetPort, UploadFileWithoutAFileGivesTheResultText) {
  openWith([](int fd) {
    readUntil(fd, "\r\n");
    writeAll(fd, "#OM>:result=0");
  });
  char buffer[64] = {};
  int32_t length = sizeof buffer;
  EXPECT_EQ(QV_UploadFile_Buff(3, "none.txt", buffer, &length), 0);
  EXPECT_STREQ(buffer, "result=0");
  EXPECT_EQ(length, 64);
  finish();
}

TEST_F(NetPort, OverlongSizeFieldCountsAsAnEmptyFile) {
  openWith([](int fd) {
    readUntil(fd, "\r\n");
    writeAll(fd, "#OM>UF:1,0000000011,d41d8cd98f00b204e9800998ecf8427e,\"f\"\nhello world");
  });
  char buffer[128] = {};
  int32_t length = sizeof buffer;
  EXPECT_EQ(QV_UploadFile_Buff(1, "f", buffer, &length), 0);
  EXPECT_EQ(length, 0);
  finish();
}

// Answers that are not accepted are read past: the fetch then ends with the read's
// code when the printer closes the connection.
TEST_F(NetPort, UploadFileReadsPastAnswersItCannotAccept) {
  const std::string good = "hello world";
  const std::string answers[] = {
      "#OM>UF:",
      "#OM>UF:1,11",
      "#OM>UF:1,11,abc",
      "#OM>UF:1,11,abc,name",
      "#OM>UF:1,11,abc,\"f",
      "#OM>UF:1,-3,abc,\"f\"\nhello",
      fileAnswer("f", good, "100"),                                       // size runs past the bytes read
      fileAnswer("other", good),                                          // another name
      "#OM>UF:1,11,00000000000000000000000000000000,\"f\"\nhello world",  // digest differs
      "#OM>UF:1,1,0cc175b9c0f1b6a831c399e269772661,\"" + std::string(129, 'f') + "\"\na",  // name too long
      "#OM>:resul",
      "#OM",
  };
  for (const auto &answer : answers) {
    LoopbackListener peer;
    peer.serve([&](int fd) {
      readUntil(fd, "\r\n");
      writeAll(fd, answer);
    });
    ASSERT_EQ(QV_OpenNetPort(peer.address().c_str(), peer.port()), 0);
    char buffer[512];
    std::memset(buffer, 0, sizeof buffer);
    int32_t length = sizeof buffer;
    EXPECT_EQ(QV_UploadFile_Buff(1, "f", buffer, &length), QVM_READ_EMPTY) << answer;
    EXPECT_EQ(length, 512) << answer;
    QV_CloseUSBPort();
    peer.join();
  }
}

TEST_F(NetPort, UploadFileKeepsReadingUntilTheReadTimesOut) {
  Gate release;
  openWith([&, releaseWaiter = release.waiter()](int fd) {
    readUntil(fd, "\r\n");
    writeAll(fd, fileAnswer("other", "x"));
    releaseWaiter.wait();
  });
  ScopedTimeouts hasty(hastyTimeouts());
  char buffer[128] = {};
  int32_t length = sizeof buffer;
  EXPECT_EQ(QV_UploadFile_Buff(1, "f", buffer, &length), QVM_NET_READ_TIMEOUT);
  release.open();
  finish();
}

}  // namespace
