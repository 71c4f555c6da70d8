#include "core/service_locator.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/draft_list/draft_tile.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "testing/saved_screens.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace {

// The real phone start-up with a documents folder of the case's own.
class DraftListInShell : public PhoneStartupTest {
 protected:
  DraftListInShell() : PhoneStartupTest(QByteArrayLiteral("phone-draft-list-pb5")) {
    qputenv("ZANTOR_PHONE_DOCUMENTS_DIR", documents.path().toUtf8());
  }
  void TearDown() override {
    PhoneStartupTest::TearDown();
    qunsetenv("ZANTOR_PHONE_DOCUMENTS_DIR");
    QApplication::setFont(_fontBefore);  // the start-up sets the application's font
  }
  void settle(int ms = 16) {
    clock().advance(ms);
    testing_support::processEventsFor(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  MobileLabelDraftListPage *openList() {
    if (!shell()->pushNamed(draft_list_route::kRoute)) {
      return nullptr;
    }
    finishSlides();
    settle();
    return qobject_cast<MobileLabelDraftListPage *>(shell()->currentPage());
  }

  QTemporaryDir documents;

 private:
  const QFont _fontBefore = QApplication::font();
};

}  // namespace

// New label, 50 × 30 on the setup page, back and Save: the draft is written to the
// documents folder, and a store that reads the folder again lists it with its size.
TEST_F(DraftListInShell, ANewLabelSavedOnTheSetupPageIsListedAfterARestart) {
  // Registered when the program loaded; no case before this one took it away.
  ASSERT_TRUE(draft_list_route::installed());
  ASSERT_TRUE(phone_shell_parts::hasRoute(draft_list_route::kRoute));
  startPhone();
  window->resize(390, 844);  // the phone window
  window->show();
  const int depth = shell()->depth();
  QPointer<MobileLabelDraftListPage> list = openList();
  ASSERT_NE(list, nullptr);
  list->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel"))->click();
  settle();
  auto *setup = qobject_cast<MobileLabelEditorPage *>(shell()->currentPage());
  ASSERT_NE(setup, nullptr);
  setup->controller()->setLabelWidth(50);
  setup->controller()->setLabelHeight(30);
  shell()->pop();
  settle(400);
  auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(dialog, nullptr) << "no exit dialog";
  dialog->confirmButton()->click();  // Save
  settle(400);
  ASSERT_EQ(shell()->currentPage(), list.data());
  ASSERT_EQ(InMemoryLabelDraftStore::instance().draftList().size(), 1u);
  ASSERT_TRUE(QCoro::waitFor(InMemoryLabelDraftStore::instance().flushNow()));

  // The system back closes the list (no compatibility printer): it never stays by itself.
  shell()->pop();
  settle();
  EXPECT_EQ(shell()->depth(), depth);
  EXPECT_TRUE(list.isNull());

  // As after a restart: a store of its own reads the folder; the list shows the draft.
  core::ServiceLocator::instance().remove<InMemoryLabelDraftStore>({}, /*force=*/true);
  auto &again = core::ServiceLocator::instance().put(std::make_unique<InMemoryLabelDraftStore>());
  again.onInit();
  QCoro::waitFor(again.whenRestored());
  ASSERT_EQ(again.draftList().size(), 1u);
  list = openList();
  ASSERT_NE(list, nullptr);
  const auto rows = list->findChildren<DraftTile *>();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.front()->property("draftDetail").toString(), QStringLiteral("50 × 30 mm · Just now"));
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("draft_list_after_restart"));
}
