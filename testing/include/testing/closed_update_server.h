#pragma once

#include <QtGlobal>

namespace testing_support {

// Test programs reach no update server outside this machine: unless the environment
// names one, the update server is a loopback port where nothing listens, so a check
// a test does not mean to run (the update notice when a printer connects) fails at
// once. Tests that serve a version file install a configuration of their own.
inline void useClosedUpdateServer() {
  if (qEnvironmentVariableIsEmpty("ZANTOR_UPDATE_SERVER_URL")) {
    qputenv("ZANTOR_UPDATE_SERVER_URL", "https://127.0.0.1:1");
  }
}

}  // namespace testing_support
