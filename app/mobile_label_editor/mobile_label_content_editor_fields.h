#pragma once

// The stored values of the phone label editor controller's observables, with their
// defaults: the controller's properties read and write them. Kept apart from the
// controller's declaration, which is long enough with its properties and methods.

#include "mobile_label_editor/mobile_editor_types.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>

class MobileLabelContentEditorFields {
 protected:
  // Label format.
  QString _labelName;
  double _labelWidth = 104.0;
  double _labelHeight = 75.0;
  int _labelShape = 0;
  double _labelCornerRadius = 1.0;
  int _printDirection = 0;
  int _numCols = 1;
  int _numRows = 1;
  double _colsGaps = 0.0;
  double _rowsGaps = 2.0;
  double _paperWidth = 0.0;
  double _paperLeftMargin = 0.0;
  bool _isContinuousPaper = false;
  // Print settings.
  int _printMode = 0;
  int _labelSeparateType = 1;
  int _printAmount = 1;
  int _printCopies = 1;
  double _printSpeed = 4.0;
  double _printDensity = 10.0;
  double _offsetTop = 0.0;
  double _offsetLeft = 0.0;
  int _excelStartRecord = 1;
  // Content.
  MobileShapeList _shapes;
  MobileSharedLinkerList _sharedLinkers;
  // Legacy text layer.
  bool _hasTextWidget = false;
  int _textLayerIndex = 0;
  QString _textContent;
  QString _textFontFamily = QStringLiteral("思源黑体");
  double _textFontSize = 2.2486486486486488;
  MobileTextAlign _textAlign = MobileTextAlign::center;
  bool _isTextBold = false;
  bool _isTextItalic = false;
  bool _isTextUnderline = false;
  bool _isTextOverline = false;
  bool _isTextStrikethrough = false;
  int _textColorSchemeIndex = 0;
  bool _isTextMirrorHorizontal = false;
  bool _isTextMirrorVertical = false;
  double _textWidthMm = 20.0;
  double _textHeightMm = 5.0;
  double _textXMm = 20.0;
  double _textYMm = 20.0;
  double _textRotationDeg = 0.0;
  // Document state.
  bool _hasUnsavedChanges = false;
  bool _canUndo = false;
  bool _canRedo = false;
  // Selection and panels.
  int _selectedShapeIndex = -1;
  MobileIndexSet _multiSelectedIndices;
  bool _isMultiSelectMode = false;
  bool _isSelectedShapeLocked = false;
  int _previewRecordIndex = 0;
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
  int _rfidRevision = 0;
  int _selectedLinkerIndex = 0;
};
