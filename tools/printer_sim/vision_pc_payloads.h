#pragma once

#include "printer_sim/sim_label.h"

#include <QByteArray>
#include <QList>
#include <QRect>

#include <optional>

// The vision PC's sub-command layouts as the simulated printer writes and reads them
// (its own code, so a layout fault of the application shows as a refused or misread
// request).
namespace printer_sim {

class VisionWriter {
 public:
  VisionWriter &word(qint64 value);
  VisionWriter &text(const QString &text);
  VisionWriter &box(const QRect &rect);
  VisionWriter &boxes(const QList<QRect> &rects);
  VisionWriter &blob(const QByteArray &bytes);
  QByteArray bytes() const { return _bytes; }

 private:
  QByteArray _bytes;
};

class VisionReader {
 public:
  explicit VisionReader(const QByteArray &bytes) : _bytes(bytes) {}
  std::optional<qint32> word();
  // A count and that many UTF-8 bytes; none past the end.
  std::optional<QString> text();
  qsizetype left() const { return _bytes.size() - _at; }

 private:
  QByteArray _bytes;
  qsizetype _at = 0;
};

// The pictures one inspection made.
struct InspectedLabel {
  SimLabel label;
  int frameId = 0;
  int width = 0;
  int height = 0;
  QByteArray framePng;
  QByteArray resultPng;
  QByteArray templatePng;
};

// 0x104: width, height, PNG.
QByteArray cameraImageReply(const InspectedLabel &inspected);
// 0x201: the full result, with the "RTAC" report when the label has categories.
QByteArray fullResultReply(const InspectedLabel &inspected);
// 0x601: the user and no-verify boxes.
QByteArray manualBoxesReply(const QList<QRect> &user, const QList<QRect> &noVerify);

}  // namespace printer_sim
