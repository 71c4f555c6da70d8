/*
 * Translates a shape's barcode options into the fields zint is called with. ofShape copies the
 * options off the shape, buildMobileBarcodeZintSettings looks up the type's kind and fills a
 * settings record by its option group, and request hands that record on field by field. Fields a
 * group does not set stay absent. The data may be rewritten on the way, with a code set escape,
 * Codabar letters or an add-on sign, so the record's data can differ from the data passed in.
 */
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"

#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes/mobile_barcode_type_name.h"
#include "mobile_label_editor/mobile_shape.h"
#include "zint/zint_numbers.h"
#include "zint/zint_request.h"

#include <algorithm>
#include <stdexcept>

namespace {
// zint's numbers, as the 2.11 binding maps them.
constexpr int kZintExtraEscapeMode = 256;
constexpr int kZintGs1ParensMode = 16;
constexpr int kZintBearerBars = 2;
constexpr int kZintBox = 4;
// No quiet zones (4096) with the EAN/UPC guard whitespace (16384).
constexpr int kZintEanUpcOutput = 20480;

QString optionalText(const std::optional<int> &value) {
  return value ? QString::number(*value) : QStringLiteral("-");
}
}  // namespace

// The symbology goes in by its own arg call and the texts together in one, so a "%3" inside the
// data is printed as it is and not taken for a placeholder.
QString MobileBarcodeZintSettings::dump() const {
  return QStringLiteral(
             "symbology=%1 data=%2 showText=%3 inputMode=%4 option2=%5 outputOptions=%6 "
             "borderWidth=%7 guardDescent=%8")
      .arg(symbology)
      .arg(data, showText ? QStringLiteral("true") : QStringLiteral("false"), optionalText(inputMode),
           optionalText(option2), optionalText(outputOptions), optionalText(borderWidth),
           guardDescent ? QString::number(*guardDescent, 'f', 1) : QStringLiteral("-"));
}

ZintRequest MobileBarcodeZintSettings::request() const {
  ZintRequest request;
  request.symbology = symbology;
  request.data = data;
  request.showText = showText;
  request.inputMode = inputMode;
  request.option2 = option2;
  request.outputOptions = outputOptions;
  request.borderWidth = borderWidth;
  request.guardDescent = guardDescent;
  return request;
}

// The base is built before the members, so the three texts are still whole when they are joined
// and are moved only afterwards. what() then reads like "type: Unsupported 1D barcode type: FOO".
MobileBarcodeArgumentError::MobileBarcodeArgumentError(QString name, QString message, QString invalidValue)
    : std::invalid_argument(
          (name + QStringLiteral(": ") + message + QStringLiteral(": ") + invalidValue).toStdString()),
      _name(std::move(name)),
      _message(std::move(message)),
      _invalidValue(std::move(invalidValue)) {}

MobileBarcodeZintOptions MobileBarcodeZintOptions::ofShape(const MobileShape &shape) {
  MobileBarcodeZintOptions options;
  options.code128EncodingMode = shape.code128EncodingMode;
  options.code128CodeSet = shape.code128CodeSet;
  options.code128Gs1Parens = shape.code128Gs1Parens;
  options.code39Mod43Check = shape.code39Mod43Check;
  options.code93ShowCheck = shape.code93ShowCheck;
  options.itfMod10Check = shape.itfMod10Check;
  options.itf14BorderType = shape.itf14BorderType;
  options.itf14BorderWidth = shape.itf14BorderWidth;
  options.matrix25Mod10Check = shape.matrix25Mod10Check;
  options.codabarMod16Check = shape.codabarMod16Check;
  options.codabarStartChar = shape.codabarStartChar;
  options.codabarStopChar = shape.codabarStopChar;
  // The shape keeps these two per symbology; its effective values fold them into the one pair the
  // builder reads.
  options.addDigitSupplement = shape.effectiveEanUpcAddDigitSupplement();
  options.guardBarHeight = shape.effectiveEanUpcGuardBarHeight();
  return options;
}

namespace mobile_barcode_zint_settings {
QString normalizeMobileBarcodeType(const QString &type) {
  return mobile_barcode_type_name::normalizeMobileBarcodeType(type);
}

QString applyBarcodeSupplement(const QString &data, int addDigits) {
  if (addDigits != 2 && addDigits != 5) {
    return data;
  }
  // Data shorter than the add-on goes wholly behind the sign: "7" with 5 digits gives "+7".
  if (data.size() < addDigits) {
    return QLatin1Char('+') + data;
  }
  // "123456789012" with 2 gives "1234567890+12"; data exactly as long as the add-on leaves nothing
  // before the sign.
  return data.left(data.size() - addDigits) + QLatin1Char('+') + data.right(addDigits);
}

MobileBarcodeZintSettings buildMobileBarcodeZintSettings(const MobileBarcodeZintOptions &options,
                                                         const QString &data, const QString &type) {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(type);
  if (!kind) {
    throw MobileBarcodeArgumentError(QStringLiteral("type"), QStringLiteral("Unsupported 1D barcode type"),
                                     type);
  }
  // showText is not among the options, so it keeps the record's default of true for every type.
  MobileBarcodeZintSettings spec;
  spec.symbology = kind->zintSymbology;
  spec.data = data;
  const auto flag = [](bool on) { return on ? 1 : 0; };
  switch (kind->options) {
    case MobileBarcodeOptions::code128: {
      // A stray value acts as the nearest end of its range: mode 7 counts as 2, mode -1 as 0.
      const int mode = std::clamp(options.code128EncodingMode, 0, 2);
      const int set = std::clamp(options.code128CodeSet, 0, 3);
      spec.symbology = mode == 1   ? zint_numbers::Gs1_128
                       : mode == 2 ? zint_numbers::Hibc128
                                   : kind->zintSymbology;
      if (set != 0) {
        // Set 2 with data "123" gives "\^B123"; set 0 adds no prefix and leaves the choice to
        // zint.
        spec.data = QStringLiteral("\\^") + QChar(u'A' + (set - 1)) + data;
      }
      // The escape flag has to go with the prefix above, or zint would encode the prefix as data.
      // Set 2 in mode 1 with parentheses gives 256 + 16 = 272; in modes 0 and 2 the parentheses
      // option is ignored.
      spec.inputMode = (set != 0 ? kZintExtraEscapeMode : 0) +
                       (options.code128Gs1Parens && mode == 1 ? kZintGs1ParensMode : 0);
      break;
    }
    case MobileBarcodeOptions::code39:
      spec.option2 = flag(options.code39Mod43Check);
      break;
    case MobileBarcodeOptions::code93:
      spec.option2 = flag(options.code93ShowCheck);
      break;
    case MobileBarcodeOptions::itf:
      spec.option2 = flag(options.itfMod10Check);
      break;
    case MobileBarcodeOptions::border:
      // Only type 1 selects bearer bars; any other value, 0 included, asks for a box.
      spec.outputOptions = options.itf14BorderType == 1 ? kZintBearerBars : kZintBox;
      spec.borderWidth = std::clamp(options.itf14BorderWidth, 0, 16);
      break;
    case MobileBarcodeOptions::matrix25:
      spec.option2 = flag(options.matrix25Mod10Check);
      break;
    case MobileBarcodeOptions::codabar: {
      static const char kLetters[] = "ABCD";
      // Start 0 and stop 1 turn "123" into "A123B"; the clamp keeps the index on the four letters.
      spec.data = QLatin1Char(kLetters[std::clamp(options.codabarStartChar, 0, 3)]) + data +
                  QLatin1Char(kLetters[std::clamp(options.codabarStopChar, 0, 3)]);
      // The check is switched on with 2 here, not with the 1 that flag gives the other
      // symbologies.
      spec.option2 = options.codabarMod16Check ? 2 : 0;
      break;
    }
    case MobileBarcodeOptions::eanUpc:
    case MobileBarcodeOptions::isbn:
      // The add-on is split off the end of the data, so the data must already hold its digits.
      spec.data = applyBarcodeSupplement(data, options.addDigitSupplement);
      spec.inputMode = 0;
      spec.outputOptions = kZintEanUpcOutput;
      spec.guardDescent = std::clamp(options.guardBarHeight, 0.0, 20.0);
      break;
  }
  return spec;
}
}  // namespace mobile_barcode_zint_settings
