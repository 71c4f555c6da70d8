// What a user reaches from the real phone start-up by taps: the setup page's main button
// after a return from the editor, and the file dialog of a spreadsheet source.
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"
#include "support/keyboard_sheet_typing.h"
#include "support/phone_documents_startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

class EditorReachInShell : public PhoneDocumentsStartupTest {
 protected:
  EditorReachInShell() : PhoneDocumentsStartupTest(QByteArrayLiteral("phone-editor-reach-u4")) {}
  void TearDown() override {
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    PhoneDocumentsStartupTest::TearDown();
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

  // Taps the shown number field called name and types text into its sheet, key by key.
  void typeIntoNumberField(MobileLabelContentEditorPage *editor, const QString &name, const QString &text) {
    NumberInputWidget *field = nullptr;
    for (auto *found : editor->findChildren<NumberInputWidget *>(name)) {
      if (found->isVisible()) {
        field = found;
      }
    }
    ASSERT_NE(field, nullptr) << name.toStdString();
    tap(field->sheetValue());
    MobileKeyboardEditingSheet *sheet = editor->keyboardSheet();
    ASSERT_NE(sheet, nullptr);
    typeIntoSheetKeyByKey(*sheet, text, [this] { settle(); });
    tap(sheet->findChild<QWidget *>(QStringLiteral("mobileKeyboardSheetConfirm")));
  }
  // The row of the open drop-down list called labelEditorDropdownRow<index>.
  static QWidget *shownDropdownRow(int index) {
    for (QWidget *row : QApplication::allWidgets()) {
      if (row->objectName() == QStringLiteral("labelEditorDropdownRow%1").arg(index) && row->isVisible()) {
        return row;
      }
    }
    return nullptr;
  }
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
  ASSERT_EQ(controller->document().shapes().size(), 1u);
  QWidget *menu = editor->findChild<QWidget *>(QStringLiteral("textDataSourceMenu"));
  ASSERT_NE(menu, nullptr);
  tap(menu);
  QWidget *excel = shownDropdownRow(int(DataSourceConfig::excel));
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

// The route of a crash seen once: a draft with a shared variable, a text switched to a
// spreadsheet source (the file dialog cancelled), a Code 128 and a table added, the
// table's W and X typed, back, "No" to saving, and a new label from the list.
TEST_F(EditorReachInShell, LeavingAnEditedLabelUnsavedAndStartingANewOneRunsClean) {
  auto dialog = std::make_shared<ui_widgets_test::ChosenFilesDialog>();  // answers: cancelled
  ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
  QPointer<MobileLabelDraftListPage> list = startOnTheDraftList();
  ASSERT_NE(list, nullptr);
  QPointer<MobileLabelContentEditorPage> editor = openANewLabel(list);
  ASSERT_NE(editor, nullptr);
  MobileLabelContentEditorController *controller = editor->controller();
  controller->codes().addSharedLinker(std::make_shared<MobileSharedVariableLinker>(
      QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("L-1"))));
  settle();

  tap(editor->findChild<QAbstractButton *>(QStringLiteral("mobileEditorTool0")));  // text
  tap(editor->findChild<QAbstractButton *>(QStringLiteral("textAddButton")));
  settle(400);
  tap(editor->findChild<QWidget *>(QStringLiteral("textDataSourceMenu")));
  tap(shownDropdownRow(int(DataSourceConfig::excel)));
  settle(400);
  tap(editor->findChild<QWidget *>(QStringLiteral("excelSelectFile")));
  settle(400);

  tap(editor->findChild<QAbstractButton *>(QStringLiteral("mobileEditorTool2")));  // linear barcode
  tap(editor->findChild<QAbstractButton *>(QStringLiteral("mobile_barcode_add")));
  settle(400);
  tap(editor->findChild<QAbstractButton *>(QStringLiteral("mobileEditorTool6")));  // table
  tap(editor->findChild<QAbstractButton *>(QStringLiteral("tableAddButton")));
  settle(400);
  std::vector<MobileShapeType> kinds;
  for (const MobileConstShapePtr &shape : controller->document().shapes()) {
    kinds.push_back(shape->type);
  }
  // The table goes under what it may carry.
  ASSERT_EQ(kinds, (std::vector<MobileShapeType>{MobileShapeType::sheet, MobileShapeType::text,
                                                 MobileShapeType::barcode}));
  ASSERT_EQ(controller->editing().selectedShapeIndex(), 0);
  controller->editing().setPanelMode(1);  // the position panel of the selected table
  settle();
  typeIntoNumberField(editor, QStringLiteral("positionField_2"), QStringLiteral("30"));
  typeIntoNumberField(editor, QStringLiteral("positionField_0"), QStringLiteral("12"));
  settle(400);
  EXPECT_NEAR(controller->editing().positionPanelWidth(), 30, 1e-6);
  EXPECT_NEAR(controller->editing().positionPanelX(), 12, 1e-6);

  tap(editor->findChild<QAbstractButton *>(QStringLiteral("mobileEditorBackButton")));
  settle(400);
  auto *question = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(question, nullptr) << "no \"Content not saved\" question";
  ASSERT_NE(question->middleButton(), nullptr);
  tap(question->middleButton());  // No
  for (int round = 0; round < 50 && editor; ++round) {
    window->repaint();
    settle(50);
  }
  EXPECT_TRUE(editor.isNull()) << "the editor is still shown";
  // Back to the list, and a new label from it.
  for (int round = 0; round < 10 && shell()->currentPage() != list.data(); ++round) {
    shell()->pop();
    settle(400);
    if (auto *asked = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog())) {
      tap(asked->middleButton() ? asked->middleButton() : asked->cancelButton());
    }
  }
  ASSERT_EQ(shell()->currentPage(), list.data());
  MobileLabelContentEditorPage *again = openANewLabel(list);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->controller()->document().shapes().empty());
}
