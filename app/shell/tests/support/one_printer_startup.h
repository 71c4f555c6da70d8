#pragma once

// The real start-up in-process with one simulated printer of the current persona on a
// loopback address of its own, also plugged in on the start-up's USB backend when
// asked. Include only in tests that link app_modules and printer_sim.
#include "shell/tests/support/in_process_startup.h"

#include "printer_sim/printer_simulator.h"

#include <gtest/gtest.h>

#include <memory>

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

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};
