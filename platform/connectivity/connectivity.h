#pragma once

#include <QList>
#include <QNetworkInformation>

namespace platform {

// The kinds of network now available to the application. On this desktop an
// unmetered local network (Wi-Fi or Ethernet) stands for the phone's Wi-Fi.
struct ConnectivityKinds {
  bool wifi = false;
  bool mobileData = false;
  bool any() const { return wifi || mobileData; }
  bool operator==(const ConnectivityKinds &) const = default;
};

// What the system tells of its networks. Registered in core::ServiceLocator (a fake
// in tests); connectivity() gives the registered one or the system's.
class Connectivity {
 public:
  virtual ~Connectivity() = default;
  virtual ConnectivityKinds current() = 0;
};

// One network interface as the fallback rule sees it.
struct InterfaceState {
  bool up = false;
  bool loopback = false;
  bool hasAddress = false;
};

// Linux: the "networkmanager" backend of QNetworkInformation when it loads; without a
// backend (no system bus, a container) any interface that is up, not loopback and has
// an address counts as Wi-Fi.
class SystemConnectivity : public Connectivity {
 public:
  ConnectivityKinds current() override;

  // Wi-Fi or Ethernet: wifi; Cellular: mobileData; Disconnected: none; any other
  // medium (unknown, Bluetooth): the interfaces decide.
  static ConnectivityKinds fromBackend(QNetworkInformation::Reachability reachability,
                                       QNetworkInformation::TransportMedium medium,
                                       const QList<InterfaceState> &interfaces);
  static ConnectivityKinds fromInterfaces(const QList<InterfaceState> &interfaces);
  // The system's interfaces now.
  static QList<InterfaceState> systemInterfaces();
};

// A stand-in whose kinds a test sets.
class FakeConnectivity : public Connectivity {
 public:
  explicit FakeConnectivity(ConnectivityKinds kinds = {}) : kinds(kinds) {}
  ConnectivityKinds current() override { return kinds; }
  ConnectivityKinds kinds;
};

// The registered connectivity, or the system's.
Connectivity &connectivity();

}  // namespace platform
