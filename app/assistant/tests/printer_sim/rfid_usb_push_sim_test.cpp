// The encoder's tags over the simulated USB device, through the real communication
// library.
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include "assistant/printer_command_service.h"
#include "assistant/printer_manager.h"
#include "command/command_registration.h"
#include "command/connect_handshake.h"
#include "command/usb_command.h"
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/reply_payload_main.h"
#include "printer_sim/printer_simulator.h"
#include "testing/source_dir.h"
#include "transport/qvmessage_library_calls.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class RfidUsbPush : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    sdk_func::setLogDirectory(dir.path());
    sdk_func::setConsoleSink(nullptr);
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + dir.path()).toUtf8().constData(), 1);
    try {
      finish(transport_func::initDll());
    } catch (const std::exception &e) {
      FAIL() << "libQVMessage.so must be built beside the tests: " << e.what();
    }
    sdk_func::isSdkCommandRunning = false;
    sdk_func::isAesChannel = false;
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::load(
        testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/assistant.json"));
    options.persona.aesChannel = false;
    options.usbFolder = dir.path();
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    command::registerServices();
    globals::connectType = 0;
    globals::currentUsbPort = 1;
    sdk_func::postInfoData = nullptr;
  }
  void TearDown() override {
    sim.reset();
    globals::connectType = 1;
    sdk_func::postInfoData = nullptr;
    ::unsetenv("QVMESSAGE_USB_BACKEND");
    sdk_func::setConsoleSink(stderr);
    sdk_func::setLogDirectory({});
  }

  QTemporaryDir dir;
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

// The USB host reads only inside a command and closes the device after the answer,
// so the tags the encoder posts afterwards come with the next command's read, ahead
// of its answer: both must be taken.
TEST_F(RfidUsbPush, TheTagsReachThePostedRecordAndTheNextCommandItsAnswer) {
  ASSERT_TRUE(finish(sdk_func::connectPrinter_USB(1)));
  EXPECT_TRUE(finish(PrinterManager::rfidReadNext()));
  // The printer answers first and only then sets its push going: let it finish with the
  // command before time moves on, or the push would be set after the time has passed.
  sim->sync();
  clock.advance(200);
  sim->sync();
  EXPECT_TRUE(
      finish(sdk_func::sendSdkDataPack_usb(QByteArrayLiteral("{\"cmd\":\"getAllInfo\"}"), 1)).isTrue());
  EXPECT_EQ(sdk_func::postInfoData,
            (nlohmann::ordered_json{
                {"allRFIDData", nlohmann::ordered_json::array({{{"key", "EPC"}, {"value", "3000ABCD"}},
                                                               {{"key", "TID"}, {"value", "E2801160"}}})}}));
}

// The assistant's RFID read over USB: the tags the encoder pushes after the command's
// answer are read within the poll, as on the network, and the link stays in step.
TEST_F(RfidUsbPush, TheAssistantsReadShowsTheTagsPushedAfterItsAnswer) {
  ASSERT_TRUE(finish(sdk_func::connectPrinter_USB(1)));
  globals::isConnected = true;
  PrinterCommandService service;
  // The USB worker answers on a thread of its own, whatever the test clock says: the
  // poll's window is made wide enough that a loaded machine cannot close it first.
  service.rfidPollTimeoutMs = 600000;
  RunningTask<PrinterCommandOutcome> reading(service.execute(QStringLiteral("rfidReadNext")));
  for (int round = 0; round < 5000 && !reading.done(); ++round) {
    sim->sync();
    testing_support::pollBriefly();
    sim->sync();
    if (!reading.done()) {
      clock.advance(20);
    }
  }
  globals::isConnected = false;
  ASSERT_TRUE(reading.done());
  const PrinterCommandOutcome outcome = reading.take();
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.rfidText, std::optional<QString>(QStringLiteral("EPC: 3000ABCD TID: E2801160 ")));
  EXPECT_TRUE(
      finish(sdk_func::sendSdkDataPack_usb(QByteArrayLiteral("{\"cmd\":\"getAllInfo\"}"), 1)).isTrue());
}

}  // namespace
