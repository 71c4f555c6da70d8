#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/draft_list/draft_tile.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "mobile_pages/toast_manager.h"
#include "support/phone_documents_startup.h"
#include "testing/saved_screens.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace {

// The real phone start-up with a documents folder of the case's own.
class DraftListInShell : public PhoneDocumentsStartupTest {
 protected:
  DraftListInShell() : PhoneDocumentsStartupTest(QByteArrayLiteral("phone-draft-list-pb5")) {}
  MobileLabelDraftListPage *openList() {
    if (!shell()->pushNamed(draft_list_route::kRoute)) {
      return nullptr;
    }
    finishSlides();
    settle();
    return qobject_cast<MobileLabelDraftListPage *>(shell()->currentPage());
  }

  // The editor leaves at the end of a frame, after its draft is written.
  // The draft is written on a worker thread, which a loaded machine runs late: each
  // round also waits for the events that thread posts, not only for a slice of time.
  void leaveEditor(const QPointer<MobileLabelDraftListPage> &list) {
    const auto left = [&] { return shell()->currentPage() == list.data(); };
    for (int round = 0; round < 50 && !left(); ++round) {
      window->repaint();
      settle(50);
      testing_support::processEventsUntil(left, 200);
    }
  }
};

}  // namespace

// New label, 50 × 30 on the setup page, back and Save: the draft is written to the
// documents folder, and a store that reads the folder again lists it with its size.
TEST_F(DraftListInShell, ANewLabelSavedOnTheSetupPageIsListedAfterARestart) {
  startPhone();
  // Set by the program's module list; no case before this one took it away.
  ASSERT_TRUE(phone_shell_parts::hasRoute(draft_list_route::kRoute));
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

namespace {
void tapWidget(QWidget *widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}
}  // namespace

// A draft file cut mid-JSON: the list says so when it opens, a text added and saved is
// written, and after a restart the draft holds it with the old file beside it; opened
// again and left untouched, nothing is asked.
TEST_F(DraftListInShell, AnUnreadableDraftTellsTheUserAndKeepsWhatIsAddedAcrossARestart) {
  const QString drafts = documents.filePath(QStringLiteral("label_drafts"));
  writeFile(drafts + QStringLiteral("/index.json"),
            R"({"drafts":[{"id":"draft_1","name":"Shelf","updatedAt":"2025-09-15T13:41:48.123",)"
            R"("hasEnteredContentEditor":true,"hasEverHadMeaningfulContent":true,"thumbPath":null}],)"
            R"("currentDraftId":null})");
  const QByteArray torn = R"({"spec":{"labelWidth":50,"labelHeight":30},"content":{"shapes":[{"ty)";
  writeFile(drafts + QStringLiteral("/draft_1.json"), torn);
  startPhone();
  window->resize(390, 844);
  window->show();
  QCoro::waitFor(InMemoryLabelDraftStore::instance().whenRestored());
  QPointer<MobileLabelDraftListPage> list = openList();
  ASSERT_NE(list, nullptr);
  auto *row = list->findChild<DraftTile *>(QStringLiteral("draftRow_draft_1"));
  ASSERT_NE(row, nullptr);
  tapWidget(row);
  settle();
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("mobileLabelEditorDraftUnreadable")));
  auto *editor = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  ASSERT_NE(editor, nullptr);
  editor->editing().addTextWidget();
  // A picture too: after the restart it comes back from the draft's media folder.
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::black);
  const QString picked = documents.filePath(QStringLiteral("picked.png"));
  ASSERT_TRUE(picture.save(picked));
  QCoro::waitFor(editor->editing().addImageShape(picked));
  settle();
  shell()->pop();
  settle(400);
  auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(dialog, nullptr) << "no exit dialog";
  dialog->confirmButton()->click();  // Save
  leaveEditor(list);
  ASSERT_EQ(shell()->currentPage(), list.data());
  ASSERT_TRUE(QCoro::waitFor(InMemoryLabelDraftStore::instance().flushNow()));
  const QStringList aside = QDir(drafts).entryList({QStringLiteral("draft_1.json.corrupt.*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile old(drafts + QLatin1Char('/') + aside.front());
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), torn);

  // As after a restart: the draft holds the text.
  core::ServiceLocator::instance().remove<InMemoryLabelDraftStore>({}, /*force=*/true);
  auto &again = core::ServiceLocator::instance().put(std::make_unique<InMemoryLabelDraftStore>());
  again.onInit();
  QCoro::waitFor(again.whenRestored());
  const LabelDraftRecord *restored = again.draft(QStringLiteral("draft_1"));
  ASSERT_NE(restored, nullptr);
  EXPECT_FALSE(restored->contentReadFailed);
  ASSERT_TRUE(restored->content);
  EXPECT_EQ((*restored->content)["shapes"].size(), 2u);
  // Its label setup is the content's: the list shows a size, not "Size not set".
  ASSERT_TRUE(restored->spec);
  EXPECT_EQ((*restored->spec)["labelWidth"], (*restored->content)["labelWidth"]);

  // Opened again and left without a change: no question.
  shell()->pop();
  settle();
  list = openList();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->findChild<DraftTile *>(QStringLiteral("draftRow_draft_1"))
                   ->property("draftDetail")
                   .toString()
                   .contains(i18n::tr(QStringLiteral("mobileLabelEditorUnsetSize"))));
  const int listDepth = shell()->depth();
  tapWidget(list->findChild<DraftTile *>(QStringLiteral("draftRow_draft_1")));
  settle();
  ASSERT_EQ(shell()->depth(), listDepth + 1);
  shell()->pop();
  settle(400);
  EXPECT_EQ(ShowMobileDialogTips::shownDialog(), nullptr) << "asked although nothing changed";
  leaveEditor(list);
  if (ShowMobileDialogTips::shownDialog()) {
    ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  }
  settle(400);
  EXPECT_EQ(shell()->depth(), listDepth);
}

// My Labels -> New Label through the real start-up: the setup page comes to rest.
TEST_F(DraftListInShell, TheSetupPageOpenedFromTheListRestsWhileItIsShown) {
  startPhone();
  window->resize(390, 844);
  window->show();
  QPointer<MobileLabelDraftListPage> list = openList();
  ASSERT_NE(list, nullptr);
  list->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel"))->click();
  settle();
  auto *setup = qobject_cast<MobileLabelEditorPage *>(shell()->currentPage());
  ASSERT_NE(setup, nullptr);
  settle();
  int passes = 0;
  const auto counter = [&](QObject *watched, QEvent *event) {
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() &&
        (watched == setup || setup->isAncestorOf(static_cast<QWidget *>(watched)))) {
      ++passes;
    }
  };
  struct Filter : QObject {
    std::function<void(QObject *, QEvent *)> seen;
    bool eventFilter(QObject *watched, QEvent *event) override {
      seen(watched, event);
      return false;
    }
  } filter;
  filter.seen = counter;
  qApp->installEventFilter(&filter);
  // Two seconds of frames with nothing to do.
  for (int frame = 0; frame < 120; ++frame) {
    settle(16);
  }
  qApp->removeEventFilter(&filter);
  EXPECT_LE(passes, 3) << "layout passes while the page sat idle";
}

// An index cut mid-JSON: My Labels says so and lists the draft whose file is intact.
TEST_F(DraftListInShell, AnUnreadableIndexIsToldAndTheIntactDraftsAreListed) {
  const QString drafts = documents.filePath(QStringLiteral("label_drafts"));
  writeFile(drafts + QStringLiteral("/index.json"), R"({"drafts":[{"id":"draft_1","na)");
  writeFile(drafts + QStringLiteral("/draft_1.json"),
            R"({"spec":{"labelName":"Shelf","labelWidth":50,"labelHeight":30},"content":null,)"
            R"("recoveryContent":null})");
  startPhone();
  window->resize(390, 844);
  window->show();
  QCoro::waitFor(InMemoryLabelDraftStore::instance().whenRestored());
  QPointer<MobileLabelDraftListPage> list = openList();
  ASSERT_NE(list, nullptr);
  settle();
  EXPECT_EQ(ToastManager::instance().text(),
            i18n::tr(QStringLiteral("mobileLabelEditorDraftListUnreadable")));
  auto *row = list->findChild<DraftTile *>(QStringLiteral("draftRow_draft_1"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->shownName(), QStringLiteral("Shelf"));
  EXPECT_EQ(QDir(drafts).entryList({QStringLiteral("index.json.corrupt.*")}, QDir::Files).size(), 1);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("draft_list_index_unreadable"));
}

namespace {
QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// A saved label edited and left with "No", in each of the four languages: the question asks
// whether to keep the edit as a file (never whether to throw it away, which would turn "No"
// round), and "No" leaves the label as it was stored: listed, its file untouched, its time
// of change the old one.
TEST_F(DraftListInShell, NoOnTheSaveQuestionLeavesTheSavedLabelAsStoredInEveryLanguage) {
  const QString drafts = documents.filePath(QStringLiteral("label_drafts"));
  writeFile(drafts + QStringLiteral("/index.json"),
            R"({"drafts":[{"id":"draft_1","name":"Shelf","updatedAt":"2025-09-15T13:41:48.123",)"
            R"("hasEnteredContentEditor":true,"hasEverHadMeaningfulContent":true,"thumbPath":null}],)"
            R"("currentDraftId":null})");
  writeFile(drafts + QStringLiteral("/draft_1.json"),
            R"({"spec":{"labelName":"Shelf","labelWidth":50,"labelHeight":30},)"
            R"("content":{"labelName":"Shelf","labelWidth":50,"labelHeight":30,"shapes":[]},)"
            R"("recoveryContent":null})");
  startPhone();
  window->resize(390, 844);
  window->show();
  auto &store = InMemoryLabelDraftStore::instance();
  QCoro::waitFor(store.whenRestored());
  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().find<Localization>());
  for (int language = 0; language < 4; ++language) {
    SCOPED_TRACE(language);
    QCoro::waitFor(localization.setLanguage(language));
    QPointer<MobileLabelDraftListPage> list = openList();
    ASSERT_NE(list, nullptr);
    const qint64 changedAt = store.draft(QStringLiteral("draft_1"))->updatedAt;
    tapWidget(list->findChild<DraftTile *>(QStringLiteral("draftRow_draft_1")));
    settle();
    auto *editor = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QCoro::waitFor(store.flushNow()));
    const QByteArray stored = readFile(drafts + QStringLiteral("/draft_1.json"));
    const QByteArray storedIndex = readFile(drafts + QStringLiteral("/index.json"));
    editor->editing().addTextWidget();
    settle(2500);  // long enough for the recovery copy of the edit to be kept
    shell()->pop();
    settle(400);
    auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
    ASSERT_NE(dialog, nullptr) << "no exit dialog";
    EXPECT_EQ(dialog->message(), i18n::tr(QStringLiteral("discardUnsavedChange")));
    ASSERT_NE(dialog->middleButton(), nullptr);
    EXPECT_EQ(dialog->middleButton()->text(), i18n::tr(QStringLiteral("noButton")));
    dialog->middleButton()->click();
    leaveEditor(list);
    ASSERT_EQ(shell()->currentPage(), list.data());
    ASSERT_TRUE(QCoro::waitFor(store.flushNow()));
    const LabelDraftRecord *kept = store.draft(QStringLiteral("draft_1"));
    ASSERT_NE(kept, nullptr) << "the label is gone from the list";
    EXPECT_EQ(kept->updatedAt, changedAt);
    ASSERT_TRUE(kept->content);
    EXPECT_TRUE((*kept->content)["shapes"].empty());
    EXPECT_EQ(readFile(drafts + QStringLiteral("/draft_1.json")), stored);
    EXPECT_EQ(readFile(drafts + QStringLiteral("/index.json")), storedIndex);
    auto *row = list->findChild<DraftTile *>(QStringLiteral("draftRow_draft_1"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->property("draftDetail")
                     .toString()
                     .contains(i18n::tr(QStringLiteral("mobileLabelEditorJustNow"))));
    shell()->pop();
    settle();
  }
}
