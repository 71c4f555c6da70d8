#pragma once

#include "settings/settings_registration.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace settings_test {

// What the controller showed through the pages: every tip as code and message.
class RecordingSettingsUi : public BasicSettingsUi {
 public:
  struct Tip {
    QString code;
    bool success;
    QString message;
  };
  void showTip(const QString &code, bool success, const QString &message) override {
    tips.append({code, success, message});
  }
  std::function<void()> showLoadingNotice(const QString &text) override {
    loadingNotices.append(text);
    return [this] { ++closedNotices; };
  }
  // The file dialogs answer with the path the test set (none: cancelled).
  QCoro::Task<std::optional<QString>> getSaveLocation(QString suggestedName,
                                                      QStringList extensions) override {
    askedSaveNames.append(suggestedName);
    askedExtensions = extensions;
    co_return saveAnswer;
  }
  QCoro::Task<std::optional<QString>> openFile(QStringList extensions) override {
    ++openDialogs;
    askedExtensions = extensions;
    co_return openAnswer;
  }
  // The login answers as the test set, else as the basic one does.
  QCoro::Task<bool> showAdminLogin() override {
    if (loginAnswer) {
      co_return *loginAnswer;
    }
    const bool passed = co_await BasicSettingsUi::showAdminLogin();
    co_return passed;
  }

  QList<Tip> tips;
  QStringList loadingNotices;
  int closedNotices = 0;
  std::optional<QString> saveAnswer;
  std::optional<QString> openAnswer;
  std::optional<bool> loginAnswer;
  QStringList askedSaveNames;
  QStringList askedExtensions;
  int openDialogs = 0;
};

// The printer globals of a fresh program, an empty pending map, a settings controller
// registered as the program registers it and the tips recorded.
class SettingsControllerFixture {
 public:
  SettingsControllerFixture() {
    resetSettingsGlobals();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<::UtilityFunctionController>(QString(), true);
    ui = &static_cast<RecordingSettingsUi &>(
        locator.put<SettingsUiHooks>(std::make_unique<RecordingSettingsUi>()));
    controller = &settings::registerController();
  }
  ~SettingsControllerFixture() {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<::UtilityFunctionController>(QString(), true);
    locator.remove<SettingsUiHooks>(QString(), true);
    resetSettingsGlobals();
  }
  SettingsControllerFixture(const SettingsControllerFixture &) = delete;
  SettingsControllerFixture &operator=(const SettingsControllerFixture &) = delete;

  static void resetSettingsGlobals() {
    testing_support::resetPrinterGlobals();
    globals::allProperty = nlohmann::ordered_json::object();
    globals::setProperty = nlohmann::ordered_json::object();
    globals::setControl = nlohmann::ordered_json::object();
  }

  // Runs a task that needs no printer to its end.
  template <class T>
  T finish(QCoro::Task<T> task) {
    RunningTask<T> running(std::move(task));
    for (int i = 0; i < 100 && !running.done(); ++i) {
      QCoreApplication::processEvents();
    }
    return running.take();
  }

  settings::UtilityFunctionController *controller = nullptr;
  RecordingSettingsUi *ui = nullptr;
};

}  // namespace settings_test
