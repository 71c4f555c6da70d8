/*
 * Follows a text sheet from opening to cancel, commit or close, with the label name as the edited
 * text. Edits go to the callback given in the options, or to a text holder if one is given, and
 * the callback both records and changes the document. By default the sheet gathers the steps of
 * one opening into a single one, which commit keeps and cancel drops. Once closed, it passes
 * nothing on.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// A controller whose document changes with every edit the sheet passes on, the way a
// panel's change callback edits it: record first, then change.
class MobileTextSheet : public testing::Test {
 protected:
  MobileTextSheetOptions editsLabelName() {
    MobileTextSheetOptions options;
    options.initialText = controller.document().labelName();
    options.onChanged = [this](const QString &text) {
      // Runs on every edit, yet the sheet's transaction decides what stays: two edits leave one
      // step with it and two without it. Recording after the change would store the new name as
      // the state to go back to.
      controller.document().pushUndoState();
      controller.document().setLabelName(text);
      received.push_back(text);
    };
    return options;
  }
  MobileLabelContentEditorController controller;
  std::vector<QString> received;
};
}  // namespace

TEST_F(MobileTextSheet, OneOpeningRecordsOneUndoStepAndCancelDropsIt) {
  controller.document().setLabelName(QStringLiteral("start"));
  // Reset after the set-up, so that the check after cancel shows the edits left no unsaved mark
  // behind.
  controller.document().setHasUnsavedChanges(false);
  controller.editing().openTextSheet(MobileKeyboardType::text, editsLabelName());
  EXPECT_TRUE(controller.editing().isTextSheetOpen());
  EXPECT_EQ(controller.editing().textSheetController().text, QStringLiteral("start"));
  // 5 is the length of `start`: the cursor opens behind the last character.
  EXPECT_EQ(controller.editing().textSheetController().selectionBase, 5);

  controller.editing().onTextSheetChanged(QStringLiteral("s1"));
  controller.editing().onTextSheetChanged(QStringLiteral("s12"));
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("s12"));

  controller.editing().cancelTextSheet();
  EXPECT_FALSE(controller.editing().isTextSheetOpen());
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("start"));  // the opening text goes back
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_FALSE(controller.document().hasUnsavedChanges());

  controller.editing().onTextSheetChanged(QStringLiteral("late"));  // closed: ignored
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("start"));
}

TEST_F(MobileTextSheet, CommitKeepsTheStepAndWithoutATransactionEveryEditRecords) {
  controller.editing().openTextSheet(MobileKeyboardType::text, editsLabelName());
  controller.editing().onTextSheetChanged(QStringLiteral("a"));
  controller.editing().onTextSheetChanged(QStringLiteral("ab"));
  controller.editing().commitTextSheet();
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("ab"));

  MobileTextSheetOptions options = editsLabelName();
  options.recordTransaction = false;
  controller.editing().openTextSheet(MobileKeyboardType::number, options);
  controller.editing().onTextSheetChanged(QStringLiteral("1"));
  controller.editing().onTextSheetChanged(QStringLiteral("12"));
  // One step is left from the committed opening, and the two edits without a transaction add one
  // each: 1 + 2 = 3.
  EXPECT_EQ(controller.document().undoStack().size(), 3u);
  controller.editing().closeTextSheet();
  EXPECT_TRUE(controller.editing().recordTransaction());  // the next opening starts from the default
  EXPECT_FALSE(controller.editing().textSheetOnChanged());
}

TEST_F(MobileTextSheet, AGivenTextHolderIsEditedAndOutlivedSafely) {
  auto holder = std::make_unique<MobileTextEditingController>(QStringLiteral("held"));
  MobileTextSheetOptions options;
  // The sheet gets a plain pointer and the unique_ptr stays the owner, so the test can destroy the
  // holder while the sheet is still open.
  options.controller = holder.get();
  options.initialText = QStringLiteral("ignored");
  options.onChanged = [this](const QString &text) { received.push_back(text); };
  controller.editing().openTextSheet(MobileKeyboardType::text, options);
  // The text already in the holder wins over `options.initialText`.
  EXPECT_EQ(controller.editing().initialText(), QStringLiteral("held"));
  controller.editing().onTextSheetChanged(QStringLiteral("held!"));
  EXPECT_EQ(holder->text(), QStringLiteral("held!"));
  EXPECT_TRUE(received.empty());  // the holder takes the edits instead

  holder.reset();  // the panel went away while the sheet was open
  // With the holder destroyed, neither this edit nor the cancel may write to it, and cancelling
  // still has to close the sheet.
  controller.editing().onTextSheetChanged(QStringLiteral("gone"));
  controller.editing().cancelTextSheet();
  EXPECT_FALSE(controller.editing().isTextSheetOpen());
}
