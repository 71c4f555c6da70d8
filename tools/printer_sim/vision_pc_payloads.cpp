#include "printer_sim/vision_pc_payloads.h"

#include <QtEndian>

namespace printer_sim {

VisionWriter &VisionWriter::word(qint64 value) {
  char bytes[4];
  qToLittleEndian(quint32(quint64(value)), bytes);
  _bytes.append(bytes, 4);
  return *this;
}

VisionWriter &VisionWriter::text(const QString &text) {
  const QByteArray utf8 = text.toUtf8();
  word(utf8.size());
  _bytes += utf8;
  return *this;
}

VisionWriter &VisionWriter::box(const QRect &rect) {
  return word(rect.x()).word(rect.y()).word(rect.width()).word(rect.height());
}

VisionWriter &VisionWriter::boxes(const QList<QRect> &rects) {
  word(rects.size());
  for (const QRect &rect : rects)
    box(rect);
  return *this;
}

VisionWriter &VisionWriter::blob(const QByteArray &bytes) {
  word(bytes.size());
  _bytes += bytes;
  return *this;
}

std::optional<qint32> VisionReader::word() {
  if (left() < 4)
    return std::nullopt;
  const qint32 value = qFromLittleEndian<qint32>(_bytes.constData() + _at);
  _at += 4;
  return value;
}

std::optional<QString> VisionReader::text() {
  const std::optional<qint32> n = word();
  if (!n || *n < 0 || *n > left())
    return std::nullopt;
  const QString out = QString::fromUtf8(_bytes.constData() + _at, *n);
  _at += *n;
  return out;
}

QByteArray cameraImageReply(const InspectedLabel &inspected) {
  return VisionWriter().word(inspected.width).word(inspected.height).blob(inspected.framePng).bytes();
}

QByteArray fullResultReply(const InspectedLabel &inspected) {
  const SimLabel &label = inspected.label;
  VisionWriter w;
  w.word(label.pass ? 0 : 1).word(inspected.frameId).word(inspected.width).word(inspected.height).word(0);
  w.blob(inspected.resultPng);
  w.boxes(label.adhesion).boxes(label.printErrors).boxes(label.templateErrors);
  w.word(label.details.size());
  for (const auto &quad : label.details)
    for (int v : quad)
      w.word(v);
  w.boxes(label.barcodes);
  w.word(label.barcodeTexts.size());
  for (const QString &text : label.barcodeTexts)
    w.text(text);
  w.blob(inspected.templatePng);
  if (!label.categories.empty()) {
    w.word(0x43415452);  // "RTAC"
    for (const std::string &name : simCategoryWireOrder()) {
      const auto it = name.empty() ? label.categories.end() : label.categories.find(name);
      w.word(it == label.categories.end() ? 0 : it->second);
    }
  }
  return w.bytes();
}

QByteArray manualBoxesReply(const QList<QRect> &user, const QList<QRect> &noVerify) {
  return VisionWriter().boxes(user).boxes(noVerify).bytes();
}

}  // namespace printer_sim
