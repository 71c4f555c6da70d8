/*
 * Rebuilds one label shape from its JSON object in a content snapshot.
 * readMobileSnapshotShapeEntry settles the kind first, collects the constructor fields, creates
 * the shape and then sets picture, serial and data linker values on it. Two manners of reading are
 * mixed on purpose of each key: tolerant helpers replace or clamp a value, while the list readers
 * throw MobileJsonTypeError on a wrong type, which ends the whole entry. An entry that is no
 * object or names no known kind gives a null pointer instead.
 */
#include "mobile_label_editor/mobile_snapshot_shape_reader.h"

#include "mobile_label_editor/mobile_arc_text_layout.h"
#include "mobile_label_editor/mobile_json_read.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace mobile_snapshot_read {
// Returns a reference either into map or to a static null, so the result must not outlive map, and
// a temporary must not be passed if the result is kept. A missing key, a stored null and a map
// that is no object all look alike to the caller.
const nlohmann::ordered_json &valueAt(const nlohmann::ordered_json &map, const char *key) {
  static const nlohmann::ordered_json kNull;
  if (!map.is_object()) {
    return kNull;
  }
  const auto it = map.find(key);
  return it == map.end() ? kNull : *it;
}

// Unlike valueAt, this tells a stored null from a missing key: a null still counts as present.
bool has(const nlohmann::ordered_json &map, const char *key) {
  return map.is_object() && map.contains(key);
}

double clampOrdered(double value, double lo, double hi) {
  if (std::isnan(value)) {
    return hi;
  }
  if (value < lo || (value == lo && std::signbit(value) && !std::signbit(lo))) {
    return lo;
  }
  if (value > hi || (value == hi && !std::signbit(value) && std::signbit(hi))) {
    return hi;
  }
  return value;
}

// Needs lo <= hi, as std::clamp is undefined otherwise.
int clampOrdered(int value, int lo, int hi) {
  return std::clamp(value, lo, hi);
}

// A string gives its content without quotes; anything else gives its JSON text, so the number 12
// becomes "12" and true becomes "true".
QString textForm(const nlohmann::ordered_json &value) {
  return value.is_string() ? QString::fromStdString(value.get<std::string>())
                           : QString::fromStdString(value.dump());
}
}  // namespace mobile_snapshot_read

namespace {
using Json = nlohmann::ordered_json;
using Controller = MobileLabelContentEditorController;
using mobile_snapshot_read::clampOrdered;
using mobile_snapshot_read::valueAt;

// Module counts and sizes a renderer multiplies into pixels; beyond these a stored
// label would make pictures no printer takes.
constexpr int kMaxTableTracks = 50;
constexpr int kMaxCodeModuleSize = 99;

// Does not return, so callers need no path after it. A string under tableMerges gives the message:
// "tableMerges" holds string, not a list of lists of numbers.
[[noreturn]] void shapeKeyFails(const char *key, const char *wanted, const Json &value) {
  throw MobileJsonTypeError(std::string("\"") + key + "\" holds " + value.type_name() + ", not " + wanted);
}

// Trimming serves only the test; the text comes back with its outer spaces. Blank text and other
// types both count as none.
std::optional<QString> nonBlankText(const Json &value) {
  if (value.is_string()) {
    const QString text = QString::fromStdString(value.get<std::string>());
    if (!text.trimmed().isEmpty()) {
      return text;
    }
  }
  return std::nullopt;
}

// Missing and null are caught before strictText is asked, so that an absent text stays distinct
// from a stored one.
std::optional<QString> strictOptionalText(const Json &entry, const char *key) {
  const Json &value = valueAt(entry, key);
  if (value.is_null()) {
    return std::nullopt;
  }
  return mobile_json_read::strictText(entry, key);
}

// Only missing or null gives the fallback. Barcode data stored as the number 12345678 is still
// taken, as the text "12345678".
QString textFormOr(const Json &entry, const char *key, const QString &fallback) {
  const Json &value = valueAt(entry, key);
  return value.is_null() ? fallback : mobile_snapshot_read::textForm(value);
}

// Only the JSON value true counts; 1 and "true" give false without failing.
bool testForTrue(const Json &entry, const char *key) {
  const Json &value = valueAt(entry, key);
  return value.is_boolean() && value.get<bool>();
}

// A list of numbers; missing or null gives the empty list, anything else fails.
std::vector<double> fractionList(const Json &entry, const char *key) {
  const Json &value = valueAt(entry, key);
  std::vector<double> result;
  if (value.is_null()) {
    return result;
  }
  if (!value.is_array()) {
    shapeKeyFails(key, "a list of numbers", value);
  }
  for (const auto &element : value) {
    if (!element.is_number()) {
      shapeKeyFails(key, "a list of numbers", value);
    }
    result.push_back(element.get<double>());
  }
  return result;
}

// Callers test is_number first, so text and null do not reach this point.
int truncatedInt(const Json &number) {
  return Controller::_znteInt(number, 0);
}

std::vector<std::vector<int>> mergeList(const Json &entry) {
  const Json &value = valueAt(entry, "tableMerges");
  std::vector<std::vector<int>> result;
  if (value.is_null()) {
    return result;
  }
  if (!value.is_array()) {
    shapeKeyFails("tableMerges", "a list of lists of numbers", value);
  }
  for (const auto &merge : value) {
    if (!merge.is_array()) {
      // The message names the type of the outer value, so a wrong element inside the list is
      // reported as "holds array". One wrong element discards the merges already read, because the
      // throw leaves the function.
      shapeKeyFails("tableMerges", "a list of lists of numbers", value);
    }
    std::vector<int> one;
    for (const auto &number : merge) {
      if (!number.is_number()) {
        shapeKeyFails("tableMerges", "a list of lists of numbers", value);
      }
      one.push_back(truncatedInt(number));
    }
    // An inner list is kept at whatever length it has, even empty, so code using tableMerges
    // cannot take a fixed number of entries from this reader.
    result.push_back(std::move(one));
  }
  return result;
}

// The fallback passes through the clamp as well, so a default outside lo to hi would be changed
// silently. A multiplier read as 50 with the range 1 to 30 ends as 30, and one read as 0 ends as
// 1.
int tolerantInt(const Json &entry, const char *key, int fallback, int lo, int hi) {
  return clampOrdered(Controller::_znteInt(valueAt(entry, key), fallback), lo, hi);
}

// Clamps as tolerantInt does, except that a NaN ends at hi, not at the fallback.
double tolerantDouble(const Json &entry, const char *key, double fallback, double lo, double hi) {
  return clampOrdered(Controller::_znteDouble(valueAt(entry, key), fallback), lo, hi);
}

// Retail barcodes carry add-ons of two or five digits, so other values mean no add-on rather than
// the nearest length: 3 gives 0, not 2.
int addOnDigits(const Json &entry, const char *key) {
  const int digits = Controller::_znteInt(valueAt(entry, key), 0);
  return digits == 2 || digits == 5 ? digits : 0;
}

bool tolerantBool(const Json &entry, const char *key, bool fallback) {
  return Controller::_znteBool(valueAt(entry, key), fallback);
}

// The arc settings: the current form carries an angle; the older one a signed radius.
void readSnapshotArc(const Json &entry, MobileShapeFields &f) {
  const double radius = Controller::_znteDouble(valueAt(entry, "textArcRadius"), 0);
  // The presence of the key picks the form, not its value, so even a null angle selects the
  // current one.
  if (mobile_snapshot_read::has(entry, "textArcAngle")) {
    // The direction has its own key in this form, so the sign of the radius is dropped. In the
    // older form the sign carries meaning, so the radius goes to migrateSignedRadius untouched.
    f.textArcRadius = std::abs(radius);
    f.textArcAngle = MobileArcTextLayout::normalizeAngleDeg(Controller::_znteDouble(valueAt(entry, "textArcAngle"), 0));
    f.textArcClockwise = tolerantBool(entry, "textArcClockwise", true);
    f.textArcFacingInward = tolerantBool(entry, "textArcFacingInward", false);
    return;
  }
  const MobileArcLegacyMigration legacy = MobileArcTextLayout::migrateSignedRadius(radius);
  f.textArcRadius = legacy.radius;
  f.textArcAngle = legacy.angle;
  f.textArcClockwise = legacy.textArcClockwise;
  f.textArcFacingInward = legacy.textArcFacingInward;
}

// The linear barcode keys, down to isbnSize, are read with the tolerant helpers; from
// qrVersionNumber on, the 2D code keys use the strict readers of mobile_json_read. Moving a key
// from one group to the other changes how a stored value of the wrong type is treated.
void readSnapshotCodeFields(const Json &e, MobileShapeFields &f) {
  using namespace mobile_json_read;
  f.barcodeType = textFormOr(e, "barcodeType", QStringLiteral("CODE128"));
  f.barcodeData = textFormOr(e, "barcodeData", QStringLiteral("12345678"));
  f.multiplier = tolerantInt(e, "multiplier", 3, 1, 30);
  f.showHumanReadableText = tolerantBool(e, "showHumanReadableText", true);
  f.barcodeFontFamily = textFormOr(e, "barcodeFontFamily", QStringLiteral("系统字体"));
  f.barcodeFontSize = tolerantDouble(e, "barcodeFontSize", 2.2, 0.1, 999);
  f.barcodeTextDistance = tolerantDouble(e, "barcodeTextDistance", 0, -50, 50);
  f.barcodeTextPosition = tolerantInt(e, "barcodeTextPosition", 0, 0, 1);
  f.barcodeTextAlign = tolerantInt(e, "barcodeTextAlign", 1, 0, 3);
  f.barcodeTextReverse = tolerantBool(e, "barcodeTextReverse", false);
  f.code128EncodingMode = tolerantInt(e, "code128EncodingMode", 0, 0, 2);
  f.code128CodeSet = tolerantInt(e, "code128CodeSet", 0, 0, 3);
  f.code128Gs1Parens = tolerantBool(e, "code128Gs1Parens", false);
  f.code128Size = tolerantInt(e, "code128Size", 3, 1, 30);
  f.code39Mod43Check = tolerantBool(e, "code39Mod43Check", false);
  f.code39ShowStartStopChar = tolerantBool(e, "code39ShowStartStopChar", false);
  f.code39Size = tolerantInt(e, "code39Size", 3, 1, 30);
  f.code93ShowCheck = tolerantBool(e, "code93ShowCheck", false);
  f.code93Size = tolerantInt(e, "code93Size", 3, 1, 30);
  f.itfSize = tolerantInt(e, "itfSize", 3, 1, 30);
  f.itfRatio = tolerantDouble(e, "itfRatio", 2, 0.1, 99);
  f.itfMod10Check = tolerantBool(e, "itfMod10Check", false);
  f.ean8AddDigitSupplement = addOnDigits(e, "ean8AddDigitSupplement");
  f.ean8GuardBarHeight = tolerantDouble(e, "ean8GuardBarHeight", 5, 0, 20);
  f.ean13AddDigitSupplement = addOnDigits(e, "ean13AddDigitSupplement");
  f.ean13GuardBarHeight = tolerantDouble(e, "ean13GuardBarHeight", 5, 0, 20);
  f.upcaAddDigitSupplement = addOnDigits(e, "upcaAddDigitSupplement");
  f.upcaGuardBarHeight = tolerantDouble(e, "upcaGuardBarHeight", 5, 0, 20);
  f.upceAddDigitSupplement = addOnDigits(e, "upceAddDigitSupplement");
  f.upceGuardBarHeight = tolerantDouble(e, "upceGuardBarHeight", 5, 0, 20);
  f.codabarMod16Check = tolerantBool(e, "codabarMod16Check", false);
  f.codabarShowStartStopChar = tolerantBool(e, "codabarShowStartStopChar", false);
  f.codabarStartChar = tolerantInt(e, "codabarStartChar", 0, 0, 3);
  f.codabarStopChar = tolerantInt(e, "codabarStopChar", 0, 0, 3);
  f.itf14BorderType = tolerantInt(e, "itf14BorderType", 0, 0, 1);
  f.itf14BorderWidth = tolerantInt(e, "itf14BorderWidth", 5, 0, 16);
  f.itf14Size = tolerantInt(e, "itf14Size", 3, 1, 30);
  f.matrix25Mod10Check = tolerantBool(e, "matrix25Mod10Check", false);
  f.matrix25Size = tolerantInt(e, "matrix25Size", 3, 1, 30);
  f.isbnAddDigitSupplement = addOnDigits(e, "isbnAddDigitSupplement");
  f.isbnGuardBarHeight = tolerantDouble(e, "isbnGuardBarHeight", 5, 0, 20);
  f.isbnSize = tolerantInt(e, "isbnSize", 3, 1, 30);
  // No version stored stays unset instead of turning into a number; strictInt is given no fallback
  // here, so null has to be handled first.
  f.qrVersionNumber = valueAt(e, "qrVersionNumber").is_null()
                          ? std::nullopt
                          : std::optional<int>(strictInt(e, "qrVersionNumber"));
  f.qrErrorCorrectLevel = strictInt(e, "qrErrorCorrectLevel", 0);
  f.qrMultiplier = strictInt(e, "qrMultiplier", 6);
  f.qrData = strictText(e, "qrData", QStringLiteral("1234567890"));
  f.qrEncodingMode = strictInt(e, "qrEncodingMode", 0);
  // Kept within 1 to 99: a stored 0 becomes 1 and 500 becomes 99.
  f.qrSize = clampOrdered(strictInt(e, "qrSize", 6), 1, kMaxCodeModuleSize);
  f.qrMaskMode = strictInt(e, "qrMaskMode", 0);
  f.dataMatrixXDimension = clampOrdered(strictInt(e, "dataMatrixXDimension", 12), 1, kMaxCodeModuleSize);
  f.dataMatrixData = strictText(e, "dataMatrixData", QStringLiteral("12345678"));
  f.dataMatrixEncodingMode = strictInt(e, "dataMatrixEncodingMode", 0);
  f.dataMatrixSize = strictInt(e, "dataMatrixSize", 0);
  f.dataMatrixSquareOnly = strictBool(e, "dataMatrixSquareOnly", false);
  f.dataMatrixDmre = strictBool(e, "dataMatrixDmre", false);
  f.pdf417Columns = strictInt(e, "pdf417Columns", 0);
  f.pdf417Rows = strictInt(e, "pdf417Rows", 0);
  f.pdf417RowHeightRatio = strictInt(e, "pdf417RowHeightRatio", 3);
}

// Gathers what the MobileShape constructor takes; picture, serial and linker values are set later
// on the finished shape. The arc and code readers fill the same structure.
MobileShapeFields readSnapshotConstructorFields(const Json &e) {
  using namespace mobile_json_read;
  MobileShapeFields f;
  f.sourceZnteUuid = nonBlankText(valueAt(e, "sourceZnteUuid"));
  f.znteName = strictOptionalText(e, "znteName");
  f.znteDescription = strictOptionalText(e, "znteDescription");
  f.locked = strictBool(e, "locked", false);
  f.isVisible = tolerantBool(e, "isVisible", true);
  f.isGrouped = testForTrue(e, "isGrouped");
  f.groupWith = Controller::_znteStringList(valueAt(e, "groupWith"));
  f.thickness = strictNumber(e, "thickness", 1.0);
  f.rotation = strictNumber(e, "rotation", 0.0);
  f.rectShapeType = strictInt(e, "rectShapeType", 0);
  f.cornerRadius = strictNumber(e, "cornerRadius", 0.0);
  // Limited to 1 to 50, so a table has at least one row and one column: 0 becomes 1 and 200
  // becomes 50.
  f.tableRows = clampOrdered(strictInt(e, "tableRows", 2), 1, kMaxTableTracks);
  f.tableCols = clampOrdered(strictInt(e, "tableCols", 2), 1, kMaxTableTracks);
  f.tableColumnFractions = fractionList(e, "tableColumnFractions");
  f.tableRowFractions = fractionList(e, "tableRowFractions");
  f.tableMerges = mergeList(e);
  const Json &boundTable = valueAt(e, "boundTableId");
  // A value that is not a string leaves the shape unbound instead of failing the entry.
  f.boundTableId = boundTable.is_string() ? std::optional<QString>(QString::fromStdString(boundTable.get<std::string>()))
                                          : std::nullopt;
  const Json &row = valueAt(e, "boundCellRow");
  // A value that is no number gives row 0; a number is not checked against tableRows, and the same
  // goes for the column below.
  f.boundCellRow = row.is_number() ? truncatedInt(row) : 0;
  const Json &col = valueAt(e, "boundCellCol");
  f.boundCellCol = col.is_number() ? truncatedInt(col) : 0;
  f.textContent = strictText(e, "textContent", QString());
  f.textFontFamily = strictText(e, "textFontFamily", QStringLiteral("思源黑体"));
  f.textFontSize = strictNumber(e, "textFontSize", 2.2486486486486488);
  const Json &align = valueAt(e, "textAlign");
  f.textAlign = MobileTextAlign::center;
  // The upper limit 5 is the index of MobileTextAlign::end and must grow with that enum. The range
  // is tested in 64 bits before narrowing, since 4294967297 would otherwise shrink to 1 and read
  // as right. A value outside the range, or one stored as 1.0, leaves the text centred.
  if (align.is_number_integer() && align.get<std::int64_t>() >= 0 && align.get<std::int64_t>() <= 5) {
    f.textAlign = static_cast<MobileTextAlign>(align.get<int>());
  }
  f.isTextBold = strictBool(e, "isTextBold", false);
  f.isTextItalic = strictBool(e, "isTextItalic", false);
  f.isTextUnderline = strictBool(e, "isTextUnderline", false);
  f.isTextOverline = strictBool(e, "isTextOverline", false);
  f.isTextStrikethrough = strictBool(e, "isTextStrikethrough", false);
  f.textColorSchemeIndex = strictInt(e, "textColorSchemeIndex", 0);
  f.isTextMirrorHorizontal = strictBool(e, "isTextMirrorHorizontal", false);
  f.isTextMirrorVertical = strictBool(e, "isTextMirrorVertical", false);
  f.isTextSideways = strictBool(e, "isTextSideways", false);
  readSnapshotArc(e, f);
  // Read here because both arc forms share it and readSnapshotArc does not touch it.
  f.textArcSweep = Controller::_znteDouble(valueAt(e, "textArcSweep"), 0);
  f.isBarcodeMirrorHorizontal = strictBool(e, "isBarcodeMirrorHorizontal", false);
  f.isBarcodeMirrorVertical = strictBool(e, "isBarcodeMirrorVertical", false);
  f.textLetterSpacing = strictNumber(e, "textLetterSpacing", 0.0);
  f.textLineSpacing = strictNumber(e, "textLineSpacing", 1.0);
  f.textAspectRatio = strictNumber(e, "textAspectRatio", 1.0);
  f.enableCharTemplate = strictBool(e, "enableCharTemplate", false);
  f.charTemplate = strictText(e, "charTemplate", QString());
  f.isMultiLine = strictBool(e, "isMultiLine", false);
  readSnapshotCodeFields(e, f);
  return f;
}

// Gives none for a value that is not a string or is not valid Base64. An empty string decodes to
// an empty array, which is present, not none; callers that test only for none will treat it as a
// picture.
std::optional<QByteArray> decodedBase64(const Json &value) {
  if (!value.is_string()) {
    return std::nullopt;
  }
  const std::string &text = value.get_ref<const std::string &>();
  // fromRawData wraps the JSON string without copying it, which works because the string outlives
  // the call. The abort option makes an illegal character fail the decode; by default Qt would
  // skip it and return altered bytes.
  auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    return std::nullopt;
  }
  return QByteArray(*decoded);
}

// Expects left, top, width and height in that order, as fractions of the picture: 0.25, 0.25, 0.5,
// 0.5 keeps the middle half of each side. A malformed crop is dropped, which shows the whole
// picture. Left and top are not checked here; cropImageBytes tests them against the real pixel
// size.
std::optional<QRectF> readSnapshotCrop(const Json &value) {
  if (!value.is_array() || value.size() != 4) {
    return std::nullopt;
  }
  for (const auto &number : value) {
    if (!number.is_number()) {
      return std::nullopt;
    }
  }
  const double left = value[0].get<double>();
  const double top = value[1].get<double>();
  const double width = value[2].get<double>();
  const double height = value[3].get<double>();
  if (!(width > 0) || !(height > 0)) {
    return std::nullopt;
  }
  return QRectF(left, top, width, height);
}

// Writes straight into the finished shape. The page list has to be read before the page index is
// checked, and both before the picture is taken from the current page at the end.
void readSnapshotImageFields(const Json &e, MobileShape &s) {
  using namespace mobile_json_read;
  s.imagePath = strictOptionalText(e, "imagePath");
  s.imageBytes = decodedBase64(valueAt(e, "imageBase64"));
  s.imageAspectRatio = strictNumber(e, "imageAspectRatio", 0.0);
  s.keepImageAspectRatio = strictBool(e, "keepImageAspectRatio", true);
  s.imageInvertColors = strictBool(e, "imageInvertColors", false);
  s.isImageMirrorHorizontal = testForTrue(e, "isImageMirrorHorizontal");
  s.isImageMirrorVertical = testForTrue(e, "isImageMirrorVertical");
  const Json &mode = valueAt(e, "imageProcessingMode");
  if (mode.is_null()) {
    s.imageProcessingMode = 0;
  } else if (mode.is_number()) {
    // Only 1 selects the other mode; a different number such as 2 gives 0, while text or a list
    // throws.
    s.imageProcessingMode = truncatedInt(mode) == 1 ? 1 : 0;
  } else {
    shapeKeyFails("imageProcessingMode", "a number", mode);
  }
  s.cropRect = readSnapshotCrop(valueAt(e, "cropRect"));
  s.pdfPages.clear();
  const Json &pages = valueAt(e, "pdfPages");
  if (pages.is_array()) {
    for (const auto &page : pages) {
      if (!page.is_string()) {
        continue;
      }
      auto bytes = decodedBase64(page);
      if (!bytes) {
        // One page that does not decode drops them all: a partial document would
        // shift every page index.
        s.pdfPages.clear();
        break;
      }
      s.pdfPages.push_back(std::move(*bytes));
    }
  }
  s.currentPdfPageIndex = strictInt(e, "currentPdfPageIndex", 0);
  // An index outside the pages falls back to the first page, which keeps the lookup at the end of
  // this method within the vector. With no pages the stored index stays as it is, since nothing is
  // looked up.
  if (!s.pdfPages.empty() &&
      (s.currentPdfPageIndex < 0 || s.currentPdfPageIndex >= static_cast<int>(s.pdfPages.size()))) {
    s.currentPdfPageIndex = 0;
  }
  s.pdfFilePath = strictText(e, "pdfFilePath", QString());
  s.selectedPdfPageIndices.clear();
  const Json &selected = valueAt(e, "selectedPdfPageIndices");
  if (selected.is_array()) {
    for (const auto &index : selected) {
      // An element not stored as an integer, 2.0 included, is passed over alone and the rest of
      // the list is kept.
      if (index.is_number_integer() && index.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
          index.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
        s.selectedPdfPageIndices.push_back(index.get<int>());
      }
    }
  }
  // The writer leaves out a picture that is the current page; it is that page again.
  if (!s.imageBytes && !s.pdfPages.empty()) {
    s.imageBytes = s.pdfPages[static_cast<size_t>(s.currentPdfPageIndex)];
  }
}
}  // namespace

// Returns a new shape owned by the caller, or null when the entry is no object or its kind is
// unknown. A wrong type in one of the checked lists leaves by exception instead, so callers have
// to handle both outcomes. joinShared is called without a test as soon as a shared variable linker
// turns up.
MobileShapePtr readMobileSnapshotShapeEntry(const Json &e, const MobileSharedLinkerJoin &joinShared) {
  using namespace mobile_json_read;
  if (!e.is_object()) {
    return nullptr;
  }
  const Json &typeValue = valueAt(e, "type");
  MobileShapeType type;
  // The range is tested in 64 bits before narrowing to int: 4294967296 would otherwise shrink to 0
  // and pass for a text shape. Doing this before other keys are read lets an unknown kind give
  // null whatever the rest of the entry holds.
  if (!typeValue.is_number_integer() || typeValue.get<std::int64_t>() < 0 ||
      typeValue.get<std::int64_t>() >= mobile_shape_type::kCount ||
      !mobile_shape_type::fromIndex(typeValue.get<int>(), type)) {
    return nullptr;
  }
  const double x = strictNumber(e, "x", 0.0);
  const double y = strictNumber(e, "y", 0.0);
  const double width = strictNumber(e, "width", 0.0);
  const double height = strictNumber(e, "height", 0.0);
  MobileShapeFields fields = readSnapshotConstructorFields(e);
  MobileShapeFill fill;
  fill.isFilled = strictBool(e, "isFilled", false);
  // A colour that is missing or no number keeps the default of MobileShapeFill.
  const Json &fillValue = valueAt(e, "fillColorValue");
  if (fillValue.is_number()) {
    // ARGB: the 32 bits of a colour written signed or unsigned; beyond them clamped.
    const long long argb = fillValue.is_number_float()
                               ? static_cast<long long>(std::isfinite(fillValue.get<double>())
                                                            ? std::clamp(fillValue.get<double>(), -2147483648.0, 4294967295.0)
                                                            : 0.0)
                           : fillValue.is_number_unsigned()
                               ? static_cast<long long>(std::min<std::uint64_t>(fillValue.get<std::uint64_t>(), 0xFFFFFFFFu))
                               : std::max<long long>(fillValue.get<std::int64_t>(), -2147483648LL);
    // The conversion keeps the low 32 bits, so both spellings of a colour meet: -16777216 and
    // 4278190080 each give 0xFF000000, opaque black.
    fill.fillColorValue = static_cast<quint32>(argb);
  }
  // fields is moved from here and must not be read afterwards.
  auto shape = std::make_shared<MobileShape>(type, x, y, width, height, std::move(fields), fill);
  readSnapshotImageFields(e, *shape);
  shape->isSerial = strictBool(e, "isSerial", false);
  shape->serialStep = strictInt(e, "serialStep", 1);
  shape->serialIncrement = strictBool(e, "serialIncrement", true);
  const Json &linkers = valueAt(e, "dataLinkers");
  if (linkers.is_array()) {
    for (const auto &element : linkers) {
      // An element that is no object is skipped, and the linkers around it keep their order.
      if (!element.is_object()) {
        continue;
      }
      MobileDataLinkerPtr linker = MobileDataLinker::fromJson(element);
      // For a shared variable the shape holds whatever linker joinShared answers, not necessarily
      // the one just read, which lets the caller give several shapes the same object. Other
      // linkers are stored as fromJson made them.
      if (std::dynamic_pointer_cast<MobileSharedVariableLinker>(linker)) {
        linker = joinShared(linker);
      }
      shape->dataLinkers.push_back(std::move(linker));
    }
  }
  shape->readAdvancedDataOptionsFromJson(e);
  shape->expandFromCenter = testForTrue(e, "expandFromCenter");
  return shape;
}
