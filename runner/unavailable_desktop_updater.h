#pragma once

#include "shell/app_entry.h"

#include <QString>

namespace runner {

// The update-check plug-in where the desktop update library cannot be loaded:
// every call fails with std::runtime_error naming the reason, so the application
// logs its failed initialisation instead of believing updates are checked.
class UnavailableDesktopUpdater : public app_entry::DesktopUpdater {
 public:
  explicit UnavailableDesktopUpdater(QString reason);

  void addListener(app_entry::UpdaterListener *listener) override;
  void setScheduledCheckInterval(int seconds) override;
  void setFeedURL(const QString &url) override;
  void checkForUpdatesInBackground() override;
  void checkForUpdates() override;

 private:
  [[noreturn]] void fail(const char *what) const;

  QString _reason;
};

}  // namespace runner
