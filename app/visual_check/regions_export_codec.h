#pragma once

#include "core/json_fwd.h"
#include "visual_check/golden_baseline.h"
#include "visual_check/ocr_models.h"
#include "visual_check/visual_passthrough_features.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <stdexcept>

// The regions file: everything that defines an inspection on the camera side (accepted
// and skip-check regions, the three templates, the match level, the advanced settings
// and optionally the goldens), its JSON form and the older file forms still read.

// One region in camera-image pixels; src "marked" (a camera region the operator
// accepted) or "drawn" (drawn by the operator), none in files of other origins.
struct AcceptedRect {
  int x = 0, y = 0, w = 0, h = 0;
  std::optional<QString> src;

  nlohmann::ordered_json toJson() const;
  // x, y, w, h numbers truncated toward zero; src text or absent.
  static AcceptedRect fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const AcceptedRect &, const AcceptedRect &) = default;
};

struct RectBucket {
  QList<AcceptedRect> rects;

  nlohmann::ordered_json toJson() const;
  static RectBucket fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const RectBucket &, const RectBucket &) = default;
};

struct OcrMatchLevelFeature {
  int level = 0;
  int maxSubs = 0;

  nlohmann::ordered_json toJson() const;
  static OcrMatchLevelFeature fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const OcrMatchLevelFeature &, const OcrMatchLevelFeature &) = default;
};

struct RegionsEnvelope {
  int formatVersion = 2;
  QString exportedAt;
  std::optional<RectBucket> acceptedRegions;
  std::optional<RectBucket> skipCheckRegions;
  std::optional<OcrTemplateConfig> ocrTemplate;
  std::optional<OcrMatchLevelFeature> ocrMatchLevel;
  std::optional<OffsetTemplate> contentShift;
  std::optional<PrintCheckTemplate> pixelDiff;
  std::optional<AdvancedConfig> config;
  std::optional<GoldenBundle> goldens;

  // The goldens are written only when asked and the bundle holds an image.
  nlohmann::ordered_json toJson(bool includeGoldens = true) const;
  // Raises visual_json::JsonTypeError, std::invalid_argument or GoldenFormatError.
  static RegionsEnvelope fromJson(const nlohmann::ordered_json &map);
  // Goldens alone are no feature.
  bool hasAnyFeature() const;
  friend bool operator==(const RegionsEnvelope &, const RegionsEnvelope &) = default;
};

enum class RegionsFileFormat { legacyV2, envelopeV1, envelopeV2, unsupportedVersion, unknown };

namespace regions_export_codec {

// A file that is not a regions file of a version this program reads.
class RegionsFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// x, y, w, h rounded half away from zero from left, top, right − left, bottom − top.
nlohmann::ordered_json _rectXywh(const QRectF &rect);
QRectF _rectFromXywh(const nlohmann::ordered_json &map);

nlohmann::ordered_json _ocrTemplateToEnvJson(const OcrTemplateConfig &templ);
OcrTemplateConfig _ocrTemplateFromEnvJson(const nlohmann::ordered_json &map);
nlohmann::ordered_json _offsetToEnvJson(const OffsetTemplate &templ);
OffsetTemplate _offsetFromEnvJson(const nlohmann::ordered_json &map);
nlohmann::ordered_json _printCheckToEnvJson(const PrintCheckTemplate &templ);
PrintCheckTemplate _printCheckFromEnvJson(const nlohmann::ordered_json &map);
// Every value in its text form, keys in file order.
AdvancedConfig _asStringMap(const nlohmann::ordered_json &map);

RegionsFileFormat detectRegionsFileFormat(const nlohmann::ordered_json &map);
// RegionsFormatError for a newer or unrecognised file, else the readers' errors.
RegionsEnvelope parseRegionsJsonMap(const nlohmann::ordered_json &map);
RegionsEnvelope envelopeFromLegacy(const nlohmann::ordered_json &map);

}  // namespace regions_export_codec
