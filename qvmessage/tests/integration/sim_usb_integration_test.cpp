// The library against the printer simulator's USB device: list it, open it, read its
// status, send a connect frame and the old-printer probe and read the answers.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>

#include "core/sdk_log.h"
#include "printer_sim/frame.h"
#include "printer_sim/printer_simulator.h"
#include "qvmessage/qv_message.h"
#include "test_peers.h"

namespace {

// Reads with the byte-count reader until the answer holds end (or nothing more comes).
QByteArray readUntil(const QByteArray &end) {
  QByteArray answer;
  char buffer[1024];
  while (!answer.contains(end)) {
    const int32_t count = QV_ReadDataLens(buffer, sizeof buffer, 5000);
    if (count <= 0)
      break;
    answer.append(buffer, count);
  }
  return answer;
}

class SimulatorUsb : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_CloseUSBPort();
    // The simulator's log lines stay in the test's folder.
    sdk_func::setLogDirectory(QString::fromStdString(dir.path()));
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.usbFolder = QString::fromStdString(dir.path());
    simulator = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(simulator->start(&error)) << error.toStdString();
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + dir.path()).c_str(), 1);
  }
  void TearDown() override {
    QV_CloseUSBPort();
    ::unsetenv("QVMESSAGE_USB_BACKEND");
    simulator.reset();
    sdk_func::setLogDirectory(QString());
  }

  qvm_test::TempDir dir;
  std::unique_ptr<printer_sim::PrinterSimulator> simulator;
};

TEST_F(SimulatorUsb, ListOpenStatusConnectFrameAndProbe) {
  char list[1024] = {};
  ASSERT_EQ(QV_GetAllPrinterUSBInfo(list, sizeof list), 0);
  EXPECT_STREQ(list, "QV-420:USB001:qv4200000001;");

  ASSERT_EQ(QV_OpenUSBPort(1), 0);
  int32_t status = -1;
  EXPECT_EQ(ZNT_ErrorReport_USBInterrupt(&status), 0);
  EXPECT_EQ(status, 0x18);

  printer_sim::FrameHeader request;
  request.control = printer_sim::control::kRequest;
  request.seq = 1;
  const QByteArray frame = printer_sim::encodePlainRequest(request, {});
  ASSERT_EQ(QV_SendCmd(frame.constData(), static_cast<int32_t>(frame.size())), 0);
  const QByteArray reply = readUntil(printer_sim::kEndMarker);
  ASSERT_TRUE(reply.startsWith(printer_sim::kFrameStart)) << reply.toHex().toStdString();
  ASSERT_TRUE(reply.endsWith(printer_sim::kEndMarker));
  const auto header =
      printer_sim::FrameHeader::decode(reply.mid(printer_sim::kStartSize, printer_sim::kHeaderSize));
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->control, printer_sim::control::kConnectReply);
  EXPECT_EQ(header->ack, request.seq + 1);

  ASSERT_EQ(QV_SendCmd("^G1\r\n", 5), 0);
  const QByteArray probe = readUntil("*E\r\n");
  const QList<QByteArray> fields = probe.split('*');
  ASSERT_GE(fields.size(), 8) << probe.toStdString();
  EXPECT_EQ(fields[7], "2.4.1");
  EXPECT_EQ(QV_CloseUSBPort(), 0);

  // Unplugged, the printer leaves the list.
  simulator->unplugUsb();
  char after[64] = {};
  EXPECT_EQ(QV_GetAllPrinterUSBInfo(after, sizeof after), 0);
  EXPECT_STREQ(after, "");
  EXPECT_EQ(QV_OpenUSBPort(0), 3003);
}

}  // namespace
