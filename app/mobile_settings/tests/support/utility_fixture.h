/*
 * Gives the phone settings tests a newly created controller with known globals, English texts and
 * recorded toasts. SetUp resets the shared state, registers localization and notices, and creates
 * the controller last; map() then plays a finished read by filling the globals and running the
 * mapping. The locator owns the three registered objects, and the fixture's pointers to them end
 * with TearDown.
 */
#pragma once

#include "mobile_settings/utility_controller.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "mobile/phone_notices.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace utility_test {

// The toasts the controller showed, as "kind:text:ms".
class RecordingNotices : public PhoneNotices {
 public:
  // The text "Saved" shown for 2000 ms is recorded as "info:Saved:2000".
  void showInfo(const QString &text, int ms) override {
    shown << QStringLiteral("info:%1:%2").arg(text).arg(ms);
  }
  void showError(const QString &text, int ms) override {
    shown << QStringLiteral("error:%1:%2").arg(text).arg(ms);
  }
  void showSuccess(const QString &text, int ms) override {
    shown << QStringLiteral("success:%1:%2").arg(text).arg(ms);
  }
  void showProgress(const QString &text) override { shown << QStringLiteral("progress:") + text; }
  // Not recorded, so tests that compare shown need not list dismissals.
  void dismiss() override {}
  // Both dialogs answer abandoned at once, so controller code awaiting one goes on without a user,
  // and the actions passed in are not run.
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest) override {
    co_return MobileDialogResult::abandoned;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::abandoned;
  }
  QStringList shown;
};

// A fresh program's printer globals and class-level values, English texts, the
// controller registered as the program registers it, toasts and log recorded.
class UtilityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the controller is created, since its constructor copies the class-level
    // values into the text holders.
    resetAll();
    auto &locator = core::ServiceLocator::instance();
    // Registered before the controller because registerOnce() looks for it just once, when it
    // creates the controller, to hook up language changes.
    localization = &static_cast<i18n::AppLocalization &>(
        locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US")))));
    notices =
        &static_cast<RecordingNotices &>(locator.put<PhoneNotices>(std::make_unique<RecordingNotices>()));
    controller = &MobileUtilityController::registerOnce();
  }
  void TearDown() override {
    core::ServiceLocator::instance().clear();
    resetAll();
  }
  static void resetAll() {
    // Registered objects go first, so an earlier controller is gone before the values it shares
    // are changed. Clearing again after TearDown's own clear finds nothing left to drop.
    core::ServiceLocator::instance().clear();
    testing_support::resetPrinterGlobals();
    globals::allProperty = nlohmann::ordered_json::object();
    globals::allInfo = nlohmann::ordered_json::object();
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::setProperty = nlohmann::ordered_json::object();
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
    globals::settingsRetrieved = false;
    globals::pendingChangeCount = 0;
    // These values are static and outlive the controller, so without this one test's mapping would
    // show up in the next one's start texts.
    MobileUtilityController::resetClassValuesForTest();
  }
  // Maps a read-back; the mapping's error, when any, is rethrown.
  void map(const char *properties, const char *series = "{}", const char *info = "{}") {
    // The JSON is parsed before the mapping starts; malformed text throws here and the controller
    // is not touched.
    globals::allProperty = nlohmann::ordered_json::parse(properties);
    globals::printerSeries = nlohmann::ordered_json::parse(series);
    globals::allInfo = nlohmann::ordered_json::parse(info);
    finish(controller->setValues());
  }

  // Declared before scopedPrefs, which refers to it; members are destroyed in reverse order, so
  // the reference stays good.
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  // Being a member, it exists before SetUp runs, so lines logged while the controller is created
  // are captured too.
  LogCapture log;
  i18n::AppLocalization *localization = nullptr;
  RecordingNotices *notices = nullptr;
  MobileUtilityController *controller = nullptr;
};

}  // namespace utility_test
