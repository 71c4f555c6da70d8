/*
 * Parses template and settings writes, holds one content-shift template, one print-check template
 * and an ordered list of settings, and builds the replies that read them back. Setters parse the
 * whole body before they store anything, so a refused write leaves the held state as it was.
 * Result replies combine the held template with the numbers a label carries, and come out empty
 * until a template is set. The verdict helpers use the same comparisons as the result replies, so
 * both must change together.
 */
#include "printer_sim/vision_pc_features.h"

#include "printer_sim/sim_png.h"
#include "printer_sim/vision_pc_payloads.h"

#include <cmath>

namespace printer_sim {

namespace {

// All four words are consumed before any is tested, so after a failure the reader no longer stands
// at the start of the box.
std::optional<QRect> readBox(VisionReader &r) {
  const auto x = r.word();
  const auto y = r.word();
  const auto w = r.word();
  const auto h = r.word();
  if (!x || !y || !w || !h)
    return std::nullopt;
  return QRect(*x, *y, *w, *h);
}

// Turns a fraction into the whole number sent on the wire: a ratio of 0.0125 with scale 10000
// gives 125. Rounding keeps a product that lands just under a whole number from losing one.
int scaled(const Json &map, const char *key, double fallback, double scale) {
  return int(std::lround(map.value(key, fallback) * scale));
}

// The index counts from 0 but the label's keys count from 1, so index 0 looks up "1". A region the
// label does not mention gives an empty object, and callers then fall back to their defaults.
Json regionOf(const SimLabel &label, int index) {
  return label.printCheck.value(std::to_string(index + 1), Json::object());
}

}  // namespace

SimFeatureStore::SimFeatureStore(const Json &config) {
  if (!config.is_object())
    return;
  // A string is taken as it is, because dump() would put quotes round it; other values become
  // their JSON text, such as 5 to "5" and true to "true".
  for (const auto &[key, value] : config.items())
    _config.append({QString::fromStdString(key),
                    QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump())});
}

bool SimFeatureStore::setOffset(const QByteArray &afterCode) {
  VisionReader r(afterCode);
  Offset o;
  const auto id = r.text();
  const auto anchor = readBox(r);
  const auto content = readBox(r);
  const auto reserved = r.word();
  const auto tolX = r.word();
  const auto tolY = r.word();
  // A missing reserved word also differs from 0, so this one comparison refuses both a missing and
  // a nonzero one. Leftover bytes are refused too.
  if (!id || !anchor || !content || reserved != 0 || !tolX || !tolY || r.left() != 0)
    return false;
  _offset = Offset{*id, *anchor, *content, *tolX, *tolY};
  return true;
}

QByteArray SimFeatureStore::offsetTemplateReply() const {
  if (!_offset)
    return {};
  VisionWriter w;
  w.text(_offset->id).box(_offset->anchor).box(_offset->content);
  switch (_offsetTail) {
    case OffsetTailFault::noTail:
      break;
    case OffsetTailFault::strayBytes:
      // The two stray bytes stand where the reserved word and the tolerances would be, too few for
      // even one word.
      return w.bytes() + QByteArray(2, '\0');
    case OffsetTailFault::none:
      w.word(0).word(_offset->tolX).word(_offset->tolY);
      break;
  }
  return w.bytes();
}

bool SimFeatureStore::setPrintCheck(const QByteArray &afterCode) {
  VisionReader r(afterCode);
  PrintCheck p;
  const auto id = r.text();
  const auto n = r.word();
  // A box takes 16 bytes, so a count of 3 needs 48 left. This check is what lets the loop
  // dereference readBox without testing it. The product is 64-bit because a large count times 16
  // would not fit an int.
  if (!id || !n || *n < 0 || qint64(*n) * 16 > r.left())
    return false;
  for (int i = 0; i < *n; ++i)
    p.regions.append(*readBox(r));
  const auto reserved = r.word();
  const auto threshold = r.word();
  if (reserved != 0 || !threshold || r.left() != 0)
    return false;
  p.id = *id;
  p.threshold = *threshold;
  _printCheck = p;
  return true;
}

QByteArray SimFeatureStore::printCheckTemplateReply() const {
  if (!_printCheck)
    return {};
  VisionWriter w;
  w.text(_printCheck->id).boxes(_printCheck->regions).word(0).word(_printCheck->threshold);
  return w.bytes();
}

bool SimFeatureStore::offsetExceeded(const SimLabel &label) const {
  if (!_offset)
    return false;
  const Json &s = label.contentShift;
  // The tolerance itself still passes: with tolX 5, a dx of -5 is accepted and -6 is not. Either
  // axis alone is enough to exceed.
  return std::abs(s.value("dx", 0)) > _offset->tolX || std::abs(s.value("dy", 0)) > _offset->tolY;
}

QByteArray SimFeatureStore::offsetResultReply(const SimLabel &label) const {
  if (!_offset)
    return {};
  const Json &s = label.contentShift;
  const int dx = s.value("dx", 0), dy = s.value("dy", 0);
  const int anchorDx = s.value("anchorDx", 0), anchorDy = s.value("anchorDy", 0);
  VisionWriter w;
  w.text(_offset->id).word(0).word(1);
  // The content's own movement is the anchor's plus the net shift: anchorDx 3 and dx 2 are sent as
  // 3, 5 and 2 for the x axis.
  w.word(anchorDx).word(anchorDy).word(anchorDx + dx).word(anchorDy + dy).word(dx).word(dy);
  w.word(scaled(s, "anchorNcc", 1.0, 1000)).word(scaled(s, "contentNcc", 1.0, 1000));
  w.word(offsetExceeded(label) ? 0 : 1);
  return w.bytes();
}

int SimFeatureStore::printCheckFailures(const SimLabel &label) const {
  if (!_printCheck)
    return 0;
  int failures = 0;
  // The threshold is in ten-thousandths: a ratio of 0.0125 becomes 125, which passes at threshold
  // 125 and counts as a failure at 124.
  for (int i = 0; i < _printCheck->regions.size(); ++i)
    failures += scaled(regionOf(label, i), "ratio", 0.0, 10000) > _printCheck->threshold;
  return failures;
}

QByteArray SimFeatureStore::printCheckResultReply(const SimLabel &label) const {
  if (!_printCheck)
    return {};
  // Regions go to a writer of their own because the overall verdict stands before them in the
  // reply and is known only after the last one.
  VisionWriter regions;
  bool pass = true;
  for (int i = 0; i < _printCheck->regions.size(); ++i) {
    const Json region = regionOf(label, i);
    const int ratio = scaled(region, "ratio", 0.0, 10000);
    const bool regionPass = ratio <= _printCheck->threshold;
    pass = pass && regionPass;
    QList<QRect> boxes;
    for (const Json &b : region.value("diffBoxes", Json::array()))
      boxes.append(QRect(b.at(0).get<int>(), b.at(1).get<int>(), b.at(2).get<int>(), b.at(3).get<int>()));
    regions.box(_printCheck->regions[i]).word(regionPass ? 1 : 0).word(ratio).word(0);
    // -1 tells the host that the label gave no ssim, which a 0 could not be told apart from.
    regions.word(region.contains("ssim") ? scaled(region, "ssim", 0.0, 10000) : -1);
    regions.word(region.value("shiftX", 0)).word(region.value("shiftY", 0)).boxes(boxes);
  }
  VisionWriter w;
  w.text(_printCheck->id).word(0).word(1).word(pass ? 1 : 0).word(_printCheck->regions.size());
  return w.bytes() + regions.bytes();
}

QByteArray SimFeatureStore::regionDebugReply(const QByteArray &afterCode) const {
  VisionReader r(afterCode);
  const auto index = r.word();
  // The index in the request counts from 0, unlike the region numbers in a label.
  if (!_printCheck || !index || *index < 0 || *index >= _printCheck->regions.size())
    return {};
  const QRect region = _printCheck->regions[*index];
  // At least one pixel each way, so a region with an empty box still yields a picture.
  const int w = std::max(1, region.width()), h = std::max(1, region.height());
  SimGreyImage golden(w, h, 255);
  golden.fill(QRect(w / 4, h / 4, w / 2, h / 2), 0);
  SimGreyImage current = golden;
  // The current picture is the golden plus one extra dark corner, so the two differ. A 40 by 20
  // region has a 20 by 10 block at (10, 5) in both and a 10 by 5 mark at the top left in the
  // second.
  current.fill(QRect(0, 0, w / 4, h / 4), 0);
  return VisionWriter()
      .word(*index)
      .word(w)
      .word(h)
      .blob(golden.png())
      .word(w)
      .word(h)
      .blob(current.png())
      .bytes();
}

QByteArray SimFeatureStore::configReply() const {
  VisionWriter w;
  w.word(_config.size());
  for (const auto &[key, value] : _config)
    w.text(key).text(value);
  return w.bytes();
}

bool SimFeatureStore::setConfig(const QByteArray &afterCode) {
  VisionReader r(afterCode);
  const auto n = r.word();
  if (!n || *n < 0)
    return false;
  // Entries are collected first, so a write that breaks off halfway or has bytes left over changes
  // neither the settings nor the record of writes. A count that is too high ends at the first
  // missing text.
  QList<std::pair<QString, QString>> entries;
  for (int i = 0; i < *n; ++i) {
    const auto key = r.text();
    const auto value = r.text();
    if (!key || !value)
      return false;
    entries.append({*key, *value});
  }
  if (r.left() != 0)
    return false;
  _configWrites.append(entries);
  // Keys it was not sent stay as they were.
  for (const auto &[key, value] : entries) {
    // Entries apply in order, so a key sent twice ends with its later value. A known key keeps its
    // place in the list and a new one goes to the end.
    bool found = false;
    for (auto &entry : _config)
      if (entry.first == key) {
        entry.second = value;
        found = true;
      }
    if (!found)
      _config.append({key, value});
  }
  return true;
}

}  // namespace printer_sim
