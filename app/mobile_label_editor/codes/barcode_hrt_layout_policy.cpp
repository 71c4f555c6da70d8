#include "mobile_label_editor/codes/barcode_hrt_layout_policy.h"

#include "mobile_label_editor/codes/mobile_barcode_type_name.h"

#include <QStringList>

bool BarcodeHrtLayoutPolicy::usesFixedTextLayout(const QString &type) {
  static const QStringList kTypes = {"EAN8", "EAN13", "UPCA", "UPCE", "ISBN"};
  return kTypes.contains(mobile_barcode_type_name::normalizeMobileBarcodeType(type));
}
