/*
 * Turns one JSON entry of a saved shape list into a MobileShape. The entry point checks the object
 * and its type, wraps it in a SnapshotEntryView, gathers the constructor fields, builds the shape
 * and then sets the picture, serial and linker members on it. Strict reads hand the raw value to
 * mobile_json_read, while tolerant ones convert with a fallback and mostly clamp. An entry without
 * a usable type gives null, but a wrongly typed list or processing mode throws
 * MobileJsonTypeError, so a caller has to expect both outcomes.
 */
#include "mobile_label_editor/snapshot/mobile_snapshot_shape_reader.h"

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_json_read.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_arc_text_layout.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace mobile_snapshot_read {
// Missing keys and non-objects share one static null, so the returned reference never points at a
// temporary. A found value is not copied and lives as long as the map.
const nlohmann::ordered_json &valueAt(const nlohmann::ordered_json &map, const char *key) {
  static const nlohmann::ordered_json kNull;
  if (!map.is_object()) {
    return kNull;
  }
  const auto it = map.find(key);
  return it == map.end() ? kNull : *it;
}

// A key that holds null counts as present here, whereas valueAt() gives null for both a null and a
// missing key.
bool has(const nlohmann::ordered_json &map, const char *key) {
  return map.is_object() && map.contains(key);
}

// Orders -0.0 below 0.0 and puts NaN above everything, which std::clamp does not do. With limits 0
// and 20, -0.0 comes out as 0.0 and NaN as 20, so the result is a number whenever the limits are.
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

// Requires lo <= hi, as std::clamp does.
int clampOrdered(int value, int lo, int hi) {
  return std::clamp(value, lo, hi);
}

// A string is returned without quotes and any other value as its JSON text, so the number 123 and
// the string "123" both give 123.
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

// One shape entry, its keys found from where the last one was: the reader takes them
// nearly in the written order, so a lookup of a 147-key map is one comparison, not a
// scan of the keys before it.
class SnapshotEntryView {
 public:
  // Stores a reference, so the map has to outlive the view. It must also be an object: find() asks
  // for the object container by reference, and nlohmann throws for another type.
  explicit SnapshotEntryView(const Json &map) : _map(map) {}

  // Null stands for a missing key as well as a stored null; use has() where the difference
  // matters.
  const Json &at(const char *key) const {
    static const Json kNull;
    const Json *found = find(key);
    return found ? *found : kNull;
  }
  bool has(const char *key) const { return find(key) != nullptr; }
  // The strict getters pass find()'s pointer on, null for a missing key and a pointer to a JSON
  // null for a stored one, so the helper can tell the two apart. The key goes along too.
  int strictInt(const char *key, int fallback = 0) const {
    return mobile_json_read::strictIntValue(find(key), key, fallback);
  }
  bool strictBool(const char *key, bool fallback = false) const {
    return mobile_json_read::strictBoolValue(find(key), key, fallback);
  }
  double strictNumber(const char *key, double fallback = 0) const {
    return mobile_json_read::strictNumberValue(find(key), key, fallback);
  }
  QString strictText(const char *key, const QString &fallback = {}) const {
    return mobile_json_read::strictTextValue(find(key), key, fallback);
  }
  const Json &map() const { return _map; }

 private:
  // Starts at the hint and walks round the container once. After a match at index 2 the hint is 3,
  // so asking for the key at index 3 succeeds on the first comparison. A key that lies further
  // back is still found, after wrapping to 0.
  const Json *find(const char *key) const {
    // The object is an ordered vector of pairs: indexed, not walked.
    const Json::object_t::Container &pairs = _map.get_ref<const Json::object_t &>();
    const std::string_view wanted(key);
    const size_t count = pairs.size();
    // After a match on the last pair the hint equals the count, so it has to be brought back to 0
    // before it is used as an index.
    size_t index = _hint < count ? _hint : 0;
    for (size_t step = 0; step < count; ++step, ++index) {
      if (index == count) {
        index = 0;
      }
      if (pairs[index].first == wanted) {
        _hint = index + 1;
        return &pairs[index].second;
      }
    }
    // A miss has compared every key once and leaves the hint alone, so an absent optional key does
    // not spoil the place for the next lookup.
    return nullptr;
  }

  const Json &_map;
  // Mutable because lookups are const yet move it. Even const use of one view from two threads at
  // once would therefore be a data race.
  mutable size_t _hint = 0;
};

// Does not return, so callers can go on as if the type were right. A string under
// tableRowFractions gives the message: "tableRowFractions" holds string, not a list of numbers.
[[noreturn]] void shapeKeyFails(const char *key, const char *wanted, const Json &value) {
  throw MobileJsonTypeError(std::string("\"") + key + "\" holds " + value.type_name() + ", not " + wanted);
}

// Trimming is for the test alone; the text is returned with its outer spaces. A value that is not
// a string counts as absent and does not fail.
std::optional<QString> nonBlankText(const Json &value) {
  if (value.is_string()) {
    const QString text = QString::fromStdString(value.get<std::string>());
    if (!text.trimmed().isEmpty()) {
      return text;
    }
  }
  return std::nullopt;
}

// Null and missing both mean absent. Any other value goes to the strict read, and an empty string
// stays a present, empty text.
std::optional<QString> strictOptionalText(const SnapshotEntryView &entry, const char *key) {
  const Json &value = entry.at(key);
  if (value.is_null()) {
    return std::nullopt;
  }
  return entry.strictText(key);
}

// Takes any JSON type: barcodeData stored as the number 12345678 still reads as that text. The
// fallback applies to null or missing values only, not to an empty string.
QString textFormOr(const SnapshotEntryView &entry, const char *key, const QString &fallback) {
  const Json &value = entry.at(key);
  return value.is_null() ? fallback : mobile_snapshot_read::textForm(value);
}

// Just a JSON true counts; 1, "true", null and a missing key all give false without failing.
bool testForTrue(const SnapshotEntryView &entry, const char *key) {
  const Json &value = entry.at(key);
  return value.is_boolean() && value.get<bool>();
}

// A list of numbers; missing or null gives the empty list, anything else fails.
std::vector<double> fractionList(const SnapshotEntryView &entry, const char *key) {
  const Json &value = entry.at(key);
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

// Reads with fallback 0. The callers test is_number() first, so text never gets here.
int truncatedInt(const Json &number) {
  return MobileLabelDocument::znteInt(number, 0);
}

// Null or missing gives no merges, while one element that is not a number fails the whole list
// instead of leaving a merge with shifted positions. The length of an inner list is not
// restricted, and an empty one is kept.
std::vector<std::vector<int>> mergeList(const SnapshotEntryView &entry) {
  const Json &value = entry.at("tableMerges");
  std::vector<std::vector<int>> result;
  if (value.is_null()) {
    return result;
  }
  if (!value.is_array()) {
    shapeKeyFails("tableMerges", "a list of lists of numbers", value);
  }
  for (const auto &merge : value) {
    if (!merge.is_array()) {
      shapeKeyFails("tableMerges", "a list of lists of numbers", value);
    }
    std::vector<int> one;
    for (const auto &number : merge) {
      if (!number.is_number()) {
        shapeKeyFails("tableMerges", "a list of lists of numbers", value);
      }
      one.push_back(truncatedInt(number));
    }
    result.push_back(std::move(one));
  }
  return result;
}

// The limits apply after the conversion, so they bind the fallback as well. For multiplier, with
// limits 1 and 30, a converted 45 becomes 30 and a 0 becomes 1.
int tolerantInt(const SnapshotEntryView &entry, const char *key, int fallback, int lo, int hi) {
  return clampOrdered(MobileLabelDocument::znteInt(entry.at(key), fallback), lo, hi);
}

// Goes through the ordered clamp, so a NaN from the conversion ends at hi and not at the fallback.
double tolerantDouble(const SnapshotEntryView &entry, const char *key, double fallback, double lo,
                      double hi) {
  return clampOrdered(MobileLabelDocument::znteDouble(entry.at(key), fallback), lo, hi);
}

// EAN and UPC add-on symbols have 2 or 5 digits. Any other number becomes 0 and is not rounded to
// the nearer length: 3 gives 0, not 2.
int addOnDigits(const SnapshotEntryView &entry, const char *key) {
  const int digits = MobileLabelDocument::znteInt(entry.at(key), 0);
  return digits == 2 || digits == 5 ? digits : 0;
}

bool tolerantBool(const SnapshotEntryView &entry, const char *key, bool fallback) {
  return MobileLabelDocument::znteBool(entry.at(key), fallback);
}

// The arc settings: the current form carries an angle; the older one a signed radius.
void readSnapshotArc(const SnapshotEntryView &entry, MobileShapeFields &f) {
  const double radius = MobileLabelDocument::znteDouble(entry.at("textArcRadius"), 0);
  // Presence of the key alone picks the form, so even a null angle counts as the current one. The
  // sign of the radius is then dropped, as the direction comes from the two flags: -30 is read as
  // 30.
  if (entry.has("textArcAngle")) {
    f.textArcRadius = std::abs(radius);
    f.textArcAngle =
        MobileArcTextLayout::normalizeAngleDeg(MobileLabelDocument::znteDouble(entry.at("textArcAngle"), 0));
    f.textArcClockwise = tolerantBool(entry, "textArcClockwise", true);
    f.textArcFacingInward = tolerantBool(entry, "textArcFacingInward", false);
    return;
  }
  // Without an angle the sign still carries meaning, so the radius is handed over unchanged and
  // all four settings are taken from the migration's result.
  const MobileArcLegacyMigration legacy = MobileArcTextLayout::migrateSignedRadius(radius);
  f.textArcRadius = legacy.radius;
  f.textArcAngle = legacy.angle;
  f.textArcClockwise = legacy.textArcClockwise;
  f.textArcFacingInward = legacy.textArcFacingInward;
}

// The linear barcode settings are read tolerantly, with limits on the numbers. From the QR fields
// on the reads are strict, and of those numbers just qrSize and dataMatrixXDimension are limited
// here; the others pass on as read.
void readSnapshotCodeFields(const SnapshotEntryView &e, MobileShapeFields &f) {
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
  // Null is tested before the strict read so that an unset version stays absent instead of turning
  // into the getter's fallback of 0.
  f.qrVersionNumber =
      e.at("qrVersionNumber").is_null() ? std::nullopt : std::optional<int>(e.strictInt("qrVersionNumber"));
  // Taken as stored. No schema version reaches this reader, so the shift of version-1 levels is
  // left to the snapshot migration.
  f.qrErrorCorrectLevel = e.strictInt("qrErrorCorrectLevel", 0);
  f.qrMultiplier = e.strictInt("qrMultiplier", 6);
  f.qrData = e.strictText("qrData", QStringLiteral("1234567890"));
  f.qrEncodingMode = e.strictInt("qrEncodingMode", 0);
  // Limited to 1 to 99 after the type check: 0 becomes 1 and 500 becomes 99.
  f.qrSize = clampOrdered(e.strictInt("qrSize", 6), 1, kMaxCodeModuleSize);
  f.qrMaskMode = e.strictInt("qrMaskMode", 0);
  f.dataMatrixXDimension = clampOrdered(e.strictInt("dataMatrixXDimension", 12), 1, kMaxCodeModuleSize);
  f.dataMatrixData = e.strictText("dataMatrixData", QStringLiteral("12345678"));
  f.dataMatrixEncodingMode = e.strictInt("dataMatrixEncodingMode", 0);
  f.dataMatrixSize = e.strictInt("dataMatrixSize", 0);
  f.dataMatrixSquareOnly = e.strictBool("dataMatrixSquareOnly", false);
  f.dataMatrixDmre = e.strictBool("dataMatrixDmre", false);
  f.pdf417Columns = e.strictInt("pdf417Columns", 0);
  f.pdf417Rows = e.strictInt("pdf417Rows", 0);
  f.pdf417RowHeightRatio = e.strictInt("pdf417RowHeightRatio", 3);
}

// Gathers what the MobileShape constructor takes. The order of the reads matters for speed, not
// for the result: the view looks first just behind the last key it found, so a new read belongs
// where its key stands in the written entry.
MobileShapeFields readSnapshotConstructorFields(const SnapshotEntryView &e) {
  MobileShapeFields f;
  f.sourceZnteUuid = nonBlankText(e.at("sourceZnteUuid"));
  f.znteName = strictOptionalText(e, "znteName");
  f.znteDescription = strictOptionalText(e, "znteDescription");
  f.locked = e.strictBool("locked", false);
  f.isVisible = tolerantBool(e, "isVisible", true);
  f.isGrouped = testForTrue(e, "isGrouped");
  f.groupWith = MobileLabelDocument::znteStringList(e.at("groupWith"));
  f.thickness = e.strictNumber("thickness", 1.0);
  f.rotation = e.strictNumber("rotation", 0.0);
  f.rectShapeType = e.strictInt("rectShapeType", 0);
  f.cornerRadius = e.strictNumber("cornerRadius", 0.0);
  // At least one row and one column remain whatever was stored: 0 becomes 1 and 1000 becomes 50.
  f.tableRows = clampOrdered(e.strictInt("tableRows", 2), 1, kMaxTableTracks);
  f.tableCols = clampOrdered(e.strictInt("tableCols", 2), 1, kMaxTableTracks);
  f.tableColumnFractions = fractionList(e, "tableColumnFractions");
  f.tableRowFractions = fractionList(e, "tableRowFractions");
  f.tableMerges = mergeList(e);
  const Json &boundTable = e.at("boundTableId");
  // Any string is kept, even an empty one, unlike sourceZnteUuid, where blank text counts as
  // absent. Other types mean no bound table and do not fail.
  f.boundTableId = boundTable.is_string()
                       ? std::optional<QString>(QString::fromStdString(boundTable.get<std::string>()))
                       : std::nullopt;
  const Json &row = e.at("boundCellRow");
  // A missing position, or one that is not a number, falls back to cell 0 without failing.
  f.boundCellRow = row.is_number() ? truncatedInt(row) : 0;
  const Json &col = e.at("boundCellCol");
  f.boundCellCol = col.is_number() ? truncatedInt(col) : 0;
  f.textContent = e.strictText("textContent", QString());
  f.textFontFamily = e.strictText("textFontFamily", QStringLiteral("思源黑体"));
  f.textFontSize = e.strictNumber("textFontSize", 2.2486486486486488);
  const Json &align = e.at("textAlign");
  f.textAlign = MobileTextAlign::center;
  // The range is checked before the cast, so only 0 to 5 reach the enum; fractions, text and other
  // numbers leave the text centred. An unsigned value too large for 64 signed bits turns negative
  // in get() and is refused as well.
  if (align.is_number_integer() && align.get<std::int64_t>() >= 0 && align.get<std::int64_t>() <= 5) {
    f.textAlign = static_cast<MobileTextAlign>(align.get<int>());
  }
  f.isTextBold = e.strictBool("isTextBold", false);
  f.isTextItalic = e.strictBool("isTextItalic", false);
  f.isTextUnderline = e.strictBool("isTextUnderline", false);
  f.isTextOverline = e.strictBool("isTextOverline", false);
  f.isTextStrikethrough = e.strictBool("isTextStrikethrough", false);
  f.textColorSchemeIndex = e.strictInt("textColorSchemeIndex", 0);
  f.isTextMirrorHorizontal = e.strictBool("isTextMirrorHorizontal", false);
  f.isTextMirrorVertical = e.strictBool("isTextMirrorVertical", false);
  f.isTextSideways = e.strictBool("isTextSideways", false);
  readSnapshotArc(e, f);
  f.textArcSweep = MobileLabelDocument::znteDouble(e.at("textArcSweep"), 0);
  f.isBarcodeMirrorHorizontal = e.strictBool("isBarcodeMirrorHorizontal", false);
  f.isBarcodeMirrorVertical = e.strictBool("isBarcodeMirrorVertical", false);
  f.textLetterSpacing = e.strictNumber("textLetterSpacing", 0.0);
  f.textLineSpacing = e.strictNumber("textLineSpacing", 1.0);
  f.textAspectRatio = e.strictNumber("textAspectRatio", 1.0);
  f.enableCharTemplate = e.strictBool("enableCharTemplate", false);
  f.charTemplate = e.strictText("charTemplate", QString());
  f.isMultiLine = e.strictBool("isMultiLine", false);
  readSnapshotCodeFields(e, f);
  return f;
}

// Absent means not a string or not decodable. An empty string decodes to an empty array, which
// counts as present.
std::optional<QByteArray> decodedBase64(const Json &value) {
  if (!value.is_string()) {
    return std::nullopt;
  }
  const std::string &text = value.get_ref<const std::string &>();
  // fromRawData wraps the JSON string's own memory without copying, which is enough because value
  // outlives the call. The abort option is needed: by default Qt skips characters outside the
  // alphabet and would return wrong bytes in place of an error.
  auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    return std::nullopt;
  }
  return QByteArray(*decoded);
}

// Expects exactly four numbers: left, top, width, height. Anything else gives no crop instead of
// failing the shape.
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
  // Written as a negated comparison so that NaN is refused together with zero and negative sizes.
  if (!(width > 0) || !(height > 0)) {
    return std::nullopt;
  }
  return QRectF(left, top, width, height);
}

// The order of the steps counts: the pages must be read before the current index can be checked,
// and both must be settled before the picture is filled in from a page at the end.
void readSnapshotImageFields(const SnapshotEntryView &e, MobileShape &s) {
  s.imagePath = strictOptionalText(e, "imagePath");
  s.imageBytes = decodedBase64(e.at("imageBase64"));
  s.imageAspectRatio = e.strictNumber("imageAspectRatio", 0.0);
  s.keepImageAspectRatio = e.strictBool("keepImageAspectRatio", true);
  s.imageInvertColors = e.strictBool("imageInvertColors", false);
  s.isImageMirrorHorizontal = testForTrue(e, "isImageMirrorHorizontal");
  s.isImageMirrorVertical = testForTrue(e, "isImageMirrorVertical");
  const Json &mode = e.at("imageProcessingMode");
  // Null or missing gives mode 0. A number gives 1 only if it reads as 1, so 2 or -1 ends as 0,
  // and any other type fails the shape.
  if (mode.is_null()) {
    s.imageProcessingMode = 0;
  } else if (mode.is_number()) {
    s.imageProcessingMode = truncatedInt(mode) == 1 ? 1 : 0;
  } else {
    shapeKeyFails("imageProcessingMode", "a number", mode);
  }
  s.cropRect = readSnapshotCrop(e.at("cropRect"));
  s.pdfPages.clear();
  const Json &pages = e.at("pdfPages");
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
  s.currentPdfPageIndex = e.strictInt("currentPdfPageIndex", 0);
  // The page lookup at the end uses this index without a check of its own, so it has to be in
  // range whenever there are pages: index 5 with 3 pages becomes 0. With no pages the stored
  // number is kept.
  if (!s.pdfPages.empty() &&
      (s.currentPdfPageIndex < 0 || s.currentPdfPageIndex >= static_cast<int>(s.pdfPages.size()))) {
    s.currentPdfPageIndex = 0;
  }
  s.pdfFilePath = e.strictText("pdfFilePath", QString());
  s.selectedPdfPageIndices.clear();
  const Json &selected = e.at("selectedPdfPageIndices");
  if (selected.is_array()) {
    for (const auto &index : selected) {
      // Compared as 64-bit values before narrowing, so 3000000000 is dropped instead of wrapping
      // to a negative index. Fractions and other types are dropped too, without failing.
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

// Null tells the caller that this entry is no shape; exceptions from the reads below pass through
// unchanged. joinShared is called once for each shared-variable linker in the entry.
MobileShapePtr readMobileSnapshotShapeEntry(const Json &entry, const MobileSharedLinkerJoin &joinShared) {
  if (!entry.is_object()) {
    return nullptr;
  }
  const SnapshotEntryView e(entry);
  const Json &typeValue = e.at("type");
  MobileShapeType type;
  // The count is compared at 64 bits before the narrowing: 4294967296 would become 0 as an int and
  // pass for the first type. fromIndex has the last word and fills in type, which is not used
  // unless it succeeds.
  if (!typeValue.is_number_integer() || typeValue.get<std::int64_t>() < 0 ||
      typeValue.get<std::int64_t>() >= mobile_shape_type::kCount ||
      !mobile_shape_type::fromIndex(typeValue.get<int>(), type)) {
    return nullptr;
  }
  const double x = e.strictNumber("x", 0.0);
  const double y = e.strictNumber("y", 0.0);
  const double width = e.strictNumber("width", 0.0);
  const double height = e.strictNumber("height", 0.0);
  MobileShapeFields fields = readSnapshotConstructorFields(e);
  MobileShapeFill fill;
  fill.isFilled = e.strictBool("isFilled", false);
  const Json &fillValue = e.at("fillColorValue");
  // A colour that is missing or not a number leaves the default of MobileShapeFill in place.
  if (fillValue.is_number()) {
    // ARGB: the 32 bits of a colour written signed or unsigned; beyond them clamped.
    const long long argb =
        fillValue.is_number_float()
            ? static_cast<long long>(std::isfinite(fillValue.get<double>())
                                         ? std::clamp(fillValue.get<double>(), -2147483648.0, 4294967295.0)
                                         : 0.0)
        : fillValue.is_number_unsigned()
            ? static_cast<long long>(std::min<std::uint64_t>(fillValue.get<std::uint64_t>(), 0xFFFFFFFFu))
            : std::max<long long>(fillValue.get<std::int64_t>(), -2147483648LL);
    // The conversion to 32 unsigned bits is modulo 2^32, so both spellings of a colour meet: -1
    // and 4294967295 give 0xFFFFFFFF, and -16777216 gives 0xFF000000.
    fill.fillColorValue = static_cast<quint32>(argb);
  }
  auto shape = std::make_shared<MobileShape>(type, x, y, width, height, std::move(fields), fill);
  // Needs the finished shape, since the picture and page members are set on it directly and not
  // through the constructor fields.
  readSnapshotImageFields(e, *shape);
  shape->isSerial = e.strictBool("isSerial", false);
  shape->serialStep = e.strictInt("serialStep", 1);
  shape->serialIncrement = e.strictBool("serialIncrement", true);
  const Json &linkers = e.at("dataLinkers");
  if (linkers.is_array()) {
    // Elements that are not objects are skipped and the rest keep their order.
    for (const auto &element : linkers) {
      if (!element.is_object()) {
        continue;
      }
      MobileDataLinkerPtr linker = MobileDataLinker::fromJson(element);
      // The linker just parsed is replaced by the one joinShared returns, so the caller decides
      // which object stands for a shared variable. Other kinds stay private to this shape, and the
      // cast is harmless on a null pointer.
      if (std::dynamic_pointer_cast<MobileSharedVariableLinker>(linker)) {
        linker = joinShared(linker);
      }
      shape->dataLinkers.push_back(std::move(linker));
    }
  }
  // Receives the raw entry and not the view, so it does its own lookups and leaves the hint
  // untouched.
  shape->readAdvancedDataOptionsFromJson(entry);
  // Set after the advanced options, so this value stands whatever that call did: true for a JSON
  // true, otherwise false.
  shape->expandFromCenter = testForTrue(e, "expandFromCenter");
  return shape;
}
