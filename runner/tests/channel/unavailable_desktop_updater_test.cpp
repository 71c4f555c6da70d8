#include "runner/unavailable_desktop_updater.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

class NoListener : public app_entry::UpdaterListener {
 public:
  void onUpdaterUpdateAvailable() override {}
  void onUpdaterBeforeQuitForUpdate() override {}
};

// Without an update library no step of the update check may look done: each one
// fails and names why, which the application writes to its error log.
TEST(UnavailableDesktopUpdater, EveryStepFailsWithTheReason) {
  runner::UnavailableDesktopUpdater updater(QStringLiteral("no desktop update library on this system"));
  NoListener listener;
  const std::function<void()> steps[] = {
      [&] { updater.addListener(&listener); },
      [&] { updater.setScheduledCheckInterval(3600); },
      [&] { updater.setFeedURL(QStringLiteral("https://updates.example/appcast.xml")); },
      [&] { updater.checkForUpdatesInBackground(); },
  };
  for (const auto &step : steps) {
    try {
      step();
      ADD_FAILURE() << "a step of the update check reported success";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find("no desktop update library on this system"), std::string::npos);
    }
  }
}

}  // namespace
