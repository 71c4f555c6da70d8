/*
 * Tells which kinds of network are available, asking QNetworkInformation first and falling back to
 * the plain list of interfaces. The rules in fromBackend() and fromInterfaces() work on values
 * passed in, while current() gathers those values from the system.
 */
#include "platform/connectivity/connectivity.h"

#include "core/service_locator.h"

#include <QNetworkInterface>

namespace platform {

ConnectivityKinds SystemConnectivity::fromInterfaces(const QList<InterfaceState> &interfaces) {
  ConnectivityKinds kinds;
  for (const InterfaceState &state : interfaces) {
    // One interface that meets all three conditions is enough. mobileData is never set here, as an
    // interface does not tell its medium.
    if (state.up && !state.loopback && state.hasAddress) {
      kinds.wifi = true;
    }
  }
  return kinds;
}

ConnectivityKinds SystemConnectivity::fromBackend(QNetworkInformation::Reachability reachability,
                                                  QNetworkInformation::TransportMedium medium,
                                                  const QList<InterfaceState> &interfaces) {
  // Disconnected outweighs the medium and the interfaces; any other reachability, unknown
  // included, goes on to the medium.
  if (reachability == QNetworkInformation::Reachability::Disconnected) {
    return {};
  }
  switch (medium) {
    case QNetworkInformation::TransportMedium::WiFi:
    case QNetworkInformation::TransportMedium::Ethernet:
      return ConnectivityKinds{true, false};
    case QNetworkInformation::TransportMedium::Cellular:
      return ConnectivityKinds{false, true};
    default:
      return fromInterfaces(interfaces);
  }
}

QList<InterfaceState> SystemConnectivity::systemInterfaces() {
  QList<InterfaceState> states;
  for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
    const auto flags = interface.flags();
    InterfaceState state;
    // Both flags are needed, since an interface can be enabled without being operational.
    state.up = flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
    state.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
    state.hasAddress = !interface.addressEntries().isEmpty();
    states << state;
  }
  return states;
}

ConnectivityKinds SystemConnectivity::current() {
  // The backend is loaded once per process. If that fails, later calls keep using the interfaces
  // and do not try again.
  static const bool loaded = QNetworkInformation::loadBackendByName(QStringLiteral("networkmanager"));
  QNetworkInformation *information = loaded ? QNetworkInformation::instance() : nullptr;
  if (!information) {
    return fromInterfaces(systemInterfaces());
  }
  return fromBackend(information->reachability(), information->transportMedium(), systemInterfaces());
}

Connectivity &connectivity() {
  auto &locator = core::ServiceLocator::instance();
  // Looked up on each call, so a registration made later still takes effect.
  if (Connectivity *registered = locator.tryFind<Connectivity>()) {
    return *registered;
  }
  static SystemConnectivity system;
  return system;
}

}  // namespace platform
