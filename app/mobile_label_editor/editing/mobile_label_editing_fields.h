/*
 * Holds the plain values behind label editing and hands them out through const getters, the larger
 * ones by const reference. Nothing here checks a range or sends a signal: a derived class that
 * writes a member directly skips both, so such writes belong in its setters and operations. The
 * defaults describe an editor with no shape selected, an unzoomed view and the grid off.
 */
#pragma once

// The stored values of MobileLabelEditing's observables with their defaults, and their getters.
// MobileLabelEditing declares the properties, the setters and the change signals; its
// stored values are its own: the controller and the other two parts read them here.

#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>

class MobileLabelEditingFields {
 public:
  // Getters.
  int selectedShapeIndex() const { return _selectedShapeIndex; }
  // This is the live set, not a copy. Copy it before a loop that may change the selection, as
  // dragMultipleShapes does.
  const MobileIndexSet &multiSelectedIndices() const { return _multiSelectedIndices; }
  bool isMultiSelectMode() const { return _isMultiSelectMode; }
  bool isSelectedShapeLocked() const { return _isSelectedShapeLocked; }
  int activeToolIndex() const { return _activeToolIndex; }
  int panelMode() const { return _panelMode; }
  double positionPanelX() const { return _positionPanelX; }
  double positionPanelY() const { return _positionPanelY; }
  double positionPanelWidth() const { return _positionPanelWidth; }
  double positionPanelHeight() const { return _positionPanelHeight; }
  int lastAlignType() const { return _lastAlignType; }
  const QString &pendingTextContent() const { return _pendingTextContent; }
  const QString &pendingBarcodeData() const { return _pendingBarcodeData; }
  // An empty optional means that no path is set, which callers can tell apart from a path that is
  // an empty string.
  const std::optional<QString> &pickedImagePath() const { return _pickedImagePath; }
  const QString &pickedImageName() const { return _pickedImageName; }
  const QString &pickedPdfPath() const { return _pickedPdfPath; }
  const QByteArrayList &pickedPdfPageImages() const { return _pickedPdfPageImages; }
  const QList<int> &pickedPdfPageIndices() const { return _pickedPdfPageIndices; }
  double canvasViewScale() const { return _canvasViewScale; }
  double canvasViewOffsetX() const { return _canvasViewOffsetX; }
  double canvasViewOffsetY() const { return _canvasViewOffsetY; }
  int canvasViewQuarterTurns() const { return _canvasViewQuarterTurns; }
  bool isCanvasLocked() const { return _isCanvasLocked; }
  bool isMultiTouchActive() const { return _isMultiTouchActive; }
  const MobileSnapGuideList &snappingLines() const { return _snappingLines; }
  bool snapToObjects() const { return _snapToObjects; }
  bool snapToLabel() const { return _snapToLabel; }
  bool gridVisible() const { return _gridVisible; }
  // Gives the stored flag alone; isGridSnappingActive also asks whether the grid is visible.
  bool gridSnapping() const { return _gridSnapping; }
  double gridSpacingMm() const { return _gridSpacingMm; }
  bool hasTextInputFocus() const { return _hasTextInputFocus; }
  bool isTextSheetOpen() const { return _isTextSheetOpen; }
  double textSheetHeight() const { return _textSheetHeight; }
  const QString &textSheetHint() const { return _textSheetHint; }

 protected:
  // Stored values, the part's alone: the other parts read them through the getters above
  // and change them through the part's setters and operations.
  int _selectedShapeIndex = -1;
  // Two or more entries send a drag down the multiple selection path and turn snapping off.
  MobileIndexSet _multiSelectedIndices;
  bool _isMultiSelectMode = false;
  bool _isSelectedShapeLocked = false;
  int _activeToolIndex = 0;
  int _panelMode = 0;
  // The panel position is the top left corner of the box as shown, in millimetres, while a shape
  // stores its centre. For a sideways shape the panel width is the shape's own height.
  double _positionPanelX = 0.0;
  double _positionPanelY = 0.0;
  double _positionPanelWidth = 0.0;
  double _positionPanelHeight = 0.0;
  int _lastAlignType = 0;
  QString _pendingTextContent;
  QString _pendingBarcodeData;
  std::optional<QString> _pickedImagePath;
  QString _pickedImageName;
  QString _pickedPdfPath;
  QByteArrayList _pickedPdfPageImages;
  QList<int> _pickedPdfPageIndices;
  // A factor on top of the canvas base scale; the product of both turns visible pixels into
  // millimetres.
  double _canvasViewScale = 1.0;
  double _canvasViewOffsetX = 0.0;
  double _canvasViewOffsetY = 0.0;
  int _canvasViewQuarterTurns = 0;
  bool _isCanvasLocked = false;
  bool _isMultiTouchActive = false;
  // Guides in label millimetres, so they stay valid when the zoom changes.
  MobileSnapGuideList _snappingLines;
  bool _snapToObjects = true;
  bool _snapToLabel = true;
  bool _gridVisible = false;
  bool _gridSnapping = false;
  double _gridSpacingMm = 1.0;
  bool _hasTextInputFocus = false;
  bool _isTextSheetOpen = false;
  double _textSheetHeight = -1.0;
  QString _textSheetHint;
};
