#pragma once

#include <QString>

class MobileShape;

namespace mobile_label_content_editor_controller {
// Linear barcodes and the four 2D kinds.
bool isMobileBarcodeShapeType(const MobileShape &shape);
// Whether a code can show this data: empty data never, a 2D code any other, a linear
// barcode by its symbology's rule (digits and lengths, or its character set).
bool isMobileBarcodeDataValid(const MobileShape &shape, const QString &data);
}  // namespace mobile_label_content_editor_controller
