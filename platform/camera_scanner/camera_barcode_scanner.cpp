/*
 * Ties each scan format to its text form through one table and picks the scanner a page will use.
 * Both lookups and the full format list walk that table, so a new format needs just one row here
 * besides its enum value.
 */
#include "platform/camera_scanner/camera_barcode_scanner.h"

#include "core/service_locator.h"
#include "platform/camera_scanner/picture_folder_scanner.h"

namespace {

struct FormatName {
  MobileScanFormat format;
  const char *text;
};

// Rows follow the order of the enum, which allMobileScanFormats() promises to its callers.
constexpr FormatName kFormatNames[] = {
    {MobileScanFormat::code128, "code128"}, {MobileScanFormat::code39, "code39"},
    {MobileScanFormat::code93, "code93"},   {MobileScanFormat::itf, "itf"},
    {MobileScanFormat::itf14, "itf14"},     {MobileScanFormat::ean8, "ean8"},
    {MobileScanFormat::ean13, "ean13"},     {MobileScanFormat::upcA, "upcA"},
    {MobileScanFormat::upcE, "upcE"},       {MobileScanFormat::codabar, "codabar"},
    {MobileScanFormat::qrCode, "qrCode"},   {MobileScanFormat::dataMatrix, "dataMatrix"},
    {MobileScanFormat::pdf417, "pdf417"},   {MobileScanFormat::aztec, "aztec"},
    {MobileScanFormat::unknown, "unknown"},
};

}  // namespace

const QList<MobileScanFormat> &allMobileScanFormats() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const QList<MobileScanFormat> formats = [] {
    QList<MobileScanFormat> out;
    for (const FormatName &name : kFormatNames) {
      out.append(name.format);
    }
    return out;
  }();
  return formats;
}

QString mobileScanFormatText(MobileScanFormat format) {
  for (const FormatName &name : kFormatNames) {
    if (name.format == format) {
      return QString::fromLatin1(name.text);
    }
  }
  return QStringLiteral("unknown");
}

MobileScanFormat mobileScanFormatFromText(const QString &text) {
  for (const FormatName &name : kFormatNames) {
    // The match is exact, case included: "qrCode" is found, "QRCode" gives unknown.
    if (text == QLatin1String(name.text)) {
      return name.format;
    }
  }
  return MobileScanFormat::unknown;
}

std::unique_ptr<CameraBarcodeScanner> createCameraBarcodeScanner() {
  if (auto *factory = core::ServiceLocator::instance().tryFind<CameraBarcodeScannerFactory>()) {
    // A registered factory may return null; the picture folder then steps in, just as it does
    // without a factory.
    if (std::unique_ptr<CameraBarcodeScanner> scanner = factory->create()) {
      return scanner;
    }
  }
  return std::make_unique<PictureFolderScanner>();
}
