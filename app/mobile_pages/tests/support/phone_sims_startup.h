#pragma once

// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout at 390 x 844, against simulated network printers, each on a loopback address
// of its own.
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/phone_dashboard_page.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "printer_sim/printer_simulator.h"
#include "testing/clock_pump.h"
#include "testing/event_pump.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

class PhoneSimsStartupTest : public PhoneStartupTest {
 protected:
  explicit PhoneSimsStartupTest(const QByteArray &channelKey)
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

  // The home tab's page while it is the shown one.
  PhoneDashboardPage *home() const {
    return shell() ? qobject_cast<PhoneDashboardPage *>(shell()->currentPage()) : nullptr;
  }
  // The home's card of the printer of that name in the connected or the available list.
  QWidget *cardOf(const QString &name, bool connected) const {
    PhoneDashboardPage *page = home();
    if (!page) {
      return nullptr;
    }
    const QString kind =
        connected ? QStringLiteral("connectedPrinterCard") : QStringLiteral("availablePrinterCard");
    for (QWidget *card : page->findChildren<QWidget *>(kind)) {
      for (QLabel *label : card->findChildren<QLabel *>()) {
        if (label->text() == name && !card->isHidden()) {
          return card;
        }
      }
    }
    return nullptr;
  }
  // The connected card of the network printer at that address (its name becomes the one
  // the printer reports once it is read), and the lines it shows.
  QWidget *connectedCardAt(const QString &address) const {
    PhoneDashboardPage *page = home();
    if (!page) {
      return nullptr;
    }
    for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("connectedPrinterCard"))) {
      for (QLabel *label : card->findChildren<QLabel *>()) {
        if (!card->isHidden() && label->text() == QStringLiteral("IP : ") + address) {
          return card;
        }
      }
    }
    return nullptr;
  }
  QStringList connectedCardLines(const QString &address) const {
    QStringList lines;
    if (QWidget *card = connectedCardAt(address)) {
      for (QLabel *label : card->findChildren<QLabel *>()) {
        lines << label->text();
      }
    }
    return lines;
  }
  QAbstractButton *cardButton(const QString &name, const char *button) const {
    QWidget *card = cardOf(name, true);
    return card ? card->findChild<QAbstractButton *>(QString::fromLatin1(button)) : nullptr;
  }
  // The printer as the search found it, then a tap on its card on the home: true once its
  // link is up and its card stands among the connected ones.
  bool connectFromHome(printer_sim::PrinterSimulator &sim, const char *name) {
    const nlohmann::ordered_json entry = entryOf(sim, name);
    dashboard().availableList.append(entry);
    dashboard().update();
    testing_support::processEventsFor(3);
    QWidget *card = cardOf(QString::fromUtf8(name), false);
    if (!card) {
      return false;
    }
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    return runWithTime([&] {
      return dashboard().isConnected(entry) && !globals::isConnecting &&
             cardOf(QString::fromUtf8(name), true);
    });
  }
  // Until the printer commands that followed a connect have run out.
  void settleAfterConnect() {
    runWithTime([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; }, 400);
    runWithTime([] { return false; }, 60);
  }

  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> sims;

 private:
  QByteArray _channelKey;
};
