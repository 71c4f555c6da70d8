/*
 * Keeps the one installed page picker in a function-local static that current and setCurrent
 * share; installing another replaces it for later callers.
 */
#include "mobile_label_editor/image/mobile_pdf_page_picker.h"

namespace {
std::shared_ptr<MobilePdfPagePicker> &installedPagePicker() {
  static std::shared_ptr<MobilePdfPagePicker> picker;
  return picker;
}
}  // namespace

std::shared_ptr<MobilePdfPagePicker> MobilePdfPagePicker::current() {
  return installedPagePicker();
}

void MobilePdfPagePicker::setCurrent(std::shared_ptr<MobilePdfPagePicker> picker) {
  installedPagePicker() = std::move(picker);
}
