/*
 * Runs the text sheet: opening it with a set of options, passing on what is typed, and committing
 * or cancelling. Each change goes to _onChanged, and _onEntered receives the final text when the
 * sheet closes by a commit. If the opening asks for a transaction, the first real change records
 * one undo state for the whole session and keeps the earlier history, so that a cancel can restore
 * it. Commit and cancel both end in closeTextSheet, which resets the state of the session.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"

#include <utility>

namespace {
// When a controller is given the changes go to it alone, and onChanged is not used.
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
    // Emptied before it is called, so the callback cannot run a second time if it opens or closes
    // a sheet itself.
    if (auto entered = std::exchange(_onEntered, nullptr)) {
      entered(_textSheetController.text);
    }
  }
  // Raised on closing as well, so a number taken during one opening no longer matches after it
  // ends.
  ++_textSheetOpening;
  setTextSheetHint(options.hint);
  _keyboardType = keyboard;
  _keyboardNumberSignKey = options.numberSignKey;
  _keyboardNumberDecimalKey = options.numberDecimalKey;
  _inputFormatters = options.inputFormatters;
  _maxLength = options.maxLength;
  if (options.controller) {
    _initialText = options.controller->text();
  } else {
    _initialText = options.initialText.value_or(QString());
  }
  _recordTransaction = options.recordTransaction;
  _textSheetTransactionStarted = false;
  _textSheetSavedUndoStack.reset();
  _textSheetSavedRedoStack.reset();
  _onChanged = receiverOf(options);
  _onEntered = options.onEntered;
  _textSheetFieldKey = options.fieldKey;
  _textSheetController.text = _initialText;
  // Base and extent both at the end put the cursor behind the text with nothing selected.
  _textSheetController.selectionBase = int(_initialText.size());
  _textSheetController.selectionExtent = int(_initialText.size());
  setTextSheetHeight(kTextSheetRestHeight * _textSheetHeightUnit);
  // Opening over an open sheet is a new opening: the sheet reloads its text.
  if (isTextSheetOpen()) {
    refreshIsTextSheetOpen();
  } else {
    setIsTextSheetOpen(true);
  }
}

// Swaps the callbacks and formatters of an open sheet when the same field asks again. The typed
// text, the initial text and a started transaction stay. An empty key never matches, so fields
// without a key cannot take over each other's sheet.
bool MobileLabelEditing::rebindTextSheet(const MobileTextSheetOptions &options) {
  if (!isTextSheetOpen() || options.fieldKey.isEmpty() || options.fieldKey != _textSheetFieldKey) {
    return false;
  }
  _onChanged = receiverOf(options);
  _onEntered = options.onEntered;
  _inputFormatters = options.inputFormatters;
  return true;
}

void MobileLabelEditing::onTextSheetChanged(const QString &text) {
  if (!isTextSheetOpen()) {
    return;
  }
  _textSheetController.text = text;
  // Waits for the first text that differs from the initial one, so a sheet opened and closed
  // without typing leaves no undo step. It comes before the receiver, because the recorded state
  // has to show the document as it was before the change.
  if (_recordTransaction && !_textSheetTransactionStarted && text != _initialText) {
    // Dirty flag and stacks are saved before recordUndoState, since they must bring back the
    // history without this session's entry.
    _textSheetSavedDirty = _editor.document().hasUnsavedChanges();
    _textSheetSavedUndoStack = _editor.document().undoStack();
    _textSheetSavedRedoStack = _editor.document().redoStack();
    _editor.document().recordUndoState();
    _textSheetTransactionStarted = true;
  }
  // A copy: the receiver may open another sheet, which replaces _onChanged.
  if (auto receiver = _onChanged) {
    receiver(text);
  }
}

void MobileLabelEditing::commitTextSheet() {
  closeTextSheet();
}

void MobileLabelEditing::cancelTextSheet() {
  if (isTextSheetOpen()) {
    if (auto receiver = _onChanged) {
      // The initial text is sent first and the history restored after it, so a started transaction
      // also overrides what the receiver does to the undo stacks and the dirty flag.
      receiver(_initialText);
    }
    _textSheetController.text = _initialText;
    if (_textSheetTransactionStarted && _textSheetSavedUndoStack && _textSheetSavedRedoStack) {
      _editor.document().restoreUndoHistory({*_textSheetSavedUndoStack, *_textSheetSavedRedoStack});
      _editor.document().setHasUnsavedChanges(_textSheetSavedDirty);
    }
  }
  _onEntered = nullptr;  // a cancelled text is no value entered
  closeTextSheet();
}

void MobileLabelEditing::closeTextSheet() {
  const bool wasOpen = isTextSheetOpen();
  // Taken out here but called last, after the reset. It may then open another sheet without this
  // close wiping the new state.
  auto entered = std::exchange(_onEntered, nullptr);
  setIsTextSheetOpen(false);
  _onChanged = nullptr;
  _textSheetFieldKey.clear();
  _recordTransaction = true;
  _textSheetTransactionStarted = false;
  _textSheetSavedUndoStack.reset();
  _textSheetSavedRedoStack.reset();
  ++_textSheetOpening;
  // A second close finds the sheet already shut and reports nothing.
  if (wasOpen && entered) {
    entered(_textSheetController.text);
  }
}

// Changes the sheet's own text only; the receiver is not told.
void MobileLabelEditing::clearTextSheetText() {
  _textSheetController.text.clear();
}

void MobileLabelEditing::releasePointersAndTextSheet() {
  _activeCanvasPointers.clear();
  _textSheetController = MobileTextEditingValue{};
}
