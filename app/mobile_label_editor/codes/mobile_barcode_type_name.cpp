#include "mobile_label_editor/codes/mobile_barcode_type_name.h"

namespace mobile_barcode_type_name {
QString normalizeMobileBarcodeType(const QString &type) {
  QString name = type.toUpper();
  name.remove(QLatin1Char(' '));
  name.remove(QLatin1Char('-'));
  if (name == QLatin1String("CODEBAR")) {
    return QStringLiteral("CODABAR");
  }
  return name;
}
}  // namespace mobile_barcode_type_name
