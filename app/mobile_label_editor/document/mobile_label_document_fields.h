#pragma once

// The stored values of MobileLabelDocument's observables with their defaults, and their getters.
// MobileLabelDocument declares the properties, the setters and the change signals; its
// stored values are its own: the controller and the other two parts read them here.

#include "mobile_label_editor/document/mobile_shape_store.h"
#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>

// What lets a part write the document's shapes in place (its gestures, refits, loaders and
// undo): only the three parts can make one. Everyone else reads shapes(), each shape const,
// and writes through the document's operations (changeShape records the undo step first).
class MobileShapeWriteKey {
  friend class MobileLabelDocument;
  friend class MobileLabelEditing;
  friend class MobileLabelCodesAndData;
  MobileShapeWriteKey() = default;
};

class MobileLabelDocumentFields {
 public:
  // Getters.
  const QString &labelName() const { return _labelFormat.labelName; }
  double labelWidth() const { return _labelFormat.labelWidth; }
  double labelHeight() const { return _labelFormat.labelHeight; }
  int labelShape() const { return _labelFormat.labelShape; }
  double labelCornerRadius() const { return _labelFormat.labelCornerRadius; }
  int printDirection() const { return _labelFormat.printDirection; }
  int numCols() const { return _labelFormat.numCols; }
  int numRows() const { return _labelFormat.numRows; }
  double colsGaps() const { return _labelFormat.colsGaps; }
  double rowsGaps() const { return _labelFormat.rowsGaps; }
  double paperWidth() const { return _labelFormat.paperWidth; }
  double paperLeftMargin() const { return _labelFormat.paperLeftMargin; }
  bool isContinuousPaper() const { return _labelFormat.isContinuousPaper; }
  int printMode() const { return _printSettings.printMode; }
  int labelSeparateType() const { return _printSettings.labelSeparateType; }
  int printAmount() const { return _printSettings.printAmount; }
  int printCopies() const { return _printSettings.printCopies; }
  double printSpeed() const { return _printSettings.printSpeed; }
  double printDensity() const { return _printSettings.printDensity; }
  double offsetTop() const { return _printSettings.offsetTop; }
  double offsetLeft() const { return _printSettings.offsetLeft; }
  int excelStartRecord() const { return _printSettings.excelStartRecord; }
  const MobileConstShapeList &shapes() const { return _shapes.read(); }
  bool hasTextWidget() const { return _textLayer.hasTextWidget; }
  int textLayerIndex() const { return _textLayer.textLayerIndex; }
  const QString &textContent() const { return _textLayer.textContent; }
  const QString &textFontFamily() const { return _textLayer.textFontFamily; }
  double textFontSize() const { return _textLayer.textFontSize; }
  MobileTextAlign textAlign() const { return _textLayer.textAlign; }
  bool isTextBold() const { return _textLayer.isTextBold; }
  bool isTextItalic() const { return _textLayer.isTextItalic; }
  bool isTextUnderline() const { return _textLayer.isTextUnderline; }
  bool isTextOverline() const { return _textLayer.isTextOverline; }
  bool isTextStrikethrough() const { return _textLayer.isTextStrikethrough; }
  int textColorSchemeIndex() const { return _textLayer.textColorSchemeIndex; }
  bool isTextMirrorHorizontal() const { return _textLayer.isTextMirrorHorizontal; }
  bool isTextMirrorVertical() const { return _textLayer.isTextMirrorVertical; }
  double textWidthMm() const { return _textLayer.textWidthMm; }
  double textHeightMm() const { return _textLayer.textHeightMm; }
  double textXMm() const { return _textLayer.textXMm; }
  double textYMm() const { return _textLayer.textYMm; }
  double textRotationDeg() const { return _textLayer.textRotationDeg; }
  bool hasUnsavedChanges() const { return _hasUnsavedChanges; }
  bool canUndo() const { return _canUndo; }
  bool canRedo() const { return _canRedo; }
  bool isOpeningPrintPreview() const { return _isOpeningPrintPreview; }
  bool isSharing() const { return _isSharing; }
  bool isPoppingEditorRoute() const { return _isPoppingEditorRoute; }

  // The field families as one value each (the page that opened a document hands the
  // first two to the label setup; the canvas draws the legacy text layer from the third).
  const MobileLabelFormat &labelFormat() const { return _labelFormat; }
  const MobilePrintSettings &printSettings() const { return _printSettings; }
  const MobileLegacyTextLayer &textLayer() const { return _textLayer; }

  // The same shapes, writable: the parts' alone (see MobileShapeWriteKey).
  const MobileShapeList &writableShapes(MobileShapeWriteKey) const { return _shapes.writable(); }

 protected:
  // Stored values, the part's alone: the other parts read them through the getters above
  // and change them through the part's setters and operations.
  // The field families (mobile_label_field_families.h), each one value.
  MobileLabelFormat _labelFormat;
  MobilePrintSettings _printSettings;
  MobileLegacyTextLayer _textLayer;
  MobileShapeStore _shapes;
  bool _hasUnsavedChanges = false;
  bool _canUndo = false;
  bool _canRedo = false;
  bool _isOpeningPrintPreview = false;
  bool _isSharing = false;
  bool _isPoppingEditorRoute = false;
};
