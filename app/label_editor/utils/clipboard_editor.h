#pragma once

#include "label_editor/elements/label_widget_type.h"
#include "label_editor/utils/id_editor.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LabelEditorController;
class WidgetSpecificController;

// One copied element, sharing nothing with the element it was taken from.
struct ClipboardSnapshot {
  QString sourceUuid;
  LabelWidgetType labelWidgetType = LabelWidgetType::text;
  // A deep copy of the "values" of the element's stored entry.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
};

// The editor's own clipboard for elements (not the system's): one per editor, so what
// is copied in one document tab can be pasted into another.
class ClipboardEditor {
 public:
  // Each paste moves its copies by this many canvas units more, right and down.
  static constexpr double pasteStep = 10;

  explicit ClipboardEditor(LabelEditorController *editor) : _editor(editor) {}

  // Replaces the content with the current element or the selection (whole groups,
  // each element once, in selection order).
  void copy();
  // Copy, then delete the selection or the current element; only with a current element.
  void cut();
  // Adds copies of the content to the open document as one undo step, each paste 10
  // units further right and down. A document that already has an RFID element gets
  // none (a tip says so; the clipboard keeps it). An error passes to the caller with
  // the undo batch closed.
  void paste();

  bool hasContent() const { return !_snapshots.empty(); }
  const std::vector<ClipboardSnapshot> &snapshots() const { return _snapshots; }
  bool isCut() const { return _isCut; }
  int pasteCount() const { return _pasteCount; }

  // Where new ids come from (tests put a fixed sequence; empty: random).
  void setUuidSource(IDEditor::UuidSource source) { _uuidSource = std::move(source); }
  // What makes the copies (the element factory unless replaced; tests make it fail).
  using Factory = std::function<std::shared_ptr<WidgetSpecificController>(
      LabelWidgetType, LabelEditorController *, const QString &uuid,
      const std::optional<QString> &imagePath)>;
  void setFactory(Factory factory) { _factory = std::move(factory); }

 private:
  LabelEditorController *_editor;
  std::vector<ClipboardSnapshot> _snapshots;
  bool _isCut = false;
  int _pasteCount = 0;
  IDEditor::UuidSource _uuidSource;
  Factory _factory;
};
