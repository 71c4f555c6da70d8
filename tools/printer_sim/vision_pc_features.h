#pragma once

#include "printer_sim/sim_label.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>

namespace printer_sim {

// The vision PC's content-shift (0x301 to 0x305) and print-check (0x401 to 0x406)
// templates and results, and its advanced settings (0x501, 0x502). Held under the
// vision PC's mutex. A label's "contentShift" is {"dx", "dy" (the net shift),
// "anchorDx", "anchorDy", "anchorNcc", "contentNcc"}; its "printCheck" maps a region's
// number from 1 to {"ratio", "ssim", "shiftX", "shiftY", "diffBoxes"}.
class SimFeatureStore {
 public:
  struct Offset {
    QString id;
    QRect anchor, content;
    int tolX = 0, tolY = 0;
  };
  struct PrintCheck {
    QString id;
    QList<QRect> regions;
    int threshold = 0;
  };
  enum class OffsetTailFault { none, noTail, strayBytes };

  explicit SimFeatureStore(const Json &config);

  bool setOffset(const QByteArray &afterCode);
  void clearOffset() { _offset.reset(); }
  QByteArray offsetTemplateReply() const;
  bool setPrintCheck(const QByteArray &afterCode);
  void clearPrintCheck() { _printCheck.reset(); }
  QByteArray printCheckTemplateReply() const;
  // The label's results; empty without a template.
  QByteArray offsetResultReply(const SimLabel &label) const;
  QByteArray printCheckResultReply(const SimLabel &label) const;
  // Two binarised region pictures; empty for a region the template does not have.
  QByteArray regionDebugReply(const QByteArray &afterCode) const;
  QByteArray configReply() const;
  bool setConfig(const QByteArray &afterCode);

  // What the label comes to, for the category report: shift beyond tolerance, a
  // print-check region beyond its threshold.
  bool offsetExceeded(const SimLabel &label) const;
  int printCheckFailures(const SimLabel &label) const;

  std::optional<Offset> offset() const { return _offset; }
  std::optional<PrintCheck> printCheck() const { return _printCheck; }
  QList<std::pair<QString, QString>> config() const { return _config; }
  // The entries of every write taken, in arrival order (a write may hold none).
  QList<QList<std::pair<QString, QString>>> configWrites() const { return _configWrites; }
  void setOffsetTailFault(OffsetTailFault fault) { _offsetTail = fault; }

 private:
  std::optional<Offset> _offset;
  std::optional<PrintCheck> _printCheck;
  QList<std::pair<QString, QString>> _config;
  QList<QList<std::pair<QString, QString>>> _configWrites;
  OffsetTailFault _offsetTail = OffsetTailFault::none;
};

}  // namespace printer_sim
