#include "platform/connectivity/connectivity.h"

#include "core/service_locator.h"

#include <gtest/gtest.h>

namespace {

using platform::ConnectivityKinds;
using platform::InterfaceState;
using platform::SystemConnectivity;
using Medium = QNetworkInformation::TransportMedium;
using Reach = QNetworkInformation::Reachability;

const QList<InterfaceState> kLoopbackOnly{{true, true, true}};
const QList<InterfaceState> kWired{{true, true, true}, {true, false, true}};

struct BackendCase {
  const char *name;
  Reach reachability;
  Medium medium;
  QList<InterfaceState> interfaces;
  ConnectivityKinds expected;
};

// A wired desktop counts as Wi-Fi, so it may check for updates; a cellular link is
// mobile data; an unknown medium falls back to the interfaces.
TEST(Connectivity, KindsFromTheBackendAndTheInterfaces) {
  const BackendCase cases[] = {
      {"wifi", Reach::Online, Medium::WiFi, kLoopbackOnly, {true, false}},
      {"ethernet", Reach::Online, Medium::Ethernet, kLoopbackOnly, {true, false}},
      {"cellular", Reach::Online, Medium::Cellular, kWired, {false, true}},
      {"disconnected", Reach::Disconnected, Medium::Ethernet, kWired, {}},
      {"unknown medium, wired interface", Reach::Unknown, Medium::Unknown, kWired, {true, false}},
      {"unknown medium, loopback only", Reach::Unknown, Medium::Unknown, kLoopbackOnly, {}},
      {"bluetooth, nothing up", Reach::Online, Medium::Bluetooth, {{false, false, true}}, {}},
  };
  for (const BackendCase &c : cases) {
    EXPECT_EQ(SystemConnectivity::fromBackend(c.reachability, c.medium, c.interfaces), c.expected) << c.name;
  }
  // Without a backend: up, not loopback and with an address.
  EXPECT_EQ(SystemConnectivity::fromInterfaces(kWired), (ConnectivityKinds{true, false}));
  EXPECT_EQ(SystemConnectivity::fromInterfaces({{true, false, false}}), ConnectivityKinds{});
  EXPECT_EQ(SystemConnectivity::fromInterfaces({}), ConnectivityKinds{});
}

TEST(Connectivity, TheRegisteredOneAnswers) {
  auto &locator = core::ServiceLocator::instance();
  locator.put<platform::Connectivity>(
      std::make_unique<platform::FakeConnectivity>(ConnectivityKinds{false, true}));
  EXPECT_EQ(platform::connectivity().current(), (ConnectivityKinds{false, true}));
  locator.remove<platform::Connectivity>();
  // The system's answers without one (whatever this machine has).
  EXPECT_NE(dynamic_cast<SystemConnectivity *>(&platform::connectivity()), nullptr);
  const ConnectivityKinds now = platform::connectivity().current();
  EXPECT_FALSE(now.wifi && now.mobileData);
}

}  // namespace
