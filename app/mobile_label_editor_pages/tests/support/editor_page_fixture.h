#pragma once

#include "core/memory_preferences.h"
#include "link/globals.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/content_editor_screen_factory.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"

#include <QPainter>
#include <QThreadPool>

#include <nlohmann/json.hpp>

#include <functional>

// A picture picker that counts its calls and answers with path (none: cancelled).
class CountingImagePicker final : public MobileFilePicker {
 public:
  int picks = 0;
  std::optional<QString> path;
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override {
    ++picks;
    const std::optional<QString> answer = path;
    co_return answer;
  }
};

// Installs a picker for one test.
struct ScopedFilePicker {
  explicit ScopedFilePicker(std::shared_ptr<MobileFilePicker> picker) {
    MobileFilePicker::setCurrent(std::move(picker));
  }
  ~ScopedFilePicker() { MobileFilePicker::setCurrent(nullptr); }
};

// The phone window (390 x 844, manual clock) with a phone shell, a draft store whose
// writer the test answers, the printer at 300 dpi and preferences in memory; open()
// goes into the editor the way the draft list does.
class EditorPageFixture : public PhoneWindowFixture {
 protected:
  using Json = nlohmann::ordered_json;
  using Controller = MobileLabelContentEditorController;
  using Store = InMemoryLabelDraftStore;

  EditorPageFixture() {
    savedSeries = globals::printerSeries;
    globals::printerSeries = Json::object();
    globals::printerSeries["tphDpi"] = 1;
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    Store &store = Store::instance();
    store.openDraft(QStringLiteral("draft-1"));
    store.setWriter([this](const std::map<QString, Store::Draft> &drafts) -> QCoro::Task<bool> {
      ++writes;
      const auto found = drafts.find(QStringLiteral("draft-1"));
      committed = found != drafts.end() ? found->second.content : nullptr;
      co_return writerAnswer;
    });
    shell = new PhoneShell(nullptr);
    window->setCentralWidget(shell);
    flush();
  }
  ~EditorPageFixture() override {
    // The store's delayed write may still run in the teardown below, after this fixture's
    // members are gone: the writer that counts into them goes first.
    Store::instance().setWriter(
        [](const std::map<QString, Store::Draft> &) -> QCoro::Task<bool> { co_return true; });
    MobileFunctionalDialog::closeTopmost();
    window->setCentralWidget(nullptr);
    flush();
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    globals::printerSeries = savedSeries;
  }

  // Without settle nothing has painted yet.
  Controller *open(double widthMm, double heightMm, bool settle = true) {
    auto arguments = std::make_shared<Json>(Json::object());
    (*arguments)["width"] = widthMm;
    (*arguments)["height"] = heightMm;
    controller = ContentEditorScreenFactory::open(*shell, arguments);
    page = qobject_cast<MobileLabelContentEditorPage *>(shell->currentPage());
    finishSlides();
    if (settle) {
      flush();
    }
    return controller;
  }
  // One frame: the window paints and the frame callbacks run.
  void frame() {
    window->repaint();
    flush();
    advance(16);
  }
  // Frames until done() holds, each after the workers (a save's writes, the drafts'
  // files) have finished what they were given: their results come in the next frame.
  // The bounds only stop a hung test.
  bool framesUntil(const std::function<bool()> &done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      frameAfterWorkers();
    }
    return done();
  }
  // count frames, each after the workers have finished, however slow the disk (a draft's
  // thumbnail is written and synced there before the route pops).
  void framesAfterWorkers(int count) {
    for (int i = 0; i < count; ++i) {
      frameAfterWorkers();
    }
  }
  void frameAfterWorkers() {
    QThreadPool::globalInstance()->waitForDone(kWorkerHangMs);
    frame();
  }
  static constexpr int kWorkerHangMs = 30000;
  // The window with a pop-up (its own top-level window) drawn where it shows.
  void saveScreenWithPopup(const QString &name, QWidget *popup) {
    if (qEnvironmentVariableIsEmpty("ZANTOR_SCREENS_DIR")) {
      return;
    }
    flush();
    QImage image = window->grab().toImage();
    if (popup) {
      QPainter painter(&image);
      painter.drawImage(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
    }
    testing_support::saveScreenImage(image, name);
  }
  static MobileShapePtr shape(MobileShapeType type, double x, double y, double width, double height) {
    return std::make_shared<MobileShape>(type, x, y, width, height);
  }

  Json savedSeries;
  core::MemoryPreferences preferences;
  core::ScopedPreferences scopedPreferences{preferences};
  PhoneShell *shell = nullptr;
  Controller *controller = nullptr;
  MobileLabelContentEditorPage *page = nullptr;
  int writes = 0;
  bool writerAnswer = true;
  Store::Snapshot committed;
};
