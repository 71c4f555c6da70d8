/*
 * Builds the binary requests for the content-shift check, the print check and the advanced
 * settings, parses their replies, and converts the two template types to and from JSON. An encoder
 * writes its sub-command code first and then the fields; replies are parsed without such a code.
 * Field order is the whole format, so a decoder also reads the values it has no use for, just to
 * reach the next one. The JSON conversions and the key/value methods of the settings do not touch
 * the binary form.
 */
#include "visual_check/visual_passthrough_features.h"

#include "visual_check/json_fields.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

using nlohmann::ordered_json;

namespace visual_passthrough_codec {

namespace {

QByteArray featureCode(qint32 code) {
  return PayloadWriter().int32(code).takeBytes();
}

// The optional trailing word of a template reply: 0 when nothing is left; 1 to 3
// bytes left is a reader error.
qint32 optionalTail(PayloadReader &reader) {
  // Testing what is left first lets a reply that ends early still decode, with zeros for the
  // fields it lacks.
  return reader.remaining() > 0 ? reader.int32() : 0;
}

}  // namespace

// Each of the four values is rounded on its own, so x + w can differ from the rounded right edge:
// left 0.4 and right 1.6 give x 0 and w 1, while 1.6 alone would round to 2.
ordered_json _rectToJson(const QRectF &rect) {
  ordered_json j = ordered_json::object();
  j["x"] = roundHalfAway(rect.left());
  j["y"] = roundHalfAway(rect.top());
  j["w"] = roundHalfAway(rect.right() - rect.left());
  j["h"] = roundHalfAway(rect.bottom() - rect.top());
  return j;
}

QRectF _rectFromJson(const ordered_json &map) {
  visual_json::object(map, "a rectangle");
  const double x = visual_json::number(map, "x");
  const double y = visual_json::number(map, "y");
  const double w = visual_json::number(map, visual_json::has(map, "w") ? "w" : "width");
  const double h = visual_json::number(map, visual_json::has(map, "h") ? "h" : "height");
  return QRectF(x, y, w, h);
}

// Both rectangles, the reserved word and the two tolerances go out in the order in which
// decodeOffsetTemplate reads them back; change the two together.
QByteArray encodeOffsetSet(const QRectF &anchor, const QRectF &content, const QString &templateId, int tolX,
                           int tolY) {
  return PayloadWriter()
      .int32(SetOffset)
      .str(templateId)
      .rect(anchor)
      .rect(content)
      .int32(0)  // reserved
      .int32(tolX)
      .int32(tolY)
      .takeBytes();
}
QByteArray encodeOffsetClear() {
  return featureCode(ClearOffset);
}
QByteArray encodeOffsetGetTemplate() {
  return featureCode(GetOffsetTemplate);
}
QByteArray encodeOffsetGetResult() {
  return featureCode(GetOffsetResult);
}

// The threshold is the first parameter but the last field. The region count stands before the
// rectangles, so an empty list is written as count 0 followed directly by the two closing words.
QByteArray encodePrintCheckSet(int diffThreshX10000, const QList<QRectF> &regions,
                               const QString &templateId) {
  PayloadWriter w;
  w.int32(SetPrintCheck).str(templateId).int32(regions.size());
  for (const QRectF &r : regions)
    w.rect(r);
  w.int32(0).int32(diffThreshX10000);  // reserved, then the threshold
  return w.takeBytes();
}
QByteArray encodePrintCheckClear() {
  return featureCode(ClearPrintCheck);
}
QByteArray encodePrintCheckGetTemplate() {
  return featureCode(GetPrintCheckTemplate);
}
QByteArray encodePrintCheckGetResult() {
  return featureCode(GetPrintCheckResult);
}
QByteArray encodePrintCheckGetRegionDebug(int regionIndex) {
  return PayloadWriter().int32(GetPrintCheckRegionDebug).int32(regionIndex).takeBytes();
}
QByteArray encodeAdvancedConfigGet() {
  return featureCode(GetAdvancedConfig);
}
// The pair count comes first, then each key and its value in entry order, the layout
// decodeAdvancedConfig reads.
QByteArray encodeAdvancedConfigSet(const AdvancedConfig &values) {
  PayloadWriter w;
  w.int32(SetAdvancedConfig).int32(values.entries.size());
  for (const auto &[key, value] : values.entries)
    w.str(key).str(value);
  return w.takeBytes();
}

std::optional<OffsetTemplate> decodeOffsetTemplate(const QByteArray &payload) {
  if (payload.isEmpty())
    return std::nullopt;
  PayloadReader reader(payload);
  OffsetTemplate t;
  t.templateId = reader.str();
  t.anchor = reader.rect();
  t.content = reader.rect();
  // The reserved word must be taken before the tolerances. With 12 bytes left all three are read;
  // with 4 left the reserved word uses them up and both tolerances are 0.
  optionalTail(reader);  // reserved
  t.tolXPx = optionalTail(reader);
  t.tolYPx = optionalTail(reader);
  return t;
}

// Unlike the template decoders this one has no "nothing held" case: an empty payload goes straight
// to the reader.
OffsetResult decodeOffsetResult(const QByteArray &payload) {
  PayloadReader reader(payload);
  OffsetResult r;
  // The leading string and number are read only to move past them.
  reader.str();
  reader.int32();
  r.valid = reader.int32() != 0;
  r.anchorDx = reader.int32();
  r.anchorDy = reader.int32();
  r.contentDx = reader.int32();
  r.contentDy = reader.int32();
  r.netDx = reader.int32();
  r.netDy = reader.int32();
  // Both scores travel as thousandths: 987 becomes 0.987.
  r.anchorNcc = reader.int32() / 1000.0;
  r.contentNcc = reader.int32() / 1000.0;
  r.pass = reader.int32() != 0;
  return r;
}

std::optional<PrintCheckTemplate> decodePrintCheckTemplate(const QByteArray &payload) {
  if (payload.isEmpty())
    return std::nullopt;
  PayloadReader reader(payload);
  PrintCheckTemplate t;
  t.templateId = reader.str();
  const qint32 n = reader.int32();
  // The count comes from the payload, so it is checked before the loop relies on it.
  checkCount(reader, n, CountGroup::PrintCheckTemplateRegions);
  for (qint32 i = 0; i < n; ++i)
    t.regions.append(reader.rect());
  // A reply that ends after the regions leaves the threshold at 0.
  optionalTail(reader);  // reserved
  t.diffThreshX10000 = optionalTail(reader);
  return t;
}

// Reads a list inside a list: each region carries its own count of difference boxes, and one
// misread field would shift everything after it.
PrintCheckResult decodePrintCheckResult(const QByteArray &payload) {
  PayloadReader reader(payload);
  PrintCheckResult result;
  reader.str();
  reader.int32();
  result.valid = reader.int32() != 0;
  result.pass = reader.int32() != 0;
  const qint32 n = reader.int32();
  checkCount(reader, n, CountGroup::PrintCheckResultRegions);
  for (qint32 i = 0; i < n; ++i) {
    RegionDiffResult r;
    r.rect = reader.rect();
    r.pass = reader.int32() != 0;
    // Sent in ten-thousandths: 125 becomes 0.0125, or 1.25 %.
    r.diffRatio = reader.int32() / 10000.0;
    // Not kept, but it has to be read to reach the ssim value.
    reader.int32();
    const qint32 ssim = reader.int32();
    // A negative number means there is no value, and the optional stays empty. 0 is a real score
    // of 0.0, and 9876 becomes 0.9876.
    if (ssim >= 0)
      r.ssim = ssim / 10000.0;
    r.shiftX = reader.int32();
    r.shiftY = reader.int32();
    const qint32 m = reader.int32();
    checkCount(reader, m, CountGroup::PrintCheckDiffBoxes);
    for (qint32 j = 0; j < m; ++j)
      r.diffBoxes.append(reader.rect());
    result.regions.append(r);
  }
  return result;
}

// After one skipped number come two blocks of the same shape, golden then current: width, height,
// byte length, bytes.
std::optional<RegionDebugImages> decodePrintCheckRegionDebug(const QByteArray &payload) {
  if (payload.isEmpty())
    return std::nullopt;
  PayloadReader reader(payload);
  RegionDebugImages images;
  reader.int32();
  images.goldenWidth = reader.int32();
  images.goldenHeight = reader.int32();
  // The inner call runs first and takes the length, which the outer call then uses for the bytes
  // after it.
  images.goldenPng = reader.readBytes(reader.int32());
  images.currentWidth = reader.int32();
  images.currentHeight = reader.int32();
  images.currentPng = reader.readBytes(reader.int32());
  return images;
}

// An empty payload gives an empty config, not an empty optional, so callers cannot tell "no reply
// data" from "no pairs".
AdvancedConfig decodeAdvancedConfig(const QByteArray &payload) {
  AdvancedConfig config;
  if (payload.isEmpty())
    return config;
  PayloadReader reader(payload);
  const qint32 n = reader.int32();
  for (qint32 i = 0; i < n; ++i) {
    // The key is read in its own statement because C++ leaves the evaluation order of arguments
    // open; two reads inside one call could swap key and value.
    const QString key = reader.str();
    // Going through set means a key sent twice appears once, at its first place with its last
    // value.
    config.set(key, reader.str());
  }
  return config;
}

}  // namespace visual_passthrough_codec

namespace codec = visual_passthrough_codec;

// With a=1 and b=2 held, setting a to 3 gives a=3, b=2. The search is linear, and it is what keeps
// keys unique, so add pairs here and not to entries directly.
void AdvancedConfig::set(const QString &key, const QString &value) {
  for (auto &entry : entries)
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  entries.append({key, value});
}

// An empty optional means the key is absent; a key stored with an empty text returns that empty
// text.
std::optional<QString> AdvancedConfig::value(const QString &key) const {
  for (const auto &entry : entries)
    if (entry.first == key)
      return entry.second;
  return std::nullopt;
}

QString AdvancedConfig::toLogText() const {
  QStringList parts;
  for (const auto &[key, value] : entries)
    parts << key + QStringLiteral(": ") + value;
  return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

// The rectangles are rounded on the way out, so fractional coordinates do not survive a trip
// through fromJson.
ordered_json OffsetTemplate::toJson() const {
  ordered_json j = ordered_json::object();
  j["templateId"] = templateId.toStdString();
  j["anchor"] = codec::_rectToJson(anchor);
  j["content"] = codec::_rectToJson(content);
  j["tolXPx"] = tolXPx;
  j["tolYPx"] = tolYPx;
  return j;
}

OffsetTemplate OffsetTemplate::fromJson(const ordered_json &map) {
  visual_json::object(map, "an OffsetTemplate");
  const auto anchor = map.find("anchor");
  const auto content = map.find("content");
  // The end checks come first because an end iterator must not be dereferenced.
  if (anchor == map.end() || content == map.end() || !anchor->is_object() || !content->is_object())
    throw std::invalid_argument("invalid OffsetTemplate rect data");
  OffsetTemplate t;
  t.templateId = visual_json::text(map, "templateId");
  t.anchor = codec::_rectFromJson(*anchor);
  t.content = codec::_rectFromJson(*content);
  // The tolerances are optional in the JSON; a missing one keeps the struct's default of 0.
  if (visual_json::has(map, "tolXPx"))
    t.tolXPx = visual_json::truncatedInt(map, "tolXPx");
  if (visual_json::has(map, "tolYPx"))
    t.tolYPx = visual_json::truncatedInt(map, "tolYPx");
  return t;
}

ordered_json PrintCheckTemplate::toJson() const {
  ordered_json j = ordered_json::object();
  j["templateId"] = templateId.toStdString();
  ordered_json list = ordered_json::array();
  for (const QRectF &r : regions)
    list.push_back(codec::_rectToJson(r));
  j["regions"] = std::move(list);
  j["diffThreshX10000"] = diffThreshX10000;
  return j;
}

// Either the whole template is accepted or an exception leaves: one region that is not an object
// rejects all of them.
PrintCheckTemplate PrintCheckTemplate::fromJson(const ordered_json &map) {
  visual_json::object(map, "a PrintCheckTemplate");
  const auto regions = map.find("regions");
  if (regions == map.end() || !regions->is_array())
    throw std::invalid_argument("invalid PrintCheckTemplate regions");
  PrintCheckTemplate t;
  t.templateId = visual_json::text(map, "templateId");
  for (const ordered_json &item : *regions) {
    if (!item.is_object())
      throw std::invalid_argument("invalid PrintCheckTemplate region");
    t.regions.append(codec::_rectFromJson(item));
  }
  // Without this key the threshold stays 0.
  if (visual_json::has(map, "diffThreshX10000"))
    t.diffThreshX10000 = visual_json::truncatedInt(map, "diffThreshX10000");
  return t;
}
