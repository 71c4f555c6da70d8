#include "../../../mobile_settings/tests/support/update_server_fixture.h"
#include "../report/report_fixture.h"

#include "mobile_settings_pages/system_settings.h"

#include "mobile_settings/version_controller.h"
#include "printer_sim/firmware_package.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRandomGenerator>

namespace {

// Bytes that do not compress, so the package is as large as its payload.
QByteArray noise(int size) {
  QRandomGenerator random(7);
  QByteArray bytes(size, '\0');
  for (char &c : bytes) {
    c = static_cast<char>(random.bounded(256));
  }
  return bytes;
}

// The system page while the phone fetches a firmware package from a fake update
// server on loopback that sends it slowly on the test clock.
class SystemFirmwareRows : public utility_test::UpdateServerFixture {
 protected:
  void SetUp() override {
    UpdateServerFixture::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    auto &locator = core::ServiceLocator::instance();
    locator.remove<VersionController>(QString(), true);
    controller = &locator.put(std::make_unique<VersionController>());
    SystemSettings::setViewerOpener([](QWidget *) {});
    window.resize(390, 844);
    page = new SystemSettings(&window);
    page->setGeometry(0, 0, 390, 844);
    window.show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete page;
    SystemSettings::setViewerOpener({});
    core::ServiceLocator::instance().remove<VersionController>(QString(), true);
    UpdateServerFixture::TearDown();
  }

  report_test::PhoneSettingsEnvironment env;
  VersionController *controller = nullptr;
  QWidget window;
  SystemSettings *page = nullptr;
};

TEST_F(SystemFirmwareRows, RowTwelveShowsTheDownloadWithItsSpeedThenRowTenTheStoredPackage) {
  const QString qv = QStringLiteral("QvSeriesAppQvPackageV2.4.1.tar.bz2");
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                             {{QStringLiteral("Qv"), QStringLiteral("2.4.1"), url(qv)}})});
  update_sim::Route slow{200, printer_sim::firmware::makePackage(QStringLiteral("2.4.1"), noise(60000)),
                         "application/octet-stream"};
  slow.fault = update_sim::Fault::slowBody;
  slow.slowPieceBytes = 2000;
  slow.slowPieceDelayMs = 100;
  server.setRoute(QStringLiteral("/fw/") + qv, slow);
  {
    RunningTask<bool> reading(controller->getFirmwareVersionInfo());
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return reading.done(); }, 10000));
    ASSERT_TRUE(reading.take()) << env.log.text().toStdString();
  }
  EXPECT_FALSE(page->firmwarePackageLabel()->isVisibleTo(page));

  RunningTask<bool> downloading(controller->downloadFirmwarePackages(true));
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return server.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/") + qv) == 1; }, 10000));
  bool sawSpeed = false;
  for (int i = 0; i < 400 && !downloading.done(); ++i) {
    // Time moves only once the piece sent before has reached the phone.
    const double before = controller->firmwareDownloadProgress;
    env.clock().advance(100);
    testing_support::processEventsUntil(
        [&] { return downloading.done() || controller->firmwareDownloadProgress > before; }, 2000);
    if (!sawSpeed && controller->isDownloadingFirmware && !controller->firmwareDownloadSpeed.isEmpty() &&
        controller->firmwareDownloadProgress > 0.2) {
      sawSpeed = true;
      ASSERT_TRUE(page->transferProgressRow()->isVisibleTo(page));
      const QString percent =
          QString::number(std::lround(controller->firmwareDownloadProgress * 100)) + QLatin1Char('%');
      EXPECT_EQ(SystemSettings::progressTitle(page->transferProgressRow()),
                report_test::tx("downloadUpdate") + QLatin1Char(' ') + controller->firmwareDownloadSpeed +
                    QStringLiteral("    ") + percent);
      testing_support::saveScreenImage(window.grab().toImage(),
                                       QStringLiteral("system_settings_download_live"));
    }
  }
  ASSERT_TRUE(downloading.done());
  EXPECT_TRUE(downloading.take());
  EXPECT_TRUE(sawSpeed);
  EXPECT_FALSE(page->transferProgressRow()->isVisibleTo(page));
  {
    RunningTask<void> loading(controller->loadLocalFirmwareVersions());
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return loading.done(); }, 10000));
  }
  controller->notify();
  ASSERT_TRUE(page->firmwarePackageLabel()->isVisibleTo(page));
  EXPECT_EQ(page->firmwarePackageLabel()->text(),
            report_test::tx("currentFirmwarePackageVersion") + QStringLiteral(": 2.4.1"));
}

}  // namespace
