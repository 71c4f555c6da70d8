/*
 * Points the update settings at a simulated server for the length of a test. SetUp starts the
 * server, writes its address into a settings file and makes a configuration built from that file
 * the current one; TearDown undoes the process-wide parts.
 */
#pragma once

#include "core/app_config.h"
#include "link/globals.h"
#include "mobile_settings/version_controller.h"
#include "testing/closed_update_server.h"
#include "testing/printer_globals_reset.h"
#include "update_sim/update_server_simulator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

namespace utility_test {

// A fake update server on loopback that the settings name (plain HTTP allowed for it),
// and a documents folder of the test's own.
class UpdateServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    globals::allInfo = nlohmann::ordered_json::object();
    // The server must be listening before the settings are written, because its base address goes
    // into them.
    ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
    // Dropped before the sources are gathered, so an address set in the surrounding environment
    // cannot reach the configuration built below.
    qunsetenv("ZANTOR_UPDATE_SERVER_URL");
    QFile settings(settingsDir.filePath(QStringLiteral("zantor.json")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QByteArray(R"({"updateServerUrl": ")") + server.baseUrl().toString().toUtf8() +
                   R"(", "firmwareAllowLoopbackHttp": "true"})");
    // Closing writes out buffered text, so the file is complete before the configuration reads it
    // by name.
    settings.close();
    core::AppConfig::Sources sources = core::AppConfig::defaultSources();
    sources.userFile = settings.fileName();
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(sources));
    VersionController::documentsFolderForTest = documents.path();
  }
  void TearDown() override {
    // The folder override and the current configuration outlive the fixture, so they are reset by
    // hand; the closed server is put back after that.
    VersionController::documentsFolderForTest.clear();
    core::AppConfig::setCurrent(nullptr);
    testing_support::useClosedUpdateServer();
    testing_support::resetPrinterGlobals();
    globals::allInfo = nlohmann::ordered_json::object();
  }
  // A package's address on the server.
  QString url(const QString &name) const {
    // The name is appended as it is: "a.bin" gives the base address followed by /fw/a.bin.
    return server.baseUrl().toString() + QStringLiteral("/fw/") + name;
  }

  update_sim::UpdateServerSimulator server;
  QTemporaryDir settingsDir;
  QTemporaryDir documents;
};

}  // namespace utility_test
