#pragma once

// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout at 390 x 844, with the phone settings screens' start-up linked in, against
// simulated network printers, each on a loopback address of its own.
#include "mobile_settings_pages/utility_pages_start.h"

#include "core/service_locator.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "printer_sim/printer_simulator.h"
#include "testing/clock_pump.h"
#include "testing/event_pump.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

class PhoneWithSimsStartup : public PhoneStartupTest {
 protected:
  explicit PhoneWithSimsStartup(const QByteArray &channelKey)
      : PhoneStartupTest(channelKey), _channelKey(channelKey) {}
  void syncPrinters() override {
    for (auto &sim : sims) {
      sim->sync();
    }
  }
  void stopPrinters() override {
    for (auto &sim : sims) {
      sim->stop();
    }
  }

  // Starts a simulated printer of that persona on an address of its own.
  printer_sim::PrinterSimulator &addSimulator(printer_sim::Persona persona) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = std::move(persona);
    options.persona.statusIntervalMs = 0;
    options.channelKey = _channelKey;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return *sims.back();
  }

  void startPhone() {
    ASSERT_TRUE(utility_pages_start::installed());
    PhoneStartupTest::startPhone();
    window->resize(390, 844);
  }
  MobileDashboardController &dashboard() {
    return core::ServiceLocator::instance().find<MobileDashboardController>();
  }
  // A network printer as the phone's discovery lists it.
  static nlohmann::ordered_json entryOf(printer_sim::PrinterSimulator &sim, const char *name) {
    const std::string address = sim.address().toString().toStdString();
    return nlohmann::ordered_json{{"name", name},
                                  {"connectType", 1},
                                  {"uid", sim.state().persona().uid.toStdString()},
                                  {"IP", address},
                                  {"connection", "IP : " + address}};
  }

  // Until done, with time passing 50 ms a round.
  bool runWithTime(const std::function<bool()> &done, int rounds = 1200) {
    for (int i = 0; i < rounds && !done(); ++i) {
      settleWorkers();
      testing_support::settleBeforeClockMoves();
      clock().advance(50);
      testing_support::processEventsFor(2);
      syncPrinters();
      testing_support::processEventsFor(2);
    }
    return done();
  }

  // Connects the printer through the phone dashboard, without toasts.
  bool connect(printer_sim::PrinterSimulator &sim, const char *name) {
    auto connecting = std::make_shared<std::optional<bool>>();
    [](MobileDashboardController *d, nlohmann::ordered_json entry,
       std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
      MobileConnectOptions options;
      options.showToast = false;
      *out = co_await d->connectPrinter(std::move(entry), options);
    }(&dashboard(), entryOf(sim, name), connecting);
    return runWithTime([&] { return connecting->has_value(); }) && **connecting;
  }

  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> sims;

 private:
  QByteArray _channelKey;
};
