/*
 * Looks the type up among the barcode kinds and answers false for an unknown name.
 */
#include "mobile_label_editor/codes/barcode_hrt_layout_policy.h"

#include "mobile_label_editor/codes/mobile_barcode_kinds.h"

bool BarcodeHrtLayoutPolicy::usesFixedTextLayout(const QString &type) {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(type);
  return kind && kind->eanUpcFamily();
}
