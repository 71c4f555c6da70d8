#pragma once

// What "My Labels" needs of the dashboard controller: whether a printer is connected in
// compatibility mode, and leaving that mode. Only a registered controller is used; the
// list never creates one. Tests put in a link of their own.

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class MobileDashboardController;
class QObject;

class CompatModeLink {
 public:
  virtual ~CompatModeLink() = default;
  // Calls onChange, while context lives, whenever the connection state may have changed.
  virtual void watch(QObject *context, std::function<void()> onChange) = 0;
  virtual bool hasActiveCompatConnection() const = 0;
  virtual QCoro::Task<> disconnectActiveCompatConnection() = 0;

  // The dashboard controller's link (the controller may go first: then no connection).
  static std::shared_ptr<CompatModeLink> ofDashboard(MobileDashboardController *dashboard);
  // The registered dashboard controller's link; null when none is registered.
  static std::shared_ptr<CompatModeLink> ofRegisteredDashboard();
  using Factory = std::function<std::shared_ptr<CompatModeLink>()>;
  // Replaces the lookup above; an empty factory restores it.
  static void setFactory(Factory factory);
};
