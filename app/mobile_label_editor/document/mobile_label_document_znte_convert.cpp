/*
 * Converts one desktop element, given as its kind index and JSON values, into a new phone shape.
 * convertDesktopToMobileShape is the entry: it has _convertDesktopShapeGeometry choose the phone
 * type, work out centre and size and hand the values to the reader for that type, then adds name,
 * grouping, visibility and data options. The readers write only to the shape they are given and
 * mostly replace bad values with a default or clamp them. A few image fields throw instead, and
 * that exception leaves the conversion. A kind with no phone shape yields null.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_json_read.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "label_editor/elements/label_widget_type.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/snapshot/mobile_snapshot_shape_reader.h"
#include "mobile_label_editor/text/mobile_arc_text_layout.h"

#include <nlohmann/json.hpp>

#include <QtMath>

#include <cmath>

// One desktop element as a phone shape. Desktop sizes are in canvas units of
// kCanvasUnitsPerMm; positions are the element's top-left corner in mm.

namespace {
using Json = nlohmann::ordered_json;
using Controller = MobileLabelContentEditorController;
using mobile_snapshot_read::textForm;
using mobile_snapshot_read::valueAt;

// About 7.115 units per mm: an element 185 units wide is 26 mm wide.
constexpr double kCanvasUnitsPerMm = 185.0 / 26.0;
// Module counts and sizes beyond these would make pictures no printer takes.
constexpr int kMaxConvertedTableTracks = 50;
constexpr int kMaxConvertedModuleSize = 99;

// A key that holds null counts as absent, so the readers below give it the same default as a
// missing one.
bool present(const Json &values, const char *key) {
  return !valueAt(values, key).is_null();
}

using mobile_json_read::numberOr;

int intOr(const Json &values, const char *key, int fallback) {
  return MobileLabelDocument::znteInt(valueAt(values, key), fallback);
}

bool boolOr(const Json &values, const char *key, bool fallback) {
  return MobileLabelDocument::znteBool(valueAt(values, key), fallback);
}

// Stricter than boolOr, which leaves the reading to znteBool: here only a JSON true counts, and a
// 1 or the string "true" is false.
bool isTrue(const Json &values, const char *key) {
  const Json &value = valueAt(values, key);
  return value.is_boolean() && value.get<bool>();
}

QString textOr(const Json &values, const char *key, const QString &fallback) {
  const Json &value = valueAt(values, key);
  return value.is_null() ? fallback : textForm(value);
}

// The text of displayData, else of data.
QString dataText(const Json &values, const QString &fallback) {
  // Presence alone decides. A displayData that is there but empty is still the one used, and
  // neither data nor the fallback is tried.
  if (present(values, "displayData")) {
    return textForm(valueAt(values, "displayData"));
  }
  return textOr(values, "data", fallback);
}

// The first key present, read as a tolerant integer.
int intOfFirst(const Json &values, const char *key, const char *otherKey, int fallback) {
  // The choice falls on presence, not on readability: when the first key holds something that is
  // no integer, the result is the fallback and the other key is not looked at.
  return MobileLabelDocument::znteInt(valueAt(values, present(values, key) ? key : otherKey), fallback);
}

// A font size whose text is a whole number of canvas units, in mm; none otherwise (the
// number 12.0 writes "12.0" and counts as missing).
std::optional<double> wholeFontSizeMm(const Json &values) {
  const Json &value = valueAt(values, "fontSize");
  if (value.is_null()) {
    return std::nullopt;
  }
  bool ok = false;
  // A size of 12 becomes 12 / 7.115, about 1.69 mm, while 12.5 fails toInt and leaves the caller
  // to use its own default size.
  const int units = textForm(value).toInt(&ok);
  return ok ? std::optional<double>(units / kCanvasUnitsPerMm) : std::nullopt;
}

// Numbers a desktop document must hold as numbers when present.
double requiredNumber(const Json &values, const char *key, double fallback) {
  const Json &value = valueAt(values, key);
  if (value.is_null()) {
    return fallback;
  }
  if (!value.is_number()) {
    throw std::runtime_error(std::string(key) + " is " + value.type_name() + ", not a number");
  }
  return value.get<double>();
}

int truncatedInt(double value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  // The clamp comes before the cast because converting a double outside the int range is
  // undefined. 1e12 gives 2147483647, 1.9 gives 1, and NaN or an infinity has already become 0.
  return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

std::optional<QByteArray> base64Bytes(const Json &value) {
  if (!value.is_string()) {
    return std::nullopt;
  }
  // Decoding is strict: one invalid character gives no bytes at all rather than a damaged picture.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  return decoded ? std::optional<QByteArray>(*decoded) : std::nullopt;
}

// The presence of textArcAngle tells the two stored forms apart. With it, direction comes from the
// two flags and the radius is only a magnitude, so -20 reads as 20. Without it, the sign of the
// radius carries the direction and migrateSignedRadius has to unpack it.
MobileArcLegacyMigration arcMigration(const Json &values) {
  const double radius = MobileLabelDocument::znteDouble(valueAt(values, "textArcRadius"), 0);
  if (present(values, "textArcAngle")) {
    return {std::abs(radius),
            MobileArcTextLayout::normalizeAngleDeg(
                MobileLabelDocument::znteDouble(valueAt(values, "textArcAngle"), 0)),
            boolOr(values, "textArcClockwise", true), boolOr(values, "textArcFacingInward", false)};
  }
  return MobileArcTextLayout::migrateSignedRadius(radius);
}

int addOnDigits(const Json &values) {
  const int digits = intOr(values, "addDigitSupplement", 0);
  // EAN/UPC add-ons have two or five digits, so any other count, such as 3, means no add-on.
  return digits == 2 || digits == 5 ? digits : 0;
}

double guardBarHeight(const Json &values) {
  return std::clamp(numberOr(values, "guardBarHeight", 5), 0.0, 20.0);
}

void readLinearCode(LabelWidgetType::Value kind, const Json &values, MobileShape &s) {
  // The kind may have no table entry, so code can be null. The type name is then empty, and each
  // later use of code has to test it.
  const MobileBarcodeKind *code = mobile_barcode_kinds::ofDesktopKind(kind);
  s.barcodeType = code ? QString::fromLatin1(code->name) : QString();
  // An entry without data gets the data a new code of its symbology starts with, which its
  // encoder takes ("12345678" has no valid check digit as EAN-8, UPC-E or ISBN).
  s.barcodeData = dataText(values, QString::fromLatin1(code ? code->defaultData : "12345678"));
  s.multiplier = std::clamp(intOfFirst(values, "x_dimension", "multiplier", 3), 1, 30);
  // ownSize points to the member that holds this symbology's own size, so the clamped multiplier
  // is stored twice and the two must stay equal.
  if (code && code->ownSize) {
    s.*code->ownSize = s.multiplier;
  }
  s.showHumanReadableText = boolOr(values, "showHumanReadableText", true);
  s.isBarcodeMirrorHorizontal = boolOr(values, "isMirrorHorizontal", false);
  s.isBarcodeMirrorVertical = boolOr(values, "isMirrorVertical", false);
  s.barcodeFontFamily = textOr(values, "fontFamily", QStringLiteral("系统字体"));
  // The default of 42 units is about 5.9 mm.
  s.barcodeFontSize = wholeFontSizeMm(values).value_or(42 / kCanvasUnitsPerMm);
  // The desktop counts left, right, centre, justify; the phone left, centre, right, justify.
  const Json &align = valueAt(values, "textAlign");
  const int desktopAlign = align.is_number_integer() ? MobileLabelDocument::znteInt(align, 2) : 2;
  // Desktop 1 (right) becomes 2, and desktop 2 (centre) becomes 1. Any number outside 0 to 3 also
  // ends at centre, as does a value that is not a JSON integer.
  s.barcodeTextAlign = desktopAlign == 0 ? 0 : desktopAlign == 1 ? 2 : desktopAlign == 3 ? 3 : 1;
  s.barcodeTextReverse = boolOr(values, "textBackReverse", false);
  // The EAN/UPC family draws its digits below the bars only.
  const bool textAboveAllowed = !code || !code->eanUpcFamily();
  s.barcodeTextPosition = textAboveAllowed && isTrue(values, "textAboveBarcode") ? 1 : 0;
  s.barcodeTextDistance = numberOr(values, "hrtVerticalOffset", 0) / kCanvasUnitsPerMm;
  // For these two kinds the new record's ratio and border width are left as they are; ITF-14 reads
  // its own border width in the switch below.
  if (kind != LabelWidgetType::itf14 && kind != LabelWidgetType::isbn) {
    s.itfRatio = numberOr(values, "ratio", 2);
    // The other types' fields are reset; a fresh record holds false, 0 and 5 already
    // except the ITF-14 border width.
    s.itf14BorderWidth = 0;
  }
  // Only the options of this symbology are read, each into its own field, so a key shared by
  // several kinds, such as mod10Check, cannot set the option of another one.
  switch (kind) {
    case LabelWidgetType::code128:
      s.code128EncodingMode = std::clamp(intOr(values, "encodingMode", 0), 0, 2);
      s.code128CodeSet = std::clamp(intOr(values, "codeSetMode", 0), 0, 3);
      s.code128Gs1Parens = isTrue(values, "gs1ParensMode");
      break;
    case LabelWidgetType::code39:
      s.code39Mod43Check = isTrue(values, "mod43Check");
      s.code39ShowStartStopChar = isTrue(values, "showStartStopChar");
      break;
    case LabelWidgetType::code93:
      s.code93ShowCheck = isTrue(values, "showCheckDigit");
      break;
    case LabelWidgetType::itf:
      s.itfMod10Check = isTrue(values, "mod10Check");
      break;
    case LabelWidgetType::matrix25:
      s.matrix25Mod10Check = isTrue(values, "mod10Check");
      break;
    case LabelWidgetType::codabar:
      s.codabarMod16Check = isTrue(values, "mod16Check");
      s.codabarShowStartStopChar = isTrue(values, "showStartStopChar");
      s.codabarStartChar = std::clamp(intOr(values, "startChar", 0), 0, 3);
      s.codabarStopChar = std::clamp(intOr(values, "stopChar", 0), 0, 3);
      break;
    case LabelWidgetType::ean8:
      // Each EAN/UPC kind has its own pair of fields but shares the two helpers, which keeps the
      // accepted values the same for all of them.
      s.ean8AddDigitSupplement = addOnDigits(values);
      s.ean8GuardBarHeight = guardBarHeight(values);
      break;
    case LabelWidgetType::ean13:
      s.ean13AddDigitSupplement = addOnDigits(values);
      s.ean13GuardBarHeight = guardBarHeight(values);
      break;
    case LabelWidgetType::upca:
      s.upcaAddDigitSupplement = addOnDigits(values);
      s.upcaGuardBarHeight = guardBarHeight(values);
      break;
    case LabelWidgetType::upce:
      s.upceAddDigitSupplement = addOnDigits(values);
      s.upceGuardBarHeight = guardBarHeight(values);
      break;
    case LabelWidgetType::itf14:
      s.itf14BorderType = std::clamp(intOr(values, "borderType", 0), 0, 1);
      s.itf14BorderWidth = std::clamp(intOr(values, "borderWidth", 5), 0, 16);
      break;
    case LabelWidgetType::isbn:
      s.isbnAddDigitSupplement = addOnDigits(values);
      s.isbnGuardBarHeight = guardBarHeight(values);
      break;
    // Kinds without options of their own are complete with the common fields above.
    default:
      break;
  }
}

// No version and version 0 are kept apart: an absent key gives an empty optional, while a present
// value that cannot be read gives 0.
std::optional<int> versionWhenPresent(const Json &values) {
  return present(values, "versionNumber") ? std::optional<int>(intOr(values, "versionNumber", 0))
                                          : std::nullopt;
}

void readTwoDCode(LabelWidgetType::Value kind, const Json &values, MobileShape &s) {
  switch (kind) {
    case LabelWidgetType::qrCode:
      s.qrData = dataText(values, QStringLiteral("1234567890"));
      s.qrVersionNumber = versionWhenPresent(values);
      s.qrErrorCorrectLevel = intOr(values, "correctLevel", 0);
      // x_dimension wins over multiplier when both are there; the module size then stays between 1
      // and 99.
      s.qrSize = std::clamp(intOfFirst(values, "x_dimension", "multiplier", 6), 1, kMaxConvertedModuleSize);
      s.qrEncodingMode = std::clamp(intOr(values, "encodingMode", 0), 0, 2);
      s.qrMaskMode = std::clamp(intOr(values, "maskPattern", 0), 0, 8);
      break;
    case LabelWidgetType::pdf417: {
      s.qrData = dataText(values, QStringLiteral("12345678"));
      s.pdf417Columns = std::clamp(intOfFirst(values, "cols", "encodeColumn", 0), 0, 30);
      const int rows = intOfFirst(values, "rows", "encodeRow", 0);
      // Zero or less is stored as 0, meaning no fixed row count. Other counts are moved into the 3
      // to 90 rows PDF417 allows: 2 becomes 3 and 120 becomes 90.
      s.pdf417Rows = rows <= 0 ? 0 : std::clamp(rows, 3, 90);
      s.qrErrorCorrectLevel = std::clamp(intOfFirst(values, "secureLevel", "correctionLevel", 2), 0, 9);
      s.qrSize = std::clamp(intOfFirst(values, "x_dimension", "xDimension", 3), 1, kMaxConvertedModuleSize);
      const double ratio = MobileLabelDocument::znteDouble(
          valueAt(values, present(values, "height_ratio") ? "height_ratio" : "ratio"), 3);
      // The phone holds a whole ratio from 1 to 5, so 2.6 becomes 3 and 0.2 becomes 1. NaN and
      // infinities are sorted out first because the cast to int is undefined for them.
      s.pdf417RowHeightRatio =
          std::isfinite(ratio) ? static_cast<int>(std::clamp(std::round(ratio), 1.0, 5.0)) : 3;
      s.qrEncodingMode = std::clamp(intOr(values, "encodingMode", 0), 0, 2);
      break;
    }
    case LabelWidgetType::dataMatrix:
      s.dataMatrixData = dataText(values, QStringLiteral("12345678"));
      s.dataMatrixXDimension =
          std::clamp(intOfFirst(values, "x_dimension", "xDimension", 12), 1, kMaxConvertedModuleSize);
      s.dataMatrixEncodingMode = intOr(values, "encodingMode", 0);
      s.dataMatrixSize = intOr(values, "versionNumber", 0);
      s.dataMatrixSquareOnly = boolOr(values, "forceSquare", false);
      s.dataMatrixDmre = boolOr(values, "enableDmre", false);
      break;
    case LabelWidgetType::hanxinCode: {
      s.qrData = dataText(values, QStringLiteral("12345678"));
      s.qrVersionNumber = versionWhenPresent(values);
      s.qrErrorCorrectLevel = intOr(values, "correctLevel", 0);
      s.qrSize = std::clamp(intOr(values, "x_dimension", 6), 1, kMaxConvertedModuleSize);
      // The desktop counts masks from -1 (automatic); the phone from 0.
      const int mask = intOr(values, "maskPattern", -1);
      // Mask -1 becomes 0 and 3 becomes 4. Testing for 4 and above first keeps mask + 1 from
      // overflowing at the largest int.
      s.qrMaskMode = mask >= 4 ? 4 : std::clamp(mask + 1, 0, 4);
      break;
    }
    default:
      break;
  }
}

void readText(const Json &values, MobileShape &s) {
  s.textContent = dataText(values, QString());
  s.textFontFamily = textOr(values, "fontFamily", QStringLiteral("思源黑体"));
  // The default of 16 units is about 2.25 mm, smaller than the one for barcode digits.
  s.textFontSize = wholeFontSizeMm(values).value_or(16 / kCanvasUnitsPerMm);
  const Json &align = valueAt(values, "textAlign");
  const int index = align.is_number_integer() ? MobileLabelDocument::znteInt(align, 2) : 2;
  // The range check stands before the cast so that the enum never gets a value outside 0 to 5; a
  // stored 9 becomes centre.
  s.textAlign = index >= 0 && index <= 5 ? static_cast<MobileTextAlign>(index) : MobileTextAlign::center;
  s.isTextBold = boolOr(values, "isTextBold", false);
  s.isTextItalic = boolOr(values, "isTextItalic", false);
  s.isTextUnderline = boolOr(values, "isTextUnderlined", false);
  s.isTextOverline = boolOr(values, "isTextBeyondLined", false);
  s.isTextStrikethrough = boolOr(values, "isTextThroughLined", false);
  // For text, reversed colours are scheme 1 of an index, not a flag as in barcodes.
  s.textColorSchemeIndex = isTrue(values, "textBackReverse") ? 1 : 0;
  s.isTextMirrorHorizontal = boolOr(values, "isMirrorHorizontal", false);
  s.isTextMirrorVertical = boolOr(values, "isMirrorVertical", false);
  s.isTextSideways = boolOr(values, "isSideways", false);
  // Radius, angle and the two flags come from one migration and have to be taken together, since
  // an old signed radius sets more than the radius.
  const MobileArcLegacyMigration arc = arcMigration(values);
  s.textArcRadius = arc.radius;
  s.textArcAngle = arc.angle;
  s.textArcClockwise = arc.textArcClockwise;
  s.textArcFacingInward = arc.textArcFacingInward;
  s.textArcSweep = numberOr(values, "textArcSweep", 0);
  s.isMultiLine = boolOr(values, "isMultiLine", false);
  s.textLetterSpacing = numberOr(values, "letterSpacing", 0);
  s.textLineSpacing = numberOr(values, "lineSpacing", 1);
  s.textAspectRatio = numberOr(values, "aspectRatio", 1);
}

void readImage(const Json &values, MobileShape &s) {
  if (present(values, "imagePath")) {
    s.imagePath = textForm(valueAt(values, "imagePath"));
  }
  s.imageBytes = base64Bytes(valueAt(values, "imageData2base64"));
  s.imageAspectRatio = requiredNumber(values, "ratio", 0);
  // An absent key leaves the shape's default, while a present one that is not a JSON true switches
  // the fixed ratio off.
  if (present(values, "isRatioed")) {
    s.keepImageAspectRatio = isTrue(values, "isRatioed");
  }
  s.imageInvertColors = isTrue(values, "imageInvertColors");
  s.isImageMirrorHorizontal = boolOr(values, "isMirrorHorizontal", false);
  s.isImageMirrorVertical = boolOr(values, "isMirrorVertical", false);
  // 1 is the only other mode taken over: 1.9 truncates to 1, and 2 or -1 gives 0. A value that is
  // no number throws.
  s.imageProcessingMode = truncatedInt(requiredNumber(values, "imageProcessingMode", 0)) == 1 ? 1 : 0;
  const std::vector<double> crop = MobileLabelDocument::znteDoubleList(valueAt(values, "cropRect"));
  if (crop.size() == 4) {
    // The list is x, y, width, height, while QRectF is built here from two corners: 10, 20, 30, 40
    // gives the corners (10, 20) and (40, 60). A list of another length leaves the crop as it was.
    s.cropRect = QRectF(QPointF(crop[0], crop[1]), QPointF(crop[0] + crop[2], crop[1] + crop[3]));
  }
  const Json &pages = valueAt(values, "pdfPages");
  if (pages.is_array() && !pages.empty()) {
    for (const auto &page : pages) {
      const std::optional<QByteArray> bytes =
          base64Bytes(page.is_string() ? page : Json(textForm(page).toStdString()));
      if (!bytes) {
        // One unreadable page drops them all. Skipping just that page would shift the later ones,
        // and the stored page index would point at the wrong page.
        s.pdfPages.clear();
        break;
      }
      s.pdfPages.push_back(*bytes);
    }
  }
  s.currentPdfPageIndex = truncatedInt(requiredNumber(values, "currentPdfPageIndex", 0));
  const int pageCount = static_cast<int>(s.pdfPages.size());
  // This has to follow the page loop, because the valid range is the number of pages really
  // decoded. With no pages the index stays as read, and nothing below uses it.
  if (pageCount > 0 && (s.currentPdfPageIndex < 0 || s.currentPdfPageIndex >= pageCount)) {
    s.currentPdfPageIndex = 0;
  }
  // The current page stands in for a missing or empty picture. The index is already in range here,
  // so the lookup needs no check of its own.
  if ((!s.imageBytes || s.imageBytes->isEmpty()) && pageCount > 0) {
    s.imageBytes = s.pdfPages[s.currentPdfPageIndex];
  }
}

void readTable(const Json &values, MobileShape &s) {
  // At least one row and one column, at most 50 of each; 0 gives 1.
  s.tableRows = std::clamp(intOr(values, "rows", 2), 1, kMaxConvertedTableTracks);
  s.tableCols = std::clamp(intOr(values, "cols", 2), 1, kMaxConvertedTableTracks);
  s.tableColumnFractions = MobileLabelDocument::znteDoubleList(valueAt(values, "columnFractions"));
  s.tableRowFractions = MobileLabelDocument::znteDoubleList(valueAt(values, "rowFractions"));
  const Json &merges = valueAt(values, "merges");
  if (merges.is_array()) {
    // Merges are gathered aside and stored only when the whole list is valid, so a single bad
    // entry leaves the shape's own merges instead of half a list.
    std::vector<std::vector<int>> read;
    bool valid = true;
    for (const auto &merge : merges) {
      if (!merge.is_array()) {
        valid = false;
        break;
      }
      std::vector<int> numbers;
      for (const auto &number : merge) {
        if (!number.is_number()) {
          valid = false;
          break;
        }
        numbers.push_back(truncatedInt(number.get<double>()));
      }
      // The break above leaves only the inner loop, so the flag is tested again to stop the outer
      // one before a partly read merge is added.
      if (!valid) {
        break;
      }
      read.push_back(std::move(numbers));
    }
    if (valid) {
      s.tableMerges = std::move(read);
    }
  }
  s.thickness = numberOr(values, "border", 1) / kCanvasUnitsPerMm;
}

std::optional<MobileShapeType> phoneKind(LabelWidgetType::Value kind) {
  switch (kind) {
    case LabelWidgetType::unfilledBox:
      return MobileShapeType::rect;
    case LabelWidgetType::line:
      return MobileShapeType::line;
    case LabelWidgetType::text:
      return MobileShapeType::text;
    case LabelWidgetType::media:
      return MobileShapeType::image;
    case LabelWidgetType::sheet:
      return MobileShapeType::sheet;
    // RFID data has no place on the label, so the element gives no shape and the caller gets null.
    case LabelWidgetType::rfid:
      return std::nullopt;
    case LabelWidgetType::qrCode:
      return MobileShapeType::qrCode;
    case LabelWidgetType::pdf417:
      return MobileShapeType::pdf417;
    case LabelWidgetType::dataMatrix:
      return MobileShapeType::dataMatrix;
    case LabelWidgetType::hanxinCode:
      return MobileShapeType::hanxinCode;
    // Each kind not named above is taken for a linear code. A new kind that is something else
    // needs its own case, or it ends up in readLinearCode.
    default:
      return MobileShapeType::barcode;
  }
}
}  // namespace

MobileShapePtr MobileLabelDocument::_convertDesktopShapeGeometry(int kindIndex, const Json &values) const {
  const std::optional<LabelWidgetType> widgetType = LabelWidgetType::fromIndex(kindIndex);
  if (!widgetType) {
    return nullptr;
  }
  const LabelWidgetType::Value kind = widgetType->value();
  const std::optional<MobileShapeType> type = phoneKind(kind);
  if (!type) {
    return nullptr;
  }
  const double w = numberOr(values, "width", 0);
  const double h = numberOr(values, "height", 0);
  const double x0 = numberOr(values, "displayXPos", 0);
  const double y0 = numberOr(values, "displayYPos", 0);
  // Sizes may be negative, and only a line gives the sign a meaning, so the box uses magnitudes.
  const double widthMm = std::abs(w) / kCanvasUnitsPerMm;
  const double heightMm = std::abs(h) / kCanvasUnitsPerMm;
  // A phone shape is placed by its centre, hence the half sizes. An element at x 10 with a width
  // of 185 units (26 mm) gets its centre at 23.
  auto shape = std::make_shared<MobileShape>(*type, x0 + widthMm / 2, y0 + heightMm / 2, widthMm, heightMm);
  shape->rotation = numberOr(values, "rotation", 0);
  shape->locked = boolOr(values, "isLocked", false);
  switch (*type) {
    case MobileShapeType::rect:
      shape->rectShapeType = intOr(values, "boxShape", 0);
      shape->thickness = numberOr(values, "border", 1) / kCanvasUnitsPerMm;
      // Colours are kept as 32 bits, and the clamp keeps a negative number from wrapping into some
      // other colour: it becomes 0.
      shape->fillColorValue = static_cast<quint32>(
          std::clamp<long long>(static_cast<long long>(numberOr(values, "fillColor", 0)), 0, 0xFFFFFFFFLL));
      shape->cornerRadius = numberOr(values, "cornerRadius", 10) / kCanvasUnitsPerMm;
      break;
    case MobileShapeType::line:
      // A line keeps its direction: the signed size gives length and angle.
      shape->width = std::sqrt(w * w + h * h) / kCanvasUnitsPerMm;
      shape->height = 0;
      // Replaces the rotation read above. A size of -30 by 40 units gives a length of 50 units,
      // about 7.03 mm, at about 126.9 degrees; the centre still comes from the unsigned box.
      shape->rotation = qRadiansToDegrees(std::atan2(h, w));
      shape->thickness = numberOr(values, "border", 1) / kCanvasUnitsPerMm;
      break;
    case MobileShapeType::text:
      readText(values, *shape);
      break;
    case MobileShapeType::image:
      readImage(values, *shape);
      break;
    case MobileShapeType::sheet:
      readTable(values, *shape);
      break;
    case MobileShapeType::barcode:
      readLinearCode(kind, values, *shape);
      break;
    default:
      // Of the types phoneKind returns, only the four two-dimensional codes are left for this
      // branch.
      readTwoDCode(kind, values, *shape);
      break;
  }
  return shape;
}

MobileShapePtr MobileLabelDocument::convertDesktopToMobileShape(int kind, const Json &values) const {
  // Geometry comes first because it creates the shape and settles the type that the switch below
  // depends on.
  MobileShapePtr shape = _convertDesktopShapeGeometry(kind, values);
  if (!shape) {
    return nullptr;
  }
  if (present(values, "name")) {
    shape->znteName = textForm(valueAt(values, "name"));
  }
  if (present(values, "description")) {
    shape->znteDescription = textForm(valueAt(values, "description"));
  }
  shape->isVisible = boolOr(values, "isVisible", true);
  shape->isGrouped = boolOr(values, "isGrouped", false);
  shape->groupWith = znteStringList(valueAt(values, "groupWith"));
  switch (shape->type) {
    case MobileShapeType::text:
    case MobileShapeType::barcode:
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode: {
      // Tells a clean read from a caught exception, so that the anchor is read only after the data
      // options were taken in full.
      bool processingRead = false;
      try {
        shape->readAdvancedDataOptionsFromJson(values);
        processingRead = true;
      } catch (...) {
        // A bad option keeps the shape's defaults; the anchor is then not read.
      }
      if (processingRead) {
        try {
          shape->readAnchorOptionsFromJson(values);
        } catch (...) {
        }
      }
      // Outside both try blocks, so the template is read even when the options or the anchor
      // failed.
      shape->enableCharTemplate = isTrue(values, "enableCharTemplate");
      shape->charTemplate = textOr(values, "charTemplate", QString());
      break;
    }
    // Boxes, lines, images and tables carry no data options here, so those keys are ignored for
    // them.
    default:
      break;
  }
  return shape;
}
