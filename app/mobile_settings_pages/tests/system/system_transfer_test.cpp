#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "mobile_settings_pages/system_settings.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_settings/version_controller.h"
#include "printer_sim/firmware_package.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using command_sim::CommandSimTest;
using Json = nlohmann::ordered_json;

// The system page while a package goes to a simulated network printer.
class SystemTransferRow : public CommandSimTest {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    locator.remove<VersionController>(QString(), true);
    controller = &locator.put(std::make_unique<VersionController>());
    window.resize(390, 844);
    page = new SystemSettings(&window);
    page->setGeometry(0, 0, 390, 844);
    window.show();
  }
  void TearDown() override {
    delete page;
    auto &locator = core::ServiceLocator::instance();
    locator.remove<VersionController>(QString(), true);
    locator.remove<Localization>(QString(), true);
    CommandSimTest::TearDown();
    testing_support::resetPrinterGlobals();
  }

  QTemporaryDir dir;
  VersionController *controller = nullptr;
  QWidget window;
  SystemSettings *page = nullptr;
};

TEST_P(SystemTransferRow, RowTwelveShowsTheTransferWithoutACaption) {
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = command_sim::persona(false);
  options.persona.omUpReply = QStringLiteral("#OM>:result=1");
  options.channelKey = command_sim::kChannelKey;
  sim = std::make_unique<printer_sim::PrinterSimulator>(options);
  QString error;
  ASSERT_TRUE(sim->start(&error)) << error.toStdString();

  QByteArray payload(600000, Qt::Uninitialized);
  QRandomGenerator random(3);
  for (char &c : payload) {
    c = char(random.bounded(256));
  }
  const QString path = dir.filePath(QStringLiteral("fw_AppQvPackage.tar.bz2"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(printer_sim::firmware::makePackage(QStringLiteral("3.2.1"), payload));
  file.close();
  controller->setLatestFirmwarePackagesForTest(
      Json::array({Json{{"localPath", path.toStdString()},
                        {"componentType", "Qv"},
                        {"originalFileName", "fw_AppQvPackage.tar.bz2"}}}));

  RunningTask<bool> sending(controller->updatePrinterLocally(options.address.toString()));
  pumpUntil(
      [&] {
        return sending.done() || (controller->isSendingFirmware && controller->firmwareSendProgress > 0);
      },
      100000);
  ASSERT_FALSE(sending.done());
  ASSERT_TRUE(page->transferProgressRow()->isVisibleTo(page));
  const QString percent =
      QString::number(std::lround(controller->firmwareSendProgress * 100)) + QLatin1Char('%');
  EXPECT_EQ(SystemSettings::progressTitle(page->transferProgressRow()),
            i18n::tr(QStringLiteral("firmwareSendingToPrinter")) + QStringLiteral("    ") + percent);
  testing_support::saveScreenImage(window.grab().toImage(), QStringLiteral("system_settings_sending"));
  pumpUntil([&] { return sending.done(); }, 100000);
  EXPECT_TRUE(sending.take());
  EXPECT_FALSE(page->transferProgressRow()->isVisibleTo(page));
}

INSTANTIATE_TEST_SUITE_P(Plain, SystemTransferRow, ::testing::Values(false));

}  // namespace
