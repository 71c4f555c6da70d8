/*
 * Supplies barcode measurements from two sources: settings built for Zint from a shape and its
 * data, and module counts from the older encoders. The counting functions share one helper that
 * creates an encoder, converts the data and counts the modules. Refused data ends as a count of 0
 * and not as an exception, and the width snapping treats 0 as a reason to leave the shape alone.
 */
#include "core/sdk_log.h"
#include "label_editor/deprecated/barcodes/src/barcode_1d.h"
#include "label_editor/deprecated/barcodes/src/barcode_exception.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <memory>

using Controller = MobileLabelContentEditorController;

namespace {
using OlderEncoderFactory = std::unique_ptr<deprecated::Barcode> (*)();

// The modules the older encoder yields for the plain data; 0 for empty data and, with a
// debug line naming the member, for data the encoder refuses.
int olderEncoderModuleCount(OlderEncoderFactory factory, const char *member, const QString &data) {
  // Empty data returns before an encoder is created, so it writes no log line.
  if (data.isEmpty()) {
    return 0;
  }
  QString error;
  try {
    const std::unique_ptr<deprecated::Barcode> encoder = factory();
    // The cast yields null for an encoder that is not linear and also for an empty pointer, so
    // both end as 0 without a log line.
    const auto *linear = dynamic_cast<const deprecated::Barcode1D *>(encoder.get());
    if (!linear) {
      return 0;
    }
    // convert yields the modules flat, one bool each: the walk's total is their number.
    int modules = 0;
    auto sequence = linear->convert(data);
    for (auto it = sequence.begin(); it != sequence.end(); ++it) {
      ++modules;
    }
    return modules;
  } catch (const deprecated::BarcodeException &e) {
    // The encoder's own exception type is caught first so that its toString text is logged.
    // Exceptions outside these two handlers pass on to the caller.
    error = e.toString();
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  }
  sdk_func::printConsole(QStringLiteral("Error in ") + QLatin1String(member) + QStringLiteral(": ") + error);
  return 0;
}
}  // namespace

// The data is passed beside the shape, so settings can be built for a text other than the stored
// one, such as a preview record.
MobileBarcodeZintSettings MobileLabelCodesAndData::barcodeZintSpecForShape(const MobileShape &shape,
                                                                           const QString &data) const {
  return mobile_barcode_zint_settings::buildMobileBarcodeZintSettings(
      MobileBarcodeZintOptions::ofShape(shape), data, shape.barcodeType);
}

// Returns 0 both for an unknown type and for a kind without a counting function; a caller cannot
// tell these from refused data.
int MobileLabelCodesAndData::barcodeBitLengthForShape(const MobileShape &shape, const QString &data) const {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(shape.barcodeType);
  return kind && kind->olderModuleCount ? kind->olderModuleCount(data) : 0;
}

// This function and the eleven below differ only in the encoder factory and in the name for the
// log. The name is a plain string, so it has to be changed by hand along with the function.
int MobileLabelCodesAndData::computeCode128BitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::code128, "computeCode128BitLength", data);
}
int MobileLabelCodesAndData::computeCode39BitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::code39, "computeCode39BitLength", data);
}
int MobileLabelCodesAndData::computeCode93BitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::code93, "computeCode93BitLength", data);
}
int MobileLabelCodesAndData::computeItfBitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::itf, "computeItfBitLength", data);
}
int MobileLabelCodesAndData::computeItf14BitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::itf14, "computeItf14BitLength", data);
}
// The factory is called code25 here, unlike the kind name MATRIX25 used for the width snapping.
int MobileLabelCodesAndData::computeMatrix25BitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::code25, "computeMatrix25BitLength", data);
}
int MobileLabelCodesAndData::computeIsbnBitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::isbn, "computeIsbnBitLength", data);
}
int MobileLabelCodesAndData::computeEan8BitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::ean8, "computeEan8BitLength", data);
}
int MobileLabelCodesAndData::computeEan13BitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::ean13, "computeEan13BitLength", data);
}
// The data goes to the encoder unaltered; whether its length and characters are acceptable is
// decided by the conversion.
int MobileLabelCodesAndData::computeUpcaBitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::upcA, "computeUpcaBitLength", data);
}
int MobileLabelCodesAndData::computeUpceBitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::upcE, "computeUpceBitLength", data);
}
int MobileLabelCodesAndData::computeCodabarBitLength(const QString &data) {
  return olderEncoderModuleCount(&deprecated::Barcode::codabar, "computeCodabarBitLength", data);
}
