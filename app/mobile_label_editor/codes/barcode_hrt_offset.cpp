#include "mobile_label_editor/codes/barcode_hrt_offset.h"

#include "mobile_label_editor/codes/mobile_barcode_type_name.h"

#include <QStringList>

#include <algorithm>

bool BarcodeHrtOffset::supports(const QString &type) {
  QString name = mobile_barcode_type_name::normalizeMobileBarcodeType(type);
  if (name == QLatin1String("INTERLEAVED2OF5")) {
    name = QStringLiteral("ITF");
  }
  static const QStringList kTypes = {"CODE128", "CODE39", "CODE93", "ITF",  "CODABAR", "MATRIX25",
                                     "ITF14",   "UPCA",   "UPCE",   "EAN8", "EAN13",   "ISBN"};
  return kTypes.contains(name);
}

double BarcodeHrtOffset::heightDeltaMm(double oldDistanceMm, double newDistanceMm) {
  return std::max(newDistanceMm, 0.0) - std::max(oldDistanceMm, 0.0);
}
