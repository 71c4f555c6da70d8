#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"

#include "mobile_label_editor/codes/mobile_barcode_type_name.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QRegularExpression>

namespace {
bool digitsOf(const QString &data, std::initializer_list<int> lengths) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  if (!digits.match(data).hasMatch())
    return false;
  for (const int length : lengths)
    if (data.size() == length)
      return true;
  return false;
}
bool matches(const QString &data, const char *pattern) {
  return QRegularExpression(QString::fromLatin1(pattern)).match(data).hasMatch();
}
}  // namespace

bool mobile_label_content_editor_controller::isMobileBarcodeShapeType(const MobileShape &shape) {
  switch (shape.type) {
    case MobileShapeType::barcode:
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      return true;
    default:
      return false;
  }
}

bool mobile_label_content_editor_controller::isMobileBarcodeDataValid(const MobileShape &shape,
                                                                      const QString &data) {
  if (data.isEmpty())
    return false;
  if (shape.type != MobileShapeType::barcode)
    return true;
  const QString type = mobile_barcode_type_name::normalizeMobileBarcodeType(shape.barcodeType);
  if (type == QLatin1String("EAN8"))
    return digitsOf(data, {7, 8});
  if (type == QLatin1String("EAN13"))
    return digitsOf(data, {12, 13});
  if (type == QLatin1String("ISBN"))
    return matches(data, "^(?:[0-9]{9}[0-9Xx]|[0-9]{12,13})$");
  if (type == QLatin1String("UPCA"))
    return digitsOf(data, {11, 12});
  if (type == QLatin1String("UPCE"))
    return digitsOf(data, {6, 7, 8});
  if (type == QLatin1String("ITF14"))
    return digitsOf(data, {13, 14});
  if (type == QLatin1String("ITF") || type == QLatin1String("INTERLEAVED2OF5") ||
      type == QLatin1String("MATRIX25"))
    return matches(data, "^[0-9]+$") && data.size() % 2 == 0;
  if (type == QLatin1String("CODE39"))
    return matches(data, "^[0-9A-Z .\\-$/+%]+$");
  if (type == QLatin1String("CODABAR"))
    return matches(data, "^[0-9\\-$:/.+]+$");
  return true;
}
