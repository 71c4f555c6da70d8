/*
 * Checks the calls made on the USB message library and the helpers around them: text conversion,
 * the wait between failed probes, the port lock and the library path. Tests on the fixture script
 * a fake library, make a call and compare the result, often along with the fake's record of calls
 * in order. The backoff tests move a manual clock by hand, so no real time passes. The globals,
 * the port mutex and the library opener are shared by the whole process, so what one test leaves
 * in them reaches the next.
 */
#include "fake_qvmessage.h"
#include "testing/task_wait.h"

#include "core/app_config.h"
#include "core/app_folders.h"
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/usb_port_lock.h"
#include "transport/usb_probe_backoff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

namespace {

using std::chrono::milliseconds;

// A length of 4 gives five zero bytes, since the terminator comes on top. With neither a length
// nor a text the result is the word "nothing", not an empty string.
TEST(UsbStringToCString, LengthGivesZeroedBufferTextGivesLowBytes) {
  auto zeroed = transport_func::stringToCString(4);
  EXPECT_EQ(std::memcmp(zeroed.get(), "\0\0\0\0\0", 5), 0);
  auto text = transport_func::stringToCString(0, QStringLiteral("AB"));
  EXPECT_EQ(QByteArray(text.get(), 3), QByteArray("AB\0", 3));
  auto wide = transport_func::stringToCString(0, QString(QChar(0x4E2D)));  // low 8 bits only
  EXPECT_EQ(static_cast<unsigned char>(wide.get()[0]), 0x2D);
  auto fallback = transport_func::stringToCString(0);
  EXPECT_STREQ(fallback.get(), "nothing");
}

TEST(UsbProbeBackoffTest, DoublesFromThreeToSixtySeconds) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  UsbProbeBackoff backoff;
  std::vector<qint64> waits;
  for (int i = 0; i < 8; ++i) {
    waits.push_back(backoff.markFailed(QStringLiteral("1")).count());
  }
  EXPECT_EQ(waits, (std::vector<qint64>{3000, 6000, 12000, 24000, 48000, 60000, 60000, 60000}));
  // Doubling 3000 without a cap would overflow 64 bits after some 52 steps; a hundred failures
  // show that the wait stays at the cap.
  for (int i = 8; i < 100; ++i) {
    backoff.markFailed(QStringLiteral("1"));
  }
  EXPECT_EQ(backoff.markFailed(QStringLiteral("1")).count(), 60000);
  EXPECT_EQ(backoff.markFailed(QStringLiteral("2")).count(), 3000);  // keys are separate
}

TEST(UsbProbeBackoffTest, RemainingCountsDownOnTheClockAndExpiryKeepsTheCount) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  UsbProbeBackoff backoff;
  const QString key = QStringLiteral("1");
  EXPECT_FALSE(backoff.remaining(key));
  backoff.markFailed(key);  // 3 s
  backoff.markFailed(key);  // 6 s
  // The second failure set the wait to 6000 ms, so 2000 ms later 4000 are left, and the next 4000
  // end it exactly. Expiry only permits a new probe; clear() is what takes the next wait back to
  // 3000.
  clock.advance(2000);
  EXPECT_EQ(backoff.remaining(key), milliseconds(4000));
  clock.advance(4000);
  EXPECT_FALSE(backoff.remaining(key));               // passed: dropped
  EXPECT_EQ(backoff.markFailed(key).count(), 12000);  // the count went on
  backoff.clear(key);
  EXPECT_FALSE(backoff.remaining(key));
  EXPECT_EQ(backoff.markFailed(key).count(), 3000);
}

TEST(UsbProbeBackoffTest, TransientWaitLeavesTheCountAlone) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  UsbProbeBackoff backoff;
  const QString key = QStringLiteral("3");
  for (int i = 0; i < 3; ++i) {
    backoff.markFailed(key);
  }
  // Three failures had set the wait to 12000. The transient one replaces that with 3000 but adds
  // no step, so the next real failure gives the fourth value of the series, 24000.
  EXPECT_EQ(backoff.markFailedTransient(key).count(), 3000);
  EXPECT_EQ(backoff.remaining(key), milliseconds(3000));
  EXPECT_EQ(backoff.markFailed(key).count(), 24000);
}

class UsbLibraryCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::setConsoleSink(nullptr);
    sdk_func::setLogDirectory(logs.path());
    globals::messageDllPath = QStringLiteral("lib");
    // A value that no query here stores, so a stored 0 can be told from a record nobody wrote.
    globals::printer.status = -1;
  }
  void TearDown() override {
    // Logging leaves the folder before the temporary directory is removed along with the fixture.
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  QTemporaryDir logs;
  FakeLibraryScope scope;
  // Bound to the fake inside scope, so it must stay declared after scope.
  FakeQvMessage &lib = *scope.fake;
};

TEST_F(UsbLibraryCalls, ListThatDoesNotFitIsAskedAgainWithALargerBuffer) {
  QByteArray many;
  // Nine entries of 33 bytes and 51 of 34 make 2031 bytes: too many for the first buffer of 1024,
  // where the fake answers 1005, but few enough for 4096.
  for (int i = 1; i <= 60; ++i) {
    many += "ZANTOR QV-420:USB" + QByteArray::number(i).rightJustified(3, '0') + ":QV42000000" +
            QByteArray::number(i) + ";";
  }
  ASSERT_GT(many.size(), 1024);
  lib.listText = many;
  EXPECT_EQ(transport_func::getAllUsbPrinter(), QString::fromUtf8(many));
  EXPECT_EQ(lib.calls(), (QStringList{"list 1024", "list 4096"}));
}

TEST_F(UsbLibraryCalls, EmptyListAndMissingLibrary) {
  EXPECT_EQ(transport_func::getAllUsbPrinter(), QString());
  globals::messageDllPath = QStringLiteral("missing");
  EXPECT_THROW(transport_func::getAllUsbPrinter(), QvMessageLibraryError);
}

TEST_F(UsbLibraryCalls, StatusQueryResults) {
  // Ready: stored, not logged, the port closed.
  lib.statusByte = 0;
  EXPECT_EQ(finish(transport_func::getStatusFromInterrupt(2)), 0);
  EXPECT_EQ(globals::printer.status, 0);
  EXPECT_EQ(lib.calls(), (QStringList{"open 2", "status", "close"}));

  // No printer on the port: the code, port left alone, record unchanged.
  lib.openResult = 3003;
  globals::printer.status = 5;
  EXPECT_EQ(finish(transport_func::getStatusFromInterrupt(9)), 3003);
  EXPECT_EQ(globals::printer.status, 5);
  EXPECT_EQ(lib.calls().last(), QStringLiteral("open 9"));

  // The status request fails: its code is the result and is stored.
  lib.openResult = 0;
  // The fake still delivers a status byte of 144 - 144 = 0 here, so 4001 can only come from the
  // call's return code.
  lib.statusResult = 4001;
  EXPECT_EQ(finish(transport_func::getStatusFromInterrupt(2)), 4001);
  EXPECT_EQ(globals::printer.status, 4001);

  // A status byte of 0x80 or more comes back negative.
  lib.statusResult = 0;
  // 0x90 is 144, which as a signed byte is 144 - 256 = -112.
  lib.statusByte = static_cast<int8_t>(0x90);
  EXPECT_EQ(finish(transport_func::getStatusFromInterrupt(2)), -112);
}

TEST_F(UsbLibraryCalls, StatusQueryWhileTheWorkerHoldsThePortAnswersBusy) {
  // Held by the test until it ends, so the query must answer without waiting for the port.
  std::unique_lock<QMutex> worker(transport_func::usbPortMutex());
  EXPECT_EQ(finish(transport_func::getStatusFromInterrupt(2)), 3001);
  EXPECT_TRUE(lib.calls().isEmpty());  // the library was not touched
}

TEST_F(UsbLibraryCalls, AClosePortThatThrowsStillFreesThePort) {
  // The close keeps the library of its first call for the whole process: every run of
  // this test (--gtest_repeat) hands it the same fake.
  static const auto closing = std::make_shared<FakeQvMessage>();
  transport_func::setMessageLibraryOpener([](const QString &) { return closing; });
  closing->throwOnClose = true;
  EXPECT_THROW(transport_func::closeUSBPort(), std::runtime_error);
  // Only tries the lock: a port still held then fails the check below instead of hanging the test.
  std::unique_lock<QMutex> next(transport_func::usbPortMutex(), std::try_to_lock);
  EXPECT_TRUE(next.owns_lock());
  // The fake outlives this test, so a later close would throw too if this stayed set.
  closing->throwOnClose = false;
}

TEST_F(UsbLibraryCalls, StatusQueryUsesThePolledPortByDefault) {
  globals::polledUsbPort = 4;
  finish(transport_func::getStatusFromInterrupt());
  EXPECT_EQ(lib.calls().first(), QStringLiteral("open 4"));
  // The fixture does not reset this global.
  globals::polledUsbPort = 0;
}

TEST(UsbLibraryPath, ComesFromTheProgramFolderOrTheSettingNeverTheTemporaryFolder) {
  core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(core::AppConfig::Sources{{}, {}, false}));
  try {
    finish(transport_func::initDll());
  } catch (const std::exception &) {
    // the library need not be built for the path to be right
  }
  const QString programDir = QCoreApplication::applicationDirPath();
  // cleanPath resolves the "..", as in /a/bin/../lib to /a/lib; without that the prefix could not
  // match a cleaned path.
  EXPECT_TRUE(globals::messageDllPath.startsWith(programDir) ||
              globals::messageDllPath.startsWith(QDir::cleanPath(programDir + "/../lib")))
      << globals::messageDllPath.toStdString();
  // Not a copy in the shared temporary folder (the checkout itself may sit below it).
  EXPECT_NE(QFileInfo(globals::messageDllPath).absolutePath(), QDir(QDir::tempPath()).absolutePath());
  EXPECT_EQ(globals::workingDirectory, core::appStateFolder());  // never the folder it started from
  EXPECT_EQ(globals::driverDllPath, QStringLiteral("/dev/usb"));

  qputenv("ZANTOR_QV_MESSAGE_LIBRARY_PATH", "/opt/zantor/lib/libQVMessage.so");
  core::AppConfig::setCurrent(std::make_shared<core::AppConfig>(core::AppConfig::Sources{{}, {}, true}));
  EXPECT_THROW(finish(transport_func::initDll()), std::runtime_error);  // not there
  // The path is recorded even though loading from it failed.
  EXPECT_EQ(globals::messageDllPath, QStringLiteral("/opt/zantor/lib/libQVMessage.so"));
  // The variable and the current configuration would otherwise carry over into later tests.
  qunsetenv("ZANTOR_QV_MESSAGE_LIBRARY_PATH");
  core::AppConfig::setCurrent(nullptr);
}

}  // namespace
