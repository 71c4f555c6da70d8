// The label settings panel and the shared title row, caption and arrow button of the
// data-link screens.
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_label_details.h"
#include "shell/widgets/buttons_close.h"
#include "sidebar_panels_fixture.h"

#include <QLabel>

// Tests the label settings panel and the small pieces shared by the data-link screens. The first
// three tests change the panel's lists or press its button, then compare the editor's state and
// undo count with what the panel shows. The print direction leaves the undo list alone, while a
// new printing mode adds one entry. The last two build the pieces on their own, with a local
// overlay and the manual clock to time when a dialog is hidden.
TEST_F(SidebarPanelsTest, ThePrintDirectionChangesTheArrowWithoutAnUndoEntry) {
  auto *details = mount(new SideBarLabelDetails(&editor));
  EXPECT_EQ(details->size(), QSize(250, 500));
  EXPECT_EQ(details->titleLabel()->text(), QStringLiteral("Label:"));
  EXPECT_EQ(details->directionList()->options().svgPath,
            QStringLiteral("assets/pages/lab_editor/icon_arrowDown.svg"));
  EXPECT_EQ(details->directionList()->shownText(), QStringLiteral("Normal Print Direction"));
  const qsizetype start = undoCount();
  details->directionList()->state().onChange(1);
  settle();
  EXPECT_EQ(editor.printDirection, 1);
  EXPECT_EQ(details->directionList()->options().svgPath,
            QStringLiteral("assets/pages/lab_editor/icon_arrowUp.svg"));
  EXPECT_EQ(details->directionList()->shownText(), QStringLiteral("Reverse Print Direction"));
  details->directionList()->state().onChange(0);
  settle();
  EXPECT_EQ(details->directionList()->options().svgPath,
            QStringLiteral("assets/pages/lab_editor/icon_arrowDown.svg"));
  EXPECT_EQ(undoCount(), start);
}

// The undo entry holds the state before the change, so it says "image" although the editor is
// already in command mode. Choosing command a second time changes nothing and must not add an
// entry.
TEST_F(SidebarPanelsTest, CommandPrintingStoresOneLabelEntryOnlyWhenTheModeChanges) {
  auto *details = mount(new SideBarLabelDetails(&editor));
  EXPECT_EQ(details->methodList()->shownText(), QStringLiteral("Image Printing"));
  const qsizetype start = undoCount();
  details->methodList()->state().onChange(1);
  settle();
  EXPECT_EQ(editor.settingsManager()->barcodePrintMode, BarcodePrintMode::command);
  ASSERT_EQ(undoCount(), start + 1);
  // The entry just added is read from the front of the undo list.
  const nlohmann::ordered_json &entry = editor.undoRedoController()->undoList().front().data;
  EXPECT_EQ(entry.at("type"), "label");
  EXPECT_EQ(entry.at("labelsetting").at("barcodePrintMode"), "image");
  EXPECT_EQ(details->methodList()->shownText(), QStringLiteral("Command Printing"));
  details->methodList()->state().onChange(1);
  settle();
  EXPECT_EQ(undoCount(), start + 1);
}

TEST_F(SidebarPanelsTest, PageSettingRunsTheInstalledDialogOpener) {
  auto *details = mount(new SideBarLabelDetails(&editor));
  click(details->pageSettingButton());  // nothing installed: nothing happens
  LabelEditorController *opened = nullptr;
  // The opener is reached through a reference that outlives this test, and the lambda captures a
  // local by reference. It has to be cleared again below, or a later press would write through a
  // dangling reference.
  SideBarLabelDetails::openLabelSetupDialog() = [&opened](LabelEditorController &e) { opened = &e; };
  click(details->pageSettingButton());
  SideBarLabelDetails::openLabelSetupDialog() = {};
  EXPECT_EQ(opened, &editor);
  EXPECT_EQ(details->pageSettingButton()->label(), QStringLiteral("Page Setting"));
  EXPECT_EQ(details->pageSettingButton()->mapTo(details, QPoint()).x(), 10);
}

namespace {

// The object name is what tells the dialogs apart once one has taken another's place in the
// overlay.
std::unique_ptr<QWidget> linkPiecesDialog(const QString &name) {
  auto dialog = std::make_unique<QWidget>();
  dialog->setObjectName(name);
  return dialog;
}

}  // namespace

// The three blocks share one overlay: the dialog from the first survives the disabled close and is
// the one hidden in the second. Each title lives only as long as its block.
TEST_F(SidebarPanelsTest, TheTitlesCloseHidesItsOwnDialogAfter450MsAndNeverALaterOne) {
  shell::OverlayControllers overlay;
  int closeActions = 0;
  // Close disabled: nothing runs, nothing is hidden.
  {
    (void)overlay.showOverlay(linkPiecesDialog(QStringLiteral("first")));
    // With the last argument false, both a real click and pressClose() must do nothing. The 1000
    // ms step goes well past the 450 ms delay, so a hide that was wrongly scheduled would show.
    DataLinkerTitle title(
        &overlay, [&closeActions] { ++closeActions; }, 450, std::nullopt, false);
    EXPECT_EQ(title.titleLabel()->text(), QStringLiteral("Data Link"));
    QTest::mouseClick(title.closeButton(), Qt::LeftButton, {}, title.closeButton()->rect().center());
    title.pressClose();
    step(1000);
    EXPECT_EQ(closeActions, 0);
    EXPECT_TRUE(overlay.shown());
  }
  // Enabled: hidden exactly at +450 ms.
  {
    // No delay is passed here, so the 450 ms is the default. The close action runs at once, and
    // only the hiding waits.
    DataLinkerTitle title(&overlay, [&closeActions] { ++closeActions; });
    title.pressClose();
    EXPECT_EQ(closeActions, 1);
    step(449);
    EXPECT_TRUE(overlay.shown());
    step(1);
    EXPECT_FALSE(overlay.shown());
  }
  // A dialog shown in the slot meanwhile stays.
  {
    (void)overlay.showOverlay(linkPiecesDialog(QStringLiteral("old")));
    DataLinkerTitle title(&overlay, [] {});
    title.pressClose();
    // 200 + 250 makes exactly 450, so the hide asked for with "old" on show comes due while "page
    // setting" is up. It has to be tied to the dialog present at the press, not to whatever the
    // overlay shows later.
    step(200);
    (void)overlay.showOverlay(linkPiecesDialog(QStringLiteral("page setting")));
    step(250);
    ASSERT_TRUE(overlay.shown());
    EXPECT_EQ(overlay.entry()->objectName(), QStringLiteral("page setting"));
  }
}

// The button falls back to its default colours when none are given. The caption is cut to its 120
// width and must end in the single ellipsis character U+2026. Dimming is checked by grey value, so
// the dimmed text has to be darker, not merely different.
TEST_F(SidebarPanelsTest, TheCaptionAndTheArrowButtonDrawAsTold) {
  DataLinkerButton button(QStringLiteral("Page Setting"), [] {});
  EXPECT_EQ(button.background(), DataLinkerButton::defaultBackground());
  EXPECT_EQ(button.border(), DataLinkerButton::defaultBorder());
  EXPECT_EQ(button.height(), 26);
  DataLinkerButton blue(
      QStringLiteral("Print"), [] {}, QColor(Qt::blue), QColor(Qt::cyan));
  EXPECT_EQ(blue.background(), QColor(Qt::blue));

  SubTitle caption(QStringLiteral("A caption that is far too long to fit in its box"), 15, 0);
  caption.resize(120, 18);
  EXPECT_TRUE(caption.shownText().endsWith(QChar(0x2026)));
  EXPECT_EQ(caption.height(), 18);
  SubTitle dimmed(QStringLiteral("Sheet"), 0, 0, true);
  EXPECT_NE(dimmed.textColour(), caption.textColour());
  EXPECT_LT(qGray(dimmed.textColour().rgb()), qGray(caption.textColour().rgb()));
}
