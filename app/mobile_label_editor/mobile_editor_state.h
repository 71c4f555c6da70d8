#pragma once

#include "mobile_label_editor/mobile_editor_types.h"

#include <QString>

// One whole-document undo or redo state: everything the user can undo, copied when the
// state is made and never changed afterwards. Picture and page buffers are shared with
// the live shapes (they are never modified in place).
struct MobileEditorState {
  // Label format.
  QString labelName;
  double labelWidth = 0;
  double labelHeight = 0;
  int labelShape = 0;
  double labelCornerRadius = 0;
  int printDirection = 0;
  int numCols = 1;
  int numRows = 1;
  double colsGaps = 0;
  double rowsGaps = 0;
  double paperWidth = 0;
  double paperLeftMargin = 0;
  bool isContinuousPaper = false;
  // Print settings.
  int printMode = 0;
  int labelSeparateType = 1;
  int printAmount = 1;
  int printCopies = 1;
  double printSpeed = 4;
  double printDensity = 10;
  double offsetTop = 0;
  double offsetLeft = 0;
  // Legacy text layer.
  bool hasTextWidget = false;
  QString textContent;
  int textLayerIndex = 0;
  double textXMm = 0;
  double textYMm = 0;
  double textWidthMm = 0;
  double textHeightMm = 0;
  double textRotationDeg = 0;
  QString textFontFamily;
  double textFontSize = 0;
  bool isTextBold = false;
  bool isTextItalic = false;
  bool isTextUnderline = false;
  bool isTextOverline = false;
  bool isTextStrikethrough = false;
  MobileTextAlign textAlign = MobileTextAlign::center;
  int textColorSchemeIndex = 0;
  bool isTextMirrorHorizontal = false;
  bool isTextMirrorVertical = false;
  // Content: the shared variables, the RFID holder's sources and the shapes, each
  // shape referring to the state's one copy of a shared variable.
  MobileSharedLinkerList sharedLinkers;
  MobileDataLinkerList rfidDataLinkers;
  MobileShapeList shapes;
  // Selection.
  int selectedShapeIndex = -1;
};
