#pragma once

#include "shell/app_entry.h"

#include <QString>

#include <optional>

namespace runner {

// The update-check plug-in of a build without one (the Linux build: new versions come
// as a package): it says why through notInThisBuild, so the start-up logs that once
// instead of a failure; every call still fails with std::runtime_error naming the
// reason, so nothing can believe updates are checked.
class UnavailableDesktopUpdater : public app_entry::DesktopUpdater {
 public:
  explicit UnavailableDesktopUpdater(QString reason);

  void addListener(app_entry::UpdaterListener *listener) override;
  void setScheduledCheckInterval(int seconds) override;
  void setFeedURL(const QString &url) override;
  void checkForUpdatesInBackground() override;
  void checkForUpdates() override;
  std::optional<QString> notInThisBuild() const override { return _reason; }

 private:
  [[noreturn]] void fail(const char *what) const;

  QString _reason;
};

}  // namespace runner
