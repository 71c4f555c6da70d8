#include "mobile_label_editor/mobile_shape_type.h"

namespace mobile_shape_type {
namespace {
constexpr const char *kShapeTypeNames[kCount] = {"text",       "line",   "rect",       "barcode", "qrCode",
                                                 "dataMatrix", "pdf417", "hanxinCode", "image",   "sheet"};
}  // namespace

bool fromIndex(int index, MobileShapeType &out) {
  if (index < 0 || index >= kCount) {
    return false;
  }
  out = static_cast<MobileShapeType>(index);
  return true;
}

QString toText(MobileShapeType type) {
  const int index = toIndex(type);
  // A kind read from elsewhere may name none of ours: its number, never a read past the table.
  if (index < 0 || index >= kCount) {
    return QStringLiteral("MobileShapeType.") + QString::number(index);
  }
  return QStringLiteral("MobileShapeType.") + QLatin1String(kShapeTypeNames[index]);
}
}  // namespace mobile_shape_type
