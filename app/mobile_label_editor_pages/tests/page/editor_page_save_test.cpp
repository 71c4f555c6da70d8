/*
 * Runs the app bar's save action against three answers of the save dialog and checks the written
 * file and the toast after each. A scripted picker stands in the place of the platform's one, so a
 * test sets its answer, drives the save coroutine to its end in the page's event loop and then
 * looks at the folder. Picker, share folder and toast are shared by the whole process: the fixture
 * sets and resets the first two, and the test clears the toast where an old one would mislead.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor_pages/tests/support/editor_page_fixture.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_share_folder.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_pages/toast_manager.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// The save dialog answered with a set path (none: dismissed).
class AppBarSavePicker : public MobileFilePicker {
 public:
  std::optional<QString> answer;
  int asks = 0;
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QStringList) override {
    ++asks;
    std::optional<QString> path = answer;
    co_return path;
  }
};
}  // namespace

class EditorSave : public EditorPageFixture {
 protected:
  EditorSave() {
    MobileFilePicker::setCurrent(picker);
    mobile_share_folder::setPathForTesting(folder.filePath(QStringLiteral("share")));
  }
  ~EditorSave() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    mobile_share_folder::setPathForTesting({});
    MobileFilePicker::setCurrent(nullptr);
  }
  MobileEditorAppBar *appBar() const { return page->findChild<MobileEditorAppBar *>(); }
  template <class T>
  T run(QCoro::Task<T> task) {
    auto awaited = start(std::move(task));
    // On a timeout the expectation fails and a default value is returned, so T must be default
    // constructible.
    EXPECT_TRUE(framesUntil([&] { return awaited.done(); }));
    return awaited.done() ? awaited.get() : T{};
  }
  void run(QCoro::Task<> task) {
    bool done = false;
    // A coroutine keeps its parameters in its own frame, while captures would die with this
    // temporary lambda; hence the task and the flag's address are passed in.
    [](QCoro::Task<> task, bool *out) -> QCoro::Task<> {
      co_await std::move(task);
      *out = true;
    }(std::move(task), &done);
    EXPECT_TRUE(framesUntil([&] { return done; }));
  }

  std::shared_ptr<AppBarSavePicker> picker = std::make_shared<AppBarSavePicker>();
  QTemporaryDir folder;
};

TEST_F(EditorSave, SaveTellsSuccessAndFailureButNotADismissedDialog) {
  open(50, 30);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
  ASSERT_NE(appBar(), nullptr);

  picker->answer = folder.filePath(QStringLiteral("Shelf"));
  run(appBar()->_handleSave());
  // The answer was Shelf without an extension, so the save itself adds .znte.
  EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Shelf.znte"))));
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("saveSuccess")));
  advance(500);
  saveScreen("editor_saved_document");

  // The success toast must go first, or the check below would see it and not the silence after a
  // dismissed dialog.
  ToastManager::instance().dismiss();
  picker->answer = std::nullopt;
  run(appBar()->_handleSave());
  EXPECT_FALSE(ToastManager::instance().isShown());

  // Nothing creates the folder named missing, so this save cannot write its file.
  picker->answer = folder.filePath(QStringLiteral("missing/Shelf.znte"));
  run(appBar()->_handleSave());
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing/Shelf.znte"))));
  EXPECT_EQ(ToastManager::instance().text(),
            i18n::tr(QStringLiteral("mobileLabelEditorSaveCancelledOrFailed")));
  EXPECT_EQ(picker->asks, 3);
}
