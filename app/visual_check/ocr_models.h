#pragma once

#include "core/json_fwd.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The OCR template the operator draws, the OCR result of one label, their JSON forms
// and the sub-commands 0x101, 0x102, 0x103 and 0x105 that carry them.
enum class OcrBoxType { barcode, text };
// standalone: read only; baseline: a reference reading; compare: must match a baseline.
enum class OcrBoxRole { standalone, baseline, compare };
// Which result the inspection image shows.
enum class InspectionViewMode { normal, ocr, offset, printCheck };

struct OcrRegionConfig {
  int regionId = 0;
  QRectF rect;
  OcrBoxType type = OcrBoxType::text;
  OcrBoxRole role = OcrBoxRole::standalone;
  std::optional<int> baselineRegionId;
  int rotation = 0;  // degrees: 0, 90, 180 or 270

  nlohmann::ordered_json toJson() const;
  // Raises visual_json::JsonTypeError or std::invalid_argument (unknown words).
  static OcrRegionConfig fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const OcrRegionConfig &, const OcrRegionConfig &) = default;
};

struct OcrTemplateConfig {
  QString templateId;
  QSizeF ccImageSize;
  QList<OcrRegionConfig> regions;

  nlohmann::ordered_json toJson() const;
  static OcrTemplateConfig fromJson(const nlohmann::ordered_json &map);
  // Every compare region names a baseline region of this template.
  bool validate() const;
  friend bool operator==(const OcrTemplateConfig &, const OcrTemplateConfig &) = default;
};

struct OcrRegionResult {
  int regionId = 0;
  QString text;
  std::optional<bool> passed;  // none: not compared
  std::optional<int> baselineRegionId;
  std::optional<QString> baselineText;
  friend bool operator==(const OcrRegionResult &, const OcrRegionResult &) = default;
};

struct OcrInspectionResult {
  QString templateId;
  int frameId = 0;
  bool ok = false;
  QList<OcrRegionResult> regions;

  const OcrRegionResult *regionById(int id) const;
  friend bool operator==(const OcrInspectionResult &, const OcrInspectionResult &) = default;
};

// 0 strict, 1 lenient (0/O, 1/I, 5/S), 2 maximum; maxSubs 0 when not sent.
struct OcrMatchLevel {
  int level = 0;
  int maxSubs = 0;
  friend bool operator==(const OcrMatchLevel &, const OcrMatchLevel &) = default;
};

namespace ocr_models {

enum SubCommand : qint32 {
  SetTemplate = 0x101,
  ClearTemplate = 0x102,
  GetTemplate = 0x103,
  GetResult = 0x105,
};

QString ocrBoxTypeWord(OcrBoxType type);
QString ocrBoxRoleWord(OcrBoxRole role);
// Raise std::invalid_argument "unknown OcrBoxType: <word>" / "unknown OcrBoxRole: <word>".
OcrBoxType ocrBoxTypeFromWire(const QString &word);
OcrBoxRole ocrBoxRoleFromWire(const QString &word);

// Millimetres to camera pixels at 280 pixels per inch, halves away from zero.
int offsetMmToPx(double mm);

QByteArray encodeOcrSetTemplate(const OcrTemplateConfig &templ);
QByteArray encodeOcrClearTemplate();
QByteArray encodeOcrGetTemplate();
QByteArray encodeOcrGetResult();
// None for an empty payload; otherwise visual_passthrough_codec::FormatError or the record.
std::optional<OcrTemplateConfig> decodeOcrTemplate(const QByteArray &payload);
std::optional<OcrInspectionResult> decodeOcrResult(const QByteArray &payload);

}  // namespace ocr_models
