/*
 * Converts between the printer profile's resolution index and dots per inch, and keeps the
 * resolution the barcode geometry is set for. Index 0, 1 and 2 stand for 203, 300 and 600; another
 * index reads as 300.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "label_editor/services/globals_printer_profile.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<int, 3> kBarcodeDpis = {203, 300, 600};
}  // namespace

int MobileLabelContentEditorController::getPrinterDpiForBarcode() const {
  const int index = GlobalsPrinterProfile().dpiIndex();
  return index >= 0 && index < static_cast<int>(kBarcodeDpis.size())
             ? kBarcodeDpis[static_cast<size_t>(index)]
             : 300;
}

int MobileLabelContentEditorController::_getBarcodeGeometryDpiIndex() const {
  for (size_t i = 0; i < kBarcodeDpis.size(); ++i) {
    if (kBarcodeDpis[i] == barcodeGeometryDpi) {
      return static_cast<int>(i);
    }
  }
  return GlobalsPrinterProfile().dpiIndex();
}

// True only when the stored resolution changed. With 300 stored, 600 is taken and gives true,
// while 300 and 400 both give false and leave it.
bool MobileLabelContentEditorController::synchronizeBarcodesForDpi(int dpi) {
  if (std::find(kBarcodeDpis.begin(), kBarcodeDpis.end(), dpi) == kBarcodeDpis.end() ||
      dpi == barcodeGeometryDpi) {
    return false;
  }
  // Re-fitting the module widths to the new resolution comes with the codes' resolution rules.
  barcodeGeometryDpi = dpi;
  return true;
}
