#pragma once

#include "mobile_label_editor_pages/panels/queued_rebuild.h"

#include <QPointer>
#include <QWidget>

class MobileLabelContentEditorController;
class MobileShape;

// Places the selected element by numbers: a nudge pad, X, Y, W and H fields, a rotation
// list, the four layer-order buttons and nine alignments. It keeps no state: the rows
// are built again from the editor's observables whenever they change.
class MobilePositionPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kNudgeStepMm = 0.1;
  static constexpr double kNudgeStepInchMm = 0.127;  // 0.005 in

  explicit MobilePositionPanel(QWidget *parent = nullptr);

  // Nudge pad, rotation list and alignment grid: the legacy text layer or a locked element.
  bool isMovementLocked() const;
  // The number fields: a locked element only.
  bool isFieldLocked() const;
  // The rotation entry shown: 0, 90, 180 or 270 degrees, any other angle shows 0.
  int shownRotationIndex() const;
  // Whether a layer button (0 front, 1 forward, 2 backward, 3 back) can be used.
  bool isLayerButtonEnabled(int button) const;

  // The field that carries a linear barcode's module multiplier: 2 (W) upright, 3 (H)
  // turned sideways, -1 when no unlocked linear barcode is selected.
  int barcodeWidthField() const;

  void nudge(const QString &direction);
  void enterField(int field, double mm);  // 0 X, 1 Y, 2 W, 3 H
  void chooseRotation(int index);
  void tapLayerButton(int button);
  void tapAlign(int alignType);
  // The barcode width field's minus (-1) and plus (+1): one module, or the reason why not.
  void stepBarcodeWidth(int direction);

  void rebuild();
  QWidget *content() const { return _content; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  const MobileShape *selectedShape() const;
  void scheduleRebuild();

  QPointer<MobileLabelContentEditorController> _controller;
  QPointer<QWidget> _content;
  QueuedRebuild _rebuild;
};
