#pragma once

#include "core/json_fwd.h"
#include "visual_check/payload_io.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

// The content-shift template and result, the print-check template and result, the
// debug images of one print-check region and the vision PC's advanced settings.
struct OffsetTemplate {
  QString templateId;
  QRectF anchor;
  QRectF content;
  int tolXPx = 0;
  int tolYPx = 0;

  nlohmann::ordered_json toJson() const;
  // Raises std::invalid_argument "invalid OffsetTemplate rect data" or visual_json::JsonTypeError.
  static OffsetTemplate fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const OffsetTemplate &, const OffsetTemplate &) = default;
};

struct OffsetResult {
  bool valid = false;
  int anchorDx = 0, anchorDy = 0;
  int contentDx = 0, contentDy = 0;
  int netDx = 0, netDy = 0;
  double anchorNcc = 0;
  double contentNcc = 0;
  bool pass = false;
  friend bool operator==(const OffsetResult &, const OffsetResult &) = default;
};

struct PrintCheckTemplate {
  QString templateId;
  QList<QRectF> regions;
  int diffThreshX10000 = 0;  // 500 is 5 %

  nlohmann::ordered_json toJson() const;
  // Raises std::invalid_argument "invalid PrintCheckTemplate regions" / "... region".
  static PrintCheckTemplate fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const PrintCheckTemplate &, const PrintCheckTemplate &) = default;
};

struct RegionDiffResult {
  QRectF rect;
  bool pass = false;
  double diffRatio = 0;
  std::optional<double> ssim;
  int shiftX = 0, shiftY = 0;
  QList<QRectF> diffBoxes;
  friend bool operator==(const RegionDiffResult &, const RegionDiffResult &) = default;
};

struct PrintCheckResult {
  bool valid = false;
  bool pass = false;
  QList<RegionDiffResult> regions;
  friend bool operator==(const PrintCheckResult &, const PrintCheckResult &) = default;
};

struct RegionDebugImages {
  int goldenWidth = 0, goldenHeight = 0;
  QByteArray goldenPng;
  int currentWidth = 0, currentHeight = 0;
  QByteArray currentPng;
};

// Key/value pairs in their order; setting a key again keeps its place, with the new value.
struct AdvancedConfig {
  // The keys the settings editor writes; every other key is carried through unchanged.
  static inline const QString StainIgnoreAreaThresholdKey = QStringLiteral("stain_ignore_area_threshold");
  static inline const QString ColorReverseKey = QStringLiteral("colorreverse");  // "true" / "false"

  QList<std::pair<QString, QString>> entries;

  void set(const QString &key, const QString &value);
  std::optional<QString> value(const QString &key) const;
  bool isEmpty() const { return entries.isEmpty(); }
  // {key: value, key: value}
  QString toLogText() const;
  friend bool operator==(const AdvancedConfig &, const AdvancedConfig &) = default;
};

namespace visual_passthrough_codec {

enum FeatureSubCommand : qint32 {
  SetOffset = 0x301,
  ClearOffset = 0x302,
  GetOffsetTemplate = 0x303,
  GetOffsetResult = 0x305,
  SetPrintCheck = 0x401,
  ClearPrintCheck = 0x402,
  GetPrintCheckTemplate = 0x403,
  GetPrintCheckResult = 0x405,
  GetPrintCheckRegionDebug = 0x406,
  GetAdvancedConfig = 0x501,
  SetAdvancedConfig = 0x502,
};

nlohmann::ordered_json _rectToJson(const QRectF &rect);
// "w" else "width", "h" else "height"; all numbers (visual_json::JsonTypeError).
QRectF _rectFromJson(const nlohmann::ordered_json &map);

QByteArray encodeOffsetSet(const QRectF &anchor, const QRectF &content, const QString &templateId, int tolX,
                           int tolY);
QByteArray encodeOffsetClear();
QByteArray encodeOffsetGetTemplate();
QByteArray encodeOffsetGetResult();
QByteArray encodePrintCheckSet(int diffThreshX10000, const QList<QRectF> &regions, const QString &templateId);
QByteArray encodePrintCheckClear();
QByteArray encodePrintCheckGetTemplate();
QByteArray encodePrintCheckGetResult();
QByteArray encodePrintCheckGetRegionDebug(int regionIndex);
QByteArray encodeAdvancedConfigGet();
QByteArray encodeAdvancedConfigSet(const AdvancedConfig &values);

// None for an empty payload where the vision PC holds nothing; FormatError otherwise.
std::optional<OffsetTemplate> decodeOffsetTemplate(const QByteArray &payload);
OffsetResult decodeOffsetResult(const QByteArray &payload);
std::optional<PrintCheckTemplate> decodePrintCheckTemplate(const QByteArray &payload);
PrintCheckResult decodePrintCheckResult(const QByteArray &payload);
std::optional<RegionDebugImages> decodePrintCheckRegionDebug(const QByteArray &payload);
AdvancedConfig decodeAdvancedConfig(const QByteArray &payload);

}  // namespace visual_passthrough_codec
