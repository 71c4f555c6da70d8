/*
 * Remembers symbol sizes in modules, keyed first by encoding options and then by data, so that
 * repeated data is encoded once. The key from encodingOf goes into sizeOf, which computes what is
 * missing, or into learn, which stores a size already known.
 */
#include "mobile_label_editor/print/print_symbol_sizes.h"

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/print_quality_preflight.h"

#include <algorithm>

QString PrintSymbolSizes::encodingOf(const MobileShape &shape) {
  if (shape.type == MobileShapeType::qrCode)
    return QStringLiteral("qr %1 %2 %3 %4")
        .arg(shape.qrVersionNumber ? *shape.qrVersionNumber : -1)
        .arg(shape.qrErrorCorrectLevel)
        .arg(shape.qrEncodingMode)
        .arg(shape.qrMaskMode);
  std::optional<ZintRequest> request = MobileLabelCodesAndData::matrixBarcodeRequestForShape(shape);
  if (!request)
    return QStringLiteral("none %1").arg(int(shape.type));
  // Data is the second key, so it must not make two shapes with equal options differ here.
  request->data.clear();
  // PDF417 rows are counted at their height ratio.
  return QStringLiteral("%1 %2 %3")
      .arg(int(shape.type))
      .arg(shape.type == MobileShapeType::pdf417 ? shape.pdf417RowHeightRatio : 0)
      .arg(request->toString());
}

// PDF417 with 10 rows at ratio 3 is 30 modules high; QR and Han Xin codes are square, so the row
// count also serves as width.
std::pair<double, double> PrintSymbolSizes::modulesOf(const MobileShape &shape, double width, double rows) {
  double height = rows;
  if (shape.type == MobileShapeType::pdf417)
    height *= std::clamp(shape.pdf417RowHeightRatio, 1, 5);
  else if (shape.type == MobileShapeType::hanxinCode || shape.type == MobileShapeType::qrCode)
    width = height;
  return {width, height};
}

void PrintSymbolSizes::learn(const MobileShape &shape, const QString &encoding, const QString &data,
                             int width, int rows) {
  QHash<QString, SymbolSize> &sizes = _sizes[encoding];
  // An existing entry wins, and a size without a positive width and row count is not stored.
  if (width > 0 && rows > 0 && !sizes.contains(data))
    sizes.insert(data, modulesOf(shape, width, rows));
}

const PrintSymbolSizes::SymbolSize &PrintSymbolSizes::sizeOf(const MobileShape &shape,
                                                             const QString &encoding, const QString &data) {
  QHash<QString, SymbolSize> &sizes = _sizes[encoding];
  const auto known = sizes.constFind(data);
  if (known != sizes.constEnd())
    return *known;
  // A failed encoding is stored as an empty size and not tried again. The returned reference
  // points into the hash, so use it before the next insert.
  ++_computed;
  return *sizes.insert(data, PrintQualityPreflight::_symbolModules(shape, data));
}
