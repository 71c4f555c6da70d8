#include "mobile_label_editor/codes/mobile_barcode_type_name.h"

#include <algorithm>

namespace mobile_barcode_type_name {
namespace {
// Upper-case ASCII letters and digits only: the name is already in its compared form.
// Layout passes ask for every barcode's type several times, so that case makes no copy.
bool isPlainName(const QString &type) {
  return std::all_of(type.begin(), type.end(), [](QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
  });
}
}  // namespace

QString normalizeMobileBarcodeType(const QString &type) {
  if (isPlainName(type)) {
    return type == QLatin1String("CODEBAR") ? QStringLiteral("CODABAR") : type;
  }
  QString name = type.toUpper();
  name.remove(QLatin1Char(' '));
  name.remove(QLatin1Char('-'));
  if (name == QLatin1String("CODEBAR")) {
    return QStringLiteral("CODABAR");
  }
  return name;
}
}  // namespace mobile_barcode_type_name
