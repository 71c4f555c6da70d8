/*
 * Drives the phone's draft list page through its widgets and public methods, against an in-memory
 * draft store and a clock that the cases move by hand. The base fixture fills the store, puts a
 * page into the window and records in a list which page a draft would have opened, so no real
 * setup or editor page is needed. Drafts have to be added before the page is shown, and flush() or
 * advance() has to run before the results of a click, a dialog or a deletion are read. A second
 * fixture pushes the same page on a phone shell and gives it a fake compatibility link, whose
 * disconnection ends only when the case completes it. With that, the cases can stop halfway
 * through leaving compatibility mode and look at the guard, the toasts and the page stack.
 */
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "testing/config_defaults.h"

#include "core/app_config.h"
#include "core/completion.h"
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/draft_list/compat_mode_banner.h"
#include "mobile_label_editor_pages/draft_list/compat_mode_link.h"
#include "mobile_label_editor_pages/draft_list/draft_tile.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// 2026-01-01 12:00 UTC (the fixture's clock and 12 h): a date seven days back reads the
// same in every time zone.
constexpr qint64 kListNowMs = 1767225600000 + 12 * 3600 * 1000LL;

// The phone window with the draft list over a store that writes into a folder of its own.
class DraftListPageTest : public PhoneWindowFixture {
 protected:
  DraftListPageTest() {
    // Advancing by the difference sets the clock to exactly kListNowMs, whatever time the base
    // fixture started it at.
    clock.advance(kListNowMs - clock.nowMs());
    // The unit is a shared preference and the chip texts print it, so it is fixed here: "40 × 20
    // mm" would read differently in another unit.
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    EXPECT_TRUE(
        testing_support::installDefaultsConfig(documents.filePath(QStringLiteral("zantor.json")),
                                               {{"phoneDocumentsDir", documents.path().toStdString()}}));
    auto store = std::make_unique<InMemoryLabelDraftStore>();
    store->setWriter([](const auto &) -> QCoro::Task<bool> { co_return true; });
    // The service locator takes over the store and hands back a reference; drafts only borrows it.
    drafts = &core::ServiceLocator::instance().put(std::move(store));
    drafts->onInit();
    // Restoring has to be over before a case adds drafts, so the constructor waits for it.
    QCoro::waitFor(drafts->whenRestored());
    // Instead of opening pages, the two callbacks note "setup" or "editor" in opened, in the order
    // in which they are called.
    MobileLabelDraftListPage::setNavigation({[this](QWidget *) { opened << QStringLiteral("setup"); },
                                             [this](QWidget *) { opened << QStringLiteral("editor"); }});
  }
  ~DraftListPageTest() override {
    // The callbacks capture this, so they are removed before the fixture's members go.
    MobileLabelDraftListPage::setNavigation({});
    // QMainWindow releases its former central widget with deleteLater(). The flush() that follows
    // lets the page die while documents, opened and the preferences, which are destroyed after
    // this body, still exist.
    window->setCentralWidget(new QWidget);
    flush();
    core::AppConfig::setCurrent(nullptr);
  }

  // A draft named and sized, its last change ageMs ago.
  QString addDraft(const QString &name, std::optional<double> width, std::optional<double> height) {
    // The snapshot call further down takes no id and so works on the current draft. It relies on
    // createNewDraft() having just made this one current.
    const QString id = drafts->createNewDraft();
    drafts->renameDraft(id, name);
    // With either side missing no snapshot is saved, and the draft ends up under "Size not set".
    if (width && height) {
      drafts->saveSpecSnapshot(Json{{"labelWidth", *width}, {"labelHeight", *height}});
    }
    // A second passes after each draft, so no two share a change time and the list's order, newest
    // first, is certain.
    clock.advance(1000);
    return id;
  }
  // May be called again within a case: the new page replaces the old one as central widget, and
  // page then points to the new one. Pointers to tiles of the old page are dead after that.
  MobileLabelDraftListPage &show() {
    page = new MobileLabelDraftListPage;
    window->setCentralWidget(page);
    flush();
    return *page;
  }
  QStringList rowNames() {
    QStringList names;
    // Asks the page for its filtered and sorted drafts rather than reading the tiles, so it
    // answers correctly even before the widgets have caught up.
    for (const LabelDraftRecord &d : page->visibleDrafts()) {
      names << d.name;
    }
    return names;
  }

  // Returns nullptr when the draft has no row, which the delete case uses as its proof. Look a
  // tile up again after a change instead of keeping the pointer.
  DraftTile *tile(const QString &id) {
    return page->findChild<DraftTile *>(QStringLiteral("draftRow_") + id);
  }
  QAbstractButton *button(const char *name) {
    return page->findChild<QAbstractButton *>(QLatin1String(name));
  }
  QString titleText() { return page->findChild<QLabel *>(QStringLiteral("draftListTitle"))->text(); }
  // Sends a press and a release straight to the widget's centre with no clock time between them,
  // so it counts as a tap and cannot grow into a long press.
  void tap(QWidget *widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
    flush();
  }
  // The phone dialog on screen once its 300 ms have passed.
  QWidget *dialogShown() {
    advance(300);
    return ShowMobileDialogTips::shownDialog();
  }
  // The title lines and the confirm text of the dialog on screen.
  QStringList dialogTexts() {
    // Stays empty when no dialog is up or when it is of another type, so a comparison with the
    // expected texts fails instead of crashing.
    QStringList texts;
    if (auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog())) {
      texts << dialog->titleLines() << dialog->confirmButton()->text();
    }
    return texts;
  }
  QString nameOf(const QString &id) {
    for (const LabelDraftRecord &d : drafts->draftList()) {
      if (d.id == id) {
        return d.name;
      }
    }
    // A deleted draft needs an answer of its own, because an empty string is the valid name of an
    // unnamed draft.
    return QStringLiteral("<gone>");
  }

  QTemporaryDir documents;
  // Declared before scopedStore, which refers to it: members are destroyed in reverse order, so
  // the scope ends while the preferences still exist.
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  InMemoryLabelDraftStore *drafts = nullptr;
  MobileLabelDraftListPage *page = nullptr;
  QStringList opened;
};

}  // namespace

TEST_F(DraftListPageTest, TimeTextsByElapsedTime) {
  struct Case {
    // Age measured back from kListNowMs; a negative value is a time in the future.
    qint64 agoMs;
    const char *text;
  } cases[] = {
      {59 * 1000, "Just now"},
      {-5 * 60 * 1000, "Just now"},  // ahead of the clock
      {61 * 60 * 1000, "1 hr ago"},
      {5 * 60 * 1000 + 999, "5 min ago"},
      {(6 * 24 + 23) * 3600 * 1000LL, "6 day(s) ago"},
      {7 * 24 * 3600 * 1000LL, "2025-12-25"},
  };
  for (const Case &c : cases) {
    // formatTime() takes microseconds, hence the factor 1000. Units are cut, not rounded: 300,999
    // ms gives "5 min ago" and 167 hours give "6 day(s) ago". From seven full days on, the date is
    // shown instead.
    EXPECT_EQ(MobileLabelDraftListPage::formatTime((kListNowMs - c.agoMs) * 1000), QString::fromUtf8(c.text))
        << c.agoMs;
  }
}

TEST_F(DraftListPageTest, NoDraftsShowsTheEmptyViewAndANewLabelOpensTheSetupPage) {
  show();
  // With no drafts there is nothing to search, so the field is hidden and the empty text stands in
  // for the list.
  EXPECT_FALSE(page->searchField()->isVisibleTo(page));
  EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("draftListEmpty"))->text(),
            QStringLiteral("No label drafts yet"));
  saveScreen(QStringLiteral("draft_list_empty"));
  page->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel"))->click();
  EXPECT_EQ(opened, QStringList{QStringLiteral("setup")});
  EXPECT_NE(drafts->currentDraft(), nullptr);  // the draft exists from now on
}

TEST_F(DraftListPageTest, SearchAndSizeChipsNarrowTheList) {
  addDraft(QStringLiteral("Shelf A"), 50, 30);
  // 50.04 differs from 50 by less than the chips show, so both shelves must fall into one size
  // group.
  addDraft(QStringLiteral("shelf b"), 50.04, 30);
  addDraft(QStringLiteral("Bin"), 40, 20);
  addDraft(QString(), std::nullopt, std::nullopt);
  show();
  EXPECT_EQ(rowNames(), (QStringList{QString(), QStringLiteral("Bin"), QStringLiteral("shelf b"),
                                     QStringLiteral("Shelf A")}));
  EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("draftSizeChips"))->isVisibleTo(page));
  EXPECT_EQ(window->width(), 390);  // the chip row scrolls instead of widening the screen
  QStringList chips;
  for (auto *chip :
       page->findChild<QWidget *>(QStringLiteral("draftSizeChips"))->findChildren<QPushButton *>()) {
    chips << chip->text();
  }
  // Four drafts make three groups, as 50 and 50.04 share a chip. The draft without a size comes
  // last, although it is the newest.
  EXPECT_EQ(chips, (QStringList{"All sizes", "40 × 20 mm", "50 × 30 mm", "Size not set"}));
  saveScreen(QStringLiteral("draft_list_chips"));

  page->searchField()->setText(QStringLiteral("Untitled Label"));  // not the unnamed draft
  // The search looks at the stored name, which is empty here; the placeholder shown for it does
  // not count as a match.
  EXPECT_TRUE(rowNames().isEmpty());
  EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("draftListEmpty"))->text(),
            QStringLiteral("No matching labels found"));
  saveScreen(QStringLiteral("draft_list_no_match"));
  // Blanks around the text are dropped and case is ignored, so "  SHELF " finds both "Shelf A" and
  // "shelf b".
  page->searchField()->setText(QStringLiteral("  SHELF "));
  EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("shelf b"), QStringLiteral("Shelf A")}));
  page->searchField()->clear();
  page->setSizeFilter(LabelDraftSizeFilter{40, 20, false});
  EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Bin")});
  // A chosen size whose group has gone shows every draft.
  page->setSizeFilter(LabelDraftSizeFilter{90, 90, false});
  EXPECT_EQ(rowNames().size(), 4);
  // visibleDrafts() has already answered for the new filter; the chips are widgets, so pending
  // events run before their state is read.
  flush();
  for (auto *chip :
       page->findChild<QWidget *>(QStringLiteral("draftSizeChips"))->findChildren<QPushButton *>()) {
    EXPECT_FALSE(chip->isChecked()) << chip->text().toStdString();  // not even "All sizes"
  }
}

TEST_F(DraftListPageTest, ADraftOpensWhereItsWorkStands) {
  const QString untouched = addDraft(QStringLiteral("New"), 50, 30);
  const QString edited = addDraft(QStringLiteral("Edited"), 50, 30);
  // Takes no id and marks the current draft, which is edited because it was created last. Adding
  // another draft before this line would mark the wrong one.
  drafts->markContentEditorEntered();
  show();
  page->openDraft(untouched);
  page->openDraft(edited);
  EXPECT_EQ(opened, (QStringList{QStringLiteral("setup"), QStringLiteral("editor")}));
  // Opening a draft also makes it current. The untouched one is opened first, so this does not
  // hold merely because edited was created last.
  EXPECT_EQ(drafts->currentDraftId(), edited);
}

TEST_F(DraftListPageTest, SelectionFollowsTheVisibleDrafts) {
  const QString shelfA = addDraft(QStringLiteral("Shelf A"), 50, 30);
  const QString bin = addDraft(QStringLiteral("Bin"), 40, 20);
  const QString shelfB = addDraft(QStringLiteral("Shelf B"), 50, 30);
  show();
  // One button carries three actions in turn: it enters selection mode, then selects all visible
  // drafts, then clears the selection once all of them are chosen.
  EXPECT_EQ(button("draftListAction")->text(), QStringLiteral("Select"));
  button("draftListAction")->click();
  EXPECT_TRUE(page->selectionMode());
  EXPECT_EQ(titleText(), QStringLiteral("0 selected"));
  EXPECT_EQ(button("draftListLeading")->text(), QStringLiteral("Cancel"));
  EXPECT_FALSE(button("draftListBatchDelete")->isEnabled());  // greyed without a selection
  EXPECT_EQ(tile(bin)->moreButton(), nullptr);                // no menus in selection mode

  tap(tile(bin));
  tap(tile(shelfA));
  EXPECT_EQ(page->selectedIds(), (QList<QString>{bin, shelfA}));  // in the order chosen
  EXPECT_EQ(titleText(), QStringLiteral("2 selected"));
  EXPECT_TRUE(button("draftListBatchDelete")->isEnabled());
  saveScreen(QStringLiteral("draft_list_selection"));

  // A search drops the selected drafts it hides; "Select All" takes the visible ones only.
  page->searchField()->setText(QStringLiteral("shelf"));
  // Bin no longer matches the search and leaves the selection for good, so a batch action cannot
  // reach a draft the user does not see.
  EXPECT_EQ(page->selectedIds(), QList<QString>{shelfA});
  EXPECT_EQ(button("draftListAction")->text(), QStringLiteral("Select All"));
  button("draftListAction")->click();
  // "Select All" sets the selection in list order, newest first, so shelfB now stands before
  // shelfA, although shelfA was chosen earlier.
  EXPECT_EQ(page->selectedIds(), (QList<QString>{shelfB, shelfA}));
  EXPECT_EQ(button("draftListAction")->text(), QStringLiteral("Deselect All"));
  button("draftListAction")->click();
  // Clearing the selection does not leave the mode, which is why the taps below select again
  // without another press on "Select".
  EXPECT_TRUE(page->selectedIds().isEmpty());
  // A size chip does the same.
  page->searchField()->clear();
  tap(tile(bin));
  tap(tile(shelfB));
  page->setSizeFilter(LabelDraftSizeFilter{50, 30, false});
  // Bin measures 40 × 20 and is hidden by the 50 × 30 chip, so only shelfB stays selected.
  EXPECT_EQ(page->selectedIds(), QList<QString>{shelfB});

  // Back in selection mode only leaves it.
  [](MobileLabelDraftListPage *p) -> QCoro::Task<> { co_await p->handleBackToHome(); }(page);
  EXPECT_FALSE(page->selectionMode());
  EXPECT_TRUE(page->selectedIds().isEmpty());
  EXPECT_EQ(titleText(), QStringLiteral("My Labels"));
  // The same back call would otherwise leave the page; in selection mode it is used up by ending
  // the mode.
  EXPECT_TRUE(page->isVisible());
}

TEST_F(DraftListPageTest, BatchDuplicateAndDelete) {
  const QString a = addDraft(QStringLiteral("A"), 50, 30);
  const QString b = addDraft(QStringLiteral("B"), 50, 30);
  const QString c = addDraft(QStringLiteral("C"), 50, 30);
  show();
  page->enterSelection();
  page->toggleSelect(a);
  page->toggleSelect(c);
  page->batchDuplicate();
  // The copies are made by an asynchronous action, so the list and the mode are read only after
  // the events have run.
  flush();
  EXPECT_FALSE(page->selectionMode());
  ASSERT_EQ(drafts->draftList().size(), 5u);
  // mid(2) skips the two copies; the three originals behind them keep their order, since
  // duplicating does not count as a change to them.
  EXPECT_EQ(rowNames().mid(2), (QStringList{"C", "B", "A"}));  // the copies on top

  page->enterSelection();
  page->toggleSelect(a);
  page->toggleSelect(b);
  button("draftListBatchDelete")->click();
  ASSERT_NE(dialogShown(), nullptr);
  EXPECT_EQ(dialogTexts(), (QStringList{"Delete Draft", "Delete"}));
  saveScreen(QStringLiteral("draft_list_batch_delete"));
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  flush();
  EXPECT_TRUE(page->selectionMode());  // cancel keeps the mode and the selection
  // The selection still holds a and b, so the second press on the button below asks about the same
  // two drafts.
  EXPECT_EQ(page->selectedIds(), (QList<QString>{a, b}));
  EXPECT_EQ(drafts->draftList().size(), 5u);

  button("draftListBatchDelete")->click();
  ASSERT_NE(dialogShown(), nullptr);
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  flush();
  EXPECT_FALSE(page->selectionMode());
  EXPECT_EQ(nameOf(a), QStringLiteral("<gone>"));
  EXPECT_EQ(nameOf(b), QStringLiteral("<gone>"));
  // Of five drafts a and b are gone; c and the two copies remain.
  EXPECT_EQ(drafts->draftList().size(), 3u);
}

TEST_F(DraftListPageTest, TheRowMenuDuplicatesAndDeletes) {
  const QString a = addDraft(QStringLiteral("Keep"), 50, 30);
  const QString b = addDraft(QStringLiteral("Gone"), 50, 30);
  show();
  // A press held 500 ms opens the menu, and the release opens nothing.
  DraftTile *row = tile(a);
  // The menu press is sent by hand instead of through tap(), because the button has to stay down
  // while the clock moves.
  const QPointF at(40, 20);
  QMouseEvent press(QEvent::MouseButtonPress, at, row->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(row, &press);
  // Stops one millisecond short of the limit to show that the menu does not open early; the next
  // single millisecond opens it.
  advance(DraftTile::kLongPressMs - 1);
  EXPECT_EQ(row->shownMenu(), nullptr);
  advance(1);
  ASSERT_NE(row->shownMenu(), nullptr);
  QStringList entries;
  for (QAction *entry : row->shownMenu()->actions()) {
    entries << entry->text();
  }
  EXPECT_EQ(entries, (QStringList{"Rename", "Duplicate", "Delete"}));
  // This block only makes a picture when the variable names a folder; the checks of the case do
  // not depend on it.
  if (!qEnvironmentVariableIsEmpty("ZANTOR_SCREENS_DIR")) {
    // The menu is a window of its own: drawn onto the window's picture where it stands.
    flush();
    QImage screen = window->grab().toImage();
    QPainter painter(&screen);
    // The menu's position is in screen coordinates and the picture starts at the window's corner,
    // so the position is mapped first.
    painter.drawPixmap(window->mapFromGlobal(row->shownMenu()->pos()), row->shownMenu()->grab());
    painter.end();
    testing_support::saveScreenImage(screen, QStringLiteral("draft_list_menu"));
  }
  QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(row, &release);
  flush();
  EXPECT_TRUE(opened.isEmpty());
  // Index 1 is "Duplicate", as the entry list checked above shows.
  row->shownMenu()->actions()[1]->trigger();
  flush();
  EXPECT_EQ(drafts->draftList().size(), 3u);  // duplicated at once
  // The copy is the newest draft and so comes first. Only the start of its name is checked, which
  // leaves room for a suffix.
  EXPECT_TRUE(drafts->draftList().front().name.startsWith(QStringLiteral("Keep")));

  // Delete asks first; cancel keeps the draft, confirm deletes it.
  tile(b)->onMenuAction(QStringLiteral("delete"));
  ASSERT_NE(dialogShown(), nullptr);
  EXPECT_EQ(dialogTexts(), (QStringList{"Delete Draft", "Delete"}));
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  flush();
  EXPECT_EQ(nameOf(b), QStringLiteral("Gone"));
  // The tile is looked up again, since the list may have rebuilt its rows after the cancelled
  // dialog.
  tile(b)->onMenuAction(QStringLiteral("delete"));
  ASSERT_NE(dialogShown(), nullptr);
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  flush();
  EXPECT_EQ(nameOf(b), QStringLiteral("<gone>"));
  EXPECT_EQ(tile(b), nullptr);
}

TEST_F(DraftListPageTest, RenameKeepsBlankAndUntitledNamesOut) {
  struct Case {
    const char *start;
    const char *typed;
    // The name expected in the store after confirming, which differs from the typed text whenever
    // that is trimmed or refused.
    const char *stored;
  } cases[] = {
      {"Shelf", "  Bin 4  ", "Bin 4"},
      {"Shelf", "   ", "Shelf"},   // blank: closes and keeps the name
      {"", "Untitled Label", ""},  // the placeholder confirmed leaves it unnamed
      {"Shelf", "Shelf", "Shelf"},
  };
  for (const Case &c : cases) {
    // Each round adds a fresh draft and shows a new page, while drafts of earlier rounds stay in
    // the store. Rows are therefore found by id, not by position.
    const QString id = addDraft(QString::fromUtf8(c.start), 50, 30);
    show();
    tile(id)->onMenuAction(QStringLiteral("rename"));
    // This dialog is up as soon as the action returns, so unlike the delete question it needs no
    // clock advance.
    MobileFunctionalDialog *dialog = MobileFunctionalDialog::shown();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<DialogTextField *>(QStringLiteral("draftRenameField"));
    ASSERT_NE(field, nullptr);
    // *c.start is the first character, which is zero for an empty name. An unnamed draft opens the
    // field with the placeholder text, so confirming that text must not turn it into a real name.
    EXPECT_EQ(field->text(), *c.start ? QString::fromUtf8(c.start) : QStringLiteral("Untitled Label"));
    if (QString::fromUtf8(c.start) == QStringLiteral("Shelf") && QString::fromUtf8(c.typed) == "Shelf") {
      saveScreen(QStringLiteral("draft_list_rename"));
    }
    field->editor()->setText(QString::fromUtf8(c.typed));
    dialog->findChild<QPushButton *>(QStringLiteral("draftRenameConfirm"))->click();
    flush();
    EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr) << c.typed;
    EXPECT_EQ(nameOf(id), QString::fromUtf8(c.stored)) << c.typed;
  }
  // At most 50 characters; cancel changes nothing.
  const QString id = addDraft(QStringLiteral("Short"), 50, 30);
  show();
  page->showRenameDialog(id);
  auto *field =
      MobileFunctionalDialog::shown()->findChild<DialogTextField *>(QStringLiteral("draftRenameField"));
  field->editor()->setText(QString(60, QLatin1Char('x')));
  // The field itself cuts the text: of 60 characters set, 50 remain before anything is confirmed.
  EXPECT_EQ(field->text().size(), 50);
  MobileFunctionalDialog::shown()->findChild<QPushButton *>(QStringLiteral("draftRenameCancel"))->click();
  flush();
  EXPECT_EQ(nameOf(id), QStringLiteral("Short"));
}

TEST_F(DraftListPageTest, OnlyRowsOnScreenDecodeTheirThumbnails) {
  QImage picture(400, 240, QImage::Format_RGB32);
  picture.fill(QColor(0x33, 0x99, 0xFF));
  QByteArray png;
  {
    // The buffer lives in a block of its own, so it is closed before png is used.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
  }
  QString missing;
  for (int i = 0; i < 300; ++i) {
    // i % 3 is taken first, so the widths run 50, 60, 70 and repeat; the last draft, i = 299, gets
    // 70.
    const QString id = addDraft(QStringLiteral("Label %1").arg(i), 50 + i % 3 * 10, 30);
    ASSERT_TRUE(QCoro::waitFor(drafts->saveThumbnail(id, png)));
    // The last draft made is the newest and therefore the front of the list, the one whose file is
    // removed below.
    if (i == 299) {
      missing = id;
    }
  }
  // The newest draft's file is gone: its row shows the fallback icon.
  QFile::remove(*drafts->draftList().front().thumbPath);
  // The counter is static and shared by all tiles, so it starts from zero right before the page
  // that is measured.
  DraftTile::resetDecodeCount();
  show();
  saveScreen(QStringLiteral("draft_list_thumbnails"));
  EXPECT_GT(DraftTile::decodeCount(), 0);
  EXPECT_LT(DraftTile::decodeCount(), 20);  // the rows on screen, not 300
  EXPECT_TRUE(tile(missing)->showsFallbackIcon());
  // The next newest draft still has its file and its row is on screen, so its thumbnail is
  // decoded. At a pixel ratio of 1 that picture is 72 * 390 / 360 = 78 pixels wide.
  const auto second = drafts->draftList()[1].id;
  EXPECT_FALSE(tile(second)->showsFallbackIcon());
  // 72 width units of the 390-wide window, at the screen's pixel ratio.
  EXPECT_EQ(tile(second)->thumbnailPixelSize().width(), qRound(72 * 390 / 360.0 * page->devicePixelRatioF()));
  // The oldest draft has a tile too, far below the screen; what is put off is the decoding, not
  // the row.
  EXPECT_FALSE(tile(drafts->draftList().back().id)->thumbnailDecoded());
}

namespace {

// A dashboard whose compatibility link is on until its disconnection, which waits for
// the case to finish it.
class FakeCompatLink : public CompatModeLink {
 public:
  void watch(QObject *context, std::function<void()> onChange) override {
    // The built-in objectNameChanged signal serves as the change notice, so the fake needs no
    // signal of its own. Passing context ends the connection when that object is destroyed.
    QObject::connect(&notifier, &QObject::objectNameChanged, context, std::move(onChange));
  }
  bool hasActiveCompatConnection() const override { return active; }
  QCoro::Task<> disconnectActiveCompatConnection() override {
    // Counted before the wait, so a disconnection that is still hanging already shows up in the
    // count.
    ++disconnects;
    // Waits on a copy, so a case may assign a new completion to release while an earlier wait is
    // still pending. Completing release still ends the wait of its copy.
    core::Completion wait = release;
    co_await wait;
    // Cleared before the notice goes out, so a watcher that asks again at once finds the
    // connection off.
    active = false;
    // setObjectName() signals only when the name changes, so watchers hear of the first
    // disconnection of a link and not of later ones.
    notifier.setObjectName(QStringLiteral("off"));
  }

  bool active = true;
  int disconnects = 0;
  core::Completion release;
  QObject notifier;
};

// The list pushed on a phone shell, with a compatibility link of the case's own.
class DraftListCompatTest : public DraftListPageTest {
 protected:
  DraftListCompatTest() {
    // Returns the fixture's own link, so the case and the page work on the same object and the
    // case can steer it while the page waits.
    CompatModeLink::setFactory([this]() -> std::shared_ptr<CompatModeLink> { return link; });
    phone_shell_parts::setRoute(QStringLiteral("/label_editor"), [] { return new MobileLabelDraftListPage; });
    shell = new PhoneShell(nullptr);
    window->setCentralWidget(shell);
  }
  // The factory captures this and is emptied first; the shell and its pages go afterwards, in the
  // base destructor.
  ~DraftListCompatTest() override { CompatModeLink::setFactory({}); }
  MobileLabelDraftListPage *push() {
    EXPECT_TRUE(shell->pushNamed(QStringLiteral("/label_editor")));
    flush();
    // Sets the base fixture's page, which bannerShown() and the other helpers read. It becomes
    // null when the top page is not a draft list.
    page = qobject_cast<MobileLabelDraftListPage *>(shell->currentPage());
    return page;
  }
  bool bannerShown() { return page->compatBanner()->isVisibleTo(page); }
  void answer(MobileDialogResult result) {
    // A failed ASSERT leaves only this helper, not the case that called it, so the case goes on
    // without an answer given.
    ASSERT_NE(dialogShown(), nullptr);
    ShowMobileDialogTips::dismissCurrentDialog(result);
    flush();
  }

  std::shared_ptr<FakeCompatLink> link = std::make_shared<FakeCompatLink>();
  PhoneShell *shell = nullptr;
};

}  // namespace

TEST_F(DraftListCompatTest, TheBannerLeavesCompatibilityModeUnderTheGuard) {
  addDraft(QStringLiteral("Shelf"), 50, 30);
  QPointer<MobileLabelDraftListPage> list = push();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(bannerShown());
  // The button is checked against a minimum height, so that it stays large enough for a finger.
  EXPECT_GE(list->compatBanner()->exitButton()->height(), CompatModeBanner::kMinExitHeight);
  saveScreen(QStringLiteral("draft_list_compat_banner"));

  list->compatBanner()->exitButton()->click();
  ASSERT_NE(dialogShown(), nullptr);
  EXPECT_EQ(dialogTexts(), (QStringList{"Exit compatibility mode", "Confirm"}));
  // A second tap while the first waits only says so.
  list->compatBanner()->exitButton()->click();
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("Working, please wait."));
  answer(MobileDialogResult::confirm);
  EXPECT_EQ(link->disconnects, 1);
  // The question is answered, but release is not complete, so the page is still held by the
  // waiting disconnection.
  EXPECT_TRUE(list->busy());

  // The disconnection outlasts the guard: its toast, and the page free again.
  advance(25000);
  EXPECT_EQ(ToastManager::instance().text(),
            QStringLiteral("Connection timed out. Check the printer and network, then try again."));
  // The guard frees the page after the timeout without ending the disconnection, which goes on
  // waiting in the background.
  EXPECT_FALSE(list->busy());
  EXPECT_EQ(shell->currentPage(), list.data());
  // When it ends after all, the page closes.
  link->release.complete();
  flush();
  // Completing release resumes the old wait, and the rest of the exit still runs: the page closes
  // even though the guard had given up on it.
  EXPECT_EQ(shell->depth(), 1);
  EXPECT_TRUE(list.isNull());
}

// Leaving compatibility mode returns to the home, as its question says, also when the
// list was opened from another page (the system settings' Bluetooth dialog).
TEST_F(DraftListCompatTest, LeavingCompatibilityModeReturnsToTheHome) {
  phone_shell_parts::setRoute(QStringLiteral("/system"), [] { return new QWidget; });
  for (const bool fromBanner : {true, false}) {
    SCOPED_TRACE(fromBanner ? "the banner's exit" : "back");
    link->active = true;
    // A completion stays complete, so each round takes a new one. Completing it beforehand lets
    // the disconnection run through without a pause.
    link->release = {};
    link->release.complete();
    ASSERT_TRUE(shell->pushNamed(QStringLiteral("/system")));
    flush();
    QPointer<MobileLabelDraftListPage> list = push();
    ASSERT_NE(list, nullptr);
    // The home, "/system" and the list make three pages; leaving has to remove two of them, not
    // just the top one.
    ASSERT_EQ(shell->depth(), 3);
    if (fromBanner) {
      list->compatBanner()->exitButton()->click();
    } else {
      // With the link active this does not pop the page but raises the question that answer() then
      // confirms.
      shell->pop();
    }
    answer(MobileDialogResult::confirm);
    flush();
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(shell->depth(), 1) << "not back at the home";
  }
}

TEST_F(DraftListCompatTest, BackAsksBeforeLeavingCompatibilityMode) {
  QPointer<MobileLabelDraftListPage> list = push();
  ASSERT_NE(list, nullptr);
  shell->pop();  // the system back never closes the page by itself
  ASSERT_NE(dialogShown(), nullptr);
  EXPECT_EQ(dialogTexts(), (QStringList{"Compatibility Mode", "Confirm"}));
  shell->pop();  // back while the dialog is open does nothing
  // The page counts as busy from the moment the question is up, which is what makes the second
  // back do nothing.
  EXPECT_TRUE(list->busy());
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  flush();
  EXPECT_FALSE(list->busy());
  // Cancelling never reaches the link, and the page is free again, so the same back can be tried
  // once more below.
  EXPECT_EQ(link->disconnects, 0);
  EXPECT_EQ(shell->currentPage(), list.data());

  // Completed before the second attempt, so the disconnection is over by the time answer() has
  // flushed.
  link->release.complete();
  shell->pop();
  answer(MobileDialogResult::confirm);
  EXPECT_EQ(link->disconnects, 1);
  EXPECT_TRUE(list.isNull());
}

TEST_F(DraftListCompatTest, TheBannerExitWithoutAConnectionClosesThePage) {
  // Switched off before the push, so the page opens without its banner.
  link->active = false;
  QPointer<MobileLabelDraftListPage> list = push();
  EXPECT_FALSE(bannerShown());
  // The hidden banner cannot be clicked, so its handler is called directly. This stands for a
  // connection that has gone by the time the exit is handled.
  list->handleExitCompatFromBanner();
  flush();
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("No Printer Connected"));
  EXPECT_TRUE(list.isNull());
  // With nothing connected the exit skips both the question and the disconnection, and closes the
  // page after a toast.
  EXPECT_EQ(link->disconnects, 0);
}

TEST_F(DraftListCompatTest, WithoutADashboardThereIsNoBannerAndBackCloses) {
  // Replaces the factory set in the constructor before the page exists. A null link is a valid
  // answer and means that there is no compatibility mode to leave.
  CompatModeLink::setFactory([]() -> std::shared_ptr<CompatModeLink> { return nullptr; });
  QPointer<MobileLabelDraftListPage> list = push();
  EXPECT_FALSE(bannerShown());
  shell->pop();
  flush();
  // Back closes the page at once here: no dialog is answered in this case.
  EXPECT_TRUE(list.isNull());
}
