#include "mobile_label_editor/codes/barcode_hrt_offset.h"

#include "mobile_label_editor/codes/mobile_barcode_kinds.h"

#include <algorithm>

bool BarcodeHrtOffset::supports(const QString &type) {
  // Every linear symbology the phone encodes moves its text.
  return mobile_barcode_kinds::named(type) != nullptr;
}

double BarcodeHrtOffset::heightDeltaMm(double oldDistanceMm, double newDistanceMm) {
  return std::max(newDistanceMm, 0.0) - std::max(oldDistanceMm, 0.0);
}
