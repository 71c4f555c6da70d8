// What a user reaches from the real phone start-up by taps: the setup page's main button
// after a return from the editor, and the file dialog of a spreadsheet source.
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

class EditorReachInShell : public PhoneStartupTest {
 protected:
  EditorReachInShell() : PhoneStartupTest(QByteArrayLiteral("phone-editor-reach-u4")) {
    qputenv("ZANTOR_PHONE_DOCUMENTS_DIR", documents.path().toUtf8());
  }
  void TearDown() override {
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    PhoneStartupTest::TearDown();
    qunsetenv("ZANTOR_PHONE_DOCUMENTS_DIR");
    QApplication::setFont(_fontBefore);  // the start-up sets the application's font
  }
  void settle(int ms = 16) {
    clock().advance(ms);
    testing_support::processEventsFor(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void tap(QWidget *widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
  }
  template <class Page>
  Page *waitForPage() {
    for (int round = 0; round < 100; ++round) {
      if (auto *page = qobject_cast<Page *>(shell()->currentPage())) {
        finishSlides();
        settle();
        return page;
      }
      window->repaint();
      settle(50);
    }
    return nullptr;
  }
  // The phone window with the draft list open, as the home's My Labels opens it.
  MobileLabelDraftListPage *startOnTheDraftList() {
    startPhone();
    window->resize(390, 844);
    window->show();
    InMemoryLabelDraftStore::instance().setWriter(
        [](const std::map<QString, InMemoryLabelDraftStore::Draft> &) -> QCoro::Task<bool> {
          co_return true;
        });
    if (!shell()->pushNamed(draft_list_route::kRoute)) {
      return nullptr;
    }
    return waitForPage<MobileLabelDraftListPage>();
  }
  // From the list: New, then the setup page's main button.
  MobileLabelContentEditorPage *openANewLabel(MobileLabelDraftListPage *list) {
    tap(list->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel")));
    auto *setup = waitForPage<MobileLabelEditorPage>();
    if (!setup) {
      return nullptr;
    }
    tap(setup->mainButton());
    return waitForPage<MobileLabelContentEditorPage>();
  }

  QTemporaryDir documents;

 private:
  const QFont _fontBefore = QApplication::font();
};

}  // namespace

// New Label, New, the editor, back: the setup page's main button opens the editor again,
// every time, and no editor page stays alive behind it.
TEST_F(EditorReachInShell, TheSetupPageOpensTheEditorAgainAfterEveryReturn) {
  MobileLabelDraftListPage *list = startOnTheDraftList();
  ASSERT_NE(list, nullptr);
  tap(list->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel")));
  QPointer<MobileLabelEditorPage> setup = waitForPage<MobileLabelEditorPage>();
  ASSERT_NE(setup, nullptr);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("return " + std::to_string(round));
    tap(setup->mainButton());
    QPointer<MobileLabelContentEditorPage> editor = waitForPage<MobileLabelContentEditorPage>();
    ASSERT_NE(editor, nullptr) << "the main button opened no editor";
    tap(editor->findChild<QAbstractButton *>(QStringLiteral("mobileEditorBackButton")));
    ASSERT_EQ(waitForPage<MobileLabelEditorPage>(), setup.data()) << "the setup page did not come back";
    EXPECT_TRUE(editor.isNull()) << "the editor page left is still alive";
  }
  EXPECT_EQ(window->findChildren<MobileLabelContentEditorPage *>().size(), 0);
}

// Text, Data Source, Excel, Select File in a fresh run: the file dialog opens, each time
// it is asked for.
TEST_F(EditorReachInShell, ASpreadsheetFileCanBePickedInAFreshRun) {
  auto dialog = std::make_shared<ui_widgets_test::ChosenFilesDialog>();
  ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
  MobileLabelDraftListPage *list = startOnTheDraftList();
  ASSERT_NE(list, nullptr);
  MobileLabelContentEditorPage *editor = openANewLabel(list);
  ASSERT_NE(editor, nullptr);
  tap(editor->findChild<QAbstractButton *>(QStringLiteral("mobileEditorTool0")));  // text
  settle(400);
  tap(editor->findChild<QAbstractButton *>(QStringLiteral("textAddButton")));
  settle(400);
  MobileLabelContentEditorController *controller = editor->controller();
  ASSERT_EQ(controller->shapes().size(), 1u);
  QWidget *menu = editor->findChild<QWidget *>(QStringLiteral("textDataSourceMenu"));
  ASSERT_NE(menu, nullptr);
  tap(menu);
  QWidget *excel = nullptr;
  for (QWidget *row : QApplication::allWidgets()) {
    if (row->objectName() == QStringLiteral("labelEditorDropdownRow%1").arg(int(DataSourceConfig::excel)) &&
        row->isVisible()) {
      excel = row;
    }
  }
  ASSERT_NE(excel, nullptr) << "the source menu shows no Excel row";
  tap(excel);
  settle(400);
  for (int ask = 1; ask <= 2; ++ask) {
    QWidget *select = editor->findChild<QWidget *>(QStringLiteral("excelSelectFile"));
    ASSERT_NE(select, nullptr);
    tap(select);
    settle(400);
    EXPECT_EQ(dialog->asks, ask) << "Select File showed no file dialog";
  }
}
