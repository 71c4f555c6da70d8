/*
 * Holds the one installed picker in a function-local static and builds the default image pick from
 * the formats Qt can decode. Setting a null picker uninstalls the current one.
 */
#include "mobile_label_editor/mobile_file_picker.h"

#include <QImageReader>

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

QStringList MobileFilePicker::imageExtensions() {
  QStringList extensions;
  for (const QByteArray &format : QImageReader::supportedImageFormats()) {
    extensions.append(QString::fromLatin1(format).toLower());
  }
  // Lower-casing can make two format names equal, so duplicates are dropped after the loop.
  extensions.removeDuplicates();
  return extensions;
}

QCoro::Task<std::optional<QString>> MobileFilePicker::pickImage() {
  return pickFile(imageExtensions());
}
