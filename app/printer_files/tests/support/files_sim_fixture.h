#pragma once

// The printer-file controller against a simulated printer of its own, on both
// channels, with the tips and the loading cover recorded.

#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "printer_files/files_controller.h"

#include "core/service_locator.h"
#include "printer_sim/sim_files.h"
#include "printers/printer_page_hooks.h"

#include <QStringList>

namespace files_sim {

class FilesSimTest : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    PrinterPageHooks hooks;
    hooks.showTip = [this](const QString &code, const QString &key) {
      tips << code + QLatin1Char(' ') + key;
    };
    hooks.showLoadingCover = [this](const QString &message, bool clickClose) -> std::function<void()> {
      covers << message + (clickClose ? QStringLiteral(" (click closes)") : QString());
      ++coversShown;
      return [this] { --coversShown; };
    };
    locator.put<PrinterPageHooks>(std::make_unique<PrinterPageHooks>(std::move(hooks)));
    files =
        &locator.put<file_management::FilesController>(std::make_unique<file_management::FilesController>());
  }
  void TearDown() override {
    CommandSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<file_management::FilesController>({}, true);
    locator.remove<PrinterPageHooks>({}, true);
    globals::fileCategory = 0;
  }

  void connectTreePrinter() { connectPrinter(printer_sim::withFileTree(command_sim::persona(GetParam()))); }

  int inquiries() const { return int(sim->state().commands().count(QStringLiteral("fileInquire"))); }

  // The names of the shown entries, in display order.
  QStringList shownNames() const {
    QStringList names;
    for (const auto &entry : files->fileList) {
      names << QString::fromStdString(entry.value("name", std::string()));
    }
    return names;
  }

  // The index of the shown entry with this name, or -1.
  int shownIndex(const QString &name) const { return int(shownNames().indexOf(name)); }

  file_management::FilesController *files = nullptr;
  QStringList tips;
  QStringList covers;
  int coversShown = 0;
};

}  // namespace files_sim
