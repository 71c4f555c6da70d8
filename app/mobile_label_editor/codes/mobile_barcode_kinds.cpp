/*
 * Holds the one table of linear symbologies and the lookups into it by stored type name and by
 * desktop kind. The lookups hand out pointers to the table's own rows, and menuPosition works a
 * row's place out from its address. Table order is therefore menu order, and code that needs a
 * symbology's fields reads them through the row's member pointers.
 */
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"

#include "mobile_label_editor/codes/mobile_barcode_type_name.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_shape.h"
#include "zint/zint_numbers.h"

namespace mobile_barcode_kinds {

namespace {
using O = MobileBarcodeOptions;
using F = MobileShapeFields;
using C = MobileLabelCodesAndData;

// Moving a row moves its menu entry. kCount has to change with the rows: too many do not compile,
// while too few leave a last row with a null name. Members a row leaves out are null, as the guard
// bar and add-on fields are outside the EAN/UPC family, so test them before use. ITF14 snaps
// through its own module width, while the other rows snap through the multiplier even where they
// have an own size. The EAN, UPC and ISBN default data end in a valid check digit: for 12345670
// the weighted sum is 3+2+9+4+15+6+21 = 60, which leaves 0.
constexpr std::array<MobileBarcodeKind, kCount> kKinds{{
    {.name = "CODE128",
     .menuText = "Code 128",
     .desktopKind = LabelWidgetType::code128,
     .zintSymbology = zint_numbers::Code128,
     .defaultData = "12345678",
     .options = O::code128,
     .ownSize = &F::code128Size,
     .olderModuleCount = &C::computeCode128BitLength,
     .snapModuleWidth = &F::multiplier},
    {.name = "CODE39",
     .menuText = "Code 39",
     .desktopKind = LabelWidgetType::code39,
     .zintSymbology = zint_numbers::Code39,
     .defaultData = "12345678",
     .options = O::code39,
     .ownSize = &F::code39Size,
     .olderModuleCount = &C::computeCode39BitLength,
     .snapModuleWidth = &F::multiplier},
    {.name = "CODE93",
     .menuText = "Code 93",
     .desktopKind = LabelWidgetType::code93,
     .zintSymbology = zint_numbers::Code93,
     .defaultData = "12345678",
     .options = O::code93,
     .ownSize = &F::code93Size,
     .olderModuleCount = &C::computeCode93BitLength,
     .snapModuleWidth = &F::multiplier},
    {.name = "ITF",
     .menuText = "Interleaved 2 of 5",
     .desktopKind = LabelWidgetType::itf,
     .zintSymbology = zint_numbers::Interleaved25,
     .defaultData = "12345678",
     .options = O::itf,
     .ownSize = &F::itfSize,
     .olderModuleCount = &C::computeItfBitLength,
     .snapModuleWidth = &F::multiplier},
    {.name = "EAN8",
     .menuText = "EAN8",
     .desktopKind = LabelWidgetType::ean8,
     .zintSymbology = zint_numbers::Ean8,
     .defaultData = "12345670",
     .options = O::eanUpc,
     .ownSize = nullptr,
     .olderModuleCount = &C::computeEan8BitLength,
     .snapModuleWidth = &F::multiplier,
     .guardBarHeight = &F::ean8GuardBarHeight,
     .addDigitSupplement = &F::ean8AddDigitSupplement},
    {.name = "EAN13",
     .menuText = "EAN13",
     .desktopKind = LabelWidgetType::ean13,
     .zintSymbology = zint_numbers::Ean13,
     .defaultData = "1234567890128",
     .options = O::eanUpc,
     .ownSize = nullptr,
     .olderModuleCount = &C::computeEan13BitLength,
     .snapModuleWidth = &F::multiplier,
     .guardBarHeight = &F::ean13GuardBarHeight,
     .addDigitSupplement = &F::ean13AddDigitSupplement},
    {.name = "UPCA",
     .menuText = "UPCA",
     .desktopKind = LabelWidgetType::upca,
     .zintSymbology = zint_numbers::UpcA,
     .defaultData = "123456789012",
     .options = O::eanUpc,
     .ownSize = nullptr,
     .olderModuleCount = &C::computeUpcaBitLength,
     .snapModuleWidth = &F::multiplier,
     .guardBarHeight = &F::upcaGuardBarHeight,
     .addDigitSupplement = &F::upcaAddDigitSupplement},
    {.name = "UPCE",
     .menuText = "UPCE",
     .desktopKind = LabelWidgetType::upce,
     .zintSymbology = zint_numbers::UpcE,
     .defaultData = "12345670",
     .options = O::eanUpc,
     .ownSize = nullptr,
     .olderModuleCount = &C::computeUpceBitLength,
     .snapModuleWidth = &F::multiplier,
     .guardBarHeight = &F::upceGuardBarHeight,
     .addDigitSupplement = &F::upceAddDigitSupplement},
    {.name = "CODABAR",
     .menuText = "Codebar",
     .desktopKind = LabelWidgetType::codabar,
     .zintSymbology = zint_numbers::Codabar,
     .defaultData = "12345678",
     .options = O::codabar,
     .ownSize = nullptr,
     .olderModuleCount = &C::computeCodabarBitLength,
     .snapModuleWidth = &F::multiplier},
    {.name = "ITF14",
     .menuText = "ITF-14",
     .desktopKind = LabelWidgetType::itf14,
     .zintSymbology = zint_numbers::Itf14,
     .defaultData = "1234567890128",
     .options = O::border,
     .ownSize = &F::itf14Size,
     .olderModuleCount = &C::computeItf14BitLength,
     .snapModuleWidth = &F::itf14Size},
    {.name = "MATRIX25",
     .menuText = "Matrix25",
     .desktopKind = LabelWidgetType::matrix25,
     .zintSymbology = zint_numbers::Matrix25,
     .defaultData = "12345678",
     .options = O::matrix25,
     .ownSize = &F::matrix25Size,
     .olderModuleCount = &C::computeMatrix25BitLength,
     .snapModuleWidth = &F::multiplier},
    {.name = "ISBN",
     .menuText = "ISBN",
     .desktopKind = LabelWidgetType::isbn,
     .zintSymbology = zint_numbers::Isbn,
     .defaultData = "9780306406157",
     .options = O::isbn,
     .ownSize = &F::isbnSize,
     .olderModuleCount = &C::computeIsbnBitLength,
     .snapModuleWidth = &F::multiplier,
     .guardBarHeight = &F::isbnGuardBarHeight,
     .addDigitSupplement = &F::isbnAddDigitSupplement},
}};

// The older name of ITF that stored documents still hold.
constexpr const char *kInterleavedName = "INTERLEAVED2OF5";
// Counted from 0; named() uses it to answer for the older name.
constexpr int kItfPosition = 3;
// Stops the build when a row is put in or moved so that this position is no longer ITF, which
// would otherwise open old documents as another symbology.
static_assert(kKinds[kItfPosition].desktopKind == LabelWidgetType::itf);
}  // namespace

const std::array<MobileBarcodeKind, kCount> &all() {
  return kKinds;
}

// The comparison with the table is exact, so it relies on the normalizer to bring the type to the
// form the rows use. The pointer stays valid for the whole run, since the table is static; an
// unknown type gives null, which callers have to handle.
const MobileBarcodeKind *named(const QString &type) {
  const QString name = mobile_barcode_type_name::normalizeMobileBarcodeType(type);
  for (const MobileBarcodeKind &kind : kKinds) {
    if (name == QLatin1String(kind.name)) {
      return &kind;
    }
  }
  // Tried only after every row has failed. The older name has no row of its own, as that would add
  // a second ITF entry to the menu.
  return name == QLatin1String(kInterleavedName) ? &kKinds[kItfPosition] : nullptr;
}

// No two rows share a desktop kind, so the first match is the only one. A new row has to keep it
// so, or the later row would never be found from a document.
const MobileBarcodeKind *ofDesktopKind(LabelWidgetType kind) {
  for (const MobileBarcodeKind &row : kKinds) {
    if (row.desktopKind == kind.value()) {
      return &row;
    }
  }
  return nullptr;
}

// The argument has to be a row of the table itself, as all(), named() and ofDesktopKind() give it.
// A copy lies outside the array and the subtraction would mean nothing. For the row of "UPCA" the
// result is 6.
int menuPosition(const MobileBarcodeKind &kind) {
  return int(&kind - kKinds.data());
}

}  // namespace mobile_barcode_kinds
