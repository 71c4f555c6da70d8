#pragma once

#include "core/json_fwd.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

// The three template-driven checks of the vision PC, each with its template, result
// and golden image; numbered 1, 2, 3 on the wire.
enum class GoldenFeature { ocr = 1, contentShift = 2, pixelDiff = 3 };

// A known-good camera picture of the label held by the application.
struct GoldenSnapshot {
  GoldenFeature feature = GoldenFeature::ocr;
  int width = 0;
  int height = 0;
  QString sha256;  // 64 lower-case hex digits of pngBytes
  QByteArray pngBytes;

  static GoldenSnapshot fromPng(GoldenFeature feature, int width, int height, QByteArray png);
  QByteArray sha256Bytes() const;
  // "feature", "w", "h", "sha256".
  nlohmann::ordered_json toMetaJson() const;
  // The meta map and "pngBase64".
  nlohmann::ordered_json toJson() const;
  // golden_baseline::GoldenFormatError or visual_json::JsonTypeError; the digest is checked.
  static GoldenSnapshot fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const GoldenSnapshot &, const GoldenSnapshot &) = default;
};

// At most one snapshot per feature, in insertion order.
class GoldenBundle {
 public:
  GoldenBundle() = default;
  // A later snapshot of the same feature replaces the earlier one in place.
  void insert(GoldenSnapshot snapshot);
  std::optional<GoldenSnapshot> operator[](GoldenFeature feature) const;
  const QList<GoldenSnapshot> &items() const { return _items; }
  bool isEmpty() const { return _items.isEmpty(); }
  bool isNotEmpty() const { return !_items.isEmpty(); }
  nlohmann::ordered_json toJson() const;
  // None for a JSON null; GoldenFormatError / JsonTypeError otherwise.
  static std::optional<GoldenBundle> tryFromJson(const nlohmann::ordered_json &value);
  friend bool operator==(const GoldenBundle &, const GoldenBundle &) = default;

 private:
  QList<GoldenSnapshot> _items;
};

// A golden kept in a side file of an archive.
struct GoldenSidecarEntry {
  GoldenFeature feature = GoldenFeature::ocr;
  int width = 0;
  int height = 0;
  QString sha256;
  QString file;  // bare name
  qint64 bytes = 0;

  nlohmann::ordered_json toJson() const;
  static GoldenSidecarEntry fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const GoldenSidecarEntry &, const GoldenSidecarEntry &) = default;
};

class GoldenSidecarManifest {
 public:
  void insert(GoldenSidecarEntry entry);
  std::optional<GoldenSidecarEntry> operator[](GoldenFeature feature) const;
  const QList<GoldenSidecarEntry> &entries() const { return _entries; }
  bool isEmpty() const { return _entries.isEmpty(); }
  bool isNotEmpty() const { return !_entries.isEmpty(); }
  nlohmann::ordered_json toJson() const;
  static GoldenSidecarManifest fromJson(const nlohmann::ordered_json &map);
  friend bool operator==(const GoldenSidecarManifest &, const GoldenSidecarManifest &) = default;

 private:
  QList<GoldenSidecarEntry> _entries;
};

// The goldens section of an archive as read: at most one of the two is set.
struct GoldenArchiveSection {
  std::optional<GoldenBundle> bundle;
  std::optional<GoldenSidecarManifest> manifest;
};

// A golden read back from the vision PC (0x702).
struct GoldenImage {
  GoldenFeature feature = GoldenFeature::ocr;
  int width = 0;
  int height = 0;
  QByteArray sha256;  // 32 bytes as sent
  QByteArray pngBytes;
};

// A golden's digest read from the vision PC (0x703).
struct GoldenInfo {
  int rawFeature = 0;
  GoldenFeature feature = GoldenFeature::ocr;
  int width = 0;
  int height = 0;
  QByteArray sha256;
  bool present = false;
};

// One 0x703 request as the controller reports it: status 0 when a decoding failure or
// feature mismatch replaced the reply, -1 when no usable reply arrived.
struct GoldenInfoFetch {
  int status = 0;
  std::optional<GoldenInfo> info;
  bool failed = false;
};

struct GoldenCaptureResult {
  GoldenBundle bundle;
  QList<GoldenFeature> missing;
};

enum class GoldenPushOutcome {
  verified,
  hashMismatch,
  noGolden,
  rejected,
  persistFailed,
  unsupported,
  pushFailed
};

struct GoldenGateResult {
  bool allowSet = false;
  bool blocked = false;
  std::optional<QString> reason;  // message key
  friend bool operator==(const GoldenGateResult &, const GoldenGateResult &) = default;
};

namespace golden_baseline {

// A golden record or hex text that cannot be read.
class GoldenFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "ocr", "contentShift", "pixelDiff": the names of log lines and error messages.
QString goldenFeatureName(GoldenFeature feature);
QString goldenOutcomeName(GoldenPushOutcome outcome);
// The feature's message key ("visualCheckFeatureOcr", …): its name on screens.
QString goldenFeatureLabelKey(GoldenFeature feature);
// The features' screen names in the current language, joined with "、".
QString goldenFeatureDisplayNames(const QList<GoldenFeature> &features);
// 1..3 gives the feature, anything else none.
std::optional<GoldenFeature> goldenFeatureFromNumber(qint64 number);

QString goldenSha256Hex(const QByteArray &bytes);
// Exactly two hex digits per byte, else GoldenFormatError.
QByteArray hexToBytes(const QString &text);

GoldenArchiveSection parseGoldenArchiveSection(const nlohmann::ordered_json &value);

std::optional<GoldenPushOutcome> goldenOutcomeFromStatus(int status);

struct ClassifyGoldenPushOptions {
  int pushStatus = 0;
  int persistFailStreak = 0;
};
GoldenPushOutcome classifyGoldenPush(bool pushOk, const QByteArray &expectedSha256,
                                     const std::optional<GoldenInfo> &info, int infoStatus,
                                     ClassifyGoldenPushOptions options = {});

// Before a template is set: whether a golden is held and the outcome of its push.
GoldenGateResult decideGoldenGate(bool hasGolden, std::optional<GoldenPushOutcome> outcome);
// After the set; none gives no gate result.
std::optional<GoldenGateResult> decideGoldenPostSetGate(std::optional<GoldenPushOutcome> outcome);

}  // namespace golden_baseline
