#include "mobile_label_editor/codes/mobile_barcode_kinds.h"

#include "mobile_label_editor/codes/mobile_barcode_type_name.h"
#include "mobile_label_editor/mobile_shape.h"
#include "zint/zint_numbers.h"

namespace mobile_barcode_kinds {

namespace {
using O = MobileBarcodeOptions;
using F = MobileShapeFields;

constexpr std::array<MobileBarcodeKind, kCount> kKinds{{
    {"CODE128", "Code 128", LabelWidgetType::code128, zint_numbers::Code128, "12345678", O::code128,
     &F::code128Size},
    {"CODE39", "Code 39", LabelWidgetType::code39, zint_numbers::Code39, "12345678", O::code39,
     &F::code39Size},
    {"CODE93", "Code 93", LabelWidgetType::code93, zint_numbers::Code93, "12345678", O::code93,
     &F::code93Size},
    {"ITF", "Interleaved 2 of 5", LabelWidgetType::itf, zint_numbers::Interleaved25, "12345678", O::itf,
     &F::itfSize},
    {"EAN8", "EAN8", LabelWidgetType::ean8, zint_numbers::Ean8, "12345670", O::eanUpc, nullptr},
    {"EAN13", "EAN13", LabelWidgetType::ean13, zint_numbers::Ean13, "1234567890128", O::eanUpc, nullptr},
    {"UPCA", "UPCA", LabelWidgetType::upca, zint_numbers::UpcA, "123456789012", O::eanUpc, nullptr},
    {"UPCE", "UPCE", LabelWidgetType::upce, zint_numbers::UpcE, "12345670", O::eanUpc, nullptr},
    {"CODABAR", "Codebar", LabelWidgetType::codabar, zint_numbers::Codabar, "12345678", O::codabar, nullptr},
    {"ITF14", "ITF-14", LabelWidgetType::itf14, zint_numbers::Itf14, "1234567890128", O::border,
     &F::itf14Size},
    {"MATRIX25", "Matrix25", LabelWidgetType::matrix25, zint_numbers::Matrix25, "12345678", O::matrix25,
     &F::matrix25Size},
    {"ISBN", "ISBN", LabelWidgetType::isbn, zint_numbers::Isbn, "9780306406157", O::isbn, &F::isbnSize},
}};

// The older name of ITF that stored documents still hold.
constexpr const char *kInterleavedName = "INTERLEAVED2OF5";
constexpr int kItfPosition = 3;
static_assert(kKinds[kItfPosition].desktopKind == LabelWidgetType::itf);
}  // namespace

const std::array<MobileBarcodeKind, kCount> &all() {
  return kKinds;
}

const MobileBarcodeKind *named(const QString &type) {
  const QString name = mobile_barcode_type_name::normalizeMobileBarcodeType(type);
  for (const MobileBarcodeKind &kind : kKinds) {
    if (name == QLatin1String(kind.name)) {
      return &kind;
    }
  }
  return name == QLatin1String(kInterleavedName) ? &kKinds[kItfPosition] : nullptr;
}

const MobileBarcodeKind *ofDesktopKind(LabelWidgetType kind) {
  for (const MobileBarcodeKind &row : kKinds) {
    if (row.desktopKind == kind.value()) {
      return &row;
    }
  }
  return nullptr;
}

int menuPosition(const MobileBarcodeKind &kind) {
  return int(&kind - kKinds.data());
}

}  // namespace mobile_barcode_kinds
