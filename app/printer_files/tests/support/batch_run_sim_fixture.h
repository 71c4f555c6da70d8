#pragma once

// For the batch runs of the desktop screens over several simulated printers. Include
// only in tests that link the printers module (the screens' tests do).

#include "files_sim_fixture.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "printers/command_printer_link.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_entry.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace files_sim {

// The printer-file set-up with the desktop printer list ("pc") and the connection
// status registered, so that a batch run switches between simulated printers for
// real; the settings, signature and maintenance reads of a printer switch are other
// pages' business and answer at once.
class BatchRunSimTest : public FilesSimTest {
 protected:
  void SetUp() override {
    FilesSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    auto *hooks = locator.tryFind<PrinterPageHooks>();
    ASSERT_NE(hooks, nullptr);
    hooks->retrieveFromPrinter = []() -> QCoro::Task<bool> { co_return true; };
    hooks->readBackForBatchSend = []() -> QCoro::Task<bool> { co_return true; };
    hooks->getSigDBData = []() -> QCoro::Task<bool> { co_return true; };
    hooks->updateMaintenanceData = []() -> QCoro::Task<bool> { co_return true; };
    if (!locator.isRegistered<PrinterLink>()) {
      locator.put<PrinterLink>(std::make_unique<CommandPrinterLink>());
      _ownLink = true;
    }
    printers = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    holder = static_cast<ConnectionStatusHolder *>(
        &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
  }
  void TearDown() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<UpdateConnectInfo>({}, true);
    locator.remove<PrintersController>(QStringLiteral("pc"), true);
    if (_ownLink) {
      locator.remove<PrinterLink>({}, true);
    }
    globals::multiSelected.clear();
    FilesSimTest::TearDown();
  }

  // A network printer's row in the desktop printer list.
  static PrinterEntry networkEntry(const std::string &name, const std::string &uid, const QString &address) {
    return PrinterEntry(nlohmann::ordered_json{
        {"name", name}, {"uid", uid}, {"connectType", 1}, {"IP", address.toStdString()}});
  }

  // Another printer with the case's persona and file tree, on its channel and on a
  // loopback address of its own.
  void startOtherPrinter(std::unique_ptr<printer_sim::PrinterSimulator> &slot) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::withFileTree(command_sim::persona(GetParam()));
    options.channelKey = command_sim::kChannelKey;
    slot = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(slot->start(&error)) << error.toStdString();
  }

  PrintersController *printers = nullptr;
  ConnectionStatusHolder *holder = nullptr;

 private:
  bool _ownLink = false;
};

}  // namespace files_sim
