// The open document's save state follows a change of the interface language, in the
// left bar and after a tab switch: the editor keeps the state, not a text translated
// once.
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/views/leftbar/label_editor_left_bar.h"
#include "shell/language_refresh_slots.h"
#include "support/document_config.h"
#include "support/test_elements.h"
#include "testing/clock_steps.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The constructor body runs after the fields below are built, so the editor exists before a
// localization is registered. The destructor body runs before they go, so the localization is
// removed while the editor is still alive.
class SaveStateLanguage : public ::testing::Test {
 protected:
  SaveStateLanguage() {
    // The locator owns the object under the interface type. The cast gives back the concrete
    // class, whose setRefreshSlot() and setLanguage() the fixture needs.
    localization = &static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
    language_refresh_slots::install();
  }
  ~SaveStateLanguage() override {
    // The slot is emptied before the localization that holds it is removed.
    localization->setRefreshSlot(i18n::RefreshSlot::LabelEditorNames, {});
    core::ServiceLocator::instance().remove<Localization>();
  }

  template <class T>
  T run(QCoro::Task<T> task) {
    // A task may wait on the manual clock, so time is moved by hand: up to 100 steps of 50 ms,
    // 5000 ms in total. A task that is done at once costs no step.
    RunningTask<T> running(std::move(task));
    for (int i = 0; i < 100 && !running.done(); ++i)
      testing_support::stepClock(clock, 50);
    EXPECT_TRUE(running.done());
    if constexpr (!std::is_void_v<T>)
      return running.done() ? running.take() : T{};
    else if (running.done())
      running.take();
  }

  // Writes an empty label of 50 x 30 with no elements, enough to give the tab a path and a saved
  // state.
  QString writeDocument(const QString &name) {
    const QString file = dir.filePath(name);
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    const nlohmann::ordered_json document{
        {"name", "Label Editor File"},
        {"version", "1.0"},
        {"schemaVersion", 2},
        {"tag", ".znte"},
        {"labelsetting", {{"labelWidth", 50.0}, {"labelHeight", 30.0}, {"tphDpi", 0}}},
        {"widgetobjects", nlohmann::ordered_json::array()}};
    out.write(QByteArray::fromStdString(document.dump()));
    return file;
  }

  void switchLanguage(int index) { run(localization->setLanguage(index)); }

  core::ManualClock clock;
  // Must follow the clock it installs; likewise `editor` must follow `scoped`, since fields are
  // built in the order of declaration.
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  ScopedPassphraseConfig passphrase;
  QTemporaryDir dir;
  i18n::AppLocalization *localization = nullptr;
  ScopedLabelEditor scoped;
  LabelEditorController &editor = scoped.editor();
};

TEST_F(SaveStateLanguage, TheShownStateIsInTheCurrentLanguage) {
  run(editor.computerFiles()->openFileDirectly(writeDocument(QStringLiteral("first.znte"))));
  run(editor.computerFiles()->openFileDirectly(writeDocument(QStringLiteral("second.znte"))));
  ASSERT_EQ(editor.tabManager()->tabs().size(), 2);
  // Built once, before the first language change, so the texts checked below come from a bar that
  // refreshed itself, not from a new one.
  LabelEditorLeftBar bar(&editor);
  const auto shown = [&bar] { return bar.fileMenuButton()->saveState(); };
  ASSERT_EQ(shown(), QStringLiteral("Changes Saved"));

  switchLanguage(2);  // Czech
  EXPECT_EQ(editor.fileSaveState(), QStringLiteral("Uloženo"));
  EXPECT_EQ(shown(), QStringLiteral("Uloženo"));

  // Back to English, then to the other tab and back: English all along.
  switchLanguage(0);
  EXPECT_EQ(shown(), QStringLiteral("Changes Saved"));
  run(editor.tabManager()->switchTab(0));
  EXPECT_EQ(shown(), QStringLiteral("Changes Saved"));
  run(editor.tabManager()->switchTab(1));
  EXPECT_EQ(shown(), QStringLiteral("Changes Saved"));

  // An edit's state follows a switch too.
  editor.markDocumentEdited();
  switchLanguage(2);
  EXPECT_EQ(shown(), QStringLiteral("Změny nejsou uloženy"));
  switchLanguage(0);
}

}  // namespace
