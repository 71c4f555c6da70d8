#include "mobile_label_editor/codes/mobile_barcode_layout_inputs.h"

#include "mobile_label_editor/mobile_shape.h"

namespace mobile_barcode_layout_inputs {
namespace {
// Texts kept from the shape share its data, so the usual case is one pointer comparison.
bool sameText(const QString &a, const QString &b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
}  // namespace

bool sameLayoutInputs(const MobileShape &kept, const MobileShape &shape) {
  if (!kept.dataLinkers.empty() || !shape.dataLinkers.empty()) {
    return false;
  }
  // The data as previewed: the field, its processing and its template.
  const bool sameData =
      kept.type == shape.type && sameText(kept.barcodeData, shape.barcodeData) &&
      kept.enableCharTemplate == shape.enableCharTemplate &&
      sameText(kept.charTemplate, shape.charTemplate) && kept.filterMode == shape.filterMode &&
      sameText(kept.filterCustomChars, shape.filterCustomChars) &&
      kept.trimLeftSpaces == shape.trimLeftSpaces && kept.trimRightSpaces == shape.trimRightSpaces &&
      kept.discardLeftEnabled == shape.discardLeftEnabled &&
      kept.discardLeftCount == shape.discardLeftCount &&
      kept.discardRightEnabled == shape.discardRightEnabled &&
      kept.discardRightCount == shape.discardRightCount && kept.keepLeftEnabled == shape.keepLeftEnabled &&
      kept.keepLeftCount == shape.keepLeftCount && kept.keepRightEnabled == shape.keepRightEnabled &&
      kept.keepRightCount == shape.keepRightCount && kept.minCharCountEnabled == shape.minCharCountEnabled &&
      kept.minCharCount == shape.minCharCount && kept.padDirection == shape.padDirection &&
      sameText(kept.padChars, shape.padChars) && kept.maxCharCountEnabled == shape.maxCharCountEnabled &&
      kept.maxCharCount == shape.maxCharCount && kept.maxTruncateSide == shape.maxTruncateSide;
  // The symbology, its module width and the encoder's settings.
  const bool sameSymbol =
      sameText(kept.barcodeType, shape.barcodeType) && kept.multiplier == shape.multiplier &&
      kept.code128Size == shape.code128Size && kept.code39Size == shape.code39Size &&
      kept.code93Size == shape.code93Size && kept.itfSize == shape.itfSize &&
      kept.itf14Size == shape.itf14Size && kept.matrix25Size == shape.matrix25Size &&
      kept.isbnSize == shape.isbnSize && kept.code128EncodingMode == shape.code128EncodingMode &&
      kept.code128CodeSet == shape.code128CodeSet && kept.code128Gs1Parens == shape.code128Gs1Parens &&
      kept.code39Mod43Check == shape.code39Mod43Check && kept.code93ShowCheck == shape.code93ShowCheck &&
      kept.itfMod10Check == shape.itfMod10Check && kept.itf14BorderType == shape.itf14BorderType &&
      kept.itf14BorderWidth == shape.itf14BorderWidth &&
      kept.matrix25Mod10Check == shape.matrix25Mod10Check &&
      kept.codabarMod16Check == shape.codabarMod16Check && kept.codabarStartChar == shape.codabarStartChar &&
      kept.codabarStopChar == shape.codabarStopChar &&
      kept.ean8AddDigitSupplement == shape.ean8AddDigitSupplement &&
      kept.ean13AddDigitSupplement == shape.ean13AddDigitSupplement &&
      kept.upcaAddDigitSupplement == shape.upcaAddDigitSupplement &&
      kept.upceAddDigitSupplement == shape.upceAddDigitSupplement &&
      kept.isbnAddDigitSupplement == shape.isbnAddDigitSupplement &&
      kept.ean8GuardBarHeight == shape.ean8GuardBarHeight &&
      kept.ean13GuardBarHeight == shape.ean13GuardBarHeight &&
      kept.upcaGuardBarHeight == shape.upcaGuardBarHeight &&
      kept.upceGuardBarHeight == shape.upceGuardBarHeight &&
      kept.isbnGuardBarHeight == shape.isbnGuardBarHeight;
  // The readable text.
  const bool sameReadableText = kept.showHumanReadableText == shape.showHumanReadableText &&
                                sameText(kept.barcodeFontFamily, shape.barcodeFontFamily) &&
                                kept.barcodeFontSize == shape.barcodeFontSize &&
                                kept.code39ShowStartStopChar == shape.code39ShowStartStopChar &&
                                kept.codabarShowStartStopChar == shape.codabarShowStartStopChar;
  return sameData && sameSymbol && sameReadableText;
}
}  // namespace mobile_barcode_layout_inputs
