/*
 * Copies the undo and redo lists out and back; held elements are shared.
 */
#include "label_editor/editor/undo_redo_controller.h"

UndoMark UndoRedoController::mark() const {
  return UndoMark{_undoList, _redoList};
}

void UndoRedoController::restore(const UndoMark &mark) {
  _undoList = mark.undoList;
  _redoList = mark.redoList;
}
