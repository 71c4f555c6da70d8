/*
 * Starts a label editor controller in surroundings the test controls: a manual clock, recorded
 * dialogs, an in-memory draft and preferences that open late. The fixture's constructor puts these
 * in process-wide places and its destructor takes them out again. A test usually stores JSON
 * first, then calls started(), whose onInit() leaves a load waiting on whenOpen(), and then
 * open(), which lets that load finish.
 */
#pragma once

#include "core/completion.h"
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/phone_notices.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>

// The phone notices of a test: the dialogs' messages and titles, answered at once.
class RecordingSetupNotices : public PhoneNotices {
 public:
  QStringList messages;
  QStringList titles;
  QList<std::optional<QString>> cancelTexts;

  void showInfo(const QString &, int) override {}
  void showError(const QString &, int) override {}
  void showSuccess(const QString &, int) override {}
  void showProgress(const QString &) override {}
  void dismiss() override {}
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest request) override {
    messages.append(request.message);
    // An absent title becomes an empty string, so titles and cancelTexts keep the same length. A
    // warning dialog adds to messages alone.
    titles.append(request.title.value_or(QString()));
    cancelTexts.append(request.cancelText);
    co_return MobileDialogResult::confirm;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString message, Action, Action,
                                                    ShouldShow) override {
    messages.append(message);
    co_return MobileDialogResult::confirm;
  }
};

// A preferences store that opens when the test says so and can be told to fail.
class LateSetupPreferences : public core::MemoryPreferences {
 public:
  bool failWrites = false;
  bool failOpen = false;

  QCoro::Task<> whenOpen() override {
    co_await _opened;
    // Read after the wait, so a test may set failOpen at any time before open().
    if (failOpen) {
      throw core::PreferencesError("the preferences file is locked");
    }
  }
  void open() {
    // Nothing resets the completion, so the store stays open. The events are processed here so
    // that work posted to the event loop has run before the test's next check.
    _opened.complete();
    QCoreApplication::processEvents();
  }

 protected:
  void write(const QString &key, const nlohmann::ordered_json &value) override {
    if (failWrites) {
      // Thrown before the base class is reached, so a failed write leaves the earlier value
      // stored.
      throw core::PreferencesError("the disk is full");
    }
    core::MemoryPreferences::write(key, value);
  }

 private:
  core::Completion _opened;
};

// A registered draft store with one current draft (never written to disk), the test's
// notices and preferences, and millimetres as the display unit.
class LabelSetupFixture : public testing::Test {
 protected:
  using Json = nlohmann::ordered_json;

  LabelSetupFixture() {
    core::setClock(&clock);
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PhoneNotices>({}, /*force=*/true);
    locator.remove<InMemoryLabelDraftStore>({}, /*force=*/true);
    auto recording = std::make_unique<RecordingSetupNotices>();
    // The locator takes ownership below; this pointer stays usable until the destructor removes
    // the service.
    notices = recording.get();
    locator.put<PhoneNotices>(std::move(recording));
    auto store = std::make_unique<InMemoryLabelDraftStore>();
    store->setWriter([](const auto &) -> QCoro::Task<bool> { co_return true; });
    drafts = &locator.put<InMemoryLabelDraftStore>(std::move(store));
    drafts->openDraft(QStringLiteral("draft_1"));
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
  }
  ~LabelSetupFixture() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PhoneNotices>({}, /*force=*/true);
    locator.remove<InMemoryLabelDraftStore>({}, /*force=*/true);
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    globals::isConnected = false;
    globals::label = Label();
    // The clock is a member and is destroyed after this body, so the global pointer to it has to
    // go first.
    core::setClock(nullptr);
  }

  // A started controller over the current draft.
  std::unique_ptr<MobileLabelEditorController> started() {
    auto controller = std::make_unique<MobileLabelEditorController>();
    controller->onInit();
    return controller;
  }

  // Takes raw text rather than a JSON value, so that tests can store broken JSON as well.
  void storeRecentSizes(const char *json) {
    preferences.setString(MobileLabelEditorController::kRecentSizesKey, QString::fromUtf8(json));
  }
  Json storedRecentSizes() const {
    return Json::parse(preferences.getString(MobileLabelEditorController::kRecentSizesKey).toStdString());
  }

  core::ManualClock clock;
  LateSetupPreferences preferences;
  // Declared after the store it refers to, so it is destroyed first; both exist before the
  // constructor's body runs.
  core::ScopedPreferences scoped{preferences};
  RecordingSetupNotices *notices = nullptr;
  InMemoryLabelDraftStore *drafts = nullptr;
};
