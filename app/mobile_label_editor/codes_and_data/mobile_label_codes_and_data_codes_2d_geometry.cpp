/*
 * Converts between a 2D code's module size in printer dots and its box in millimetres, with one
 * dot taken as 25.4 / dpi mm. For an option or resolution change, the module count is found first
 * and the box is computed from it; a drag runs the other way, rounding the dragged size to a whole
 * module size and rebuilding the box from that. QR codes get their count from the QR encoder,
 * while the other kinds are turned into a ZintRequest and measured by _matrixGeometryResolver. The
 * drag handlers refresh the document themselves; the resize helpers change just the shape passed
 * in and leave refreshing to their caller.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/codes/mobile_barcode_dpi_policy.h"
#include "mobile_label_editor/codes/mobile_qr_encoding.h"

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
// Compared with sides measured at one dot per module, where one module is about 0.042 mm at 600
// dpi, so a real difference of one module stays well above it.
constexpr double kSquareToleranceMm = 0.001;

bool isMatrixKind(MobileShapeType type) {
  return type == MobileShapeType::dataMatrix || type == MobileShapeType::pdf417 ||
         type == MobileShapeType::hanxinCode;
}

// The new size with the box's top-left corner where it was.
void resizeAtTopLeft(MobileShape &shape, double width, double height) {
  // x and y are the box's centre, so they move by half the growth: from 10 to 14 mm wide, x moves
  // by 2 and the left edge stays. This has to come before the old width and height are
  // overwritten.
  shape.x += (width - shape.width) / 2;
  shape.y += (height - shape.height) / 2;
  shape.width = width;
  shape.height = height;
}

// Null for no selection, a stale index or an empty slot. The list keeps ownership of the element.
MobileShape *selectedOf(const MobileShapeList &shapes, int index) {
  return index >= 0 && index < int(shapes.size()) ? shapes[std::size_t(index)].get() : nullptr;
}
}  // namespace

// Modules along one side, from the first source that answers: the encoder with all options, the
// fixed version's formula, then a plain encoding that ignores encoding mode and mask.
int MobileLabelCodesAndData::qrModuleCount(const QString &data, std::optional<int> version, int level,
                                           int encodingMode, int maskMode) {
  // Empty data is measured as one space, so an empty code still has a size.
  const QString text = data.isEmpty() ? QStringLiteral(" ") : data;
  if (const std::optional<int> count =
          MobileQrEncoding::moduleCount(text, encodingMode, level, maskMode, version)) {
    return *count;
  }
  const int fixed = version.value_or(0);
  if (fixed >= 1) {
    // Version 1 has 21 modules and each further version adds 4, so version 7 gives 17 + 28 = 45.
    return 17 + 4 * std::clamp(fixed, 1, 40);
  }
  const std::optional<int> plain =
      mobile_qr_encoding::plainQrModuleCount(text.toUtf8(), MobileQrEncoding::correctionOption(level));
  return plain ? *plain : 21;
}

int MobileLabelCodesAndData::qrModuleCountForShape(const MobileShape &shape) const {
  return qrModuleCount(shape.effectiveQrData(), shape.qrVersionNumber, shape.qrErrorCorrectLevel,
                       shape.qrEncodingMode, shape.qrMaskMode);
}

// x and y stay, so the box grows or shrinks around its centre, unlike resizeAtTopLeft. With 21
// modules of 6 dots at 300 dpi the side is 10.668 mm; a dpi below 1 leaves the box as it is.
void MobileLabelCodesAndData::resizeQrToModules(MobileShape &shape, std::optional<int> overrideDpi) {
  if (shape.type != MobileShapeType::qrCode) {
    return;
  }
  const int dpi = overrideDpi ? *overrideDpi : getPrinterDpiForBarcode();
  const double side = dpi >= 1 ? qrModuleCountForShape(shape) * double(shape.qrSize) * 25.4 / dpi : 0.0;
  if (side > 0) {
    shape.width = side;
    shape.height = side;
  }
}

// Options at their automatic value are not written, so the request keeps its own defaults for
// them. QR and other kinds give no request.
std::optional<ZintRequest> MobileLabelCodesAndData::matrixBarcodeRequestForShape(const MobileShape &shape) {
  ZintRequest request;
  switch (shape.type) {
    case MobileShapeType::dataMatrix: {
      request.symbology = shape.dataMatrixEncodingMode == 2 ? 102 : 71;
      request.data = shape.effectiveDataMatrixData();
      request.inputMode = shape.dataMatrixEncodingMode == 1 ? 2 : 0;
      const int size = std::clamp(shape.dataMatrixSize, 0, 48);
      // A fixed size wins over both shape flags, and square-only wins over DMRE.
      if (size != 0) {
        request.option2 = size;
      } else if (shape.dataMatrixSquareOnly) {
        request.option3 = 100;
      } else if (shape.dataMatrixDmre) {
        request.option3 = 101;
      }
      request.scale = std::clamp(shape.dataMatrixXDimension, 1, 99);
      return request;
    }
    case MobileShapeType::pdf417:
      request.symbology = shape.qrEncodingMode == 1 ? 106 : shape.qrEncodingMode == 2 ? 56 : 55;
      request.data = shape.effectiveQrData();
      request.inputMode = 64;
      if (shape.qrErrorCorrectLevel >= 1) {
        // Stored levels are one higher than the request's: 1 becomes 0 and 9 becomes 8, while 0
        // leaves the option unset.
        request.option1 = std::min(shape.qrErrorCorrectLevel, 9) - 1;
      }
      if (shape.pdf417Columns >= 1) {
        request.option2 = std::min(shape.pdf417Columns, 30);
      }
      if (shape.pdf417Rows > 0) {
        request.option3 = std::clamp(shape.pdf417Rows, 3, 90);
      }
      request.height = std::clamp(shape.pdf417RowHeightRatio, 1, 5);
      request.scale = std::clamp(shape.qrSize, 1, 99);
      return request;
    case MobileShapeType::hanxinCode: {
      request.symbology = 116;
      request.data = shape.effectiveQrData();
      if (shape.qrErrorCorrectLevel >= 1) {
        request.option1 = std::min(shape.qrErrorCorrectLevel, 4);
      }
      const int version = std::clamp(shape.qrVersionNumber.value_or(0), 0, 84);
      if (version != 0) {
        request.option2 = version;
      }
      if (shape.qrMaskMode >= 1 && shape.qrMaskMode <= 4) {
        request.option3 = shape.qrMaskMode * 256;
      }
      request.scale = std::clamp(shape.qrSize, 1, 99);
      return request;
    }
    default:
      return std::nullopt;
  }
}

std::optional<Mobile2DBarcodeGeometry> MobileLabelCodesAndData::matrixBarcodeGeometryForShape(
    const MobileShape &shape) const {
  const std::optional<ZintRequest> request = matrixBarcodeRequestForShape(shape);
  if (!request || !_matrixGeometryResolver) {
    return std::nullopt;
  }
  return _matrixGeometryResolver(*request);
}

// The old dpi and module size matter just for the fallback scaling. The new module size shapes the
// box but is not stored here.
void MobileLabelCodesAndData::resizeMatrixBarcodeForDpi(MobileShape &shape, int oldDpi, int oldModuleSize,
                                                        int newDpi, int newModuleSize) {
  const std::optional<Mobile2DBarcodeGeometry> geometry = matrixBarcodeGeometryForShape(shape);
  if (!geometry || newDpi < 1) {
    scale2DShapeAtTopLeft(
        shape, MobileBarcodeDpiPolicy::physicalScale(oldDpi, oldModuleSize, newDpi, newModuleSize));
    return;
  }
  const double module = newModuleSize * 25.4 / newDpi;
  double width = geometry->widthModules * module;
  double height = geometry->heightModules * module;
  if (shape.type == MobileShapeType::pdf417) {
    height *= std::clamp(shape.pdf417RowHeightRatio, 1, 5);
  } else if (shape.type == MobileShapeType::hanxinCode) {
    width = height;
  }
  resizeAtTopLeft(shape, width, height);
}

void MobileLabelCodesAndData::scale2DShapeAtTopLeft(MobileShape &shape, double factor) {
  // An unusable factor, such as infinity or NaN, leaves the box untouched.
  if (!std::isfinite(factor) || factor <= 0) {
    return;
  }
  resizeAtTopLeft(shape, shape.width * factor, shape.height * factor);
}

void MobileLabelCodesAndData::updateSelectedQrCodeSizeFromDrag(double width, double height) {
  MobileShape *shape = selectedOf(_writableShapes(), _editor.editing().selectedShapeIndex());
  if (!shape || shape->type != MobileShapeType::qrCode) {
    return;
  }
  const double side = std::max(width, height);
  const int dpi = getPrinterDpiForBarcode();
  const double unit = dpi >= 1 ? qrModuleCountForShape(*shape) * 25.4 / dpi : 0.0;
  if (!(unit > 0) || !std::isfinite(side)) {
    return;
  }
  // With 21 modules at 300 dpi the unit is 1.778 mm, so a 10 mm drag gives 5.62, rounds to 6 dots
  // and snaps to 10.668 mm. Clamping before the cast keeps huge values within int.
  const int module = int(std::clamp(std::round(side / unit), 1.0, 99.0));
  shape->qrSize = module;
  shape->width = unit * module;
  shape->height = unit * module;
  _editor.document().refreshShapes();
}

void MobileLabelCodesAndData::updateSelectedMatrixCodeSizeFromDrag(double width, double height) {
  MobileShape *shape = selectedOf(_writableShapes(), _editor.editing().selectedShapeIndex());
  if (!shape || !isMatrixKind(shape->type) || !std::isfinite(width) || !std::isfinite(height) || width <= 0 ||
      height <= 0) {
    return;
  }
  const std::optional<Mobile2DBarcodeGeometry> geometry = matrixBarcodeGeometryForShape(*shape);
  const int dpi = getPrinterDpiForBarcode();
  const double unit = geometry && dpi >= 1 ? geometry->widthModules * 25.4 / dpi : 0.0;
  if (!std::isfinite(unit) || unit <= 0) {
    // Without a measured symbol there is no module grid to snap to, so the dragged size is passed
    // on unrounded.
    _editor.editing().updateSelectedShapeSize(width, height);
    return;
  }
  // A symbol with equal module counts stays square, led by the longer dragged side.
  if (std::abs(unit - geometry->heightModules * 25.4 / dpi) < kSquareToleranceMm) {
    width = height = std::max(width, height);
  }
  const int module = int(std::clamp(std::round(width / unit), 1.0, 99.0));
  const double newWidth = unit * module;
  // Keeps the dragged proportions: a 30 x 6 mm drag snapped to 33 mm wide becomes 6.6 mm high.
  shape->height = newWidth * height / width;
  shape->width = newWidth;
  _setMatrixCodeXDimension(*shape, module);
  _editor.document().refreshShapes();
}

// Data Matrix has its own module size field; PDF417 and Han Xin share qrSize with QR codes.
void MobileLabelCodesAndData::_setMatrixCodeXDimension(MobileShape &shape, int moduleSize) {
  const int clamped = std::clamp(moduleSize, 1, 99);
  if (shape.type == MobileShapeType::dataMatrix) {
    shape.dataMatrixXDimension = clamped;
  } else if (shape.type == MobileShapeType::pdf417 || shape.type == MobileShapeType::hanxinCode) {
    shape.qrSize = clamped;
  }
}
