// The phone's firmware check through the real phone start-up (in-process, offscreen, on
// the test clock), reached by taps: the home bar's System, then "Check Firmware Update",
// with a connected simulated printer and a fake update server whose package fails in
// each way a download can. The progress notice goes, the failure is said, and the next
// tap downloads again and reaches the printer.
#include "mobile_settings_pages/system_settings.h"

#include "i18n/app_localization.h"
#include "mobile_pages/phone_home_bar.h"
#include "mobile_pages/toast_manager.h"
#include "mobile_pages/toast_view.h"
#include "phone_sims_startup.h"
#include "phone_update_server.h"
#include "platform/connectivity/connectivity.h"
#include "printer_sim/printer_simulator.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kFirmwareStartupKey = QByteArrayLiteral("fw-startup-key16");

class PhoneFirmwareDownloadStartup : public PhoneWithSimsStartup {
 protected:
  PhoneFirmwareDownloadStartup() : PhoneWithSimsStartup(kFirmwareStartupKey) {}
  void TearDown() override {
    ToastManager::instance().dismiss();
    PhoneWithSimsStartup::TearDown();
  }

  // The phone started with the printer connected, on Wi-Fi, its System page opened from
  // the home bar.
  SystemSettings *startAndOpenSystem() {
    printer_sim::Persona persona = printer_sim::Persona::current(true);
    persona.uid = QStringLiteral("QV4200000042");
    persona.allInfo["uid"] = persona.uid.toStdString();
    printer_sim::PrinterSimulator &printer = addSimulator(std::move(persona));
    startPhone();
    // The start's own background check (on Wi-Fi it downloads too) has passed before the
    // phone is on Wi-Fi, so every download below is the user's.
    const qint64 started = clock().nowMs();
    runWithTime([&] { return clock().nowMs() - started > VersionController::kBackgroundCheckDelayMs + 500; });
    core::ServiceLocator::instance().put<platform::Connectivity>(
        std::make_unique<platform::FakeConnectivity>(platform::ConnectivityKinds{true, false}));
    if (!connect(printer, "Lab")) {
      ADD_FAILURE() << "no connect: " << log.text().toStdString();
      return nullptr;
    }
    runWithTime([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; }, 400);
    auto *home = qobject_cast<PhoneDashboardPage *>(shell()->currentPage());
    if (!home || !home->homeBar()) {
      ADD_FAILURE() << "the home is not shown";
      return nullptr;
    }
    home->homeBar()->system()->click();
    runWithTime(
        [this] {
          finishSlides();
          return qobject_cast<SystemSettings *>(shell()->currentPage()) != nullptr;
        },
        40);
    return qobject_cast<SystemSettings *>(shell()->currentPage());
  }
  static int packageRequests(PhoneUpdateServer &updates) {
    return updates.server.requestCount(QStringLiteral("GET"),
                                       QStringLiteral("/fw/") + PhoneUpdateServer::kQv);
  }
  static bool toastIs(ToastType type, const QString &text) {
    ToastManager &toasts = ToastManager::instance();
    return toasts.currentType() == type && toasts.text() == text;
  }
};

// Each failed ending of the package download, as the user meets it from the System page.
TEST_F(PhoneFirmwareDownloadStartup, EachFailedDownloadIsSaidAndTheNextTapDownloadsAgain) {
  PhoneUpdateServer updates;
  ASSERT_TRUE(updates.listening);
  updates.offerPackage(5 * 1024 * 1024, 3);
  const update_sim::Route whole = updates.route;
  update_sim::Route cut = whole;
  cut.cutAfterBytes = whole.body.size() / 2;
  const struct {
    const char *name;
    update_sim::Route route;
    const char *said;
  } endings[] = {
      {"the connection lost halfway", cut, "Download failed: the connection to the server was lost"},
      {"status 500", update_sim::Route{500, "{}"}, "Download failed: the server answered with error 500"},
  };

  SystemSettings *system = startAndOpenSystem();
  ASSERT_NE(system, nullptr);
  const QString downloading = i18n::tr(QStringLiteral("downloadingFirmware"));
  for (const auto &ending : endings) {
    SCOPED_TRACE(ending.name);
    updates.route = ending.route;
    updates.serve();
    const int before = packageRequests(updates);
    system->firmwareCheckButton()->click();
    EXPECT_TRUE(runWithTime([&] { return toastIs(ToastType::error, QString::fromUtf8(ending.said)); }, 400))
        << ToastManager::instance().text().toStdString() << "\n"
        << log.text().toStdString();
    runWithTime([] { return false; }, 120);  // the error toast has gone by; nothing brings the spinner back
    EXPECT_FALSE(toastIs(ToastType::progress, downloading));
    EXPECT_EQ(packageRequests(updates), before + 1);
  }

  // Mended, the next tap downloads the whole package and sends it to the printer.
  updates.route = whole;
  updates.serve();
  const int before = packageRequests(updates);
  system->firmwareCheckButton()->click();
  const QString sent = i18n::tr(QStringLiteral("localFirmwareUpdateCommandSent"));
  EXPECT_TRUE(runWithTime([&] { return toastIs(ToastType::success, sent); }, 2400))
      << ToastManager::instance().text().toStdString() << "\n"
      << log.text().toStdString();
  EXPECT_EQ(packageRequests(updates), before + 1);
}

}  // namespace
