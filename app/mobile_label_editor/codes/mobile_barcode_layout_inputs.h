#pragma once

#include "mobile_label_editor/mobile_shape_type.h"

#include <QString>

class MobileShape;
struct MobileBarcodeKind;

// The fields of a linear code its layout numbers (its unit width, its readable text's width,
// its module width) are made of: the data and its processing, the symbology and its settings,
// the readable text's font and flags. Equal inputs give equal numbers, so a layout pass over
// unchanged codes compares these fields instead of building the preview text, the encoder
// settings and the text measure again. Only the fields that can move the numbers as the shape
// stands are kept and compared: a processing step's count while the step is on, the settings
// of the shape's own symbology. A record of its own (a few cache lines, not a whole shape),
// its fields named as the shape's: one list in the source copies and compares them.
struct MobileBarcodeLayoutInputs {
  // Compared for every code: first, so that a pass reads few cache lines of the record.
  MobileShapeType type = MobileShapeType::barcode;
  int multiplier = 0;
  int filterMode = 0;
  double barcodeFontSize = 0;
  // The texts a shape shares with its copy, so the usual comparison is one pointer each.
  QString barcodeType;
  QString barcodeData;
  QString barcodeFontFamily;
  QString filterCustomChars;
  bool showHumanReadableText = false;
  bool enableCharTemplate = false;
  bool trimLeftSpaces = false;
  bool trimRightSpaces = false;
  bool discardLeftEnabled = false;
  bool discardRightEnabled = false;
  bool keepLeftEnabled = false;
  bool keepRightEnabled = false;
  bool minCharCountEnabled = false;
  bool maxCharCountEnabled = false;
  // The symbology the type text names, which decides the settings that count; none for
  // a name no encoder takes.
  const MobileBarcodeKind *kind = nullptr;

  // Compared while their processing step is on.
  int discardLeftCount = 0;
  int discardRightCount = 0;
  int keepLeftCount = 0;
  int keepRightCount = 0;
  int minCharCount = 0;
  int padDirection = 0;
  int maxCharCount = 0;
  int maxTruncateSide = 0;
  QString charTemplate;
  QString padChars;

  // Compared for their own symbology.
  int code128Size = 0;
  int code128EncodingMode = 0;
  int code128CodeSet = 0;
  bool code128Gs1Parens = false;
  bool code39Mod43Check = false;
  bool code39ShowStartStopChar = false;
  bool code93ShowCheck = false;
  int code39Size = 0;
  int code93Size = 0;
  int itfSize = 0;
  int itf14Size = 0;
  int matrix25Size = 0;
  int isbnSize = 0;
  int itf14BorderType = 0;
  int itf14BorderWidth = 0;
  int codabarStartChar = 0;
  int codabarStopChar = 0;
  int ean8AddDigitSupplement = 0;
  int ean13AddDigitSupplement = 0;
  int upcaAddDigitSupplement = 0;
  int upceAddDigitSupplement = 0;
  int isbnAddDigitSupplement = 0;
  bool itfMod10Check = false;
  bool matrix25Mod10Check = false;
  bool codabarMod16Check = false;
  bool codabarShowStartStopChar = false;
  double ean8GuardBarHeight = 0;
  double ean13GuardBarHeight = 0;
  double upcaGuardBarHeight = 0;
  double upceGuardBarHeight = 0;
  double isbnGuardBarHeight = 0;

  // The shape's inputs as they stand.
  static MobileBarcodeLayoutInputs of(const MobileShape &shape);
  // True when the shape's inputs agree with these. A shape with linked data never agrees:
  // its records change outside the shape.
  bool matches(const MobileShape &shape) const;
};
