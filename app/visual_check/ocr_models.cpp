/*
 * Converts OCR templates between their structs, the binary payloads exchanged with the vision PC,
 * and JSON, and turns result payloads into structs. Encoders chain words through a PayloadWriter;
 * decoders consume them front to back through a PayloadReader, so both sides must keep exactly the
 * same field order. A bad payload or an unknown JSON word ends in an exception rather than a
 * partly filled record. No decoder here calls validate(), so the check of baseline references is a
 * separate step for the caller.
 */
#include "visual_check/ocr_models.h"

#include "visual_check/json_fields.h"
#include "visual_check/payload_io.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

using nlohmann::ordered_json;
namespace codec = visual_passthrough_codec;

namespace {

// Other angles are not normalised: -90 gives 0, not 270, and 450 gives 0, not 90.
int wireRotation(int rotation) {
  return rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0;
}

// The wire number is the declaration order of OcrBoxRole (0, 1, 2), so reordering the enum would
// change the protocol; roleFromInt() is the inverse.
int roleWire(OcrBoxRole role) {
  return static_cast<int>(role);
}

// Unknown numbers, negative ones included, become standalone instead of raising an error.
OcrBoxRole roleFromInt(qint32 v) {
  return v == 1 ? OcrBoxRole::baseline : v == 2 ? OcrBoxRole::compare : OcrBoxRole::standalone;
}

}  // namespace

namespace ocr_models {

QString ocrBoxTypeWord(OcrBoxType type) {
  return type == OcrBoxType::barcode ? QStringLiteral("barcode") : QStringLiteral("text");
}

QString ocrBoxRoleWord(OcrBoxRole role) {
  switch (role) {
    case OcrBoxRole::baseline:
      return QStringLiteral("baseline");
    case OcrBoxRole::compare:
      return QStringLiteral("compare");
    case OcrBoxRole::standalone:
      break;
  }
  return QStringLiteral("standalone");
}

OcrBoxType ocrBoxTypeFromWire(const QString &word) {
  if (word == QLatin1String("barcode"))
    return OcrBoxType::barcode;
  if (word == QLatin1String("text"))
    return OcrBoxType::text;
  throw std::invalid_argument(("unknown OcrBoxType: " + word).toStdString());
}

OcrBoxRole ocrBoxRoleFromWire(const QString &word) {
  // Searching through ocrBoxRoleWord() keeps one spelling for both directions. A new role must
  // also join this list, or its own word would be refused on reading.
  for (OcrBoxRole role : {OcrBoxRole::standalone, OcrBoxRole::baseline, OcrBoxRole::compare})
    if (word == ocrBoxRoleWord(role))
      return role;
  throw std::invalid_argument(("unknown OcrBoxRole: " + word).toStdString());
}

// For example 10 mm is 110.24 and gives 110; -1 mm is -11.02 and gives -11.
int offsetMmToPx(double mm) {
  return int(codec::roundHalfAway(mm * 280.0 / 25.4));
}

// After the id and image size comes a count with 32 bytes per region: id, four rectangle words,
// type, role and baseline id, the last being -1 when there is none.
QByteArray encodeOcrSetTemplate(const OcrTemplateConfig &templ) {
  codec::PayloadWriter w;
  w.int32(SetTemplate).str(templ.templateId);
  w.int32(codec::roundHalfAway(templ.ccImageSize.width()));
  w.int32(codec::roundHalfAway(templ.ccImageSize.height()));
  w.int32(templ.regions.size());
  for (const OcrRegionConfig &r : templ.regions) {
    w.int32(r.regionId).rect(r.rect);
    w.int32(r.type == OcrBoxType::barcode ? 0 : 1).int32(roleWire(r.role));
    w.int32(r.baselineRegionId.value_or(-1));
  }
  // Rotations follow as a second counted list in region order, outside the region records, so the
  // 32-byte record stays unchanged for decodeOcrTemplate().
  w.int32(templ.regions.size());
  for (const OcrRegionConfig &r : templ.regions)
    w.int32(wireRotation(r.rotation));
  return w.takeBytes();
}

// The sub-command word is the whole request: 0x102 goes out as the bytes 02 01 00 00.
QByteArray encodeOcrClearTemplate() {
  return codec::PayloadWriter().int32(ClearTemplate).takeBytes();
}
QByteArray encodeOcrGetTemplate() {
  return codec::PayloadWriter().int32(GetTemplate).takeBytes();
}
QByteArray encodeOcrGetResult() {
  return codec::PayloadWriter().int32(GetResult).takeBytes();
}

std::optional<OcrTemplateConfig> decodeOcrTemplate(const QByteArray &payload) {
  if (payload.isEmpty())
    return std::nullopt;
  codec::PayloadReader reader(payload);
  OcrTemplateConfig templ;
  templ.templateId = reader.str();
  const qint32 width = reader.int32();
  const qint32 height = reader.int32();
  templ.ccImageSize = QSizeF(width, height);
  const qint32 n = reader.int32();
  // Must precede the loop: it refuses a negative or excessive n before any region is built. With n
  // = 3, at least 96 bytes must remain.
  codec::checkCount(reader, n, codec::CountGroup::OcrTemplateRegions);
  for (qint32 i = 0; i < n; ++i) {
    OcrRegionConfig r;
    r.regionId = reader.int32();
    r.rect = reader.rect();
    r.type = reader.int32() == 0 ? OcrBoxType::barcode : OcrBoxType::text;
    r.role = roleFromInt(reader.int32());
    // Read for every region to keep the reader in step, but kept only for compare regions; for the
    // others the word is dropped.
    const qint32 baseline = reader.int32();
    if (r.role == OcrBoxRole::compare)
      r.baselineRegionId = baseline;
    templ.regions.append(r);
  }
  // The rotation tail came later: absent or cut short, the rest stays at 0.
  if (reader.remaining() >= 4) {
    const qint32 m = reader.int32();
    // Rotations pair with regions by index. With n = 3 and m = 2 the third region keeps 0; with m
    // = 5 the surplus words are left unread.
    for (qint32 i = 0; i < n; ++i) {
      if (i >= m || reader.remaining() < 4)
        break;
      templ.regions[i].rotation = wireRotation(reader.int32());
    }
  }
  return templ;
}

std::optional<OcrInspectionResult> decodeOcrResult(const QByteArray &payload) {
  if (payload.isEmpty())
    return std::nullopt;
  codec::PayloadReader reader(payload);
  OcrInspectionResult result;
  result.templateId = reader.str();
  result.frameId = reader.int32();
  result.ok = reader.int32() != 0;
  const qint32 n = reader.int32();
  codec::checkCount(reader, n, codec::CountGroup::OcrResultRegions);
  for (qint32 i = 0; i < n; ++i) {
    OcrRegionResult r;
    r.regionId = reader.int32();
    reader.int32();  // not kept
    // Three states share one word: negative leaves passed unset, 0 means failed, and a positive
    // value means passed.
    const qint32 verdict = reader.int32();
    if (verdict >= 0)
      r.passed = verdict > 0;
    const qint32 baseline = reader.int32();
    if (baseline >= 0)
      r.baselineRegionId = baseline;
    r.text = reader.str();
    QString baselineText = reader.str();
    // An empty text on the wire stands for no baseline text, so the optional is never set to an
    // empty string here.
    if (!baselineText.isEmpty())
      r.baselineText = std::move(baselineText);
    result.regions.append(r);
  }
  return result;
}

}  // namespace ocr_models

ordered_json OcrRegionConfig::toJson() const {
  ordered_json j = ordered_json::object();
  j["regionId"] = regionId;
  j["x"] = codec::roundHalfAway(rect.left());
  j["y"] = codec::roundHalfAway(rect.top());
  // The size is rounded from the difference, as PayloadWriter::rect() does: edges 0.4 and 10.6
  // give a width of 10, while rounded edges would give 11.
  j["w"] = codec::roundHalfAway(rect.right() - rect.left());
  j["h"] = codec::roundHalfAway(rect.bottom() - rect.top());
  j["type"] = ocr_models::ocrBoxTypeWord(type).toStdString();
  j["role"] = ocr_models::ocrBoxRoleWord(role).toStdString();
  if (baselineRegionId)
    j["baselineRegionId"] = *baselineRegionId;
  j["rotation"] = rotation;
  return j;
}

OcrRegionConfig OcrRegionConfig::fromJson(const ordered_json &map) {
  visual_json::object(map, "an OCR region");
  OcrRegionConfig r;
  r.regionId = visual_json::integer(map, "regionId");
  const double x = visual_json::number(map, "x");
  const double y = visual_json::number(map, "y");
  const double w = visual_json::number(map, "w");
  const double h = visual_json::number(map, "h");
  r.rect = QRectF(x, y, w, h);
  r.type = ocr_models::ocrBoxTypeFromWire(visual_json::text(map, "type"));
  r.role = ocr_models::ocrBoxRoleFromWire(visual_json::text(map, "role"));
  // Both remaining keys may be absent: the baseline then stays unset and the rotation stays 0.
  if (visual_json::has(map, "baselineRegionId"))
    r.baselineRegionId = visual_json::integer(map, "baselineRegionId");
  if (visual_json::has(map, "rotation"))
    r.rotation = visual_json::truncatedInt(map, "rotation");
  return r;
}

ordered_json OcrTemplateConfig::toJson() const {
  ordered_json j = ordered_json::object();
  j["templateId"] = templateId.toStdString();
  j["ccImageWidth"] = codec::roundHalfAway(ccImageSize.width());
  j["ccImageHeight"] = codec::roundHalfAway(ccImageSize.height());
  ordered_json regionList = ordered_json::array();
  for (const OcrRegionConfig &r : regions)
    regionList.push_back(r.toJson());
  j["regions"] = std::move(regionList);
  return j;
}

OcrTemplateConfig OcrTemplateConfig::fromJson(const ordered_json &map) {
  visual_json::object(map, "an OCR template");
  OcrTemplateConfig t;
  t.templateId = visual_json::text(map, "templateId");
  t.ccImageSize = QSizeF(visual_json::number(map, "ccImageWidth"), visual_json::number(map, "ccImageHeight"));
  for (const ordered_json &item : visual_json::list(map, "regions"))
    t.regions.append(OcrRegionConfig::fromJson(visual_json::object(item, "every item of \"regions\"")));
  return t;
}

// The inner search covers the whole list, so a baseline may stand after the region that names it.
// A matching id is not enough: if region 2 compares with region 1, region 1 must have the baseline
// role. A template without compare regions passes.
bool OcrTemplateConfig::validate() const {
  for (const OcrRegionConfig &r : regions) {
    if (r.role != OcrBoxRole::compare)
      continue;
    if (!r.baselineRegionId)
      return false;
    bool found = false;
    for (const OcrRegionConfig &b : regions)
      found = found || (b.regionId == *r.baselineRegionId && b.role == OcrBoxRole::baseline);
    if (!found)
      return false;
  }
  return true;
}

// The pointer leads into this result's own list, so it must not outlive the result or a change to
// regions. With duplicate ids the first one wins.
const OcrRegionResult *OcrInspectionResult::regionById(int id) const {
  for (const OcrRegionResult &r : regions)
    if (r.regionId == id)
      return &r;
  return nullptr;
}
