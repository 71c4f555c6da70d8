/*
 * Drives the label setup page by taps and field edits and checks what reaches its controller, the
 * draft store and the route to the content editor. The fixture replaces the ends of that path: the
 * draft writer, the editor that would open and the native file dialog. A test opens a draft first
 * and the page second, because the page takes its starting values from the draft. Several hooks
 * are static or belong to singletons, so the fixture, or the test that set them, has to put them
 * back. Timed steps such as dialogs and scrolling move on through advance().
 */
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "testing/config_defaults.h"

#include "core/app_config.h"
#include "core/completion.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"
#include "mobile_label_editor_pages/label_format_preview.h"
#include "mobile_label_editor_pages/label_setup_settings_panel.h"
#include "mobile_label_editor_pages/panels/mobile_settings_scroll_affordance.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"
#include "testing/event_pump.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The phone window showing a label setup page over a draft store that writes nowhere;
// the content editor is a stand-in that records its route arguments.
class LabelSetupPageTest : public PhoneWindowFixture {
 protected:
  LabelSetupPageTest() {
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    // fileDialog already exists here, since member initializers run before the constructor's body.
    ui_widgets::DesktopFileDialog::setNativeFileDialog(fileDialog);  // cancelled unless a test picks
    // The phone start-up's file picker, over that dialog.
    MobileFilePicker::setCurrent(std::make_shared<DesktopMobileFilePicker>());
    auto store = std::make_unique<InMemoryLabelDraftStore>();
    // The writer looks at writesSucceed at each write, so a test can make writes fail after the
    // page is open.
    store->setWriter([this](const auto &) -> QCoro::Task<bool> { co_return writesSucceed; });
    drafts = &core::ServiceLocator::instance().put(std::move(store));
    // The config must name the documents folder before onInit() starts the restore, and the wait
    // below ends the restore before a test touches the drafts.
    useDocumentsFolder();
    drafts->onInit();
    QCoro::waitFor(drafts->whenRestored());
    // The arguments are recorded before the wait, so a test can count openings while the editor is
    // still open. The end of this coroutine is the return from the editor, and a content snapshot
    // has to be in the draft by then for the page to pick it up.
    MobileLabelEditorPage::setContentEditorPusher([this](QWidget *, Json arguments) -> QCoro::Task<> {
      routeArguments.push_back(arguments);
      if (holdEditor) {
        co_await editorClosed;
      }
      if (editorContent) {
        drafts->saveContentSnapshot(*editorContent);
      }
    });
  }
  ~LabelSetupPageTest() override {
    // The pusher captures this fixture and is held by the page class, so it must not outlive the
    // fixture.
    MobileLabelEditorPage::setContentEditorPusher({});
    MobileLabelEditorPage::setKeyboardDoneBarPlatform(false);
    MobileKeyboardInset::instance().setBottom(0);
    window->setCentralWidget(new QWidget);  // the page goes before the store
    flush();
    EditorUnitPreference::instance().setUnit(EditorUnit::mm);
    core::AppConfig::setCurrent(nullptr);
    MobileFilePicker::setCurrent(nullptr);
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
  }

  // The drafts' restore reads this test's own documents folder.
  void useDocumentsFolder() {
    // ASSERT_TRUE returns from the function it stands in, which a constructor does not allow, so
    // this step has a method of its own. A failure ends this method, while the rest of the
    // constructor still runs.
    ASSERT_TRUE(
        testing_support::installDefaultsConfig(documents.filePath(QStringLiteral("zantor.json")),
                                               {{"phoneDocumentsDir", documents.path().toStdString()}}));
  }

  // Puts a new page in the window in place of the one before, so pointers into the earlier page
  // must not be used afterwards. finished and result are not reset here; a test that opens a page
  // again clears them itself when it checks them again.
  MobileLabelEditorPage &open(bool specMode = false) {
    page = new MobileLabelEditorPage(specMode);
    // With the page as the context object, the connection ends together with the page.
    QObject::connect(page, &MobileLabelEditorPage::finished, page, [this](MobileLabelEditorPage::Result r) {
      finished = true;
      result = std::move(r);
    });
    window->setCentralWidget(page);
    flush();
    return *page;
  }
  MobileLabelEditorController &controller() { return *page->controller(); }
  // Null when there is no such row or the row holds no number field; most callers use the result
  // without checking, so a renamed row shows up as a crash.
  NumberInputWidget *field(const char *row) {
    auto *found = page->findChild<QWidget *>(QString::fromLatin1(row));
    return found ? found->findChild<NumberInputWidget *>() : nullptr;
  }
  bool rowShown(const char *row) {
    // isVisibleTo() asks whether the row is hidden inside the page, whatever the state of the
    // window. A missing row is not handled here, unlike in field().
    return page->findChild<QWidget *>(QString::fromLatin1(row))->isVisibleTo(page);
  }
  QString rowLabel(const char *row) {
    return page->findChild<QWidget *>(QString::fromLatin1(row))->findChild<QLabel *>()->text();
  }
  void tap(QAbstractButton *button) {
    // click() reaches a button that is scrolled out of view, but does nothing on a disabled one.
    button->click();
    flush();
  }
  // Answers the exit dialog with the named button.
  void answerExitDialog(const char *button) {
    // The dialog appears some time after it is asked for, so the clock has to move on before it
    // can be found.
    advance(400);
    auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
    ASSERT_NE(dialog, nullptr);
    // A name other than "confirm" or "middle" picks the cancel button.
    QPushButton *pressed = QByteArray(button) == "confirm"  ? dialog->confirmButton()
                           : QByteArray(button) == "middle" ? dialog->middleButton()
                                                            : dialog->cancelButton();
    ASSERT_NE(pressed, nullptr);
    pressed->click();
    // Lets the dialog close and the page act on the answer before the test looks at either.
    advance(400);
  }
  // The id is the same each time, so a test that needs an empty draft after a stored one has to
  // delete the old draft first.
  void newDraft() { drafts->openDraft(QStringLiteral("draft_1")); }

  QTemporaryDir documents;
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  // Owned by the service locator; this pointer is for looking into the store.
  InMemoryLabelDraftStore *drafts = nullptr;
  MobileLabelEditorPage *page = nullptr;
  bool writesSucceed = true;
  bool holdEditor = false;
  core::Completion editorClosed;
  std::optional<Json> editorContent;
  std::vector<Json> routeArguments;
  bool finished = false;
  // Null when the page closed without handing a spec back.
  MobileLabelEditorPage::Result result;
  std::shared_ptr<ui_widgets_test::ChosenFilesDialog> fileDialog =
      std::make_shared<ui_widgets_test::ChosenFilesDialog>();
};

}  // namespace

TEST_F(LabelSetupPageTest, TheMainButtonStoresTheSpecAndOpensTheEditorWithItsRouteArguments) {
  newDraft();
  open();
  EXPECT_EQ(page->mainCaption()->text(), QStringLiteral("New"));
  EXPECT_EQ(page->mainButton()->property("iconAsset").toString(),
            QStringLiteral("assets/mobile/labelEditor/icon_add.svg"));
  // The property check above compares just a path, so this one makes sure that the icon can really
  // be found.
  EXPECT_FALSE(ui_widgets::resolveAsset(QStringLiteral("assets/mobile/labelEditor/icon_add.svg")).isEmpty());
  EXPECT_FALSE(
      ui_widgets::resolveAsset(QStringLiteral("assets/mobile/labelEditor/builtin_edit.svg")).isEmpty());
  EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Untitled Label"));
  controller().setLabelWidth(50);
  controller().setLabelHeight(30);
  // The editor's snapshot says numCols and colsGaps where the stored spec says labelColumns and
  // labelGap; the page has to read both forms.
  editorContent = Json::parse(R"({"labelWidth":60,"labelHeight":30,"numCols":2,"colsGaps":3,"shapes":[]})");
  tap(page->mainButton());
  ASSERT_EQ(routeArguments.size(), 1u);
  // Comparing the dumped text also pins the order of the keys and the number types: sizes are
  // written as 50.0, counts as 1.
  EXPECT_EQ(routeArguments[0].dump(),
            R"({"name":"","width":50.0,"height":30.0,"labelShape":0,"labelCornerRadius":1.0,"numCols":1,)"
            R"("numRows":1,"colsGaps":2.0,"rowsGaps":2.0,"paperWidth":0.0,"paperLeftMargin":0.0,)"
            R"("isContinuousPaper":false,"printCopies":1,"printSpeed":4.0,"printDensity":10.0})");
  ASSERT_NE(drafts->specSnapshot(), nullptr);
  // Still the 50 that was stored on the way into the editor, although the controller below has
  // already taken over 60 from the returned content.
  EXPECT_EQ((*drafts->specSnapshot())["labelWidth"], 50.0);
  EXPECT_TRUE(drafts->currentDraft()->hasEnteredContentEditor);
  // Back from the editor: the size it changed shows here and the button reads "Continue Editing".
  EXPECT_EQ(controller().labelWidth(), 60);
  EXPECT_EQ(controller().labelColumns(), 2);
  // Values taken over from the editor count as saved, so leaving the page now would not ask.
  EXPECT_FALSE(controller().hasUnsavedChanges());
  EXPECT_EQ(page->mainCaption()->text(), QStringLiteral("Continue Editing"));
  EXPECT_EQ(page->mainButton()->property("iconAsset").toString(),
            QStringLiteral("assets/mobile/labelEditor/builtin_edit.svg"));
  EXPECT_FALSE(finished);
  // 50 x 30 went to the front of the recent sizes.
  ASSERT_FALSE(controller().recentLabelSizes().empty());
  // The size is remembered as the editor opens, so the front entry is 50 wide and not the 60 that
  // came back.
  EXPECT_EQ(controller().recentLabelSizes().front().width, 50);
}

// The first tap leaves the page waiting for the editor, and the second must not push another one.
// Once the editor has closed the button works again, which shows that the guard is released.
TEST_F(LabelSetupPageTest, ASecondTapWhileTheEditorIsOpenIsIgnored) {
  newDraft();
  open();
  holdEditor = true;
  tap(page->mainButton());
  tap(page->mainButton());
  EXPECT_EQ(routeArguments.size(), 1u);
  editorClosed.complete();
  flush();
  tap(page->mainButton());
  EXPECT_EQ(routeArguments.size(), 2u);
}

// The spec has to be written before the editor opens. When that write fails, the route stays empty
// and the new width stays in the controller as an unsaved change, so the user can try again.
TEST_F(LabelSetupPageTest, AFailedWriteShowsTheToastAndKeepsThePageAsItWas) {
  newDraft();
  open();
  controller().setLabelWidth(70);
  writesSucceed = false;
  tap(page->mainButton());
  EXPECT_TRUE(routeArguments.empty());
  EXPECT_TRUE(controller().hasUnsavedChanges());
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("File saved failed"));
  EXPECT_FALSE(finished);
}

// What decides is whether the draft holds a stored spec. The first draft has none and goes with
// the page; the second has 80 x 40 stored and stays.
TEST_F(LabelSetupPageTest, LeavingWithoutChangesDeletesOnlyAnEmptyDraft) {
  newDraft();
  open();
  tap(page->backButton());
  EXPECT_TRUE(finished);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(drafts->currentDraft(), nullptr);

  // open() does not clear this, and a leftover true would hide a page that fails to close.
  finished = false;
  newDraft();
  drafts->saveSpecSnapshot(Json::parse(R"({"labelWidth":80,"labelHeight":40})"));
  open();
  EXPECT_EQ(controller().labelWidth(), 80);
  tap(page->backButton());
  EXPECT_TRUE(finished);
  EXPECT_NE(drafts->currentDraft(), nullptr);
}

// The stored width is 80 and the edited one 90. Confirm stores 90 and closes, the middle button
// closes and leaves 80, and cancel leaves 80 and keeps the page open.
TEST_F(LabelSetupPageTest, LeavingWithChangesAsks) {
  struct Case {
    const char *button;
    bool closes;
    double storedWidth;  // 0: no draft left
  } cases[] = {{"confirm", true, 90}, {"middle", true, 80}, {"cancel", false, 80}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    finished = false;
    newDraft();
    drafts->saveSpecSnapshot(Json::parse(R"({"labelWidth":80,"labelHeight":40})"));
    open();
    controller().setLabelWidth(90);
    tap(page->backButton());
    answerExitDialog(c.button);
    EXPECT_EQ(finished, c.closes);
    ASSERT_NE(drafts->specSnapshot(), nullptr);
    EXPECT_EQ((*drafts->specSnapshot())["labelWidth"], c.storedWidth);
  }
  // "No" on a draft without a stored label format deletes it.
  finished = false;
  // The rounds above left draft_1 with a stored spec. Without this line newDraft() would open that
  // one again, and the case of a draft without a spec would not be tested.
  drafts->deleteDraft(QStringLiteral("draft_1"));
  newDraft();
  open();
  controller().setLabelWidth(90);
  tap(page->backButton());
  answerExitDialog("middle");
  EXPECT_TRUE(finished);
  EXPECT_EQ(drafts->currentDraft(), nullptr);
}

// In spec mode the page gives its spec to whoever opened it instead of going on to the editor.
// Leaving unchanged, confirming the exit dialog and the main button return a spec; the middle
// button returns null.
TEST_F(LabelSetupPageTest, SpecModeHandsTheSpecBack) {
  newDraft();
  drafts->saveSpecSnapshot(Json::parse(R"({"labelWidth":80,"labelHeight":40})"));
  open(/*specMode=*/true);
  tap(page->backButton());  // unchanged: the current spec
  ASSERT_NE(result, nullptr);
  EXPECT_EQ((*result)["labelWidth"], 80.0);

  const std::pair<const char *, bool> answers[] = {{"confirm", true}, {"middle", false}};
  // Raised before each use, giving 96 and then 97, so the second round still has a change to ask
  // about if the first one's width was stored.
  double width = 95;
  for (const auto &[button, returned] : answers) {
    result.reset();
    finished = false;
    open(true);
    controller().setLabelWidth(++width);  // differs from the stored spec
    tap(page->backButton());
    answerExitDialog(button);
    EXPECT_TRUE(finished) << button;
    EXPECT_EQ(result != nullptr, returned) << button;
  }

  result.reset();
  open(true);
  controller().setLabelWidth(66);
  tap(page->mainButton());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ((*result)["labelWidth"], 66.0);
  EXPECT_TRUE(routeArguments.empty());  // spec mode never opens the editor
}

TEST_F(LabelSetupPageTest, RowsFollowTheValues) {
  newDraft();
  open();
  // The width field's minimum is 2.
  QLineEdit *width = field("labelWidthRow")->inlineField();
  ASSERT_NE(width, nullptr);
  // setText() alone commits nothing, so the return key's signal is sent by hand. The typed 1 is
  // then raised to the minimum of 2.
  width->setText(QStringLiteral("1"));
  emit width->returnPressed();
  flush();
  EXPECT_EQ(controller().labelWidth(), 2);

  EXPECT_TRUE(rowShown("cornerRadiusRow"));
  // The limit does not follow the label: it is 49.999 although the label is 2 mm wide at this
  // point.
  EXPECT_EQ(*field("cornerRadiusRow")->params().max, 49.999);
  // Shapes 1 and 2 ignore the corner radius, so its row is hidden for them and comes back with
  // shape 0.
  for (int shape : {1, 2}) {
    tap(page->findChild<QPushButton *>(QStringLiteral("labelShape%1").arg(shape)));
    EXPECT_FALSE(rowShown("cornerRadiusRow")) << shape;
  }
  tap(page->findChild<QPushButton *>(QStringLiteral("labelShape0")));
  EXPECT_TRUE(rowShown("cornerRadiusRow"));

  // With a single column there is no gap between columns to set, so the row appears from two
  // columns on.
  EXPECT_FALSE(rowShown("columnGapRow"));
  EXPECT_FALSE(rowShown("fullPaperWidthRow"));
  controller().setLabelWidth(40);
  controller().setColumns(2);
  flush();
  EXPECT_TRUE(rowShown("columnGapRow"));
  EXPECT_TRUE(rowShown("fullPaperWidthRow"));
  EXPECT_TRUE(field("labelColumnsRow")->params().isInteger);
  EXPECT_EQ(field("labelColumnsRow")->params().max, 12);
  controller().setColumns(1);
  flush();
  EXPECT_FALSE(rowShown("columnGapRow"));

  controller().setLabelName(QStringLiteral("Shelf"));
  flush();
  EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Shelf"));
}

TEST_F(LabelSetupPageTest, InchesChangeTheTextsOnly) {
  // The recent sizes must be in the preferences before the page is opened, as its controller reads
  // them from there.
  store.setString(MobileLabelEditorController::kRecentSizesKey,
                  QStringLiteral(R"([{"width":50,"height":30},{"width":104,"height":75}])"));
  newDraft();
  open();
  flush();
  // A chip counts as chosen within a small tolerance: 50.005 still matches the 50 x 30 chip, while
  // 50.02 further down does not.
  controller().setLabelWidth(50.005);
  controller().setLabelHeight(30);
  flush();
  auto *first = page->findChild<QPushButton *>(QStringLiteral("recentSize0"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), QStringLiteral("50 × 30 mm"));
  EXPECT_TRUE(first->isChecked());
  controller().setLabelWidth(50.02);
  flush();
  // The chip is looked up again instead of going through first, so the check does not depend on
  // the old button having survived the update.
  EXPECT_FALSE(page->findChild<QPushButton *>(QStringLiteral("recentSize0"))->isChecked());

  tap(page->findChild<QPushButton *>(QStringLiteral("unitInch")));
  EXPECT_EQ(EditorUnitPreference::instance().unit(), EditorUnit::inch);
  EXPECT_EQ(rowLabel("labelWidthRow"), QStringLiteral("Label Width (in):"));
  EXPECT_EQ(rowLabel("labelGapRow"), QStringLiteral("Label Gap (in):"));
  // A count of columns has no unit, so this caption stays as it is.
  EXPECT_EQ(rowLabel("labelColumnsRow"), QStringLiteral("Label Columns:"));
  // 104 / 25.4 = 4.0945 and 75 / 25.4 = 2.9528, shown with three decimals.
  EXPECT_EQ(page->findChild<QPushButton *>(QStringLiteral("recentSize1"))->text(),
            QStringLiteral("4.094 × 2.953 in"));
  EXPECT_EQ(page->preview()->currentLayout().heightText, QStringLiteral("1.181 in"));
  // The controller goes on holding millimetres; changing the unit must not round the value.
  EXPECT_EQ(controller().labelWidth(), 50.02);
}

TEST_F(LabelSetupPageTest, Screens) {
  newDraft();
  open();
  saveScreen(QStringLiteral("label_setup_new_draft"));
  // Each size is stored before the next one is set, which fills the row of recent sizes and leaves
  // 50 as the current width.
  for (double width : {40.0, 60.0, 50.0}) {
    controller().setLabelWidth(width);
    QCoro::waitFor(controller().rememberCurrentLabelSize());
  }
  flush();
  // The chips scrolled up to just over the scroll hint.
  const auto showRecentSizes = [this] {
    QWidget *chips = page->findChild<QWidget *>(QStringLiteral("recentLabelSizes"));
    ASSERT_NE(chips, nullptr);
    ASSERT_TRUE(chips->isVisibleTo(page));
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(page);
    // The room kept free at the bottom of the page for its bar. It mixes units of height and width
    // with 24 plain pixels, and TheScrollHintSitsOnTheBottomBar computes the same sum, so the two
    // have to change together.
    const double reserve = units.h(64) + units.w(100) + units.h(14) + 24 + units.h(48);
    const int chipsBottom = chips->mapTo(page->scrollArea()->widget(), QPoint(0, chips->height())).y();
    // Solved for the scroll position: the lower edge of the chips ends up 8 px above the line that
    // lies reserve plus 52 height units over the bottom of the viewport. The scroll bar limits the
    // value to its own range.
    page->scrollArea()->verticalScrollBar()->setValue(
        chipsBottom - qRound(page->scrollArea()->viewport()->height() - reserve - units.h(52)) + 8);
    flush();
  };
  showRecentSizes();
  saveScreen(QStringLiteral("label_setup_recent_sizes"));
  page->scrollArea()->verticalScrollBar()->setValue(0);
  controller().setColumns(2);
  flush();
  saveScreen(QStringLiteral("label_setup_two_columns"));
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  flush();
  showRecentSizes();
  saveScreen(QStringLiteral("label_setup_inch"));
  page->scrollArea()->verticalScrollBar()->setValue(0);
  flush();
  // The changed width and columns are unsaved, so the back button brings up the exit dialog for
  // the last picture.
  tap(page->backButton());
  advance(400);
  saveScreen(QStringLiteral("label_setup_exit_dialog"));
}

// The "Swipe up for more" band ends where the room of the bottom bar begins.
TEST_F(LabelSetupPageTest, TheScrollHintSitsOnTheBottomBar) {
  newDraft();
  open();
  auto *affordance = page->findChild<MobileSettingsScrollAffordance *>();
  ASSERT_NE(affordance, nullptr);
  ASSERT_TRUE(affordance->showsHint());
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(page);
  const double reserve = units.h(64) + units.w(100) + units.h(14) + 24 + units.h(48);
  // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge itself.
  const int hintBottom = affordance->hint()->geometry().bottom() + 1;
  EXPECT_NEAR(hintBottom, affordance->height() - reserve, 1.0);
  // The same edge measured in the page. Both checks hold together just when the affordance ends
  // where the page ends; the tolerance of 1 px allows for rounding.
  EXPECT_NEAR(affordance->mapTo(page, QPoint(0, hintBottom)).y(), page->height() - reserve, 1.0);
  saveScreen(QStringLiteral("label_setup_scroll_hint"));
}

TEST_F(LabelSetupPageTest, TheKeyboardHidesTheMainButtonAndTheDoneBarCommits) {
  newDraft();
  open();
  // A field gets the keyboard focus only in an active window, so the window is activated before
  // setFocus().
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  MobileLabelEditorPage::setKeyboardDoneBarPlatform(true);
  QLineEdit *width = field("labelWidthRow")->inlineField();
  width->setFocus();
  flush();
  EXPECT_TRUE(page->isNumberInputFocused());
  EXPECT_FALSE(page->doneBar()->isVisible());  // no keyboard yet
  MobileKeyboardInset::instance().setBottom(300);
  flush();
  EXPECT_FALSE(page->bottomBar()->isVisible());
  EXPECT_TRUE(page->doneBar()->isVisible());
  // The bar stands directly on the keyboard, whose inset is 300 px.
  EXPECT_EQ(page->doneBar()->geometry().bottom() + 1, page->height() - 300);
  // The text is typed but not committed, so the 55 checked below can come only from the tap on the
  // Done button.
  width->setText(QStringLiteral("55"));
  advance(0);  // the focused row glides into view
  advance(200);
  saveScreen(QStringLiteral("label_setup_done_bar"));
  tap(page->findChild<QPushButton *>(QStringLiteral("label_spec_keyboard_done")));
  EXPECT_EQ(controller().labelWidth(), 55);
  EXPECT_FALSE(page->isNumberInputFocused());
  EXPECT_FALSE(page->doneBar()->isVisible());

  MobileLabelEditorPage::setKeyboardDoneBarPlatform(false);
  // The inset is still 300 here, so the focus and the keyboard are both present and the platform
  // switch alone keeps the bar away.
  width->setFocus();
  flush();
  EXPECT_FALSE(page->doneBar()->isVisible());  // not iOS: never a "Done" bar
  MobileKeyboardInset::instance().setBottom(0);
  flush();
  EXPECT_TRUE(page->bottomBar()->isVisible());
}

// Reading stops at the first value of the wrong type. The width 61 is taken, "two" is no number
// and leaves one column, and the row gap of 9 is not reached, so it stays 2. What was read still
// counts as saved.
TEST_F(LabelSetupPageTest, ADamagedSnapshotFromTheEditorKeepsWhatCouldBeRead) {
  newDraft();
  open();
  editorContent = Json::parse(R"({"labelWidth":61,"numCols":"two","rowsGaps":9})");
  tap(page->mainButton());
  EXPECT_EQ(controller().labelWidth(), 61);
  EXPECT_EQ(controller().labelColumns(), 1);
  EXPECT_EQ(controller().rowsGaps(), 2);
  EXPECT_FALSE(controller().hasUnsavedChanges());
  EXPECT_FALSE(finished);
}

TEST_F(LabelSetupPageTest, AnEditedSizeRowIsScrolledToNearTheMiddle) {
  newDraft();
  open();
  controller().setColumns(1);
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  QWidget *row = page->findChild<QWidget *>(QStringLiteral("labelHeightRow"));
  field("labelHeightRow")->inlineField()->setFocus();
  flush();
  advance(0);  // the next frame
  advance(60);
  QScrollBar *bar = page->scrollArea()->verticalScrollBar();
  // The target puts the top of the row 45 % down the viewport, as far as the range allows. For
  // example, a row 500 px down in a viewport of 800 px would scroll to 500 - 360 = 140.
  const int target = std::min(bar->maximum(), row->mapTo(page->scrollArea()->widget(), QPoint(0, 0)).y() -
                                                  qRound(page->scrollArea()->viewport()->height() * 0.45));
  // With a target of 0 there would be no movement for the checks below to see.
  ASSERT_GT(target, 0);
  EXPECT_GT(bar->value(), 0);
  // After 60 ms the bar is on its way; the 100 ms added below must be enough for it to arrive.
  EXPECT_LT(bar->value(), target);  // still moving
  advance(100);
  EXPECT_EQ(bar->value(), target);
}

TEST_F(LabelSetupPageTest, ALongLabelStacksItsField) {
  // The Czech texts have to be registered before the page is built, as they supply the long
  // caption this test needs.
  auto &localization = core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QLocale::Czech)));
  QCoro::waitFor(static_cast<i18n::AppLocalization &>(localization).setLanguage(2));
  newDraft();
  open();
  controller().setLabelWidth(40);
  // The full paper width row is shown from two columns on.
  controller().setColumns(2);
  flush();
  QWidget *row = page->findChild<QWidget *>(QStringLiteral("fullPaperWidthRow"));
  QWidget *numberField = row->findChild<NumberInputWidget *>();
  QLabel *label = row->findChild<QLabel *>();
  EXPECT_GE(numberField->geometry().top(), label->geometry().bottom());  // the field under its label
  // QRect::right() is the last column inside the rectangle, hence the width minus 1.
  EXPECT_EQ(numberField->geometry().right(), row->width() - 1);          // at the right end
  // At the end of the settings (the range grows once the shown rows are laid out).
  for (int round = 0; round < 2; ++round) {
    page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
    flush();
  }
  auto *affordance = page->findChild<MobileSettingsScrollAffordance *>();
  ASSERT_NE(affordance, nullptr);
  EXPECT_FALSE(affordance->showsHint());  // nothing more below
  saveScreen(QStringLiteral("label_setup_stacked_row_cs"));
  // The locator outlives this test, so the Czech texts are taken out again for the tests that
  // follow.
  core::ServiceLocator::instance().remove<Localization>({}, /*force=*/true);
}

namespace {
// Stands in for the content editor's document load: fills the editor as a loaded
// document would.
QCoro::Task<bool> loadShelfDocument(MobileLabelContentEditorController &editor) {
  // The values set here differ from those of a new page, so one that is not carried over shows up.
  // Fields left alone, such as the corner radius of 1.0 and the row gap of 2.0, reach the route
  // with the page's own values.
  editor.document().setLabelName(QStringLiteral("Shelf"));
  editor.document().setLabelWidth(60);
  editor.document().setLabelHeight(40);
  editor.document().setLabelShape(1);
  editor.document().setNumCols(2);
  editor.document().setColsGaps(3);
  editor.document().setPaperWidth(130);
  editor.document().setPrintMode(1);
  editor.document().setLabelSeparateType(2);
  editor.document().setPrintAmount(5);
  editor.document().setPrintSpeed(6);
  editor.document().setPrintDensity(12);
  editor.document().setOffsetTop(1.5);
  editor.document().setOffsetLeft(-0.5);
  // True reports a loaded document. The co_return also makes this a coroutine, which ends without
  // ever waiting.
  co_return true;
}
}  // namespace

// Follows a loaded document through the page: its values fill the controller and the fields, spec
// and content go into the draft, and the editor opens without another tap.
TEST_F(LabelSetupPageTest, AnOpenedDocumentFillsThePageAndOpensTheEditor) {
  newDraft();
  open();
  int loads = 0;
  MobileLabelEditorPage::setDocumentLoader(
      [&](MobileLabelContentEditorController &editor) -> QCoro::Task<bool> {
        ++loads;
        EXPECT_EQ(editor.document().labelWidth(), 104);  // seeded with the page's size
        co_return co_await loadShelfDocument(editor);
      });
  tap(page->openButton());
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(controller().labelName(), QStringLiteral("Shelf"));
  EXPECT_EQ(controller().labelWidth(), 60);
  EXPECT_EQ(controller().labelColumns(), 2);
  EXPECT_EQ(controller().labelGap(), 3);
  EXPECT_EQ(controller().printSpeed(), 6);
  EXPECT_EQ(page->settings()->nameField()->text(), QStringLiteral("Shelf"));
  ASSERT_NE(drafts->specSnapshot(), nullptr);
  EXPECT_EQ((*drafts->specSnapshot())["labelWidth"], 60.0);
  EXPECT_NE(drafts->contentSnapshot(), nullptr);
  ASSERT_EQ(routeArguments.size(), 1u);
  // Print mode, separation, amount and offsets appear here because the document set them; the
  // route of a new label has no such keys.
  EXPECT_EQ(
      routeArguments[0].dump(),
      R"({"name":"Shelf","width":60.0,"height":40.0,"labelShape":1,"labelCornerRadius":1.0,"numCols":2,)"
      R"("numRows":1,"colsGaps":3.0,"rowsGaps":2.0,"paperWidth":130.0,"paperLeftMargin":0.0,)"
      R"("isContinuousPaper":false,"printMode":1,"labelSeparateType":2,"printAmount":5,"printCopies":1,)"
      R"("printSpeed":6.0,"printDensity":12.0,"offsetTop":1.5,"offsetLeft":-0.5})");
  EXPECT_FALSE(controller().hasUnsavedChanges());
  // The loader refers to local variables of this test, so it is removed before they go.
  MobileLabelEditorPage::setDocumentLoader({});
}

// The fixture's file dialog holds no files, which counts as a cancelled choice. The page then
// reports it and keeps its default width of 104, with no spec stored and no editor opened.
TEST_F(LabelSetupPageTest, ACancelledDocumentOpenChangesNothing) {
  newDraft();
  open();
  tap(page->openButton());  // the dialog is cancelled
  EXPECT_EQ(fileDialog->asks, 1);
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("Loading canceled or failed"));
  EXPECT_EQ(drafts->specSnapshot(), nullptr);
  EXPECT_EQ(controller().labelWidth(), 104);
  EXPECT_TRUE(routeArguments.empty());

  // A second tap while the picker is open is ignored.
  core::Completion picked;
  int loads = 0;
  MobileLabelEditorPage::setDocumentLoader(
      [&](MobileLabelContentEditorController &editor) -> QCoro::Task<bool> {
        ++loads;
        // Holds the first load open, so that the second tap falls into the middle of it.
        co_await picked;
        co_return co_await loadShelfDocument(editor);
      });
  tap(page->openButton());
  tap(page->openButton());
  picked.complete();
  flush();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(routeArguments.size(), 1u);
  MobileLabelEditorPage::setDocumentLoader({});
}

// The folder button through the shell's file dialog: a document as the desktop editor
// writes it opens, fills the page and goes into the draft.
TEST_F(LabelSetupPageTest, TheFolderButtonOpensADesktopDocument) {
  // No document loader is set in this test, so the page's own loading runs, from the file dialog
  // down to the decoding.
  Json doc = Json::object();
  doc["name"] = "Shelf";
  doc["version"] = "1.0";
  doc["tag"] = "";
  doc["labelsetting"] = {{"labelWidth", 60.0}, {"labelHeight", 40.0}, {"numCols", 2},
                         {"colsGaps", 3.0},    {"printSpeed", 6},     {"printDensity", 12}};
  doc["widgetobjects"] = Json::array(
      {{{"uuid", "t1"}, {"values", {{"widgetType", "Text"}, {"data", "shelf 4"}, {"displayXPos", 2.0}}}}});
  const QString path = documents.filePath(QStringLiteral("shelf.znte"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(SerializationManager::encodeLabelJson(doc)));
  // Closed before the tap, so that all bytes are in the file when the page reads it.
  file.close();
  fileDialog->files = QStringList{path};

  newDraft();
  open();
  tap(page->openButton());
  EXPECT_EQ(fileDialog->asks, 1);
  EXPECT_EQ(controller().labelWidth(), 60);
  EXPECT_EQ(controller().labelHeight(), 40);
  EXPECT_EQ(controller().labelColumns(), 2);
  ASSERT_EQ(routeArguments.size(), 1u);
  EXPECT_EQ(routeArguments[0]["width"], 60.0);
  // JSON numbers are compared by value, so it makes no difference whether the 6 is kept as an
  // integer or as 6.0.
  EXPECT_EQ(routeArguments[0]["printSpeed"], 6);
  EXPECT_EQ(routeArguments[0]["printDensity"], 12);
  EXPECT_EQ(controller().printSpeed(), 6);
  ASSERT_NE(drafts->specSnapshot(), nullptr);
  EXPECT_EQ((*drafts->specSnapshot())["printDensity"], 12.0);
  ASSERT_NE(drafts->contentSnapshot(), nullptr);
  const Json &shapes = (*drafts->contentSnapshot())["shapes"];
  ASSERT_EQ(shapes.size(), 1u);
  // The desktop's "data" of a text element arrives as "textContent" in the phone's content
  // snapshot.
  EXPECT_EQ(shapes[0]["textContent"], "shelf 4");
  EXPECT_FALSE(controller().hasUnsavedChanges());
}

// The drafts written to the documents folder: a folder that cannot be written keeps the
// page open with its changes; once it can, the same tap goes on to the editor.
TEST_F(LabelSetupPageTest, AnUnwritableDraftsFolderKeepsThePageAndItsChanges) {
  drafts->setWriter({});  // the real files
  newDraft();
  open();
  const QString folder = documents.filePath(QStringLiteral("label_drafts"));
  // A file where the folder should be: nothing can be written into it (also as root).
  QDir(folder).removeRecursively();
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  controller().setLabelWidth(70);
  // Clears an earlier toast, so that the wait below is for the one this tap brings.
  ToastManager::instance().dismiss();
  tap(page->mainButton());
  // Real files are written outside the tap's own event round, so the test waits for the outcome,
  // for 10 seconds at most.
  ASSERT_TRUE(testing_support::processEventsUntil(
      [] { return ToastManager::instance().text() == QStringLiteral("File saved failed"); }, 10000));
  EXPECT_TRUE(drafts->lastPersistError().has_value());
  EXPECT_TRUE(routeArguments.empty());
  EXPECT_TRUE(controller().hasUnsavedChanges());
  EXPECT_FALSE(finished);

  ASSERT_TRUE(QFile::remove(folder));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The width was not set again: the change kept from the failed attempt is what gets written now.
  tap(page->mainButton());
  ASSERT_TRUE(testing_support::processEventsUntil([this] { return !routeArguments.empty(); }, 10000));
  EXPECT_FALSE(controller().hasUnsavedChanges());
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/index.json")));
}

namespace {
// Counts the layout passes asked for anywhere in a widget's tree.
class LayoutPassCounter : public QObject {
 public:
  // The filter sits on the application, so it also sees the events of children added to the tree
  // after the counter was made.
  explicit LayoutPassCounter(QWidget *root) : _root(root) { qApp->installEventFilter(this); }
  ~LayoutPassCounter() override { qApp->removeEventFilter(this); }
  int passes = 0;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
      auto *widget = static_cast<QWidget *>(watched);
      // The filter is given events from the whole program; those outside the tree are not counted,
      // nor are any once the root is gone.
      if (_root && (widget == _root || _root->isAncestorOf(widget))) {
        ++passes;
      }
    }
    // The event is just counted and still goes to its receiver, so the layout behaves as it would
    // without the counter.
    return false;
  }

 private:
  QPointer<QWidget> _root;
};

// Many rounds of an idle event loop: what a page that has come to rest does nothing in.
int layoutPassesWhileIdle(QWidget *root) {
  LayoutPassCounter counter(root);
  // A page whose layout keeps asking for another pass would count on in round after round, far
  // beyond the few passes a page at rest may still have waiting.
  for (int round = 0; round < 200; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return counter.passes;
}
}  // namespace

TEST_F(LabelSetupPageTest, TheIdlePageRestsWhateverSizeItShows) {
  const struct {
    const char *name;
    double width;
    double height;
    int columns;
    const char *shownWidth;
    const char *shownHeight;
  } cases[] = {
      {"a new label", 0, 0, 0, "104.0", "75.0"},
      {"two columns with stacked rows", 40, 30, 2, "40.0", "30.0"},
      {"a document's sizes out of every range", 1e308, -5, 1, "99999.0", "2.0"},
  };
  // The new label must come first: the rounds share draft_1, and it is still empty then, which
  // gives the default 104 x 75.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    newDraft();
    open();
    // A width of 0 marks the case that loads no document.
    if (c.width != 0) {
      MobileLabelEditorPage::setDocumentLoader(
          [&c](MobileLabelContentEditorController &editor) -> QCoro::Task<bool> {
            editor.document().setLabelWidth(c.width);
            editor.document().setLabelHeight(c.height);
            editor.document().setNumCols(c.columns);
            co_return true;
          });
      tap(page->openButton());
      MobileLabelEditorPage::setDocumentLoader({});
      // The document keeps what it holds.
      EXPECT_EQ(controller().labelWidth(), c.width);
      EXPECT_EQ(controller().labelHeight(), c.height);
    }
    flush();
    EXPECT_LE(layoutPassesWhileIdle(page), 3);
    // The fields show the nearest value they allow: 1e308 becomes 99999.0 and -5 becomes 2.0,
    // while the controller keeps the numbers as loaded.
    EXPECT_EQ(field("labelWidthRow")->inlineField()->text(), QString::fromLatin1(c.shownWidth));
    EXPECT_EQ(field("labelHeightRow")->inlineField()->text(), QString::fromLatin1(c.shownHeight));
    if (c.width > 1e300) {
      saveScreen(QStringLiteral("label_setup_sizes_out_of_range"));
    }
    window->setCentralWidget(new QWidget);
    flush();
  }
}
