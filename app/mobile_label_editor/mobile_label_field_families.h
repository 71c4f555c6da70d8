#pragma once

// The phone label's field families, each held as one value: the label format, the print
// settings and the legacy text layer. The controller's fields and every undo state hold
// the same values, so a field added to a family is copied into an undo state with the
// rest; document/mobile_label_field_table.h names each field's snapshot
// key and change signal.

#include "mobile_label_editor/mobile_shape_type.h"

#include <QString>

// Size, shape and column layout of the label and its paper, in mm.
struct MobileLabelFormat {
  QString labelName;
  double labelWidth = 104.0;
  double labelHeight = 75.0;
  int labelShape = 0;
  double labelCornerRadius = 1.0;
  int printDirection = 0;
  int numCols = 1;
  int numRows = 1;
  double colsGaps = 0.0;
  double rowsGaps = 2.0;
  double paperWidth = 0.0;
  double paperLeftMargin = 0.0;
  bool isContinuousPaper = false;
};

// How the label is printed.
struct MobilePrintSettings {
  int printMode = 0;
  int labelSeparateType = 1;
  int printAmount = 1;
  int printCopies = 1;
  double printSpeed = 4.0;
  double printDensity = 10.0;
  double offsetTop = 0.0;
  double offsetLeft = 0.0;
  int excelStartRecord = 1;
};

// The one text of labels made before text shapes: its text, style and box (mm, degrees).
struct MobileLegacyTextLayer {
  bool hasTextWidget = false;
  int textLayerIndex = 0;
  QString textContent;
  QString textFontFamily = QStringLiteral("思源黑体");
  double textFontSize = 2.2486486486486488;
  MobileTextAlign textAlign = MobileTextAlign::center;
  bool isTextBold = false;
  bool isTextItalic = false;
  bool isTextUnderline = false;
  bool isTextOverline = false;
  bool isTextStrikethrough = false;
  int textColorSchemeIndex = 0;
  bool isTextMirrorHorizontal = false;
  bool isTextMirrorVertical = false;
  double textWidthMm = 20.0;
  double textHeightMm = 5.0;
  double textXMm = 20.0;
  double textYMm = 20.0;
  double textRotationDeg = 0.0;
};
