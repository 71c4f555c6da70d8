#pragma once

// The real start-up in-process with one simulated printer of the current persona on a
// loopback address of its own, also plugged in on the start-up's USB backend when
// asked. Include only in tests that link app_modules and printer_sim.
#include "shell/tests/support/in_process_startup.h"

#include "command/cmd_info.h"
#include "printer_sim/printer_simulator.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class OnePrinterStartupTest : public InProcessStartupTest {
 protected:
  using InProcessStartupTest::InProcessStartupTest;

  void syncPrinters() override {
    if (sim) {
      sim->sync();
    }
  }
  void stopPrinters() override {
    if (sim) {
      sim->stop();
    }
  }

  // Starts the printer speaking channelKey; its address.
  QString startPrinter(bool onUsb, const QByteArray &channelKey) {
    return startPrinter(printer_sim::Persona::current(true), channelKey, onUsb);
  }
  // The same printer as persona answers.
  QString startPrinter(printer_sim::Persona persona, const QByteArray &channelKey, bool onUsb = false) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = std::move(persona);
    options.channelKey = channelKey;
    if (onUsb) {
      options.usbFolder = usbDir.path();
    }
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    return options.address.toString();
  }

  // A printer that keeps one channel state for all its connections (it takes a frame only
  // in the form of its last answer, whichever connection that went to), stored as the
  // desktop's printer, and the start-up linked to it.
  void startLinkedToStrictPrinter(const QByteArray &channelKey) {
    printer_sim::Persona persona = printer_sim::Persona::current(true);
    persona.strictRequestForm = true;
    const QString address = startPrinter(persona, channelKey);
    globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", address.toStdString()}});
    startApplication();
    ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); }))
        << log.text().toStdString();
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  }

  // Whether the link took the session's next command (all the printer's information);
  // none when no answer came.
  std::optional<bool> nextCommandAnswered() {
    auto answered = std::make_shared<std::optional<bool>>();
    [](std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
      *out = co_await sdk_func::getAllInfo();
    }(answered);
    runUntil([&] { return answered->has_value(); });
    return *answered;
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};
