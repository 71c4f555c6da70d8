/*
 * Finds print risks in two stages. begin walks the visible shapes once and writes findings on text
 * height, module size, label edges and quiet zones into a report. It then hands that report to a
 * PrintQualityRecordCheck, which adds the findings on the records' data; evaluate drives that
 * check to its end in one call. The fingerprint is separate and reduces a prepared print state to
 * a hash.
 */
#include "mobile_label_editor/print/print_quality_preflight.h"

#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/codes/mobile_barcode_geometry.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>

#include <cmath>
#include <limits>

namespace {

// Data codewords of QR versions 1..40 at L, M, Q, H (ISO/IEC 18004, table 7).
constexpr int kQrDataCodewords[40][4] = {
    {19, 16, 13, 9},          {34, 28, 22, 16},         {55, 44, 34, 26},         {80, 64, 48, 36},
    {108, 86, 62, 46},        {136, 108, 76, 60},       {156, 124, 88, 66},       {194, 154, 110, 86},
    {232, 182, 132, 100},     {274, 216, 154, 122},     {324, 254, 180, 140},     {370, 290, 206, 158},
    {428, 334, 244, 180},     {461, 365, 261, 197},     {523, 415, 295, 223},     {589, 453, 325, 253},
    {647, 507, 367, 283},     {721, 563, 397, 313},     {795, 627, 445, 341},     {861, 669, 485, 385},
    {932, 714, 512, 406},     {1006, 782, 568, 442},    {1094, 860, 614, 464},    {1174, 914, 664, 514},
    {1276, 1000, 718, 538},   {1370, 1062, 754, 596},   {1468, 1128, 808, 628},   {1531, 1193, 871, 661},
    {1631, 1267, 911, 701},   {1735, 1373, 985, 745},   {1843, 1455, 1033, 793},  {1955, 1541, 1115, 845},
    {2071, 1631, 1171, 901},  {2191, 1725, 1231, 961},  {2306, 1812, 1286, 986},  {2434, 1914, 1354, 1054},
    {2566, 1992, 1426, 1096}, {2702, 2102, 1502, 1142}, {2812, 2216, 1582, 1222}, {2956, 2334, 1666, 1276},
};

QString twoDecimals(double value) {
  return QString::number(value, 'f', 2);
}

}  // namespace

// The table starts at version 1, hence the index version - 1: version 2 at level 1 gives 28. The
// range check keeps other input off the array.
int PrintQualityPreflight::qrDataCodewords(int version, int level) {
  if (version < 1 || version > 40 || level < 0 || level > 3)
    return 0;
  return kQrDataCodewords[version - 1][level];
}

// Values within 0.01 of a whole number print as whole, which keeps rounding noise out of the text:
// 0.996 gives "1 dot", 2.004 gives "2 dots" and 6.39 gives "6.39 dots".
QString PrintQualityPreflight::_formatModuleDots(double dots) {
  const double r = std::round(dots);
  if (std::abs(dots - r) < 0.01)
    return r == 1 ? QStringLiteral("1 dot") : QString::number(qint64(r)) + QStringLiteral(" dots");
  return twoDecimals(dots) + QStringLiteral(" dots");
}

QString PrintQualityPreflight::_componentName(const MobileShape &shape) {
  switch (shape.type) {
    case MobileShapeType::barcode:
      return shape.barcodeType;
    case MobileShapeType::qrCode:
      return QStringLiteral("QR Code");
    case MobileShapeType::dataMatrix:
      return QStringLiteral("Data Matrix");
    case MobileShapeType::pdf417:
      return QStringLiteral("PDF417");
    case MobileShapeType::hanxinCode:
      return QStringLiteral("Han Xin Code");
    default:
      return QStringLiteral("text");
  }
}

// Sizes the code from the shape's own data; _symbolModules does the count for a record's data.
int PrintQualityPreflight::_qrModuleCount(const MobileShape &shape) {
  try {
    const int stored = shape.qrVersionNumber.value_or(0);
    if (stored >= 1 && stored <= 40)
      return 17 + 4 * stored;
    QString text = shape.displayCharTemplateDataFor(shape.qrData);
    if (text.isEmpty())
      text = QStringLiteral(" ");
    const qint64 bytes = text.toUtf8().size();
    const int level = std::clamp(shape.qrErrorCorrectLevel, 0, 3);
    for (int version = 1; version <= 40; ++version) {
      // The cost is 4 mode bits, a length field of 8 bits up to version 9 and 16 from version 10,
      // and 8 bits a byte. For 20 bytes at level 1 that is 172 bits: version 1 holds 16 x 8 = 128,
      // version 2 holds 28 x 8 = 224, so the result is 25 modules.
      const qint64 bits = 4 + (version <= 9 ? 8 : 16) + 8 * bytes;
      if (bits <= 8LL * qrDataCodewords(version, level))
        return 17 + 4 * version;
    }
  } catch (...) {
  }
  return 21;
}

double PrintQualityPreflight::_moduleDots(const MobileShape &shape, double mmPerDot) {
  switch (shape.type) {
    case MobileShapeType::barcode:
      return std::clamp(shape.multiplier, 1, 30);
    case MobileShapeType::qrCode: {
      // Both the box and qrSize limit the module. A 20 mm side with 25 modules gives 0.8 mm a
      // module, about 6.39 dots at 203 dpi: qrSize 10 leaves 6.39, qrSize 4 cuts it to 4.
      const double side = std::min(std::abs(shape.width), std::abs(shape.height));
      return std::min(side / _qrModuleCount(shape) / mmPerDot, double(std::clamp(shape.qrSize, 1, 99)));
    }
    case MobileShapeType::dataMatrix:
      return std::clamp(shape.dataMatrixXDimension, 1, 99);
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      return std::clamp(shape.qrSize, 1, 99);
    // High enough to raise no module finding in begin.
    default:
      return 99;
  }
}

std::optional<std::pair<double, double>> PrintQualityPreflight::_symbolModules(const MobileShape &shape,
                                                                               const QString &data) {
  // An exception from the encoding becomes an empty size, so one bad datum does not stop the check
  // of the other records.
  try {
    if (shape.type == MobileShapeType::qrCode) {
      const double side = MobileLabelCodesAndData::qrModuleCount(
          data, shape.qrVersionNumber, shape.qrErrorCorrectLevel, shape.qrEncodingMode, shape.qrMaskMode);
      return std::make_pair(side, side);
    }
    std::optional<ZintRequest> request = MobileLabelCodesAndData::matrixBarcodeRequestForShape(shape);
    if (!request)
      return std::nullopt;
    // The request is built from the shape, so the record's data has to go in before the geometry
    // is resolved.
    request->data = data;
    const std::optional<Mobile2DBarcodeGeometry> geometry =
        mobile_barcode_geometry::resolveMobile2DBarcodeGeometry(*request);
    if (!geometry)
      return std::nullopt;
    return PrintSymbolSizes::modulesOf(shape, geometry->widthModules, geometry->heightModules);
  } catch (...) {
    return std::nullopt;
  }
}

// x and y are the centre of the box and rotation is in degrees. The absolute sine and cosine give
// the extent in any quadrant: a 40 x 20 box turned by 90 degrees covers 20 x 40. Negative widths
// and heights count by their magnitude.
std::array<double, 4> PrintQualityPreflight::_rotatedBounds(const MobileShape &shape) {
  const double a = shape.rotation * M_PI / 180;
  const double c = std::abs(std::cos(a));
  const double s = std::abs(std::sin(a));
  const double w = std::abs(shape.width);
  const double h = std::abs(shape.height);
  const double bw = w * c + h * s;
  const double bh = w * s + h * c;
  const double left = shape.x - bw / 2;
  const double top = shape.y - bh / 2;
  return {left, top, left + bw, top + bh};
}

int PrintQualityPreflight::_quietZoneModules(const MobileShape &shape) {
  switch (shape.type) {
    case MobileShapeType::qrCode:
      return 4;
    case MobileShapeType::dataMatrix:
      return 1;
    case MobileShapeType::pdf417:
      return 2;
    case MobileShapeType::hanxinCode:
      return 3;
    // A result of 0, as for linear codes, switches off the quiet-zone test in begin.
    default:
      return 0;
  }
}

PrintQualityReport PrintQualityPreflight::evaluate(
    const std::vector<std::shared_ptr<const MobileShape>> &shapes, double labelWidthMm, double labelHeightMm,
    int dpi, std::optional<double> textLayerFontSizeMm, int recordCount, const DataForRecord &dataForRecord) {
  PrintQualityRecordCheck check =
      begin(shapes, labelWidthMm, labelHeightMm, dpi, textLayerFontSizeMm, recordCount, dataForRecord);
  while (!check.runFor(std::numeric_limits<qint64>::max())) {
  }
  return check.takeReport();
}

PrintQualityRecordCheck PrintQualityPreflight::begin(
    const std::vector<std::shared_ptr<const MobileShape>> &shapes, double labelWidthMm, double labelHeightMm,
    int dpiIn, std::optional<double> textLayerFontSizeMm, int recordCount, DataForRecord dataForRecord,
    std::shared_ptr<PrintSymbolSizes> sizes) {
  using mobile_label_content_editor_controller::isMobileBarcodeShapeType;
  // The PrintQualityRecordCheck constructor has the same fallback to 203; the two must agree, or
  // the shape and record findings would be measured in different dots.
  const int dpi = dpiIn < 1 ? 203 : dpiIn;
  const double p = 25.4 / dpi;
  PrintQualityReport report;
  const auto issue = [&report](PrintQualityIssueCode code, int index, QString component, QString detail) {
    report.issues.push_back(PrintQualityIssue{code, PrintQualitySeverity::warning, index,
                                              std::move(component), std::move(detail)});
  };
  // Turns a height in mm into dots and hands it back for the message. At 203 dpi, 0.4 mm is about
  // 3.2 dots and too small, while 0.6 mm is about 4.8 and passes. Zero, negative and non-finite
  // heights count as too small.
  const auto textTooSmall = [dpi](double f, double &dots) {
    dots = f * dpi / 25.4;
    return !std::isfinite(f) || f <= 0 || dots < 4;
  };

  for (int i = 0; i < int(shapes.size()); ++i) {
    const MobileShape &s = *shapes[size_t(i)];
    // Hidden shapes are skipped but still counted in i, so an issue's index stays the position in
    // the caller's list.
    if (!s.isVisible)
      continue;
    double dots = 0;
    if (s.type == MobileShapeType::text && textTooSmall(s.textFontSize, dots))
      issue(PrintQualityIssueCode::textTooSmall, i, QStringLiteral("text"), _formatModuleDots(dots));
    if (s.type == MobileShapeType::barcode && s.showHumanReadableText &&
        textTooSmall(s.barcodeFontSize, dots))
      issue(PrintQualityIssueCode::textTooSmall, i, s.barcodeType, _formatModuleDots(dots));
    if (!isMobileBarcodeShapeType(s))
      continue;
    ++report.barcodeCount;
    const double m = _moduleDots(s, p);
    if (m < 2)
      issue(PrintQualityIssueCode::moduleTooSmall, i, _componentName(s), _formatModuleDots(m));
    else if (m < 3)
      issue(PrintQualityIssueCode::moduleCritical, i, _componentName(s), _formatModuleDots(m));
    const auto [left, top, right, bottom] = _rotatedBounds(s);
    // The 0.01 mm tolerance absorbs rounding: on a 50 mm wide label a right edge at 50.005 passes
    // and one at 50.02 is clipped. A clipped code gets no quiet-zone finding on top.
    if (left < -0.01 || top < -0.01 || right > labelWidthMm + 0.01 || bottom > labelHeightMm + 0.01) {
      issue(PrintQualityIssueCode::clipped, i, _componentName(s), QStringLiteral("outside label bounds"));
    } else {
      // Modules times dots a module times mm a dot: a QR code at 6 dots and 203 dpi needs 4 x 6 x
      // 0.125 = 3.00 mm. The distance is taken to the label edges, not to neighbouring shapes.
      const double q = _quietZoneModules(s) * m * p;
      if (q > 0 && (left < q || top < q || labelWidthMm - right < q || labelHeightMm - bottom < q))
        issue(PrintQualityIssueCode::quietZoneInsufficient, i, _componentName(s),
              twoDecimals(q) + QStringLiteral(" mm"));
    }
  }

  if (textLayerFontSizeMm &&
      MobileSmallLabelLayoutPolicy::isTextBelowPrintResolution(dpi, *textLayerFontSizeMm))
    issue(PrintQualityIssueCode::textTooSmall, int(shapes.size()), QStringLiteral("text"),
          _formatModuleDots(*textLayerFontSizeMm * dpi / 25.4));

  // Must be worked out before dataForRecord is moved from below. Without a callback the record
  // count is 0, so the check starts out done and does not call an empty function.
  const int records = dataForRecord ? recordCount : 0;
  return PrintQualityRecordCheck(shapes, dpi, records, std::move(dataForRecord), std::move(report),
                                 std::move(sizes));
}

QString PreparedPrintFingerprint::create(const nlohmann::ordered_json &content, int dpi,
                                         const nlohmann::ordered_json &settings) {
  const nlohmann::ordered_json state{{"content", content}, {"dpi", dpi}, {"settings", settings}};
  // Canonicalizing first lets states that differ only in key order share a digest. fromRawData
  // does not copy, so text has to stay alive until the hash is made.
  const std::string text = SerializationManager::_canonicalText(SerializationManager::_canonicalize(state));
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                               QCryptographicHash::Sha256)
          .toHex());
}
