#pragma once

// A fake update server offering a newer application firmware, so that a printer's
// connect is followed by the firmware notice. Include only in tests that link update_sim.
#include "shell/tests/support/loopback_update_server.h"

#include <gtest/gtest.h>

class NewerFirmwareServer : public LoopbackUpdateServer {
 public:
  explicit NewerFirmwareServer(const QString &version) {
    EXPECT_TRUE(listening);
    server.setRoute(QStringLiteral("/release/version.json"),
                    update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                               {{"Qv", version, "https://h/q.tar.bz2"}})});
  }
};
