/*
 * Keeps one process-wide table of controllers and registers them in its order. A row either has
 * its factory from the start or gets one through provide(), which must run before
 * initializeControllers() walks the table: that walk calls whatever is filled in at that moment
 * and reports the rest as skipped. The factories here put their objects in the shared service
 * locator, where later rows and the rest of the program find them.
 */
#include "shell/controller_registration.h"

#include "cloud/zantor_http_client.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/label_editor_documents.h"
#include "shell/menu_page_controller.h"
#include "shell/notification_controller.h"

#include <QStringList>

namespace controller_registration {

namespace {

core::ServiceLocator &locator() {
  return core::ServiceLocator::instance();
}

std::vector<Row> makeRows() {
  return {
      {"Localization", Kind::ByType, nullptr,
       [] {
         auto &loc = locator().put<Localization>(std::make_unique<i18n::AppLocalization>());
         // put() hands back the interface type, and onInit() is called on the concrete one. The
         // cast holds because the object was made as an AppLocalization one statement earlier.
         static_cast<i18n::AppLocalization &>(loc).onInit();
         // Every cloud request carries the language in force when it is built; a
         // controller that is gone gives none.
         ZantorHttpClient::setLanguageCodeProvider([] {
           // The lookup is repeated on each call instead of capturing loc, which would dangle once
           // the locator drops the object.
           auto *current = dynamic_cast<i18n::AppLocalization *>(locator().tryFind<Localization>());
           return current ? current->languageCode() : QString();
         });
       }},
      {"AuthController", Kind::Permanent},       // cloud account
      {"ConnectivityController", Kind::ByType},  // assistant
      {"UserLoginController", Kind::ByType},     // printer users pages
      {"NotificationService", Kind::Permanent},  // phone notifications
      {"QvScriptController", Kind::ByType},      // printer scripts
      {"QuickAccessController", Kind::ByType},   // sidebar
      {"MenuPageController", Kind::ByType, nullptr,
       [] { locator().put<MenuPageController>(std::make_unique<MenuPageController>()).onInit(); }},
      {"file_management::FilesController", Kind::ByType},  // printer files
      {"UtilityFunctionController", Kind::ByType},         // printer settings
      {"MobileUtilityController", Kind::ByType},           // phone settings
      {"PrintersController", Kind::Tagged, "mobile"},      // printers page
      {"MobileDashboardController", Kind::ByType},         // phone dashboard
      {"NotificationController", Kind::Lazy, nullptr,
       [] {
         // This row registers only a recipe. onInit() sits inside it, so a controller made through
         // the recipe is initialised before anyone receives it.
         locator().lazyPut<NotificationController>([] {
           auto controller = std::make_unique<NotificationController>();
           controller->onInit();
           return controller;
         });
       }},
      {"DoubaoClient", Kind::ByType},                   // assistant
      {"VisualCheckController", Kind::Permanent},       // visual check
      {"PlcService", Kind::Permanent},                  // visual check protocol
      {"PrintersController", Kind::Tagged, "pc"},       // printers page
      {"UsersController", Kind::ByType},                // printer users pages
      {"DatabaseController", Kind::ByType},             // printer error database
      {"ReportListener", Kind::ByType},                 // printer status state
      {"UpdateConnectInfo", Kind::IfAbsent},            // printers page
      {"Releasenotescontroller", Kind::ByType},         // printers page
      {"SensorProfileController", Kind::ByType},        // sidebar
      {"LabelEditorController", Kind::ByType, nullptr,  // the label editor's documents, none until it exists
       [] {
         if (!locator().isRegistered<LabelEditorDocuments>()) {
           locator().put<LabelEditorDocuments>(std::make_unique<NoLabelDocuments>());
         }
       }},
      {"OmiChatController", Kind::ByType},      // assistant
      {"MaintenanceController", Kind::ByType},  // maintenance center
      {"ViewLogController", Kind::ByType},      // maintenance center
      {"OmiIconController", Kind::ByType},      // assistant, given ConnectivityController
  };
}

}  // namespace

std::vector<Row> &rows() {
  // Built on the first call, whoever makes it, so provide() needs no earlier set-up. Callers get
  // the table itself, not a copy, and their changes last.
  static std::vector<Row> table = makeRows();
  return table;
}

void provide(const QString &name, std::function<void()> registerIt, const QString &tag) {
  for (Row &row : rows()) {
    // A row without a tag compares as an empty tag. "PrintersController" with "pc" therefore
    // reaches the second of its two rows, while the same name without a tag matches neither and
    // ends in the warning.
    if (name == QLatin1String(row.name) && tag == QLatin1String(row.tag ? row.tag : "")) {
      // A later call for the same row replaces the earlier factory.
      row.registerIt = std::move(registerIt);
      return;
    }
  }
  sdk_func::warning(QStringLiteral("[controllers] no row for ") + name);
}

QStringList initializeControllers() {
  QStringList skipped;
  for (const Row &row : rows()) {
    const QString label =
        QLatin1String(row.name) + (row.tag ? QStringLiteral(" (%1)").arg(row.tag) : QString());
    // Calling an empty std::function would throw std::bad_function_call and stop the rows below
    // from being registered.
    if (!row.registerIt) {
      skipped << label;
      continue;
    }
    row.registerIt();
  }
  if (!skipped.isEmpty()) {
    sdk_func::info(QStringLiteral("[controllers] not in this build yet: ") +
                   skipped.join(QStringLiteral(", ")));
  }
  return skipped;
}

}  // namespace controller_registration
