#pragma once

// The stored values of the phone label editor controller's observables, with their
// defaults: the controller's properties read and write them. Kept apart from the
// controller's declaration, which is long enough with its properties and methods.

#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>

class MobileLabelContentEditorFields {
 protected:
  // The field families (mobile_label_field_families.h), each one value.
  MobileLabelFormat _labelFormat;
  MobilePrintSettings _printSettings;
  MobileLegacyTextLayer _textLayer;
  // Content.
  MobileShapeList _shapes;
  // Document state.
  bool _hasUnsavedChanges = false;
  bool _canUndo = false;
  bool _canRedo = false;
  // Selection and panels.
  int _selectedShapeIndex = -1;
  MobileIndexSet _multiSelectedIndices;
  bool _isMultiSelectMode = false;
  bool _isSelectedShapeLocked = false;
  int _activeToolIndex = 0;
  int _panelMode = 0;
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
  bool _isOpeningPrintPreview = false;
  bool _isSharing = false;
  bool _isPoppingEditorRoute = false;
  // Canvas view and gestures.
  double _canvasViewScale = 1.0;
  double _canvasViewOffsetX = 0.0;
  double _canvasViewOffsetY = 0.0;
  int _canvasViewQuarterTurns = 0;
  bool _isCanvasLocked = false;
  bool _isMultiTouchActive = false;
  // Snapping, focus, text sheet and resizing.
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
  // Codes-and-data side.
};
