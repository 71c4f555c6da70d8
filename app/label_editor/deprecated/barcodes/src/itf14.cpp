/*
 * Lays out the completed digits in spaced groups: "0001234560001" gets its check digit and becomes
 * "0 00 12345 60001 2".
 */
#include "label_editor/deprecated/barcodes/src/itf14.h"

#include <QStringList>

namespace deprecated {

std::vector<BarcodeText> BarcodeItf14::makeText(const QString &data, double width, double height,
                                                double fontHeight) const {
  const QString digits = checkLength(data, 14);
  const QString grouped =
      QStringList{digits.mid(0, 1), digits.mid(1, 2), digits.mid(3, 5), digits.mid(8, 5), digits.mid(13, 1)}
          .join(' ');
  // The digits are already complete, so the base layout is called directly.
  return Barcode1D::makeText(grouped, width, height, fontHeight);
}

}  // namespace deprecated
