#include "printer_sim/vision_pc_ocr.h"

#include "printer_sim/vision_pc_payloads.h"

namespace printer_sim {

namespace {

// Look-alike characters the lenient level takes as the same.
QString foldLookAlikes(QString text) {
  text.replace(QLatin1Char('O'), QLatin1Char('0'))
      .replace(QLatin1Char('I'), QLatin1Char('1'))
      .replace(QLatin1Char('S'), QLatin1Char('5'));
  return text;
}

}  // namespace

bool SimOcrStore::setTemplate(const QByteArray &afterCode) {
  VisionReader r(afterCode);
  Template t;
  const auto id = r.text();
  const auto w = r.word();
  const auto h = r.word();
  const auto n = r.word();
  if (!id || !w || !h || !n || *n < 0 || qint64(*n) * 32 > r.left())
    return false;
  t.id = *id;
  t.width = *w;
  t.height = *h;
  for (int i = 0; i < *n; ++i) {
    int v[8];
    for (int &x : v) {
      const auto word = r.word();
      if (!word)
        return false;
      x = *word;
    }
    t.regions.append({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 0});
  }
  const auto m = r.word();
  if (!m || *m != *n || qint64(*m) * 4 != r.left())
    return false;  // the rotation list is part of the request
  for (Region &region : t.regions)
    region.rotation = *r.word();
  _template = t;
  return true;
}

QByteArray SimOcrStore::templateReply() const {
  if (!_template)
    return {};
  VisionWriter w;
  w.text(_template->id).word(_template->width).word(_template->height).word(_template->regions.size());
  for (const Region &r : _template->regions)
    w.word(r.id).word(r.x).word(r.y).word(r.w).word(r.h).word(r.type).word(r.role).word(r.baseline);
  if (_tailFault == TailFault::noTail)
    return w.bytes();
  w.word(_template->regions.size());
  const qsizetype rotations = _tailFault == TailFault::shortTail ? 1 : _template->regions.size();
  for (qsizetype i = 0; i < rotations && i < _template->regions.size(); ++i)
    w.word(_template->regions[i].rotation);
  return w.bytes();
}

bool SimOcrStore::textsMatch(const QString &a, const QString &b) const {
  if (_level <= 0)
    return a == b;
  QString x = a, y = b;
  if (_level >= 2) {
    x = x.toUpper();
    y = y.toUpper();
  }
  return foldLookAlikes(x) == foldLookAlikes(y);
}

QByteArray SimOcrStore::resultReply(const SimLabel *label, int frameId) {
  if (!_template || !label)
    return {};
  QString echoed = _template->id;
  if (_echoCount > 0) {
    --_echoCount;
    echoed = _echoId;
  }
  auto textOf = [label](int id) {
    const auto it = label->ocrTexts.find(id);
    return it == label->ocrTexts.end() ? QString() : it->second;
  };
  bool ok = true;
  VisionWriter regions;
  for (const Region &r : _template->regions) {
    int verdict = -1;
    QString baselineText;
    if (r.role == 2) {
      baselineText = textOf(r.baseline);
      verdict = textsMatch(textOf(r.id), baselineText) ? 1 : 0;
      ok = ok && verdict == 1;
    }
    regions.word(r.id).word(0).word(verdict).word(r.role == 2 ? r.baseline : -1);
    regions.text(textOf(r.id)).text(baselineText);
  }
  VisionWriter w;
  w.text(echoed).word(frameId).word(ok ? 1 : 0).word(_template->regions.size());
  return w.bytes() + regions.bytes();
}

int SimOcrStore::mismatchCount(const SimLabel &label) const {
  if (!_template)
    return 0;
  auto textOf = [&label](int id) {
    const auto it = label.ocrTexts.find(id);
    return it == label.ocrTexts.end() ? QString() : it->second;
  };
  int n = 0;
  for (const Region &r : _template->regions)
    n += r.role == 2 && !textsMatch(textOf(r.id), textOf(r.baseline));
  return n;
}

bool SimOcrStore::setMatchLevel(const QByteArray &afterCode) {
  VisionReader r(afterCode);
  const auto level = r.word();
  if (!level || (r.left() != 0 && r.left() != 4))
    return false;
  _level = *level;
  _maxSubs = r.left() == 4 ? r.word() : std::nullopt;
  return true;
}

QByteArray SimOcrStore::matchLevelReply() const {
  VisionWriter w;
  w.word(_level);
  if (_maxSubs)
    w.word(*_maxSubs);
  return w.bytes();
}

}  // namespace printer_sim
