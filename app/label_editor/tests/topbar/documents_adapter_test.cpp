#include "topbar/tabs_fixture.h"

#include "core/service_locator.h"
#include "label_editor/views/label_editor_documents_adapter.h"
#include "shell/app_entry.h"
#include "shell/app_process.h"
#include "shell/desktop_runner_link.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/my_home_page.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/button_custom.h"

#include <QMainWindow>
#include <QTest>

namespace {

// The shell's side of the editor's documents: its close prompt and the runner's flag,
// over the real tab manager.
class DocumentsAdapterTest : public TabsFixture {
 protected:
  DocumentsAdapterTest() {
    window.resize(1280, 720);
    window.show();
    shell::overlay_host::setRoot(&window);
    app_process::setMainWindow(&window);
    app_process::setExitHook([this](int code) { exitCodes << code; });
    adapter = &static_cast<LabelEditorDocumentsAdapter &>(
        core::ServiceLocator::instance().put<LabelEditorDocuments>(
            std::make_unique<LabelEditorDocumentsAdapter>(&editor)));
  }
  ~DocumentsAdapterTest() override {
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    desktop_runner_link::resetState();
    core::ServiceLocator::instance().remove<LabelEditorDocuments>();
    app_process::setExitHook({});
    app_process::setMainWindow(nullptr);
    shell::overlay_host::setRoot(nullptr);
  }
  shell::DialogTipsWithCancel *prompt() {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  void settle() {
    testing_support::stepClock(clock, 1000);
    QCoreApplication::processEvents();
  }

  QMainWindow window;
  LabelEditorDocumentsAdapter *adapter = nullptr;
  QList<int> exitCodes;
};

TEST_F(DocumentsAdapterTest, TheAdapterAnswersForTheTabsAndPassesTheirChangesOn) {
  QSignalSpy changes(adapter, &LabelEditorDocuments::changed);
  tabs()->addTab();
  EXPECT_GE(changes.count(), 1);
  EXPECT_FALSE(adapter->hasAnyUnsavedChanges());
  addText("a", 4000, 4000);
  EXPECT_TRUE(adapter->hasAnyUnsavedChanges());
  const QString file = documentWith("doc.znte", {"x"});
  run(adapter->openFileDirectly(file));
  EXPECT_EQ(tabs()->activeTab()->filePath, file);
}

TEST_F(DocumentsAdapterTest, TheWindowClosesOnSaveOnlyWhenSaveAllSucceeded) {
  MenuPageController menu;
  MyHomePage home(menu);
  untitledWith(1);
  {
    auto closing = home.onWindowClose();
    settle();
  }
  ASSERT_NE(prompt(), nullptr);  // unsaved: the shell asks
  // Save, but the save dialog is cancelled: the window stays.
  dialogs->saveAnswer.reset();
  QTest::mouseClick(prompt()->confirmButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(exitCodes.isEmpty());
  EXPECT_TRUE(adapter->hasAnyUnsavedChanges());
  // Save with a name: everything written, the program ends.
  {
    auto closing = home.onWindowClose();
    settle();
  }
  ASSERT_NE(prompt(), nullptr);
  dialogs->saveAnswer = path("kept");
  QTest::mouseClick(prompt()->confirmButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(exitCodes, QList<int>{0});
  EXPECT_EQ(readDocument(path("kept.znte"))["widgetobjects"].size(), 1u);
}

TEST_F(DocumentsAdapterTest, AFailedWriteOnSaveKeepsTheWindowOpen) {
  MenuPageController menu;
  MyHomePage home(menu);
  const QString file = documentWith("doc.znte", {"a"});
  run(files()->openFileDirectly(file));
  addText("b", 4500, 4500);
  editor.markDocumentDirty();
  label_editor_interpret_file::setWriter(
      [](QString, QByteArray) -> QCoro::Task<void> { throw LabelFileWriteError("disk full", 28); });
  {
    auto closing = home.onWindowClose();
    settle();
  }
  ASSERT_NE(prompt(), nullptr);
  QTest::mouseClick(prompt()->confirmButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(exitCodes.isEmpty());
  EXPECT_TRUE(adapter->hasAnyUnsavedChanges());
}

TEST_F(DocumentsAdapterTest, TheRunnersUnsavedFlagFollowsTheTabs) {
  app_entry::UtilityChannel channel;
  bool unsaved = false;
  int pushes = 0;
  channel.setRunnerHandler([&](const QString &method, const QVariant &argument) {
    if (method != QLatin1String("setHasUnsavedDocuments"))
      return app_entry::MethodResult::notImplemented();
    unsaved = argument.toBool();
    ++pushes;
    return app_entry::MethodResult::success();
  });
  desktop_runner_link::startUnsavedDocumentsBridge(&channel);
  QCoreApplication::processEvents();
  EXPECT_FALSE(unsaved);
  const QString file = documentWith("doc.znte", {"a"});
  run(files()->openFileDirectly(file));
  editor.markDocumentDirty();  // the tab notifies: the bridge pushes at once
  QCoreApplication::processEvents();
  EXPECT_TRUE(unsaved);
  EXPECT_TRUE(run(tabs()->saveAllUnsavedFileTabs()));
  QCoreApplication::processEvents();
  EXPECT_FALSE(unsaved);
  EXPECT_GE(pushes, 2);
}

}  // namespace
