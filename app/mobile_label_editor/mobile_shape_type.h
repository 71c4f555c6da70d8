#pragma once

#include <QString>

// The kinds of phone label element. The index is what content snapshots store.
enum class MobileShapeType {
  text,
  line,
  rect,
  barcode,
  qrCode,
  dataMatrix,
  pdf417,
  hanxinCode,
  image,
  sheet
};

namespace mobile_shape_type {
inline constexpr int kCount = 10;
// The kind at a stored index, or false when the index names none.
bool fromIndex(int index, MobileShapeType &out);
inline int toIndex(MobileShapeType type) {
  return static_cast<int>(type);
}
// "MobileShapeType.text" and so on.
QString toText(MobileShapeType type);
// QR code, Data Matrix, PDF417 or Han Xin.
inline bool is2dCode(MobileShapeType type) {
  return type == MobileShapeType::qrCode || type == MobileShapeType::dataMatrix ||
         type == MobileShapeType::pdf417 || type == MobileShapeType::hanxinCode;
}
}  // namespace mobile_shape_type

// Text alignment of a text shape, in the order snapshots store its index.
enum class MobileTextAlign { left, right, center, justify, start, end };
