// A new document's tab speaks the interface language ("Untitled" stood in the Czech
// interface), while the title it keeps, and a file's own name, stay as they are.
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/editor_tab.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

namespace {

TEST(TabTitle, ANewDocumentsTitleIsShownInTheInterfaceLanguage) {
  // The locator hands the service back by its base type, so the cast recovers the concrete class
  // this test needs to switch languages on.
  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
          std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
  struct Case {
    const char *name;
    int language;
    const char *title;
    std::optional<QString> file;
    const char *shown;
  };
  // With language 2, "Untitled" becomes "Bez názvu" only while the tab has no file path; the same
  // title with a path is shown unchanged. "Untitled draft" has no path either, yet stays, because
  // only the bare word or the word plus a number is translated.
  const Case cases[] = {
      {"the first new document, Czech", 2, "Untitled", std::nullopt, "Bez názvu"},
      {"the third new document, Spanish", 3, "Untitled 3", std::nullopt, "Sin título 3"},
      {"English as it is", 0, "Untitled 2", std::nullopt, "Untitled 2"},
      {"a file's own name, even one called so", 2, "Untitled", QStringLiteral("/tmp/Untitled"), "Untitled"},
      {"a file's name", 3, "Shipping.znte", QStringLiteral("/tmp/Shipping.znte"), "Shipping.znte"},
      {"a title that only begins so", 2, "Untitled draft", std::nullopt, "Untitled draft"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunningTask<void> switching(localization.setLanguage(c.language));
    // The switch has to be finished before the title is read, or the previous row's language would
    // still apply.
    ASSERT_TRUE(switching.done());
    EditorTab tab;
    tab.title = QString::fromUtf8(c.title);
    tab.filePath = c.file;
    EXPECT_EQ(shownTabTitle(tab), QString::fromUtf8(c.shown));
    EXPECT_EQ(tab.title, QString::fromUtf8(c.title));
  }
  // The locator is a process-wide singleton, so a service left in it would reach later tests.
  core::ServiceLocator::instance().remove<Localization>();
}

}  // namespace
