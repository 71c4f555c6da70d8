#include "mobile_label_editor/codes/mobile_barcode_layout_inputs.h"

#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/mobile_shape.h"

namespace {
// The settings of one symbology that its encoder settings, its module width and its
// readable text are made of; a name no encoder takes has every setting visited.
template <typename Kept, typename Visit>
bool visitSymbologyInputs(Kept &kept, const MobileShape &shape, const MobileBarcodeKind *kind, Visit &same) {
  const auto code128 = [&] {
    return same(kept.code128Size, shape.code128Size) &&
           same(kept.code128EncodingMode, shape.code128EncodingMode) &&
           same(kept.code128CodeSet, shape.code128CodeSet) &&
           same(kept.code128Gs1Parens, shape.code128Gs1Parens);
  };
  const auto code39 = [&] {
    return same(kept.code39Size, shape.code39Size) && same(kept.code39Mod43Check, shape.code39Mod43Check) &&
           same(kept.code39ShowStartStopChar, shape.code39ShowStartStopChar);
  };
  const auto code93 = [&] {
    return same(kept.code93Size, shape.code93Size) && same(kept.code93ShowCheck, shape.code93ShowCheck);
  };
  const auto itf = [&] {
    return same(kept.itfSize, shape.itfSize) && same(kept.itfMod10Check, shape.itfMod10Check);
  };
  const auto itf14 = [&] {
    return same(kept.itf14Size, shape.itf14Size) && same(kept.itf14BorderType, shape.itf14BorderType) &&
           same(kept.itf14BorderWidth, shape.itf14BorderWidth);
  };
  const auto matrix25 = [&] {
    return same(kept.matrix25Size, shape.matrix25Size) &&
           same(kept.matrix25Mod10Check, shape.matrix25Mod10Check);
  };
  const auto codabar = [&] {
    return same(kept.codabarMod16Check, shape.codabarMod16Check) &&
           same(kept.codabarShowStartStopChar, shape.codabarShowStartStopChar) &&
           same(kept.codabarStartChar, shape.codabarStartChar) &&
           same(kept.codabarStopChar, shape.codabarStopChar);
  };
  const auto ean8 = [&] {
    return same(kept.ean8AddDigitSupplement, shape.ean8AddDigitSupplement) &&
           same(kept.ean8GuardBarHeight, shape.ean8GuardBarHeight);
  };
  const auto ean13 = [&] {
    return same(kept.ean13AddDigitSupplement, shape.ean13AddDigitSupplement) &&
           same(kept.ean13GuardBarHeight, shape.ean13GuardBarHeight);
  };
  const auto upca = [&] {
    return same(kept.upcaAddDigitSupplement, shape.upcaAddDigitSupplement) &&
           same(kept.upcaGuardBarHeight, shape.upcaGuardBarHeight);
  };
  const auto upce = [&] {
    return same(kept.upceAddDigitSupplement, shape.upceAddDigitSupplement) &&
           same(kept.upceGuardBarHeight, shape.upceGuardBarHeight);
  };
  const auto isbn = [&] {
    return same(kept.isbnSize, shape.isbnSize) &&
           same(kept.isbnAddDigitSupplement, shape.isbnAddDigitSupplement) &&
           same(kept.isbnGuardBarHeight, shape.isbnGuardBarHeight);
  };
  switch (kind ? kind->desktopKind : LabelWidgetType::unfilledBox) {
    case LabelWidgetType::code128:
      return code128();
    case LabelWidgetType::code39:
      return code39();
    case LabelWidgetType::code93:
      return code93();
    case LabelWidgetType::itf:
      return itf();
    case LabelWidgetType::itf14:
      return itf14();
    case LabelWidgetType::matrix25:
      return matrix25();
    case LabelWidgetType::codabar:
      return codabar();
    case LabelWidgetType::ean8:
      return ean8();
    case LabelWidgetType::ean13:
      return ean13();
    case LabelWidgetType::upca:
      return upca();
    case LabelWidgetType::upce:
      return upce();
    case LabelWidgetType::isbn:
      return isbn();
    default:
      break;
  }
  return code128() && code39() && code93() && itf() && itf14() && matrix25() && codabar() && ean8() &&
         ean13() && upca() && upce() && isbn();
}

// Visits each input of a kept record and of a shape (they share the names) that can change
// the layout numbers as the shape stands: a processing step's count only while the step is on,
// the template only while it is used, the settings of the shape's own symbology only. Stops at
// the first visit that answers false. The gates are read from the shape after their own visit,
// so a copy and a later comparison visit the same fields.
template <typename Kept, typename Visit>
bool visitInputs(Kept &kept, const MobileShape &shape, const MobileBarcodeKind *kind, Visit &&same) {
  const bool always =
      same(kept.type, shape.type) && same(kept.barcodeType, shape.barcodeType) &&
      same(kept.barcodeData, shape.barcodeData) && same(kept.multiplier, shape.multiplier) &&
      same(kept.showHumanReadableText, shape.showHumanReadableText) &&
      same(kept.barcodeFontFamily, shape.barcodeFontFamily) &&
      same(kept.barcodeFontSize, shape.barcodeFontSize) &&
      same(kept.enableCharTemplate, shape.enableCharTemplate) && same(kept.filterMode, shape.filterMode) &&
      same(kept.filterCustomChars, shape.filterCustomChars) &&
      same(kept.trimLeftSpaces, shape.trimLeftSpaces) && same(kept.trimRightSpaces, shape.trimRightSpaces) &&
      same(kept.discardLeftEnabled, shape.discardLeftEnabled) &&
      same(kept.discardRightEnabled, shape.discardRightEnabled) &&
      same(kept.keepLeftEnabled, shape.keepLeftEnabled) &&
      same(kept.keepRightEnabled, shape.keepRightEnabled) &&
      same(kept.minCharCountEnabled, shape.minCharCountEnabled) &&
      same(kept.maxCharCountEnabled, shape.maxCharCountEnabled);
  if (!always) {
    return false;
  }
  const bool gated = (!shape.enableCharTemplate || same(kept.charTemplate, shape.charTemplate)) &&
                     (!shape.discardLeftEnabled || same(kept.discardLeftCount, shape.discardLeftCount)) &&
                     (!shape.discardRightEnabled || same(kept.discardRightCount, shape.discardRightCount)) &&
                     (!shape.keepLeftEnabled || same(kept.keepLeftCount, shape.keepLeftCount)) &&
                     (!shape.keepRightEnabled || same(kept.keepRightCount, shape.keepRightCount)) &&
                     (!shape.minCharCountEnabled ||
                      (same(kept.minCharCount, shape.minCharCount) &&
                       same(kept.padDirection, shape.padDirection) && same(kept.padChars, shape.padChars))) &&
                     (!shape.maxCharCountEnabled || (same(kept.maxCharCount, shape.maxCharCount) &&
                                                     same(kept.maxTruncateSide, shape.maxTruncateSide)));
  return gated && visitSymbologyInputs(kept, shape, kind, same);
}

// Texts kept from the shape share its data: the usual comparison is one of pointers, in a
// first pass that calls nothing; only where some text is not shared are the contents read.
bool sameShared(const QString &a, const QString &b) {
  return a.data_ptr().data() == b.data_ptr().data() && a.size() == b.size();
}

template <typename T>
bool sameShared(const T &a, const T &b) {
  return a == b;
}

bool sameValue(const QString &a, const QString &b) {
  return sameShared(a, b) || a == b;
}

template <typename T>
bool sameValue(const T &a, const T &b) {
  return a == b;
}

[[gnu::noinline]] bool sameValues(const MobileBarcodeLayoutInputs &kept, const MobileShape &shape) {
  return visitInputs(kept, shape, kept.kind,
                     [](const auto &field, const auto &value) { return sameValue(field, value); });
}
}  // namespace

MobileBarcodeLayoutInputs MobileBarcodeLayoutInputs::of(const MobileShape &shape) {
  MobileBarcodeLayoutInputs kept;
  kept.kind = mobile_barcode_kinds::named(shape.barcodeType);
  visitInputs(kept, shape, kept.kind, [](auto &field, const auto &value) {
    field = value;
    return true;
  });
  return kept;
}

bool MobileBarcodeLayoutInputs::matches(const MobileShape &shape) const {
  // The symbology was read from the type text, which is visited first.
  if (!shape.dataLinkers.empty()) {
    return false;
  }
  return visitInputs(*this, shape, kind,
                     [](const auto &field, const auto &value) { return sameShared(field, value); }) ||
         sameValues(*this, shape);
}
