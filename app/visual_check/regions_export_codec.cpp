/*
 * Translates an inspection definition to and from the JSON regions file. Reading starts at
 * parseRegionsJsonMap, which tells the file's format and hands it to RegionsEnvelope::fromJson or
 * envelopeFromLegacy; both give the same kind of envelope. Writing starts at
 * RegionsEnvelope::toJson, which collects the parts from the smaller writers. Writers and readers
 * must agree on keys and number codes, so change them in pairs. An error in any part leaves the
 * whole read by exception, so a caller gets no half-filled envelope.
 */
#include "visual_check/regions_export_codec.h"

#include "visual_check/json_fields.h"
#include "visual_check/payload_io.h"

#include <nlohmann/json.hpp>

#include <cmath>

using nlohmann::ordered_json;

namespace {

std::string envText(const QString &text) {
  return text.toStdString();
}

// An absent key gives the fallback; a present one must be a number within int's range.
int envOptionalInt(const ordered_json &map, const char *key, int fallback) {
  return visual_json::has(map, key) ? visual_json::truncatedInt(map, key) : fallback;
}

const ordered_json &envOptionalList(const ordered_json &map, const char *key) {
  // Static because a reference is returned: a local array would be gone when the caller loops over
  // it.
  static const ordered_json empty = ordered_json::array();
  return visual_json::has(map, key) ? visual_json::list(map, key) : empty;
}

// A feature value: none for an absent key or null, else it must be a map.
const ordered_json *envFeature(const ordered_json &features, const char *key) {
  const auto it = features.find(key);
  if (it == features.end() || it->is_null())
    return nullptr;
  return &visual_json::object(*it, key);
}

}  // namespace

ordered_json AcceptedRect::toJson() const {
  ordered_json j = ordered_json::object();
  j["x"] = x;
  j["y"] = y;
  j["w"] = w;
  j["h"] = h;
  // Left out when unset, so that reading back keeps "no origin" apart from an empty text.
  if (src)
    j["src"] = envText(*src);
  return j;
}

AcceptedRect AcceptedRect::fromJson(const ordered_json &map) {
  // Called only for its check, hence the unused result; the text names the value in the error.
  visual_json::object(map, "every region rect");
  AcceptedRect r;
  r.x = visual_json::truncatedInt(map, "x");
  r.y = visual_json::truncatedInt(map, "y");
  r.w = visual_json::truncatedInt(map, "w");
  r.h = visual_json::truncatedInt(map, "h");
  if (visual_json::has(map, "src"))
    r.src = visual_json::text(map, "src");
  return r;
}

ordered_json RectBucket::toJson() const {
  ordered_json list = ordered_json::array();
  for (const AcceptedRect &r : rects)
    list.push_back(r.toJson());
  ordered_json j = ordered_json::object();
  j["rects"] = std::move(list);
  return j;
}

RectBucket RectBucket::fromJson(const ordered_json &map) {
  visual_json::object(map, "a region bucket");
  RectBucket bucket;
  // A bucket without "rects" is read as empty, while a single bad rectangle fails the whole
  // bucket.
  for (const ordered_json &item : envOptionalList(map, "rects"))
    bucket.rects.append(AcceptedRect::fromJson(item));
  return bucket;
}

ordered_json OcrMatchLevelFeature::toJson() const {
  ordered_json j = ordered_json::object();
  j["level"] = level;
  j["maxSubs"] = maxSubs;
  return j;
}

OcrMatchLevelFeature OcrMatchLevelFeature::fromJson(const ordered_json &map) {
  visual_json::object(map, "ocrMatchLevel");
  // The braces fill the fields in declaration order, level before maxSubs; swapping them in the
  // struct would swap the values without an error.
  return {visual_json::truncatedInt(map, "level"), envOptionalInt(map, "maxSubs", 0)};
}

ordered_json RegionsEnvelope::toJson(bool includeGoldens) const {
  namespace c = regions_export_codec;
  ordered_json features = ordered_json::object();
  // A default ordered_json is null, so an unset feature is written as null and all seven keys are
  // present in the output. envFeature reads null as unset again.
  features["acceptedRegions"] = acceptedRegions ? acceptedRegions->toJson() : ordered_json();
  features["skipCheckRegions"] = skipCheckRegions ? skipCheckRegions->toJson() : ordered_json();
  features["ocrTemplate"] = ocrTemplate ? c::_ocrTemplateToEnvJson(*ocrTemplate) : ordered_json();
  features["ocrMatchLevel"] = ocrMatchLevel ? ocrMatchLevel->toJson() : ordered_json();
  features["contentShift"] = contentShift ? c::_offsetToEnvJson(*contentShift) : ordered_json();
  features["pixelDiff"] = pixelDiff ? c::_printCheckToEnvJson(*pixelDiff) : ordered_json();
  ordered_json configJson;
  // Stays null without a config, but an existing config with no entries becomes an empty map, so
  // the two remain distinct after reading.
  if (config) {
    configJson = ordered_json::object();
    for (const auto &[key, value] : config->entries)
      configJson[envText(key)] = envText(value);
  }
  features["config"] = std::move(configJson);

  ordered_json j = ordered_json::object();
  j["formatVersion"] = formatVersion;
  j["exportedAt"] = envText(exportedAt);
  j["features"] = std::move(features);
  if (includeGoldens && goldens && goldens->isNotEmpty())
    j["goldens"] = goldens->toJson();
  return j;
}

RegionsEnvelope RegionsEnvelope::fromJson(const ordered_json &map) {
  namespace c = regions_export_codec;
  visual_json::object(map, "a regions file");
  // Static because features below is a reference that may bind to it. A missing "features", or one
  // that is not a map, counts as no features, so a file holding only goldens can still be read.
  static const ordered_json noFeatures = ordered_json::object();
  const auto featuresIt = map.find("features");
  const ordered_json &features =
      featuresIt != map.end() && featuresIt->is_object() ? *featuresIt : noFeatures;

  RegionsEnvelope e;
  // A missing or non-numeric version becomes 1, not the struct's default of 2. A newer version is
  // not refused here: parseRegionsJsonMap does that, so files should come in through it.
  const auto version = map.find("formatVersion");
  e.formatVersion =
      version != map.end() && version->is_number() ? visual_json::truncatedInt(map, "formatVersion") : 1;
  if (visual_json::has(map, "exportedAt"))
    e.exportedAt = visual_json::text(map, "exportedAt");
  if (const ordered_json *v = envFeature(features, "acceptedRegions"))
    e.acceptedRegions = RectBucket::fromJson(*v);
  if (const ordered_json *v = envFeature(features, "skipCheckRegions"))
    e.skipCheckRegions = RectBucket::fromJson(*v);
  if (const ordered_json *v = envFeature(features, "ocrTemplate"))
    e.ocrTemplate = c::_ocrTemplateFromEnvJson(*v);
  if (const ordered_json *v = envFeature(features, "ocrMatchLevel"))
    e.ocrMatchLevel = OcrMatchLevelFeature::fromJson(*v);
  if (const ordered_json *v = envFeature(features, "contentShift"))
    e.contentShift = c::_offsetFromEnvJson(*v);
  if (const ordered_json *v = envFeature(features, "pixelDiff"))
    e.pixelDiff = c::_printCheckFromEnvJson(*v);
  if (const ordered_json *v = envFeature(features, "config"))
    e.config = c::_asStringMap(*v);
  // An absent key is passed on as null, which leaves it to tryFromJson to decide what counts as no
  // goldens.
  const auto goldens = map.find("goldens");
  e.goldens = GoldenBundle::tryFromJson(goldens != map.end() ? *goldens : ordered_json());
  return e;
}

// The two buckets count only when they hold a rectangle, the other five by being set, even an
// empty config. Presence would not do for the buckets, because envelopeFromLegacy sets both even
// when they are empty.
bool RegionsEnvelope::hasAnyFeature() const {
  return (acceptedRegions && !acceptedRegions->rects.isEmpty()) ||
         (skipCheckRegions && !skipCheckRegions->rects.isEmpty()) || ocrTemplate || ocrMatchLevel ||
         contentShift || pixelDiff || config;
}

namespace regions_export_codec {

ordered_json _rectXywh(const QRectF &rect) {
  return visual_passthrough_codec::_rectToJson(rect);
}

QRectF _rectFromXywh(const ordered_json &map) {
  visual_json::object(map, "a rectangle");
  const double x = visual_json::number(map, "x");
  const double y = visual_json::number(map, "y");
  const double w = visual_json::number(map, "w");
  const double h = visual_json::number(map, "h");
  // Built from corners, since the writer derives w and h from the edges. Writing rounds, so a
  // round trip can move an edge: left 10.4 and right 15.6 are written as x 10 and w 5, and read
  // back as 10 and 15.
  return QRectF(QPointF(x, y), QPointF(x + w, y + h));
}

ordered_json _ocrTemplateToEnvJson(const OcrTemplateConfig &templ) {
  ordered_json regions = ordered_json::array();
  for (const OcrRegionConfig &r : templ.regions) {
    const ordered_json rect = _rectXywh(r.rect);
    ordered_json j = ordered_json::object();
    j["regionId"] = r.regionId;
    // The four numbers are copied into the region itself, not nested under a key; the reader
    // accordingly passes the whole region to _rectFromXywh.
    for (const char *key : {"x", "y", "w", "h"})
      j[key] = rect[key];
    j["type"] = r.type == OcrBoxType::barcode ? 0 : 1;
    // File codes: type 0 is barcode and 1 is text; role 1 is baseline, 2 is compare and 0 is the
    // rest. They are spelled out here so that reordering the enums does not change the file.
    j["role"] = r.role == OcrBoxRole::baseline ? 1 : r.role == OcrBoxRole::compare ? 2 : 0;
    j["baselineRegionId"] = r.baselineRegionId.value_or(-1);
    j["rotation"] = r.rotation;
    regions.push_back(std::move(j));
  }
  ordered_json j = ordered_json::object();
  j["id"] = envText(templ.templateId);
  j["ccW"] = visual_passthrough_codec::roundHalfAway(templ.ccImageSize.width());
  j["ccH"] = visual_passthrough_codec::roundHalfAway(templ.ccImageSize.height());
  j["regions"] = std::move(regions);
  return j;
}

OcrTemplateConfig _ocrTemplateFromEnvJson(const ordered_json &map) {
  OcrTemplateConfig t;
  for (const ordered_json &item : envOptionalList(map, "regions")) {
    visual_json::object(item, "every OCR region");
    OcrRegionConfig r;
    // The role is read first because it decides below whether the baseline id is kept. An unknown
    // code such as 7 is taken as standalone, not refused.
    const int role = visual_json::truncatedInt(item, "role");
    r.role = role == 1 ? OcrBoxRole::baseline : role == 2 ? OcrBoxRole::compare : OcrBoxRole::standalone;
    const int baseline = envOptionalInt(item, "baselineRegionId", -1);
    // Only a compare region names a baseline; -1 is the file's "none".
    if (r.role == OcrBoxRole::compare && baseline != -1)
      r.baselineRegionId = baseline;
    r.regionId = visual_json::truncatedInt(item, "regionId");
    r.rect = _rectFromXywh(item);
    // Any type code other than 0 is read as text.
    r.type = visual_json::truncatedInt(item, "type") == 0 ? OcrBoxType::barcode : OcrBoxType::text;
    r.rotation = envOptionalInt(item, "rotation", 0);
    t.regions.append(r);
  }
  t.templateId = visual_json::text(map, "id");
  t.ccImageSize = QSizeF(visual_json::number(map, "ccW"), visual_json::number(map, "ccH"));
  return t;
}

ordered_json _offsetToEnvJson(const OffsetTemplate &templ) {
  ordered_json j = ordered_json::object();
  j["id"] = envText(templ.templateId);
  j["anchor"] = _rectXywh(templ.anchor);
  j["content"] = _rectXywh(templ.content);
  // Written as a constant; _offsetFromEnvJson does not read it back.
  j["flags"] = 0;
  j["tolX"] = templ.tolXPx;
  j["tolY"] = templ.tolYPx;
  return j;
}

OffsetTemplate _offsetFromEnvJson(const ordered_json &map) {
  OffsetTemplate t;
  t.templateId = visual_json::text(map, "id");
  t.anchor = _rectFromXywh(visual_json::member(map, "anchor"));
  t.content = _rectFromXywh(visual_json::member(map, "content"));
  // A file without tolerances is accepted and gets 0 for each.
  t.tolXPx = envOptionalInt(map, "tolX", 0);
  t.tolYPx = envOptionalInt(map, "tolY", 0);
  return t;
}

ordered_json _printCheckToEnvJson(const PrintCheckTemplate &templ) {
  ordered_json regions = ordered_json::array();
  for (const QRectF &r : templ.regions)
    regions.push_back(_rectXywh(r));
  ordered_json j = ordered_json::object();
  j["id"] = envText(templ.templateId);
  j["regions"] = std::move(regions);
  // A constant here as well, ignored by _printCheckFromEnvJson.
  j["flags"] = 0;
  j["diffThreshX10000"] = templ.diffThreshX10000;
  return j;
}

PrintCheckTemplate _printCheckFromEnvJson(const ordered_json &map) {
  PrintCheckTemplate t;
  t.templateId = visual_json::text(map, "id");
  for (const ordered_json &item : envOptionalList(map, "regions"))
    t.regions.append(_rectFromXywh(item));
  // The stored integer is passed through unscaled in both directions; an absent one gives 0.
  t.diffThreshX10000 = envOptionalInt(map, "diffThreshX10000", 0);
  return t;
}

AdvancedConfig _asStringMap(const ordered_json &map) {
  AdvancedConfig config;
  // A string is taken without its quotes, any other value as its JSON text: "5" and 5 both give 5,
  // and true gives true. The original type is lost, so toJson writes all of them as strings.
  for (auto it = map.begin(); it != map.end(); ++it)
    config.set(QString::fromStdString(it.key()),
               QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump()));
  return config;
}

RegionsFileFormat detectRegionsFileFormat(const ordered_json &map) {
  const auto version = map.is_object() ? map.find("formatVersion") : map.end();
  if (map.is_object() && version != map.end() && version->is_number()) {
    // Cut to a whole number as a double, so 1.9 counts as 1 and a huge value needs no conversion
    // to int. A number below 1 matches none of the cases and, like a missing version, falls
    // through to the "grayRects" test.
    const double v = std::trunc(version->get<double>());
    if (v == 1)
      return RegionsFileFormat::envelopeV1;
    if (v == 2)
      return RegionsFileFormat::envelopeV2;
    if (v > 2)
      return RegionsFileFormat::unsupportedVersion;
  }
  // Reached only without a usable version, so an envelope that also has "grayRects" is still read
  // as an envelope.
  return visual_json::has(map, "grayRects") ? RegionsFileFormat::legacyV2 : RegionsFileFormat::unknown;
}

RegionsEnvelope parseRegionsJsonMap(const ordered_json &map) {
  switch (detectRegionsFileFormat(map)) {
    case RegionsFileFormat::legacyV2:
      return envelopeFromLegacy(map);
    case RegionsFileFormat::envelopeV1:
    case RegionsFileFormat::envelopeV2:
      return RegionsEnvelope::fromJson(map);
    case RegionsFileFormat::unsupportedVersion:
      // operator[] on a const map needs an existing key; detection returns this format only after
      // finding "formatVersion".
      throw RegionsFormatError("regions file formatVersion " + map["formatVersion"].dump() +
                               " is newer than supported 2 — please update the app");
    case RegionsFileFormat::unknown:
      break;
  }
  throw RegionsFormatError("unrecognized regions file format (neither formatVersion=1/2 nor grayRects)");
}

namespace {

RectBucket legacyBucket(const ordered_json &map, const char *key) {
  RectBucket bucket;
  for (const ordered_json &item : envOptionalList(map, key)) {
    visual_json::object(item, key);
    // The old form spells out "width" and "height" where the envelope has "w" and "h", and it
    // gives no origin. The values are listed in the field order of AcceptedRect.
    bucket.rects.append({visual_json::truncatedInt(item, "x"), visual_json::truncatedInt(item, "y"),
                         visual_json::truncatedInt(item, "width"), visual_json::truncatedInt(item, "height"),
                         std::nullopt});
  }
  return bucket;
}

}  // namespace

RegionsEnvelope envelopeFromLegacy(const ordered_json &map) {
  RegionsEnvelope e;
  // The result counts as version 2 because toJson will write it in the envelope form, not the old
  // one.
  e.formatVersion = 2;
  // Both buckets are set even when their list is absent or empty; the features the old form does
  // not have stay unset.
  e.acceptedRegions = legacyBucket(map, "grayRects");
  e.skipCheckRegions = legacyBucket(map, "noVerifyRects");
  const auto ocr = map.find("ocrTemplate");
  // Uses the template's own fromJson, not _ocrTemplateFromEnvJson, as the old file holds a
  // different form. A value that is not a map is skipped without an error.
  if (ocr != map.end() && ocr->is_object())
    e.ocrTemplate = OcrTemplateConfig::fromJson(*ocr);
  if (visual_json::has(map, "exportTime"))
    e.exportedAt = visual_json::text(map, "exportTime");
  return e;
}

}  // namespace regions_export_codec
