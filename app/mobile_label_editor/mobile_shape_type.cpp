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
  return QStringLiteral("MobileShapeType.") + QLatin1String(kShapeTypeNames[toIndex(type)]);
}
}  // namespace mobile_shape_type
