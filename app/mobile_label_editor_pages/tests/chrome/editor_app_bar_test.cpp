// The editing screen's app bar: title, print, the menu, delete, label setup, and the
// rules for leaving the screen with the draft store kept consistent.

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/mobile_draft_snapshot_policy.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_exit.h"
#include "mobile_label_editor_pages/manual/mobile_user_manual_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_pages/show_printer_dialog.h"
#include "support/editor_chrome_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

namespace {

// Runs the app bar in an open editor. The shape clipboard and the print preview's settings are
// shared by the whole process, so the clipboard is emptied before and after each test and the
// desktop settings are put back at the end; otherwise a copied shape would enable Paste in the
// next test.
class AppBar : public EditorChromeFixture {
 protected:
  AppBar() { MobileLabelEditing::shapeClipboard().reset(); }
  ~AppBar() override {
    MobileLabelEditing::shapeClipboard().reset();
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }

  // The content the user sees now counts as saved, as after a save decision.
  void commitCurrent() {
    // The store and the document get the same snapshot, so a later comparison of current and
    // committed content starts out equal. The snapshot must be in the draft before the draft is
    // committed.
    auto snapshot = std::make_shared<const Json>(controller->document().createContentSnapshot());
    Store::instance().saveContentSnapshot(*snapshot);
    Store::instance().commitCurrentDraft();
    controller->document().markContentSnapshotCommitted(snapshot);
    // The flag is cleared separately because it counts by itself: an editor marked as changed asks
    // on leaving even when its content equals the committed one.
    controller->document().setHasUnsavedChanges(false);
    settle();
  }
  int depthBefore = 0;
  // Highest write count that still succeeds in the test that installs its own writer. It is a
  // member because that writer reads it through this, after the test has set it.
  int failAfter = 0;
};

TEST_F(AppBar, TheTitleIsTheNameOrUntitledAndPrintIsBlueForAnythingSendable) {
  open(60, 40);
  const std::pair<QString, QString> names[] = {
      {QString(), i18n::tr("mobileLabelEditorUnnamedLabel")},
      {QStringLiteral("   "), i18n::tr("mobileLabelEditorUnnamedLabel")},
      {QStringLiteral("Shelf 4"), QStringLiteral("Shelf 4")},
  };
  for (const auto &[name, shown] : names) {
    controller->document().setLabelName(name);
    EXPECT_EQ(bar()->title()->text(), shown);
  }
  EXPECT_EQ(bar()->height(), 56 + 1);
  saveScreen(QStringLiteral("editor_app_bar_title"));

  // Each case pairs a way to fill the label with whether the result can be sent to a printer. RFID
  // data or legacy text suffices without any shape, while a hidden shape does not count.
  struct Content {
    const char *name;
    std::function<void()> set;
    bool sendable;
  };
  const Content contents[] = {
      {"nothing", [] {}, false},
      {"only RFID data", [&] { controller->codes().ensureRfidActive(); }, true},
      {"only legacy text", [&] { controller->document().setTextContent(QStringLiteral("Lot 7")); }, true},
      {"a hidden box only",
       [&] {
         auto box = shape(MobileShapeType::rect, 10, 10, 5, 5);
         box->isVisible = false;
         controller->document().setShapes({box});
       },
       false},
  };
  for (const Content &c : contents) {
    SCOPED_TRACE(c.name);
    // One editor serves all cases, so the three kinds of content are cleared first; RFID data left
    // from the second case would make the hidden box look sendable.
    controller->codes().clearRfid();
    controller->document().setTextContent({});
    controller->document().setShapes({});
    c.set();
    // The button's state is read after a frame, once the bar has caught up with the change.
    frame();
    EXPECT_EQ(bar()->printShownEnabled(), c.sendable);
  }
}

TEST_F(AppBar, PrintOpensOnePreviewAndRefusesAnEmptyLabel) {
  depthBefore = 0;
  open(60, 40);
  // Depth with the editor on top; the checks below compare against it, so they do not depend on
  // how many pages lie beneath.
  const int editorDepth = shell->depth();
  QTest::mouseClick(bar()->printButton(), Qt::LeftButton);
  frame();
  EXPECT_EQ(toast(), i18n::tr("mobileLabelEditorNoContent"));
  EXPECT_EQ(shell->depth(), editorDepth);

  controller->codes().ensureRfidActive();  // only RFID data: sendable
  frame();
  QTest::mouseClick(bar()->printButton(), Qt::LeftButton);
  // No frame runs between the two taps, so the second arrives before the first one's preview has
  // been checked for.
  QTest::mouseClick(bar()->printButton(), Qt::LeftButton);  // a quick second tap
  frame();
  EXPECT_EQ(shell->depth(), editorDepth + 1) << "one preview";
  EXPECT_NE(qobject_cast<MobilePrintPreviewPage *>(shell->currentPage()), nullptr);
  EXPECT_TRUE(controller->document().isOpeningPrintPreview());
  // Closing the preview must also release the opening flag, or print would stay blocked for the
  // rest of the session.
  shell->pop();
  flush();
  frame();
  EXPECT_EQ(shell->depth(), editorDepth);
  EXPECT_FALSE(controller->document().isOpeningPrintPreview());
}

TEST_F(AppBar, TheMenuListsSevenEntriesWithPasteAsTheClipboardWasWhenItOpened) {
  open(60, 40);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
  // A selection is needed for the duplicate further down.
  controller->editing().setSelectedShapeIndex(0);
  bar()->openMenu();
  flush();
  QMenu *menu = bar()->menu();
  ASSERT_NE(menu, nullptr);
  const QStringList values = {"save", "open", "share", "labelSpec", "paste", "delete", "help"};
  // Entry i has values[i] as its object name and the translation of keys[i] as its text, so the
  // two lists must stay in the same order.
  const QStringList keys = {"saveFile",
                            "openFile",
                            "mobileLabelEditorShare",
                            "DEF_LANG_LABEL_FORMATS",
                            "mobileLabelEditorPasteComponent",
                            "mobileLabelEditorDeleteContent",
                            "mobileUserManualTitle"};
  ASSERT_EQ(menu->actions().size(), 7);
  for (int i = 0; i < 7; ++i) {
    QAction *action = menu->actions()[i];
    EXPECT_EQ(action->objectName(), values[i]);
    EXPECT_EQ(action->text(), i18n::tr(keys[i]));
    // The fixture emptied the clipboard, so Paste is the one disabled entry.
    EXPECT_EQ(action->isEnabled(), values[i] != QStringLiteral("paste")) << values[i].toStdString();
  }
  saveScreenWithPopup(QStringLiteral("editor_app_bar_menu_open"), menu);
  // Duplicating adds a second shape and also fills the clipboard, here while the menu is still
  // open.
  controller->editing().duplicateSelectedShape();
  EXPECT_TRUE(MobileLabelEditing::shapeClipboardAvailable());
  EXPECT_FALSE(menu->actions()[4]->isEnabled()) << "the state shown is the one at opening";
  menu->close();
  flush();
  // Reopening builds the entries from the clipboard as it is now, which is why Paste is enabled
  // this time.
  bar()->openMenu();
  flush();
  EXPECT_TRUE(bar()->menu()->actions()[4]->isEnabled());
  bar()->menu()->actions()[4]->trigger();
  frame();
  // The original, its duplicate and the pasted copy.
  EXPECT_EQ(controller->document().shapes().size(), 3u);

  MobileLabelEditing::shapeClipboard().reset();
  // The handler is called directly because a disabled entry cannot be triggered. It checks the
  // clipboard itself, which also covers a clipboard emptied after the menu opened.
  bar()->_onMenuSelected(QStringLiteral("paste"));
  EXPECT_EQ(toast(), i18n::tr("mobileLabelEditorPasteEmpty"));
}

TEST_F(AppBar, DeleteAllContentAsksFirst) {
  open(60, 40);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
  bar()->_onMenuSelected(QStringLiteral("delete"));
  // The dialog comes up asynchronously, so it has to be waited for before its content is read.
  ASSERT_NE(waitDialog(), nullptr);
  EXPECT_EQ(dialog()->content().title, i18n::tr("mobileLabelEditorConfirmDelete"));
  EXPECT_EQ(dialog()->content().message, i18n::tr("mobileLabelEditorDeleteAllContentConfirm"));
  answer(MobileDialogResult::cancel);
  // Cancel must leave the shape in place; the second request then confirms and removes it.
  EXPECT_EQ(controller->document().shapes().size(), 1u);
  bar()->_onMenuSelected(QStringLiteral("delete"));
  answer(MobileDialogResult::confirm);
  EXPECT_TRUE(controller->document().shapes().empty());
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
  EXPECT_EQ(toast(), i18n::tr("mobileLabelEditorContentDeleted"));
  controller->document().undo();
  EXPECT_EQ(controller->document().shapes().size(), 1u) << "one undo step";
}

TEST_F(AppBar, HelpOpensTheUserManual) {
  open(60, 40);
  bar()->_onMenuSelected(QStringLiteral("help"));
  flush();
  EXPECT_NE(qobject_cast<MobileUserManualPage *>(shell->currentPage()), nullptr);
}

TEST_F(AppBar, LabelSetupOpensOnlyAfterTheDraftIsWrittenAndAppliesItsResult) {
  open(60, 40);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
  const int editorDepth = shell->depth();
  // Makes the store's writes fail. The draft has to be written before setup opens, so the request
  // ends in the failure message.
  writerAnswer = false;
  bar()->_onMenuSelected(QStringLiteral("labelSpec"));
  settle();
  EXPECT_EQ(shell->depth(), editorDepth) << "no setup screen after a failed write";
  EXPECT_EQ(toast(), i18n::tr("saveFail"));

  writerAnswer = true;
  // Clears the first failure message so that the same text at the end can only come from the
  // second failure.
  ToastManager::instance().dismiss();
  bar()->_onMenuSelected(QStringLiteral("labelSpec"));
  settle();
  auto *setup = qobject_cast<MobileLabelEditorPage *>(shell->currentPage());
  ASSERT_NE(setup, nullptr);
  // Opened this way, the setup page hands its values back to the editor that called it.
  EXPECT_TRUE(setup->returnSpecToCaller());
  // The setup's own write goes through; the editor's write after it fails.
  Store::instance().setWriter([this](const std::map<QString, Store::Draft> &) -> QCoro::Task<bool> {
    ++writes;
    co_return writes <= failAfter;
  });
  // Allows exactly one more write. With 3 writes so far the limit is 4: the setup page's write is
  // number 4 and succeeds, the editor's is number 5 and fails.
  failAfter = writes + 1;
  setup->controller()->setLabelWidth(80);
  setup->runMainButton();
  settle();
  EXPECT_EQ(shell->depth(), editorDepth);
  EXPECT_EQ(controller->document().labelWidth(), 80) << "the result applied";
  // The new width stays in the editor although storing it failed, so the document must still count
  // as unsaved.
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
  EXPECT_EQ(toast(), i18n::tr("saveFail"));
}

// Leaving: when the user is asked, and what the draft store holds afterwards.
TEST_F(AppBar, LeavingAsksOnlyWhenTheContentMustBeDecidedOn) {
  struct Case {
    const char *name;
    bool content;    // a box on the label
    bool commit;     // that content is the committed one
    bool markDirty;  // hasUnsavedChanges set afterwards
    bool asks;
  };
  // Either reason alone is enough to ask: the changed flag on content equal to the committed one,
  // or meaningful content that was not committed even with the flag off. An empty new draft gives
  // neither.
  const Case cases[] = {
      {"committed and unchanged", true, true, false, false},
      {"committed, marked changed", true, true, true, true},
      {"never committed, meaningful", true, false, false, true},
      {"new draft, never meaningful", false, false, false, false},
  };
  int round = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A draft of its own for each round keeps one case's committed content out of the next.
    Store::instance().openDraft(QStringLiteral("case-%1").arg(++round));
    open(60, 40);
    const int editorDepth = shell->depth();
    if (c.content) {
      controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
    }
    if (c.commit) {
      commitCurrent();
    }
    // Set after commitCurrent, which clears the flag; the other way round the marked case would
    // lose its mark.
    controller->document().setHasUnsavedChanges(c.markDirty);
    page->requestPop();
    // Gives the exit check and the dialog time to come up, so a missing dialog means that nothing
    // was asked.
    advance(400);
    EXPECT_EQ(dialog() != nullptr, c.asks);
    if (c.asks) {
      answer(MobileDialogResult::cancel);
      EXPECT_EQ(shell->depth(), editorDepth);
      // Cancel has to release the exit request as well as stay, otherwise the following back would
      // be ignored.
      EXPECT_FALSE(controller->document().isHandlingExitRequest());
      // This back goes through the shell rather than the page, and must meet the same question.
      shell->pop();
      advance(400);
      EXPECT_NE(dialog(), nullptr) << "the next back asks again";
      // The middle button is the No answer: leave without keeping the changes.
      answer(MobileDialogResult::middle);
    } else {
      settle();
    }
    EXPECT_EQ(shell->depth(), editorDepth - 1);
    // Only the round without content ends with no current draft; a draft that held something is
    // not checked here.
    if (!c.content) {
      EXPECT_EQ(Store::instance().currentDraft(), nullptr) << "the empty new draft was deleted";
    }
  }
}

// A second back while the editor is leaving already (nothing to ask, the pop waiting for the
// end of the frame) ends the editor once; the wait that held its frames ends with it.
TEST_F(AppBar, ASecondBackWhileLeavingEndsTheEditorOnce) {
  Store::instance().openDraft(QStringLiteral("double-back"));
  open(60, 40);
  const int editorDepth = shell->depth();
  // Turns null when the page is destroyed, so it tells whether the editor is gone without touching
  // a dead page.
  QPointer<MobileLabelContentEditorPage> alive(page);
  QTest::mouseClick(bar()->backButton(), Qt::LeftButton);
  // The first tap has marked the editor as leaving but has not removed it yet, which is the moment
  // the second tap must hit.
  ASSERT_TRUE(controller->document().isPoppingEditorRoute());
  QTest::mouseClick(bar()->backButton(), Qt::LeftButton);
  flush();
  EXPECT_FALSE(alive);
  advance(400);
  settle();
  // One level down, not two: the second tap must not close the page beneath the editor.
  EXPECT_EQ(shell->depth(), editorDepth - 1);
  EXPECT_EQ(Store::instance().currentDraft(), nullptr) << "the empty new draft was deleted";
}

TEST_F(AppBar, NoRestoresTheCommittedContentAndItsSpecKeepingOtherSpecKeys) {
  open(60, 40);
  controller->document().setLabelName(QStringLiteral("Bins"));
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
  commitCurrent();
  Json spec = controller->createSpecSnapshot();
  // A key that the label content does not hold, stored after the commit, to show that restoring
  // the spec merges into it instead of replacing it.
  spec["dpi"] = 300;
  Store::instance().saveSpecSnapshot(spec);

  controller->document().setLabelName(QStringLiteral("Changed"));
  // Name, width and shapes all differ from the committed state, so the content and the spec both
  // have something to restore.
  controller->document().setLabelWidth(90);
  controller->document().setShapes({});
  QPointer<MobileLabelContentEditorPage> alive(page);
  page->requestPop();
  // No discards the edits: the store goes back to the commit and the page closes.
  answer(MobileDialogResult::middle);
  ASSERT_FALSE(alive);
  const auto content = Store::instance().contentSnapshot();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ((*content)["shapes"].size(), 1u);
  EXPECT_FALSE(Store::instance().hasRecoverySnapshot());
  const auto storedSpec = Store::instance().specSnapshot();
  ASSERT_NE(storedSpec, nullptr);
  EXPECT_EQ((*storedSpec)["labelName"], "Bins");
  // The width at the commit, not the 90 set afterwards.
  EXPECT_EQ((*storedSpec)["labelWidth"], 60.0);
  EXPECT_EQ((*storedSpec)["dpi"], 300) << "keys outside the content untouched";
}

TEST_F(AppBar, AFailedDiscardKeepsTheWorkAsRecoveryAndStays) {
  open(60, 40);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
  commitCurrent();
  controller->document().setShapes(
      {shape(MobileShapeType::rect, 10, 10, 8, 6), shape(MobileShapeType::rect, 30, 10, 8, 6)});
  // Switched only after the commit and the edit, so that discarding is what fails. The page must
  // then stay and the work must survive.
  writerAnswer = false;
  QPointer<MobileLabelContentEditorPage> alive(page);
  page->requestPop();
  answer(MobileDialogResult::middle);
  ASSERT_TRUE(alive);
  EXPECT_TRUE(Store::instance().hasRecoverySnapshot());
  // The commit had one shape and the edit two, so two shows that the edited state was kept.
  EXPECT_EQ((*Store::instance().contentSnapshot())["shapes"].size(), 2u) << "the recovery holds the edit";
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
  EXPECT_EQ(toast(), i18n::tr("saveFail"));
  // A failed exit must release the request, or the user could not try again.
  EXPECT_FALSE(controller->document().isHandlingExitRequest());
}

TEST_F(AppBar, ADecisionDialogReplacedByAnotherReleasesTheExitAndStays) {
  open(60, 40);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 6)});
  const int editorDepth = shell->depth();
  page->requestPop();
  ASSERT_NE(waitDialog(), nullptr);
  ShowMobileDialogTips other;
  other.title = QStringLiteral("Printer");
  other.message = QStringLiteral("Another notice");
  other.confirmText = i18n::tr("confirm");
  // Showing this dialog takes away the exit question before it was answered. The exit must treat
  // that as no decision: stay, and clear both of its flags.
  ShowMobileDialogTips::show(std::move(other));
  advance(400);
  settle();
  EXPECT_EQ(shell->depth(), editorDepth);
  EXPECT_FALSE(controller->document().isHandlingExitRequest());
  EXPECT_FALSE(controller->document().isPoppingEditorRoute());
  // The second dialog is still up and has to be closed so that it does not reach into the next
  // test.
  ShowMobileDialogTips::dismissCurrentDialog();
}

TEST(SpecFromContent, TheFifteenKeysComeFromTheContentOthersStayNullsGo) {
  using Json = nlohmann::ordered_json;
  // Fifteen entries belong to the spec, with printSpeed null among them. The shapes entry is a
  // sixteenth that must not be carried over.
  const Json content = {{"labelName", "Bins"},
                        {"labelWidth", 60.0},
                        {"labelHeight", 40.0},
                        {"colsGaps", 2.0},
                        {"numCols", 3},
                        {"numRows", 1},
                        {"rowsGaps", 1.5},
                        {"paperWidth", 190.0},
                        {"paperLeftMargin", 4.0},
                        {"labelShape", 1},
                        {"labelCornerRadius", 2.0},
                        {"isContinuousPaper", false},
                        {"printCopies", 2},
                        {"printSpeed", nullptr},
                        {"printDensity", 8.0},
                        {"shapes", Json::array()}};
  // Covers three outcomes: dpi is kept, printSpeed is removed by the content's null, and labelGap
  // goes from 9.0 to the content's colsGaps of 2.0.
  const Json previous = {{"dpi", 300}, {"printSpeed", 4.0}, {"labelGap", 9.0}};
  const Json spec = mobile_editor_app_bar::_specSnapshotFromContent(content, &previous);
  // Spec key first, content key second. Two differ: colsGaps becomes labelGap and numCols becomes
  // labelColumns.
  const std::pair<const char *, const char *> keys[] = {
      {"labelName", "labelName"},
      {"labelWidth", "labelWidth"},
      {"labelHeight", "labelHeight"},
      {"labelGap", "colsGaps"},
      {"labelColumns", "numCols"},
      {"numRows", "numRows"},
      {"rowsGaps", "rowsGaps"},
      {"paperWidth", "paperWidth"},
      {"paperLeftMargin", "paperLeftMargin"},
      {"labelShape", "labelShape"},
      {"labelCornerRadius", "labelCornerRadius"},
      {"isContinuousPaper", "isContinuousPaper"},
      {"printCopies", "printCopies"},
      {"printDensity", "printDensity"},
  };
  for (const auto &[specKey, contentKey] : keys) {
    EXPECT_EQ(spec.at(specKey), content.at(contentKey)) << specKey;
  }
  EXPECT_EQ(spec.at("dpi"), 300);
  EXPECT_FALSE(spec.contains("printSpeed")) << "a null value is removed, also over a previous one";
  EXPECT_FALSE(spec.contains("shapes"));
  // Without a previous spec only the content's fifteen keys remain, less the null printSpeed.
  EXPECT_EQ(mobile_editor_app_bar::_specSnapshotFromContent(content, nullptr).size(), 14u);
}

}  // namespace

namespace {
// Answers the save dialog with a path of the test's own.
class SavePathPicker final : public MobileFilePicker {
 public:
  explicit SavePathPicker(QString path) : _path(std::move(path)) {}
  // Answers as if the user had cancelled, since these tests open no file.
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QStringList) override {
    std::optional<QString> answer = _path;
    co_return answer;
  }
  // Replacing an existing file is agreed to without asking.
  QCoro::Task<bool> confirmReplace(QString) override { co_return true; }

 private:
  QString _path;
};
}  // namespace

TEST_F(AppBar, NothingChangedSinceTheLastSaveLeavesWithoutTheQuestion) {
  QTemporaryDir folder;
  // The folder is declared first, so it outlives the picker that points into it.
  ScopedFilePicker picker(std::make_shared<SavePathPicker>(folder.filePath(QStringLiteral("shelf.znte"))));
  const struct {
    const char *name;
    bool saveFile;  // "Save File (.znte)" after the edit, else the draft was committed before opening
  } cases[] = {
      {"a committed draft opened and left untouched", false},
      {"an edit saved as a label document", true},
  };
  int round = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Store::instance().openDraft(QStringLiteral("saved-%1").arg(++round));
    open(60, 40);
    const int editorDepth = shell->depth();
    controller->editing().addTextWidget();
    controller->document().setShapes(writableShapesOf(controller->document()));
    settle();
    if (c.saveFile) {
      // Blocks until the save coroutine has finished, so the message and the saved state are there
      // to check.
      QCoro::waitFor(bar()->_handleSave());
      settle();
      EXPECT_EQ(toast(), i18n::tr("saveSuccess"));
    } else {
      // Saved and left, then opened again from the list without a change.
      page->requestPop();
      advance(400);
      // Confirm saves the draft and leaves, which closes the page.
      answer(MobileDialogResult::confirm);
      settle();
      ASSERT_EQ(shell->depth(), editorDepth - 1);
      // Reopening brings the shell back to editorDepth, so the check at the end holds for both
      // cases.
      open(60, 40);
    }
    page->requestPop();
    advance(400);
    EXPECT_EQ(dialog(), nullptr) << "asked although nothing changed since the last save";
    // If the question does come up, it is answered so that the failed round does not leave its
    // editor open for the next one.
    if (dialog()) {
      answer(MobileDialogResult::middle);
    }
    settle();
    EXPECT_EQ(shell->depth(), editorDepth - 1);
  }
}
