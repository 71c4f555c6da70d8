#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"

#include <utility>

namespace {
std::function<void(const QString &)> receiverOf(const MobileTextSheetOptions &options) {
  if (options.controller) {
    // Writes into the panel's text; a text gone with its panel takes nothing.
    return [target = options.controller](const QString &text) {
      if (target) {
        target->setText(text);
      }
    };
  }
  return options.onChanged;
}
}  // namespace

void MobileLabelEditing::openTextSheet(MobileKeyboardType keyboard, const MobileTextSheetOptions &options) {
  // Opening over an open sheet enters what the last opening typed.
  if (isTextSheetOpen()) {
    if (auto entered = std::exchange(onEntered, nullptr)) {
      entered(textSheetController.text);
    }
  }
  ++textSheetOpening;
  setTextSheetHint(options.hint);
  keyboardType = keyboard;
  keyboardNumberSignKey = options.numberSignKey;
  keyboardNumberDecimalKey = options.numberDecimalKey;
  inputFormatters = options.inputFormatters;
  maxLength = options.maxLength;
  if (options.controller) {
    initialText = options.controller->text();
  } else {
    initialText = options.initialText.value_or(QString());
  }
  recordTransaction = options.recordTransaction;
  textSheetTransactionStarted = false;
  textSheetSavedUndoStack.reset();
  textSheetSavedRedoStack.reset();
  onChanged = receiverOf(options);
  onEntered = options.onEntered;
  textSheetFieldKey = options.fieldKey;
  textSheetController.text = initialText;
  textSheetController.selectionBase = int(initialText.size());
  textSheetController.selectionExtent = int(initialText.size());
  setTextSheetHeight(kTextSheetRestHeight * textSheetHeightUnit);
  // Opening over an open sheet is a new opening: the sheet reloads its text.
  if (isTextSheetOpen()) {
    refreshIsTextSheetOpen();
  } else {
    setIsTextSheetOpen(true);
  }
}

bool MobileLabelEditing::rebindTextSheet(const MobileTextSheetOptions &options) {
  if (!isTextSheetOpen() || options.fieldKey.isEmpty() || options.fieldKey != textSheetFieldKey) {
    return false;
  }
  onChanged = receiverOf(options);
  onEntered = options.onEntered;
  inputFormatters = options.inputFormatters;
  return true;
}

void MobileLabelEditing::onTextSheetChanged(const QString &text) {
  if (!isTextSheetOpen()) {
    return;
  }
  textSheetController.text = text;
  if (recordTransaction && !textSheetTransactionStarted && text != initialText) {
    textSheetSavedDirty = _editor.document().hasUnsavedChanges();
    textSheetSavedUndoStack = _editor.document().undoStack();
    textSheetSavedRedoStack = _editor.document().redoStack();
    _editor.document()._recordUndoState();
    textSheetTransactionStarted = true;
  }
  // A copy: the receiver may open another sheet, which replaces onChanged.
  if (auto receiver = onChanged) {
    receiver(text);
  }
}

void MobileLabelEditing::commitTextSheet() {
  _closeTextSheet();
}

void MobileLabelEditing::cancelTextSheet() {
  if (isTextSheetOpen()) {
    if (auto receiver = onChanged) {
      receiver(initialText);
    }
    textSheetController.text = initialText;
    if (textSheetTransactionStarted && textSheetSavedUndoStack && textSheetSavedRedoStack) {
      _editor.document().restoreUndoHistory({*textSheetSavedUndoStack, *textSheetSavedRedoStack});
      _editor.document().setHasUnsavedChanges(textSheetSavedDirty);
    }
  }
  onEntered = nullptr;  // a cancelled text is no value entered
  _closeTextSheet();
}

void MobileLabelEditing::_closeTextSheet() {
  const bool wasOpen = isTextSheetOpen();
  auto entered = std::exchange(onEntered, nullptr);
  setIsTextSheetOpen(false);
  onChanged = nullptr;
  textSheetFieldKey.clear();
  recordTransaction = true;
  textSheetTransactionStarted = false;
  textSheetSavedUndoStack.reset();
  textSheetSavedRedoStack.reset();
  ++textSheetOpening;
  if (wasOpen && entered) {
    entered(textSheetController.text);
  }
}
