/*
 * Gives the draft list its view of the dashboard's compatibility connection by forwarding to a
 * weakly held controller. A link comes from the installed factory if there is one, otherwise from
 * the controller in the service locator, and this choice is made anew at each call.
 */
#include "mobile_label_editor_pages/draft_list/compat_mode_link.h"

#include "core/service_locator.h"
#include "mobile/mobile_dashboard_controller.h"

#include <QPointer>

namespace {

class DashboardCompatLink : public CompatModeLink {
 public:
  explicit DashboardCompatLink(MobileDashboardController *dashboard) : _dashboard(dashboard) {}
  void watch(QObject *context, std::function<void()> onChange) override {
    if (_dashboard) {
      // With context as the receiver, Qt drops the connection when either object is destroyed.
      QObject::connect(_dashboard, &MobileDashboardController::changed, context, std::move(onChange));
    }
  }
  bool hasActiveCompatConnection() const override {
    return _dashboard && _dashboard->hasActiveCompatConnection();
  }
  QCoro::Task<> disconnectActiveCompatConnection() override {
    if (QPointer<MobileDashboardController> dashboard = _dashboard) {
      co_await dashboard->disconnectActiveCompatConnection();
    }
  }

 private:
  QPointer<MobileDashboardController> _dashboard;
};

// The function-local static is built on first use, so a factory can be set at any point of program
// start.
CompatModeLink::Factory &compatLinkFactory() {
  static CompatModeLink::Factory factory;
  return factory;
}

}  // namespace

std::shared_ptr<CompatModeLink> CompatModeLink::ofRegisteredDashboard() {
  // A factory's result is final: if it returns null, the service locator is not tried.
  if (const Factory &factory = compatLinkFactory()) {
    return factory();
  }
  auto *dashboard = core::ServiceLocator::instance().tryFind<MobileDashboardController>();
  if (!dashboard) {
    return nullptr;
  }
  return ofDashboard(dashboard);
}

std::shared_ptr<CompatModeLink> CompatModeLink::ofDashboard(MobileDashboardController *dashboard) {
  return std::make_shared<DashboardCompatLink>(dashboard);
}

void CompatModeLink::setFactory(Factory factory) {
  compatLinkFactory() = std::move(factory);
}
