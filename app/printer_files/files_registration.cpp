#include "printer_files/files_registration.h"

#include "printer_files/qv_script_class.h"

#include "printer_files/files_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"

#include <QPointer>

namespace files_registration {

file_management::FilesController &registerFilesController() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *existing = locator.tryFind<file_management::FilesController>()) {
    return *existing;
  }
  auto &files =
      locator.put<file_management::FilesController>(std::make_unique<file_management::FilesController>());
  files.onInit();
  // The category names follow the interface language.
  if (auto *localization = dynamic_cast<i18n::AppLocalization *>(locator.tryFind<Localization>())) {
    QPointer<file_management::FilesController> guarded(&files);
    localization->setRefreshSlot(i18n::RefreshSlot::Files, [guarded] {
      if (guarded) {
        guarded->onInit();
      }
    });
  }
  return files;
}

file_management::FilesController *registeredFilesController() {
  return core::ServiceLocator::instance().tryFind<file_management::FilesController>();
}

void fillPrinterPageHooks(PrinterPageHooks &hooks) {
  hooks.refreshFileCategory = [] {
    auto *files = registeredFilesController();
    if (!files) {
      sdk_func::info(QStringLiteral("[printers] refreshFileCategory: no FilesController registered"));
      return;
    }
    printer_hooks::runDetached(files->switchMenus(files->currentMenu), QStringLiteral("refreshFileCategory"));
  };
  // The printers page asks for it after a printer switch while the script page shows.
  hooks.refreshScriptFiles = [] {
    if (std::shared_ptr<QvScriptClass> scripts = qv_script::current()) {
      printer_hooks::runDetached(scripts->getPrinterFilePaths(), QStringLiteral("refreshScriptFiles"));
    }
  };
}

}  // namespace files_registration
