// The binding and the USB worker with the real communication library against the
// printer simulator's USB devices.
#include "testing/task_wait.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/usb_send_data.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The serial doubles as the uid, so printers given different arguments differ in USB id, serial
// and uid alike.
printer_sim::Persona personaWithUsbId(const QString &id, const QString &serial) {
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.usb.id = id;
  persona.usb.serial = serial;
  persona.uid = serial;
  return persona;
}

class UsbAgainstSimulator : public ::testing::Test {
 protected:
  // The backend variable is set before initDll() runs, and it names the same temporary folder that
  // plug() hands to each simulator, which is where library and printers meet.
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
  }
  void TearDown() override {
    // The simulators go before the temporary folder they work in, which is removed later with the
    // fixture's members.
    simulators.clear();
    ::unsetenv("QVMESSAGE_USB_BACKEND");
    sdk_func::setConsoleSink(stderr);
    sdk_func::setLogDirectory({});
  }
  printer_sim::PrinterSimulator &plug(const printer_sim::Persona &persona) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = persona;
    options.usbFolder = dir.path();
    simulators.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    // EXPECT and not ASSERT: a fatal assertion returns void, which a function returning a
    // reference cannot do.
    EXPECT_TRUE(simulators.back()->start(&error)) << error.toStdString();
    return *simulators.back();
  }

  QTemporaryDir dir;
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> simulators;
};

TEST_F(UsbAgainstSimulator, ListShowsEveryPluggedPrinterOnItsPort) {
  EXPECT_EQ(transport_func::getAllUsbPrinter(), QString());
  plug(personaWithUsbId("a", "QV4200000001"));
  plug(personaWithUsbId("b", "QV4200000002"));
  // Two printers split into three parts because the list puts ';' after the last entry as well,
  // leaving an empty string at the end.
  const QStringList entries = transport_func::getAllUsbPrinter().split(';');
  ASSERT_EQ(entries.size(), 3) << entries.join(';').toStdString();
  EXPECT_EQ(entries[2], QString());
  EXPECT_EQ(entries[0].section(':', 1, 1), QStringLiteral("USB001"));
  EXPECT_EQ(entries[1].section(':', 1, 1), QStringLiteral("USB002"));
}

TEST_F(UsbAgainstSimulator, StatusOfAnAttachedAndOfAMissingPrinter) {
  auto &sim = plug(personaWithUsbId("a", "QV4200000001"));
  sim.state().setStatusByte(0);
  EXPECT_EQ(finish(transport_func::getStatusFromInterrupt(1)), 0);
  EXPECT_EQ(globals::printer.status, 0);
  // No simulator sits on port 7, so the call answers 3003, and the global status still reads 0 as
  // the query before left it.
  EXPECT_EQ(finish(transport_func::getStatusFromInterrupt(7)), 3003);
  EXPECT_EQ(globals::printer.status, 0);
}

TEST_F(UsbAgainstSimulator, WorkerSendsTheOldPrinterProbeAndReadsTheAnswer) {
  plug(personaWithUsbId("a", "QV4200000001"));
  UsbIsolateWorker worker;
  ASSERT_TRUE(finish(worker.sendData(QByteArray("^G1\r\n"), 1)));
  QByteArray answer;
  // The answer may take several reads, so pieces are collected until the end mark shows up; an
  // empty piece stops the test instead of looping for ever.
  while (!answer.contains("*E\r\n")) {
    const QByteArray piece = finish(worker.readUsbData(1));
    ASSERT_FALSE(piece.isEmpty()) << answer.toStdString();
    answer += piece;
  }
  EXPECT_GE(answer.split('*').size(), 8);
}

}  // namespace
