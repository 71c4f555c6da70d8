#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

class LabelEditorController;
class WidgetSpecificController;

// One step of the edit history: its stored map ("type" and the keys of that type) and,
// for additions and deletions, the live elements it holds.
struct UndoEntry {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  std::vector<std::shared_ptr<WidgetSpecificController>> elements;

  QString type() const;
};

// The contents of both lists at one moment, to put them back later (a dialog whose
// live edits are cancelled takes its steps back out of the history).
struct UndoMark {
  QList<UndoEntry> undoList;
  QList<UndoEntry> redoList;
};

// The edit history of the editor: newest entry first, at most 128 undo entries.
class UndoRedoController : public QObject {
  Q_OBJECT

 public:
  static constexpr int maxUndoEntries = 128;

  explicit UndoRedoController(LabelEditorController *editor, QObject *parent = nullptr);

  // Records a new edit: the oldest entry goes beyond 128, the redo list empties, the
  // document is marked unsaved. Inside an addition batch an "addition" only joins it.
  void addUndoItem(UndoEntry entry);
  // A "multiUpdate" entry with the present values of the elements named; throws
  // std::out_of_range for an id without element.
  UndoEntry buildMultiUpdateSnapshot(const QStringList &uuids) const;
  void addMultiUpdateSnapshot(const QStringList &uuids);

  void beginAdditionBatch();
  void endAdditionBatch(const QStringList &originWidgets = {},
                        const nlohmann::ordered_json &originValues = nlohmann::ordered_json::array());

  // Takes back the newest step; an error is logged ("undo 操作失败") and the step is
  // gone. Nothing happens with an empty list.
  void undo();
  // Repeats the newest undone step. Errors pass to the caller (the step is gone).
  void redo();
  // A "layerOrder" entry with the layer order now, bottom first.
  UndoEntry buildLayerOrderSnapshot() const;
  // Drops the newest undo entry when it is this very record (a layer move that moved
  // nothing); true when dropped.
  bool dropNewestIf(const nlohmann::ordered_json &record);

  void clear();

  // Both lists as they are now; restore puts them back exactly, without touching the
  // save state (see undo_mark.cpp).
  UndoMark mark() const;
  void restore(const UndoMark &mark);

  const QList<UndoEntry> &undoList() const { return _undoList; }
  const QList<UndoEntry> &redoList() const { return _redoList; }

 private:
  // The inverse of the entry, applied; goes to the front of `into`.
  void applyStep(const UndoEntry &entry, QList<UndoEntry> &into, bool undoing);
  void _applyLayerOrder(const nlohmann::ordered_json &order);

  LabelEditorController *_editor;
  QList<UndoEntry> _undoList;
  QList<UndoEntry> _redoList;
  bool _batchOpen = false;
  std::vector<std::shared_ptr<WidgetSpecificController>> _batch;
};
