/*
 * Builds the desktop elements for the phone's linear and 2D codes. The phone's settings are
 * clamped to set ranges and passed on as JSON values, the data and its advanced options are filled
 * in, and the element gets the shape's box. Each code is then marked either for the printer's own
 * command or for a picture, which comes from a callback. A picture in a print already holds its
 * turn, so its element is moved to the enclosing upright box with rotation 0; exports and native
 * codes keep their rotation.
 */
#include "mobile_label_editor/print/mobile_print_build.h"
#include "mobile_label_editor/print/print_symbol_sizes.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_code_print_picture.h"

#include <nlohmann/json.hpp>

#include <cmath>

// Linear and 2D codes: the phone symbology's element and options, and whether the
// printer draws it with its own command or takes it as a picture.

namespace {
using Json = nlohmann::ordered_json;

// EAN and UPC supplements have 2 or 5 digits; another number turns the supplement off.
int addOn(int digits) {
  return digits == 2 || digits == 5 ? digits : 0;
}

// The symbology's own options as the desktop element stores them.
void writeSymbologyOptions(Json &values, const MobileBarcodeKind &kind, const MobileShape &s) {
  // One set of options is written for each code, chosen by the kind, and the numbers are clamped
  // so that a damaged document cannot pass on a mode out of range.
  switch (kind.options) {
    case MobileBarcodeOptions::code128:
      values["encodingMode"] = std::clamp(s.code128EncodingMode, 0, 2);
      values["codeSetMode"] = std::clamp(s.code128CodeSet, 0, 3);
      values["gs1ParensMode"] = s.code128Gs1Parens;
      break;
    case MobileBarcodeOptions::code39:
      values["mod43Check"] = s.code39Mod43Check;
      values["showStartStopChar"] = s.code39ShowStartStopChar;
      break;
    case MobileBarcodeOptions::code93:
      values["showCheckDigit"] = s.code93ShowCheck;
      break;
    case MobileBarcodeOptions::itf:
      values["mod10Check"] = s.itfMod10Check;
      break;
    case MobileBarcodeOptions::border:
      values["borderType"] = std::clamp(s.itf14BorderType, 0, 1);
      values["borderWidth"] = std::clamp(s.itf14BorderWidth, 0, 16);
      break;
    case MobileBarcodeOptions::matrix25:
      values["mod10Check"] = s.matrix25Mod10Check;
      break;
    case MobileBarcodeOptions::codabar:
      values["mod16Check"] = s.codabarMod16Check;
      values["showStartStopChar"] = s.codabarShowStartStopChar;
      values["startChar"] = std::clamp(s.codabarStartChar, 0, 3);
      values["stopChar"] = std::clamp(s.codabarStopChar, 0, 3);
      break;
    case MobileBarcodeOptions::eanUpc:
    case MobileBarcodeOptions::isbn:
      // The kind holds pointers to members of MobileShape, so the codes of this family share one
      // branch though each may keep its values in its own fields.
      values["addDigitSupplement"] = addOn(s.*kind.addDigitSupplement);
      values["guardBarHeight"] = std::clamp(s.*kind.guardBarHeight, 0.0, 20.0);
      break;
  }
}

// 0 is left, 2 right and 3 justified; 1 and unknown values are centred. qtAlignOf makes the same
// choice with Qt's flags, and the two must stay in step, since one goes to the element and the
// other to its pictures.
TextAlign hrtAlignOf(int phoneAlign) {
  return phoneAlign == 0   ? TextAlign::left
         : phoneAlign == 2 ? TextAlign::right
         : phoneAlign == 3 ? TextAlign::justify
                           : TextAlign::center;
}

Qt::Alignment qtAlignOf(int phoneAlign) {
  return phoneAlign == 0   ? Qt::AlignLeft
         : phoneAlign == 2 ? Qt::AlignRight
         : phoneAlign == 3 ? Qt::AlignJustify
                           : Qt::AlignHCenter;
}

// Whole turns count as none: 0, 360 and -720 pass, 90 does not. The tolerance takes up small
// rounding errors just above a whole turn.
bool unturned(double rotation) {
  return std::abs(std::fmod(rotation, 360.0)) < 1e-6;
}

constexpr const char *kPreloadedFamilies[] = {
    "Inter",          "Inter-Bold",       "Inter-Medium",       "Inter-SemiBold", "noto sans",
    "noto sans-Bold", "noto sans-Medium", "noto sans-Regular",  "zantor-chn",     "zantor-en",
    "noto serif",     "noto serif-Bold",  "noto serif-Regular",
};

}  // namespace

// Gives a preloaded family its exact spelling, so "INTER-BOLD" becomes "Inter-Bold". A blank name
// or the system font entry becomes Inter, and other names pass through unchanged.
QString mobile_print_build::canonicalBarcodeFamily(const QString &family) {
  if (family == QStringLiteral("系统字体") || family.trimmed().isEmpty())
    return QStringLiteral("Inter");
  for (const char *preloaded : kPreloadedFamilies)
    if (family.compare(QLatin1String(preloaded), Qt::CaseInsensitive) == 0)
      return QLatin1String(preloaded);
  return family;
}

// The conditions shared by all codes for using the printer's own command. An export, an old
// printer, compatibility mode or a mirrored code rules it out, and each symbology adds its own
// conditions to these.
bool MobilePrintBuild::nativeAllowed(const MobileShape &shape) const {
  return !forExport && !globals::isOldPrinter && !globals::compatibilityMode &&
         !shape.isBarcodeMirrorHorizontal && !shape.isBarcodeMirrorVertical;
}

// Returns false, with nothing registered, when the symbology is unknown or the factory gives no
// linear barcode element.
bool MobilePrintBuild::convertBarcode(const std::shared_ptr<const MobileShape> &shape, const QString &id) {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(shape->barcodeType);
  if (!kind)
    return false;
  auto made = std::dynamic_pointer_cast<Barcode1DController>(
      ElementFactory::create(LabelWidgetType(kind->desktopKind), editor, id));
  if (!made)
    return false;
  // Set up completely before it is registered, so the editor does not receive a half-filled
  // element.
  configure1DBarcode(*made, shape, *kind);
  registerElement(made);
  return true;
}

// Fills in the data source, options and text, then the size, then the choice between command and
// picture, and last the position. The order matters: the choice reads the element's geometry, and
// the position depends on the choice.
void MobilePrintBuild::configure1DBarcode(Barcode1DController &element,
                                          const std::shared_ptr<const MobileShape> &shape,
                                          const MobileBarcodeKind &kind) {
  const MobileShape &s = *shape;
  element.isMobilePrintElement = true;
  MobilePrintPreviewAdapter::_fillLinkers(element, s, s.barcodeData, forExport);
  const QString family = mobile_print_build::canonicalBarcodeFamily(s.barcodeFontFamily);
  // The font size is scaled to canvas units, rounded and held between 8 and 999; it is passed on
  // as text, not as a number.
  const long fontSize = std::clamp(std::lround(s.barcodeFontSize * S), 8L, 999L);
  // The text goes above the bars only when the shape asks for it and the code is not of the
  // EAN/UPC family.
  Json values{{"x_dimension", std::clamp(s.effectiveBarcodeXDimension(), 1, 30)},
              {"showHumanReadableText", s.showHumanReadableText},
              {"fontFamily", family.toStdString()},
              {"fontSize", std::to_string(fontSize)},
              {"textBackReverse", s.barcodeTextReverse},
              {"textAboveBarcode", s.barcodeTextPosition == 1 && !kind.eanUpcFamily()},
              {"hrtVerticalOffset", s.barcodeTextDistance * S},
              {"ratio", s.itfRatio}};
  writeSymbologyOptions(values, kind, s);
  element.updateAllValues(values);
  element.updateShowHumanReadableText(s.showHumanReadableText, false);
  element.updateFontFamily(family, false);
  MobilePrintPreviewAdapter::_copyAdvancedDataOptionsToController(element, s);
  // Called once the data source and the advanced options are in place, as both belong to the data
  // being worked out.
  element.updateData(false);
  element.updateTextAlign(hrtAlignOf(s.barcodeTextAlign), false);
  element.setWidthValue(s.width * S);
  element.setHeightValue(s.height * S);
  element.mobileCenterBars = true;

  bool native = false;
  // A turned code with readable text goes out as a picture. Of the others only Code 128 in
  // encoding mode 0 and Code 39 without its mod 43 check can use the printer's command.
  if (nativeAllowed(s) && !(s.showHumanReadableText && s.rotation != 0)) {
    native = (kind.options == MobileBarcodeOptions::code128 && s.code128EncodingMode == 0) ||
             (kind.options == MobileBarcodeOptions::code39 && !s.code39Mod43Check);
    // Turned, the printer's bars start at the box's edge: bars that do not fill the box
    // would print off their place.
    if (native && s.rotation != 0 && element.barsOffsetX() / S > 0.05)
      native = false;
  }
  // Decided after the size and mobileCenterBars are set, because barsOffsetX above is asked about
  // the bars within that box.
  element.mobileUseNativeCommand = native;

  element.setXPos((s.x - s.width / 2) * S + origin.x());
  element.setYPos((s.y - s.height / 2) * S + origin.y());
  element.setRotationValue(s.rotation);
  // A picture in a print contains the turn already, so the element's own rotation is taken away. A
  // native code needs its rotation for the command, and an export keeps it for the document.
  if (!forExport && !native)
    boundingBoxPlacement(element);

  const Qt::Alignment align = qtAlignOf(s.barcodeTextAlign);
  // The turn comes from the shape, since the element's rotation may have been set to 0 just above.
  // The callback is given the element's plain address and is stored in that same element.
  element.printImageOverride = mobile_code_print_picture::barsCallback(shape, S, s.rotation, align, family,
                                                                       kind.eanUpcFamily(), &element);
  element.hrtImageProvider = mobile_code_print_picture::hrtCallback(shape, align, family, &element);
  element.setIsMirrorHorizontal(s.isBarcodeMirrorHorizontal);
  element.setIsMirrorVertical(s.isBarcodeMirrorVertical);
  element.updateIsLocked(s.locked, false);
}

// Collects the values for the symbology first, then creates the element, fills it and registers it
// last. Unlike convertBarcode it throws when no element can be made.
void MobilePrintBuild::convertCode2D(const std::shared_ptr<const MobileShape> &shape, const QString &id) {
  const MobileShape &s = *shape;
  LabelWidgetType kind = LabelWidgetType::qrCode;
  Json values{{"isMirrorHorizontal", s.isBarcodeMirrorHorizontal},
              {"isMirrorVertical", s.isBarcodeMirrorVertical}};
  // Stays false unless a branch below turns it on, so PDF417 and Han Xin codes go out as pictures.
  bool native = false;
  QString data = s.qrData;
  // The native command is used only for an unturned 2D code; a turned one is drawn as a picture.
  const bool flat = unturned(s.rotation);
  switch (s.type) {
    case MobileShapeType::dataMatrix:
      kind = LabelWidgetType::dataMatrix;
      values["x_dimension"] = std::clamp(s.dataMatrixXDimension, 1, 99);
      values["encodingMode"] = s.dataMatrixEncodingMode;
      values["versionNumber"] = std::clamp(s.dataMatrixSize, 0, 48);
      values["forceSquare"] = s.dataMatrixSquareOnly;
      values["enableDmre"] = s.dataMatrixDmre;
      // Besides the shared conditions, the native command needs a square symbol of automatic size
      // in encoding mode 0 and without DMRE.
      native = nativeAllowed(s) && s.dataMatrixSquareOnly && s.dataMatrixEncodingMode == 0 &&
               s.dataMatrixSize == 0 && !s.dataMatrixDmre && flat;
      data = s.dataMatrixData;
      break;
    case MobileShapeType::pdf417:
      kind = LabelWidgetType::pdf417;
      values["secureLevel"] = std::clamp(s.qrErrorCorrectLevel, 0, 9);
      values["cols"] = std::clamp(s.pdf417Columns, 0, 30);
      // Zero or less is passed on as 0, while a row count that was given is held between 3 and 90:
      // 2 becomes 3, and 120 becomes 90.
      values["rows"] = s.pdf417Rows > 0 ? std::clamp(s.pdf417Rows, 3, 90) : 0;
      values["x_dimension"] = std::clamp(s.qrSize, 1, 99);
      values["height_ratio"] = double(std::clamp(s.pdf417RowHeightRatio, 1, 5));
      values["encodingMode"] = std::clamp(s.qrEncodingMode, 0, 2);
      break;
    // The phone's mask is shifted down by one here: 0 becomes -1, 1 becomes 0 and 4 becomes 3. The
    // QR branch below takes the same field unshifted.
    case MobileShapeType::hanxinCode:
      kind = LabelWidgetType::hanxinCode;
      values["versionNumber"] = std::clamp(s.qrVersionNumber.value_or(0), 0, 84);
      values["correctLevel"] = std::clamp(s.qrErrorCorrectLevel, 0, 4);
      // Han Xin keeps its mask 0-based, -1 automatic.
      values["maskPattern"] = std::clamp(s.qrMaskMode - 1, -1, 3);
      values["x_dimension"] = std::clamp(s.qrSize, 1, 99);
      break;
    // QR codes land here, as does a type without a case of its own; both start from the QR kind
    // and the QR data set above.
    default:
      values["versionNumber"] = std::clamp(s.qrVersionNumber.value_or(0), 0, 40);
      values["correctLevel"] = std::clamp(s.qrErrorCorrectLevel, 0, 3);
      values["x_dimension"] = std::clamp(s.qrSize, 1, 99);
      values["encodingMode"] = s.qrEncodingMode;
      // The QR element keeps its mask as the panel shows it: 0 automatic, 1..8 masks
      // 0..7, the same in its native line and its picture.
      values["maskPattern"] = std::clamp(s.qrMaskMode, 0, 8);
      native = nativeAllowed(s) && s.qrEncodingMode == 0 && flat;
      break;
  }
  auto element = std::dynamic_pointer_cast<Barcode2DController>(ElementFactory::create(kind, editor, id));
  if (!element)
    throw std::runtime_error("不支持的组件类型");
  element->isMobilePrintElement = true;
  element->updateAllValues(values);
  // From the shape's settings on, what the print encodes for a record no check of the
  // label encodes again for its size.
  if (symbolSizes) {
    // The callback holds the sizes and the shape through shared pointers, so both live as long as
    // it does. The encoding is worked out once, now, and not again for each record.
    element->onSymbolEncoded = [sizes = symbolSizes, shape, encoding = PrintSymbolSizes::encodingOf(s)](
                                   const ZintRequest &request, const zint::BarcodeResult &result) {
      sizes->learn(*shape, encoding, request.data, result.width, result.rows);
    };
  }
  // Sets the shape's rotation as well; for a picture in a print, boundingBoxPlacement below
  // replaces it with 0.
  placeFromShape(*element, s);
  element->mobileUseNativeCommand = native;
  MobilePrintPreviewAdapter::_fillLinkers(*element, s, data, forExport);
  MobilePrintPreviewAdapter::_copyAdvancedDataOptionsToController(*element, s);
  element->updateData(false);
  // The box is set again after updateData, so it is the shape's size that holds when keepRecordBox
  // and boundingBoxPlacement are called.
  element->setWidthValue(s.width * S);
  element->setHeightValue(s.height * S);
  // Each record's symbol fits the shape's box, as the phone draws it: a longer record
  // takes smaller modules, not a larger symbol running off the label.
  element->keepRecordBox();
  element->printImageOverride = mobile_code_print_picture::code2DCallback(shape, s.rotation, element.get());
  // Needs the final width and height, so it must stay below the lines that set them.
  if (!forExport && !native)
    boundingBoxPlacement(*element);
  element->updateIsLocked(s.locked, false);
  registerElement(element);
}
