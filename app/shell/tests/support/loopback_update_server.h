#pragma once

// A fake update server on a loopback address of its own, named to the program through
// the environment (loopback HTTP allowed) for as long as it lives; after it, the closed
// one. Include only in tests that link update_sim.
#include "testing/closed_update_server.h"
#include "update_sim/update_server_simulator.h"

class LoopbackUpdateServer {
 public:
  LoopbackUpdateServer() {
    listening = server.listen(update_sim::pickLoopbackAddress());
    qputenv("ZANTOR_UPDATE_SERVER_URL", server.baseUrl().toString().toUtf8());
    qputenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP", "true");
  }
  ~LoopbackUpdateServer() {
    qunsetenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP");
    qunsetenv("ZANTOR_UPDATE_SERVER_URL");
    testing_support::useClosedUpdateServer();
  }
  LoopbackUpdateServer(const LoopbackUpdateServer &) = delete;
  LoopbackUpdateServer &operator=(const LoopbackUpdateServer &) = delete;

  update_sim::UpdateServerSimulator server;
  bool listening = false;
};
