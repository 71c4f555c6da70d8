#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/document/mobile_label_field_table.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"
#include "mobile_label_editor/mobile_editor_state.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>
#include <unordered_map>

// Undo by whole-document states: a state owns copies of every shape and source, so a
// later edit of the live document never reaches it; picture buffers stay shared.

namespace {
using Controller = MobileLabelContentEditorController;

// Copies one document's sources and shapes for a state. Every user of one shared
// variable gets the state's single copy of it; a variable met first in a shape (not
// registered) is copied then and appended to the state's list.
class UndoStateCopier {
 public:
  MobileSharedVariableLinkerPtr sharedCopy(const MobileSharedVariableLinker &live) {
    const auto found = _copies.find(&live);
    if (found != _copies.end()) {
      return found->second;
    }
    auto copy = std::static_pointer_cast<MobileSharedVariableLinker>(live.copyWith());
    _copies.emplace(&live, copy);
    sharedVariables.push_back(copy);
    return copy;
  }

  MobileDataLinkerPtr linker(const MobileConstDataLinkerPtr &live) {
    if (!live) {
      return nullptr;
    }
    if (const auto *shared = dynamic_cast<const MobileSharedVariableLinker *>(live.get())) {
      return sharedCopy(*shared);
    }
    return live->copyWith();
  }

  MobileDataLinkerList linkers(const MobileDataLinkerList &live) {
    MobileDataLinkerList copies;
    copies.reserve(live.size());
    for (const auto &each : live) {
      copies.push_back(linker(each));
    }
    return copies;
  }

  MobileShapePtr shape(const MobileShape &live) {
    auto copy = std::make_shared<MobileShape>(live);
    // Each source replaced by its copy in the list the shape's copy already holds.
    for (auto &each : copy->dataLinkers) {
      each = linker(each);
    }
    copy->croppedImageBytes.reset();
    copy->cropCacheKey.reset();
    return copy;
  }

  // The shared variables, then the shapes in layer order, then the RFID sources.
  void copyContent(const MobileSharedLinkerList &variables, const MobileShapeList &shapes,
                   const MobileDataLinkerList &rfid, MobileEditorState &into) {
    for (const auto &variable : variables) {
      if (variable) {
        sharedCopy(*variable);
      }
    }
    into.shapes.reserve(shapes.size());
    for (const auto &live : shapes) {
      into.shapes.push_back(live ? shape(*live) : nullptr);
    }
    into.rfidDataLinkers = linkers(rfid);
    into.sharedLinkers = std::move(sharedVariables);
  }

  MobileSharedLinkerList sharedVariables;

 private:
  std::unordered_map<const MobileSharedVariableLinker *, MobileSharedVariableLinkerPtr> _copies;
};

// A state still held elsewhere (the text sheet's saved stacks) must not become the live
// document, which is edited in place: restore from a copy of it instead.
std::shared_ptr<MobileEditorState> ownedUndoState(std::shared_ptr<MobileEditorState> state) {
  if (state.use_count() == 1) {
    return state;
  }
  auto copy = std::make_shared<MobileEditorState>(*state);
  copy->shapes.clear();
  UndoStateCopier copier;
  copier.copyContent(state->sharedLinkers, state->shapes, state->rfidDataLinkers, *copy);
  return copy;
}
}  // namespace

std::shared_ptr<MobileEditorState> MobileLabelDocument::snapshot0() const {
  auto state = std::make_shared<MobileEditorState>();
  UndoStateCopier copier;
  copier.copyContent(_editor.codes().sharedLinkers(), _shapes.writable(), _editor.codes().rfidDataLinkers(),
                     *state);
  MobileEditorState &s = *state;
  s.rfidText = _editor.codes().rfidShape()->textContent;
  s.rfidSettings = _editor.codes().rfidSettings();
  static_cast<MobileLabelFormat &>(s) = _labelFormat;
  static_cast<MobilePrintSettings &>(s) = _printSettings;
  static_cast<MobileLegacyTextLayer &>(s) = _textLayer;
  s.selectedShapeIndex = _editor.editing().selectedShapeIndex();
  return state;
}

void MobileLabelDocument::pushUndoState() {
  // All edits of one opening of the text sheet are one step, recorded before the first.
  if (_editor.editing().isTextSheetOpen() && _editor.editing().textSheetTransactionStarted()) {
    if (!_isApplyingState) {
      setHasUnsavedChanges(true);
    }
    return;
  }
  recordUndoState();
}

void MobileLabelDocument::recordInPlaceChange(const std::shared_ptr<MobileEditorState> &before,
                                              const std::function<void()> &store) {
  const std::shared_ptr<MobileEditorState> newest = _undoStack.empty() ? nullptr : _undoStack.back();
  store();
  if (before && !_undoStack.empty() && _undoStack.back() != newest) {
    _undoStack.back() = before;
  }
}

void MobileLabelDocument::changeInPlaceThenRecord(const std::function<void()> &change,
                                                  const std::function<void()> &store) {
  const std::shared_ptr<MobileEditorState> before = beginInPlaceChange();
  change();
  recordInPlaceChange(before, store);
}

bool MobileLabelDocument::changeShape(const MobileShape &shape,
                                      const std::function<void(MobileShape &)> &change, bool recordUndo) {
  const MobileShapePtr held = _shapes.find(shape);
  if (!held) {
    return false;
  }
  if (recordUndo) {
    pushUndoState();
  }
  change(*held);
  return true;
}

void MobileLabelDocument::recordUndoState() {
  _undoStack.push_back(snapshot0());
  if (_undoStack.size() > std::size_t(kMaxUndoStates)) {
    _undoStack.erase(_undoStack.begin(), _undoStack.end() - kMaxUndoStates);
  }
  _redoStack.clear();
  if (!_isApplyingState) {
    setHasUnsavedChanges(true);
  }
  updateCanUndoRedo();
}

void MobileLabelDocument::restoreUndoHistory(UndoHistory history) {
  _undoStack = std::move(history.undo);
  _redoStack = std::move(history.redo);
  updateCanUndoRedo();
}

void MobileLabelDocument::clearUndoStack() {
  _undoStack.clear();
  updateCanUndoRedo();
}

void MobileLabelDocument::dropUndoStepsAfter(const std::shared_ptr<MobileEditorState> &step) {
  if (!step || _undoStack.empty() || _undoStack.back() == step ||
      std::find(_undoStack.begin(), _undoStack.end(), step) == _undoStack.end()) {
    return;
  }
  while (_undoStack.back() != step) {
    _undoStack.pop_back();
  }
  updateCanUndoRedo();
}

void MobileLabelDocument::updateCanUndoRedo() {
  setCanUndo(!_undoStack.empty());
  setCanRedo(!_redoStack.empty());
}

void MobileLabelDocument::undo() {
  _restoreNewestState(_undoStack, _redoStack);
}

void MobileLabelDocument::redo() {
  _restoreNewestState(_redoStack, _undoStack);
}

void MobileLabelDocument::_restoreNewestState(MobileEditorStateList &from, MobileEditorStateList &to) {
  if (from.empty()) {
    return;
  }
  to.push_back(snapshot0());
  std::shared_ptr<MobileEditorState> taken = std::move(from.back());
  from.pop_back();
  const std::shared_ptr<MobileEditorState> state = ownedUndoState(std::move(taken));

  // The legacy layer's place in the layer order is one of the state's own layers.
  state->textLayerIndex = std::clamp(state->textLayerIndex, 0, int(state->shapes.size()));
  _restoreFieldFamilies(*state);

  _editor.codes().setSharedLinkers(state->sharedLinkers);
  _editor.codes().restoreRfidDataLinkers(state->rfidDataLinkers);
  _editor.codes().restoreRfidText(state->rfidText);
  _editor.codes().restoreRfidSettings(state->rfidSettings);
  _editor.codes().resyncRfidMirror(/*markDirty=*/false);
  setShapes(state->shapes);
  // Multi-select mode, the active tool and the panel stay as they are.
  _editor.editing().setSelectedShapeIndex(state->selectedShapeIndex);
  _editor.editing().setMultiSelectedIndices({});
  _editor.codes().recanonicalizeSharedLinkers();
  _editor.codes().bumpRfidRevision();
  _editor.editing().syncPositionToPanel();
  emit _editor.updated(QStringLiteral("textRotation"));
  updateCanUndoRedo();
}

void MobileLabelDocument::_restoreFieldFamilies(const MobileEditorState &state) {
  mobile_label_field_table::forEachField([&](const auto &field) {
    using Family = typename std::decay_t<decltype(field)>::FamilyType;
    if (!field.undone) {
      return;
    }
    _assignFieldRow(field, mobile_label_field_table::familyIn<Family>(state).*field.member);
  });
}

MobileShapePtr MobileLabelDocument::cloneShape(const MobileShape &shape) {
  auto clone = std::make_shared<MobileShape>(shape);
  clone->sourceZnteUuid.reset();
  clone->locked = false;
  clone->isGrouped = false;
  clone->groupWith.clear();
  clone->boundTableId.reset();
  clone->boundCellRow = 0;
  clone->boundCellCol = 0;
  clone->croppedImageBytes.reset();
  clone->cropCacheKey.reset();
  for (auto &linker : clone->dataLinkers) {
    if (linker && !std::dynamic_pointer_cast<const MobileSharedVariableLinker>(linker)) {
      linker = linker->copyWith();
    }
  }
  return clone;
}
