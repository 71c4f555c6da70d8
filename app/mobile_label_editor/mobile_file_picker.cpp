#include "mobile_label_editor/mobile_file_picker.h"

namespace {
std::shared_ptr<MobileFilePicker> &installedPicker() {
  static std::shared_ptr<MobileFilePicker> picker;
  return picker;
}
}  // namespace

std::shared_ptr<MobileFilePicker> MobileFilePicker::current() {
  return installedPicker();
}

void MobileFilePicker::setCurrent(std::shared_ptr<MobileFilePicker> picker) {
  installedPicker() = std::move(picker);
}
