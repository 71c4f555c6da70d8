/*
 * Creates the dashboard controller on first use and puts an adapter for it into the service
 * locator under the PhoneDashboard type. The adapter forwards its calls to the controller through
 * a guarded pointer. Once the controller is destroyed, commands do nothing and queries answer
 * false or an empty list. Calling registerDashboard again gives the same controller while it stays
 * registered.
 */
#include "mobile/dashboard_registration.h"

#include "core/service_locator.h"
#include "mobile/mobile_dashboard_controller.h"
#include "transport/report_listener_links.h"

#include <QPointer>

namespace mobile_registration {

namespace {

// The dashboard as the status listener sees it; it does not own the controller.
// What later connection work brings answers "nothing done" until then.
class DashboardLink final : public PhoneDashboard {
 public:
  explicit DashboardLink(MobileDashboardController &dashboard) : _dashboard(&dashboard) {}

  QList<nlohmann::ordered_json> connectedPrinters() const override {
    return _dashboard ? MobileDashboardController::_copyPrinterList(_dashboard->connectedList)
                      : QList<nlohmann::ordered_json>();
  }
  void setConnectedPrinters(const QList<nlohmann::ordered_json> &entries) override {
    if (_dashboard) {
      _dashboard->_replaceConnectedDirectory(entries);
    }
  }
  void update() override {
    if (_dashboard) {
      _dashboard->update();
    }
  }
  void setPrimary(int index) override {
    if (_dashboard) {
      _dashboard->setPrimary(index);  // runs on its own
    }
  }
  void markMobilePrinterTakenOver(const MobileTakeoverEventPtr &event) override {
    if (_dashboard) {
      _dashboard->markMobilePrinterTakenOver(event);
    }
  }
  // The event is taken by value so that it lives in the coroutine frame across the await.
  QCoro::Task<bool> reconnectTakenOverPrinter(MobileTakeoverEventPtr event) override {
    if (!_dashboard) {
      co_return false;
    }
    const bool reconnected = co_await _dashboard->reconnectTakenOverPrinter(std::move(event));
    co_return reconnected;
  }
  bool cancelMobileRecoveryDecision(const MobileTakeoverEventPtr &event) override {
    return _dashboard && _dashboard->cancelMobileRecoveryDecision(event);
  }
  bool releaseMobileRecoveryPrinter(const nlohmann::ordered_json &entry) override {
    return _dashboard && _dashboard->releaseMobileRecoveryPrinter(entry);
  }
  void refreshListInBackground(const QString &reason) override {
    if (_dashboard) {
      _dashboard->refreshListInBackground(reason);  // runs on its own; never fails
    }
  }
  // The status listener's reconnect: a switch without toasts.
  QCoro::Task<bool> activatePrinterForView(nlohmann::ordered_json entry) override {
    if (!_dashboard) {
      co_return false;
    }
    // The entry is this coroutine's own copy, so a reference to it stays valid until the awaited
    // switch ends.
    const bool activated =
        co_await _dashboard->activatePrinterForAction(entry, MobilePrinterAction::view, false);
    co_return activated;
  }
  QCoro::Task<bool> connectPrinter(nlohmann::ordered_json entry) override {
    if (!_dashboard) {
      co_return false;
    }
    const bool connected = co_await _dashboard->connectPrinter(std::move(entry));
    co_return connected;
  }
  void handleDisconnectedPrinter(const nlohmann::ordered_json &entry) override {
    if (_dashboard) {
      _dashboard->handleDisconnectedPrinter(entry);
    }
  }
  void holdMobileNetworkForResume() override {
    if (_dashboard) {
      _dashboard->holdMobileNetworkForResume();
    }
  }
  bool isIntentionalDisconnectForIp(const QString &address) const override {
    return _dashboard && _dashboard->isIntentionalDisconnectForIp(address);
  }
  bool isIntentionalDisconnectWindow() const override {
    return _dashboard && _dashboard->isIntentionalDisconnectWindow();
  }
  bool isResumeReconnectPending() const override {
    return _dashboard && _dashboard->isResumeReconnectPending();
  }
  void requestResumeReconnect(const QString &address) override {
    if (_dashboard) {
      _dashboard->requestResumeReconnect(address);
    }
  }
  void checkAndReconnectHonoringUserDisconnect() override {
    if (_dashboard) {
      // The check is a task that is not awaited: the caller goes on at its first suspension, and
      // its outcome is not passed back.
      auto check = _dashboard->_runResumeConnectionCheck();  // runs on its own
      Q_UNUSED(check);
    }
  }

 private:
  // QPointer becomes null when the controller is destroyed, which is what the test in each method
  // relies on.
  QPointer<MobileDashboardController> _dashboard;
};

}  // namespace

MobileDashboardController &registerDashboard() {
  auto &locator = core::ServiceLocator::instance();
  // An already registered controller is reused and its onInit is not run a second time.
  MobileDashboardController *dashboard = locator.tryFind<MobileDashboardController>();
  if (!dashboard) {
    // Put into the locator before onInit, so that code reached from onInit can already find the
    // controller by type.
    dashboard = &locator.put<MobileDashboardController>(std::make_unique<MobileDashboardController>());
    dashboard->onInit();
  }
  // Tested apart from the controller, so a PhoneDashboard that was put there earlier is kept and
  // only a missing one is added.
  if (!locator.isRegistered<PhoneDashboard>()) {
    locator.put<PhoneDashboard>(std::make_unique<DashboardLink>(*dashboard));
  }
  return *dashboard;
}

}  // namespace mobile_registration
