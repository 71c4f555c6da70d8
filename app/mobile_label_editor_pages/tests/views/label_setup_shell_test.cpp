#include "core/service_locator.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"
#include "testing/saved_screens.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <nlohmann/json.hpp>

namespace {
using SetupStore = InMemoryLabelDraftStore;

// The real phone start-up on the test clock with the setup page pushed as the draft
// list pushes it, and a draft store whose writer always succeeds.
class LabelSetupInShell : public PhoneStartupTest {
 protected:
  LabelSetupInShell() : PhoneStartupTest(QByteArrayLiteral("phone-label-setup-pb4")) {}

  void startPhone() {
    PhoneStartupTest::startPhone();
    window->show();
    SetupStore::instance().setWriter(
        [](const std::map<QString, SetupStore::Draft> &) -> QCoro::Task<bool> { co_return true; });
  }

  MobileLabelEditorPage *pushSetupPage(const QString &draftId) {
    SetupStore::instance().openDraft(draftId);
    phone_shell_parts::setRoute(QStringLiteral("/labelSetup"),
                                [] { return new MobileLabelEditorPage(/*returnSpecToCaller=*/false); });
    if (!shell()->pushNamed(QStringLiteral("/labelSetup"))) {
      return nullptr;
    }
    settle();
    return qobject_cast<MobileLabelEditorPage *>(shell()->currentPage());
  }
  void settle(int ms = 16) {
    clock().advance(ms);
    testing_support::processEventsFor(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void answerDialog(bool save) {
    settle(400);
    auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
    ASSERT_NE(dialog, nullptr) << "no exit dialog";
    (save ? dialog->confirmButton() : dialog->cancelButton())->click();
    settle(400);
  }
};
}  // namespace

// The system back is the shell's pop: it never closes the page by itself but leaves
// through the exit, which asks about unsaved changes.
TEST_F(LabelSetupInShell, TheSystemBackLeavesThroughTheExit) {
  startPhone();
  const int depth = shell()->depth();
  ASSERT_NE(pushSetupPage(QStringLiteral("draft-empty")), nullptr);
  shell()->pop();  // nothing changed: the page closes and the empty draft goes
  settle();
  EXPECT_EQ(shell()->depth(), depth);
  EXPECT_EQ(SetupStore::instance().draft(QStringLiteral("draft-empty")), nullptr);

  QPointer<MobileLabelEditorPage> page = pushSetupPage(QStringLiteral("draft-changed"));
  ASSERT_NE(page, nullptr);
  page->controller()->setLabelWidth(90);
  shell()->pop();
  answerDialog(/*save=*/false);  // Cancel
  EXPECT_EQ(shell()->depth(), depth + 1);
  EXPECT_EQ(shell()->currentPage(), page.data());

  shell()->pop();
  answerDialog(/*save=*/true);
  EXPECT_EQ(shell()->depth(), depth);
  EXPECT_TRUE(page.isNull());
  const SetupStore::Snapshot spec = SetupStore::instance().specSnapshot();
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ((*spec)["labelWidth"], 90.0);
  EXPECT_EQ(core::ServiceLocator::instance().tryFind<MobileLabelEditorController>(), nullptr);
}

// The main button opens the real content editor on the label set up here; back from it,
// the setup page shows again with its own controller.
TEST_F(LabelSetupInShell, TheMainButtonOpensTheContentEditorOnTheSetUpLabel) {
  startPhone();
  QPointer<MobileLabelEditorPage> page = pushSetupPage(QStringLiteral("draft-new"));
  ASSERT_NE(page, nullptr);
  MobileLabelEditorController *setup = page->controller();
  setup->setLabelWidth(50);
  setup->setLabelHeight(30);
  page->mainButton()->click();
  ASSERT_TRUE(runUntil([this] {
    return qobject_cast<MobileLabelContentEditorPage *>(shell()->currentPage());
  })) << "the content editor did not open";
  settle();
  auto &locator = core::ServiceLocator::instance();
  auto *editor = locator.tryFind<MobileLabelContentEditorController>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->document().labelWidth(), 50.0);
  EXPECT_EQ(editor->document().labelHeight(), 30.0);
  EXPECT_TRUE(SetupStore::instance().currentDraft()->hasEnteredContentEditor);

  shell()->pop();  // leave the editor (nothing unsaved there)
  ASSERT_TRUE(runUntil([&] {
    settle();
    return shell()->currentPage() == page.data();
  })) << "the setup page did not come back";
  EXPECT_EQ(locator.tryFind<MobileLabelEditorController>(), setup);
  EXPECT_EQ(setup->labelWidth(), 50.0);
  EXPECT_FALSE(setup->hasUnsavedChanges());
}

// In the phone window, the Label Height row takes a tap wherever it shows above the main
// button: the fading top of the bottom bar and the "Swipe up for more" strip lie over
// it there, and a tap passes through them to the row.
TEST_F(LabelSetupInShell, TheLabelHeightRowTakesATapWhereverItShowsAboveTheMainButton) {
  startPhone();
  window->resize(390, 844);
  MobileLabelEditorPage *page = pushSetupPage(QStringLiteral("draft-new"));
  ASSERT_NE(page, nullptr);
  settle();
  auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("labelSetupScroll"));
  auto *row = page->findChild<QWidget *>(QStringLiteral("labelHeightRow"));
  ASSERT_NE(scroll, nullptr);
  ASSERT_NE(row, nullptr);
  const int buttonTop = page->mainButton()->mapTo(window.get(), QPoint(0, 0)).y();
  const int viewTop = scroll->viewport()->mapTo(window.get(), QPoint(0, 0)).y();
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("label_setup_phone_window"));
  int tried = 0;
  for (int value = 0; value <= scroll->verticalScrollBar()->maximum(); value += 6) {
    scroll->verticalScrollBar()->setValue(value);
    settle();
    const QPoint centre = row->mapTo(window.get(), QPoint(row->width() / 2, row->height() / 2));
    if (centre.y() <= viewTop + 4 || centre.y() >= buttonTop - 4) {
      continue;
    }
    ++tried;
    QWidget *hit = window->childAt(centre);
    EXPECT_TRUE(hit && (hit == row || row->isAncestorOf(hit)))
        << "a tap at y " << centre.y() << " (main button at " << buttonTop << ") reaches "
        << (hit ? hit->metaObject()->className() : "nothing") << " "
        << (hit ? hit->objectName().toStdString() : std::string());
  }
  EXPECT_GT(tried, 0) << "the row never showed above the main button";
}

// A received document whose label is 1e308 mm wide and -5 mm high, opened from the setup
// page: the real content editor opens on it, and back on the setup page, which shows the
// sizes within its fields, nothing asks for another layout pass.
TEST_F(LabelSetupInShell, ADocumentWithSizesOutOfEveryRangeOpensAndThePageComesToRest) {
  QTemporaryDir folder;
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  doc["name"] = "Huge";
  doc["version"] = "1.0";
  doc["tag"] = "";
  doc["labelsetting"] = {{"labelWidth", 1e308}, {"labelHeight", -5}};
  doc["widgetobjects"] = nlohmann::ordered_json::array();
  const QString path = folder.filePath(QStringLiteral("huge.znte"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(doc.dump()));
  file.close();
  auto dialog = std::make_shared<ui_widgets_test::ChosenFilesDialog>();
  dialog->files = QStringList{path};
  ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);

  startPhone();
  QPointer<MobileLabelEditorPage> page = pushSetupPage(QStringLiteral("draft-huge"));
  ASSERT_NE(page, nullptr);
  const QString widthBefore =
      page->findChild<QWidget *>(QStringLiteral("labelWidthRow"))->findChild<QLineEdit *>()->text();
  page->openButton()->click();
  ASSERT_TRUE(runUntil([this] {
    return qobject_cast<MobileLabelContentEditorPage *>(shell()->currentPage());
  })) << "the content editor did not open";
  settle();
  shell()->pop();
  ASSERT_TRUE(runUntil([&] {
    settle();
    if (ShowMobileDialogTips::shownDialog()) {
      ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::middle);
    }
    return shell()->currentPage() == page.data();
  })) << "the setup page did not come back";
  ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);

  struct Counter : QObject {
    QPointer<QWidget> root;
    int passes = 0;
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() && root &&
          (watched == root || root->isAncestorOf(static_cast<QWidget *>(watched)))) {
        ++passes;
      }
      return false;
    }
  } counter;
  counter.root = page.data();
  qApp->installEventFilter(&counter);
  for (int frame = 0; frame < 120; ++frame) {
    settle(16);
  }
  qApp->removeEventFilter(&counter);
  EXPECT_LE(counter.passes, 3);
  ASSERT_TRUE(page);
  auto *width = page->findChild<QWidget *>(QStringLiteral("labelWidthRow"))->findChild<QLineEdit *>();
  ASSERT_NE(width, nullptr);
  // The file's sides are judged as the setup judges them: 1e308 and -5 are not taken.
  EXPECT_EQ(width->text(), widthBefore);
}
