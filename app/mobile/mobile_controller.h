#pragma once

#include <functional>

#include <QObject>

#include <nlohmann/json.hpp>

// The tabs of the phone shell.
enum class MobileTab { dashboard, account };

// The phone shell's controller: which tab the shell shows, and the phone printer last
// handed over after a disconnect the user did not reconnect. Registered by type in the
// phone layout only; the phone pages look it up and rebuild on changed().
class MobileController : public QObject {
  Q_OBJECT

 public:
  explicit MobileController(QObject *parent = nullptr);

  MobileTab currentTab() const { return _currentTab; }
  void setCurrentTab(MobileTab tab);
  // Switches the shell to the account tab (the sign-in or the account information).
  void showAccountTab();

  // The entry of the printer that was handed over last (null when none was).
  const nlohmann::ordered_json &lastDisconnectedPrinter() const { return _lastDisconnected; }
  // From the link supervision: the printer is no longer connected; the pages rebuild.
  void takeDisconnectedPrinter(const nlohmann::ordered_json &entry);

  // The mounted phone shell opens named pages ("/maintenance") through this; it sets
  // the opener while it is shown. False when no shell is mounted or the page is missing.
  // The arguments reach the page as its route's arguments (null when none are given).
  using RouteOpener = std::function<bool(const QString &route)>;
  using ArgumentRouteOpener =
      std::function<bool(const QString &route, const nlohmann::ordered_json &arguments)>;
  void setRouteOpener(ArgumentRouteOpener opener) { _routeOpener = std::move(opener); }
  // An opener that has no use for the arguments.
  void setRouteOpener(RouteOpener opener);
  bool openRoute(const QString &route, const nlohmann::ordered_json &arguments = nullptr) const {
    return _routeOpener && _routeOpener(route, arguments);
  }

 signals:
  void changed();

 private:
  MobileTab _currentTab = MobileTab::dashboard;
  nlohmann::ordered_json _lastDisconnected;
  ArgumentRouteOpener _routeOpener;
};
