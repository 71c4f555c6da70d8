// USB I/O through the exports against in-test printers on the simulator's socket wire.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include <poll.h>

#include "qvmessage/md5_digest.h"
#include "qvmessage/qv_error_codes.h"
#include "qvmessage/qv_message.h"
#include "test_peers.h"

namespace {

using namespace qvm_test;

class SimUsbIo : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_CloseUSBPort();
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + dir.path()).c_str(), 1);
  }
  void TearDown() override {
    QV_CloseUSBPort();
    ::unsetenv("QVMESSAGE_USB_BACKEND");
  }

  std::string usbList() {
    char buffer[1024] = {};
    EXPECT_EQ(QV_GetAllPrinterUSBInfo(buffer, sizeof buffer), 0);
    return buffer;
  }

  TempDir dir;
  ScopedTimeouts waits{patientTimeouts()};
};

TEST_F(SimUsbIo, ListsThePrintersWhoseDescriptionAndSocketArePresent) {
  SimUsbPrinter first(dir.path(), "a1", deviceJson(0x0471, 0x0168, "QV00112233", "ZANTORPrinters QV-420"));
  SimUsbPrinter second(dir.path(), "b2", deviceJson(0x2a63, 0x0001, "", "QV-8", 1, 7));
  // Not printers of the list: no socket, a broken description, an id of other characters.
  std::ofstream(dir.path() + "/c3.json") << deviceJson(0x0471, 0x0168, "NOSOCK", "QV");
  SimUsbPrinter broken(dir.path(), "d4", "{\"vid\": \"1137\"}");
  SimUsbPrinter oddName(dir.path(), "e.5", deviceJson(0x0471, 0x0168, "ODD", "QV"));
  EXPECT_EQ(usbList(), " QV-420:USB001:qv00112233;QV-8:USB002:1&7;");

  // Unplugged: the socket goes away.
  std::filesystem::remove(first.socketPath());
  EXPECT_EQ(usbList(), "QV-8:USB001:1&7;");
}

TEST_F(SimUsbIo, NoPrinterLeavesTheListBufferUntouched) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(QV_GetAllPrinterUSBInfo(buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(16, '#'));
  EXPECT_EQ(QV_OpenUSBPort(0), QVM_USB_OPEN_FAILED);
}

TEST_F(SimUsbIo, AMisspeltBackendSettingListsNothing) {
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  ::setenv("QVMESSAGE_USB_BACKEND", "simulator", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(usbList(), "");
  EXPECT_EQ(QV_OpenUSBPort(0), QVM_USB_OPEN_FAILED);
  testing::internal::GetCapturedStderr();
}

TEST_F(SimUsbIo, OpenSendAndReadTheAnswer) {
  std::string received;
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([&](int fd) {
    received = readExactly(fd, 5);
    writeAll(fd, "PONG");
  });
  ASSERT_EQ(QV_OpenUSBPort(1), 0);
  EXPECT_EQ(QV_SendCmd("PING\n", 5), 0);
  char answer[64] = {};
  EXPECT_EQ(QV_ReadData(answer, sizeof answer), 0);
  EXPECT_STREQ(answer, "PONG");
  EXPECT_EQ(QV_CloseUSBPort(), 0);
  printer.join();
  EXPECT_EQ(received, "PING\n");
}

TEST_F(SimUsbIo, OnePortAtATime) {
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([](int) {});
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  EXPECT_EQ(QV_OpenUSBPort(0), QVM_PORT_ALREADY_OPEN);
  EXPECT_EQ(QV_OpenNetPort("127.0.0.1", 9), QVM_PORT_ALREADY_OPEN);
  EXPECT_EQ(QV_CloseUSBPort(), 0);
  EXPECT_EQ(QV_CloseUSBPort(), 0);
  EXPECT_EQ(QV_SendCmd("x", 1), QVM_NO_PORT_OPEN);
}

TEST_F(SimUsbIo, ReadDataLensReturnsByteCountsOfAtMost1024) {
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  Gate done;
  printer.serve([&, doneWaiter = done.waiter()](int fd) {
    readExactly(fd, 1);
    writeAll(fd, std::string(1500, 'r'));
    doneWaiter.wait();
  });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  ASSERT_EQ(QV_SendCmd("?", 1), 0);
  std::vector<char> buffer(4096, 0);
  EXPECT_EQ(QV_ReadDataLens(buffer.data(), 4096, 5000), 1024);
  EXPECT_EQ(buffer[1024], 0);
  EXPECT_EQ(QV_ReadDataLens(buffer.data(), 100, 5000), 100);
  EXPECT_EQ(QV_ReadDataLens(buffer.data(), 0, 5000), 0);
  EXPECT_EQ(QV_ReadDataLens(buffer.data(), 4096, 5000), 376);
  // A silent printer: nothing within the caller's wait is a count of 0.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(QV_ReadDataLens(buffer.data(), 1024, 2), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  done.open();
  printer.join();
  // The printer closed its end: still a count, 0.
  EXPECT_EQ(QV_ReadDataLens(buffer.data(), 1024, 5000), 0);
}

TEST_F(SimUsbIo, ReadDataLensWithoutAPortIsACountOfZero) {
  char buffer[16] = {};
  EXPECT_EQ(QV_ReadDataLens(buffer, sizeof buffer, 5), 0);
  EXPECT_EQ(QV_ReadData(buffer, sizeof buffer), QVM_NO_PORT_OPEN);
}

TEST_F(SimUsbIo, ReadDataReadsAtMost1024AndReportsTimeOutAndEmpty) {
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  Gate release;
  printer.serve([&, releaseWaiter = release.waiter()](int fd) {
    readExactly(fd, 1);
    writeAll(fd, std::string(2000, 'd'));
    releaseWaiter.wait();
  });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  ASSERT_EQ(QV_SendCmd("?", 1), 0);
  std::vector<char> buffer(4096, 0);
  EXPECT_EQ(QV_ReadData(buffer.data(), 4096), 0);
  EXPECT_EQ(std::string(buffer.data()), std::string(1024, 'd'));
  EXPECT_EQ(QV_ReadData(buffer.data(), 4096), 0);
  {
    ScopedTimeouts hasty(hastyTimeouts());
    EXPECT_EQ(QV_ReadData(buffer.data(), 4096), QVM_USB_READ_TIMEOUT);
  }
  release.open();
  printer.join();
  EXPECT_EQ(QV_ReadData(buffer.data(), 4096), QVM_READ_EMPTY);
}

TEST_F(SimUsbIo, StatusByteIsSignExtended) {
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([](int) {});
  int32_t status = 12345;
  EXPECT_EQ(ZNT_ErrorReport_USBInterrupt(&status), QVM_NOT_SUPPORTED_ON_PORT);
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  for (const auto &[byte, expected] : {std::pair{0x18, 24}, std::pair{0x80, -128}, std::pair{0xff, -1}}) {
    printer.serveStatus(static_cast<uint8_t>(byte));
    EXPECT_EQ(ZNT_ErrorReport_USBInterrupt(&status), 0);
    EXPECT_EQ(status, expected);
  }
  EXPECT_EQ(ZNT_ErrorReport_USBInterrupt(nullptr), QVM_BAD_ARGUMENT);
}

TEST_F(SimUsbIo, StatusRequestWithoutAnswerFails) {
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([](int) {});
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  ScopedTimeouts hasty(hastyTimeouts());
  int32_t status = 7;
  EXPECT_EQ(ZNT_ErrorReport_USBInterrupt(&status), QVM_STATUS_FAILED);
  EXPECT_EQ(status, 7);
  std::filesystem::remove(dir.path() + "/a1.status.sock");
  EXPECT_EQ(ZNT_ErrorReport_USBInterrupt(&status), QVM_STATUS_FAILED);
}

TEST_F(SimUsbIo, LargeWriteGoesWholeWhileThePrinterKeepsTaking) {
  std::string data(2 * 1024 * 1024 + 1, '\0');
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(i * 7 + i / 251);
  std::string received;
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([&](int fd) { received = readExactly(fd, data.size()); });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  EXPECT_EQ(QV_SendCmd(data.data(), static_cast<int32_t>(data.size())), 0);
  printer.join();
  EXPECT_EQ(received.size(), data.size());
  EXPECT_TRUE(received == data);
}

TEST_F(SimUsbIo, WriteThatMakesNoProgressFailsInsteadOfCountingAsWritten) {
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  Gate release;
  printer.serve([&, releaseWaiter = release.waiter()](int) { releaseWaiter.wait(); });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  ScopedTimeouts hasty(hastyTimeouts());
  const std::string data(2 * 1024 * 1024, 'w');
  EXPECT_EQ(QV_SendCmd(data.data(), static_cast<int32_t>(data.size())), QVM_USB_WRITE_FAILED);
  release.open();
}

TEST_F(SimUsbIo, WriteToAPrinterThatWentAwayFailsWithAReport) {
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([](int fd) { readExactly(fd, 1000); });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  const std::string data(2 * 1024 * 1024, 'w');
  testing::internal::CaptureStderr();
  EXPECT_EQ(QV_SendCmd(data.data(), static_cast<int32_t>(data.size())), QVM_USB_WRITE_FAILED);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("QVMessage: USB write failed, errCode = "), std::string::npos) << report;
}

// A write counts only once the printer has taken its last transfer: one unplugged while
// the transfer is under way (the bytes sent but not yet read) fails the write, however
// much of it was read before.
TEST_F(SimUsbIo, AWriteCountsOnlyOnceThePrinterTookItsLastTransfer) {
  struct Case {
    const char *name;
    std::size_t readBeforeLeaving;  // then the printer goes away; the whole label: it stays
    int32_t result;
  };
  const std::string label = "N\r\n" + std::string(1000, 'x') + "\r\nW1,1\r\n";
  const Case cases[] = {
      {"takes the whole label", label.size(), 0},
      {"unplugged before it read any", 0, QVM_USB_WRITE_FAILED},
      {"unplugged in the middle", 300, QVM_USB_WRITE_FAILED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QV_CloseUSBPort();
    std::string received;
    TempDir own;  // each printer in a folder of its own
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + own.path()).c_str(), 1);
    SimUsbPrinter printer(own.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
    printer.serve([&](int fd) {
      // The transfer is held until the whole label is in the printer's queue.
      pollfd entry{fd, POLLIN, 0};
      ::poll(&entry, 1, -1);
      received = readExactly(fd, c.readBeforeLeaving);
      if (received.size() == label.size())
        readToEnd(fd);
    });
    ASSERT_EQ(QV_OpenUSBPort(0), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(QV_SendCmd(label.data(), static_cast<int32_t>(label.size())), c.result);
    testing::internal::GetCapturedStderr();
    QV_CloseUSBPort();
    printer.join();
    EXPECT_EQ(received, label.substr(0, c.readBeforeLeaving));
  }
}

TEST_F(SimUsbIo, PrinterInfoRequestNamesTheUsbPortType) {
  std::string request;
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([&](int fd) {
    request = readUntil(fd, "\r\n");
    writeAll(fd, "#UM>HS0:info");
  });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  char data[64] = {};
  EXPECT_EQ(QV_GetAllPrinterInfo(0, data, sizeof data), 0);
  EXPECT_STREQ(data, "#UM>HS0:info");
  QV_CloseUSBPort();
  printer.join();
  EXPECT_EQ(request, "#UM>HS0,1,0\r\n");
}

TEST_F(SimUsbIo, EndAnswerCopyStaysInsideTheAnswerBuffer) {
  // A full 256-byte answer with no terminator in it.
  const std::string answer = "#OM>:" + std::string(251, 'A');
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([&](int fd) {
    readUntil(fd, "\r\n");
    writeAll(fd, answer);
  });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  std::vector<char> reply(1000, 'z');
  EXPECT_EQ(QV_Authentication("user", 3, reply.data(), static_cast<uint32_t>(reply.size())), 0);
  EXPECT_EQ(std::string(reply.data(), 251), std::string(251, 'A'));
  EXPECT_EQ(std::string(reply.data() + 251, reply.size() - 251), std::string(reply.size() - 251, '\0'));
  QV_CloseUSBPort();
}

TEST_F(SimUsbIo, AnswersWithoutTheEndMarkIsReadPast) {
  std::string request;
  // An end answer is read 256 bytes at a time on USB: the first read holds no mark.
  std::string answers(256, '.');
  answers.append("#OM>:pass");
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([&](int fd) {
    request = readUntil(fd, "\r\n");
    writeAll(fd, answers);
  });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  char reply[8];
  std::memset(reply, 'z', sizeof reply);
  EXPECT_EQ(QV_Authentication("secret", 42, reply, 4), 0);
  EXPECT_EQ(std::string(reply, sizeof reply), "passzzzz");
  QV_CloseUSBPort();
  printer.join();
  EXPECT_EQ(request, "#OM>AU\"secret\",42\r\n");
}

TEST_F(SimUsbIo, DownloadFileOverUsbSendsHeaderAndFileInChunks) {
  std::string file(600000, '\0');
  for (std::size_t i = 0; i < file.size(); ++i)
    file[i] = static_cast<char>(i % 253);
  const std::string path = dir.path() + "/pkg.bin";
  std::ofstream(path, std::ios::binary) << file;
  const std::string header = "#OM>DF5," + std::to_string(file.size()) + "," +
                             qvmessage::Md5Digest::hexOf(file.data(), file.size()) + ",\"pkg.bin\"\n";
  std::string received;
  SimUsbPrinter printer(dir.path(), "a1", deviceJson(0x0471, 0x0168, "S1", "QV"));
  printer.serve([&](int fd) {
    received = readExactly(fd, header.size() + file.size());
    writeAll(fd, "#OM>:OK");
  });
  ASSERT_EQ(QV_OpenUSBPort(0), 0);
  char reply[16] = {};
  EXPECT_EQ(QV_DownloadFile(5, path.c_str(), "pkg.bin", reply, sizeof reply), 0);
  EXPECT_STREQ(reply, "OK");
  QV_CloseUSBPort();
  printer.join();
  EXPECT_TRUE(received == header + file);
}

}  // namespace
