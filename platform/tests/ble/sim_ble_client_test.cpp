// The simulated Bluetooth LE client against a device socket that misbehaves: a line
// longer than any message ends the link at once instead of filling the memory.
#include "platform/ble/sim_ble_client.h"

#include "core/manual_clock.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct OverlongCase {
  const char *name;
  bool withLineEnd;
};

class SimBleClientOverlongLine : public ::testing::TestWithParam<OverlongCase> {};

TEST_P(SimBleClientOverlongLine, EndsTheLinkAtOnce) {
  core::ManualClock clock;  // time stands still: only the bound can end the wait
  core::ScopedClock scoped(clock);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QLocalServer device;
  ASSERT_TRUE(device.listen(folder.filePath(QStringLiteral("AABB00000001.sock"))));
  const bool withLineEnd = GetParam().withLineEnd;
  QObject::connect(&device, &QLocalServer::newConnection, &device, [&device, withLineEnd] {
    QLocalSocket *host = device.nextPendingConnection();
    QObject::connect(host, &QLocalSocket::readyRead, host, [host, withLineEnd] {
      host->readAll();
      // An answer that never ends, or ends far beyond any message.
      QByteArray flood(256 * 1024, 'x');
      if (withLineEnd) {
        flood += '\n';
      }
      host->write(flood);
    });
  });

  platform_ble::SimBleClient client(folder.path());
  std::unique_ptr<platform_ble::BleDevice> ble = client.deviceFromId(QStringLiteral("AABB00000001"));
  RunningTask<void> connecting(ble->connect(false));
  for (int i = 0; i < 400 && !connecting.done(); ++i) {
    clock.runDue();
    testing_support::processEventsFor(2);
  }
  ASSERT_TRUE(connecting.done()) << "the wait ended without the clock moving";
  EXPECT_THROW(connecting.take(), platform_ble::BleError);
  RunningTask<bool> asking(ble->isConnected());
  ASSERT_TRUE(asking.done());
  EXPECT_FALSE(asking.take());
}

INSTANTIATE_TEST_SUITE_P(Lines, SimBleClientOverlongLine,
                         ::testing::Values(OverlongCase{"WithoutItsEnd", false},
                                           OverlongCase{"WithItsEnd", true}),
                         [](const ::testing::TestParamInfo<OverlongCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
