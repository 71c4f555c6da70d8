#pragma once

class LabelEditorController;

// What the keyboard shortcuts do to the editor, one call per table row. The editor's
// own implementation is below; tests put a recording one in its place.
class ShortcutTarget {
 public:
  virtual ~ShortcutTarget() = default;

  virtual bool isPreviewOpen() const = 0;
  virtual bool hasCurrentElement() const = 0;
  virtual bool hasSelection() const = 0;
  virtual double zoom() const = 0;

  // Pan mode on or off, and the canvas told.
  virtual void togglePanMode() = 0;
  // Moves the current element (and the rest of the selection with it).
  virtual void nudge(double dx, double dy) = 0;
  virtual void removeCurrentWidget() = 0;
  virtual void undo() = 0;
  virtual void redo() = 0;
  virtual void zoomInOut(double zoom) = 0;
  virtual void groupWidgets() = 0;
  virtual void cancelGroupWidgets() = 0;
  virtual void selectAllWidgets() = 0;
  virtual void copy() = 0;
  virtual void cut() = 0;
  virtual void paste() = 0;
  // Locks the current element when it is unlocked, and the other way round.
  virtual void toggleCurrentLock() = 0;
  virtual void bringToFront() = 0;
  virtual void bringToBack() = 0;
  virtual void bringToNextLayer() = 0;
  virtual void bringToPreviousLayer() = 0;
  virtual void saveOrSaveAs() = 0;
  virtual void showPrintAndPreview() = 0;
};

// The shortcuts acting on an editor controller.
class ControllerShortcutTarget final : public ShortcutTarget {
 public:
  explicit ControllerShortcutTarget(LabelEditorController &editor) : _editor(editor) {}

  bool isPreviewOpen() const override;
  bool hasCurrentElement() const override;
  bool hasSelection() const override;
  double zoom() const override;
  void togglePanMode() override;
  void nudge(double dx, double dy) override;
  void removeCurrentWidget() override;
  void undo() override;
  void redo() override;
  void zoomInOut(double zoom) override;
  void groupWidgets() override;
  void cancelGroupWidgets() override;
  void selectAllWidgets() override;
  void copy() override;
  void cut() override;
  void paste() override;
  void toggleCurrentLock() override;
  void bringToFront() override;
  void bringToBack() override;
  void bringToNextLayer() override;
  void bringToPreviousLayer() override;
  void saveOrSaveAs() override;
  void showPrintAndPreview() override;

 private:
  LabelEditorController &_editor;
};
