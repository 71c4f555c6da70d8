#pragma once

// A fake update server on a loopback address of its own offering a newer application
// firmware, named to the program through the environment for as long as it lives, so
// that a printer's connect is followed by the firmware notice. Include only in tests
// that link update_sim.
#include "testing/closed_update_server.h"
#include "update_sim/update_server_simulator.h"

#include <gtest/gtest.h>

class NewerFirmwareServer {
 public:
  explicit NewerFirmwareServer(const QString &version) {
    EXPECT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
    server.setRoute(QStringLiteral("/release/version.json"),
                    update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                               {{"Qv", version, "https://h/q.tar.bz2"}})});
    qputenv("ZANTOR_UPDATE_SERVER_URL", server.baseUrl().toString().toUtf8());
    qputenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP", "true");
  }
  ~NewerFirmwareServer() {
    qunsetenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP");
    qunsetenv("ZANTOR_UPDATE_SERVER_URL");
    testing_support::useClosedUpdateServer();
  }
  NewerFirmwareServer(const NewerFirmwareServer &) = delete;
  NewerFirmwareServer &operator=(const NewerFirmwareServer &) = delete;

  update_sim::UpdateServerSimulator server;
};
