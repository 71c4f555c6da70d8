/*
 * Applies the property panel's edits to the selected linear barcode. Each command finds the shape
 * through selectedLinearBarcodeOf and does nothing if another kind, or nothing, is selected.
 * General commands go through runUndoableBarcodeCommand, while settings of a single symbology go
 * through runSymbologyCommand, which also checks the barcode type. After the write, commands that
 * can alter the symbol's size refit the box, and the runner then refreshes the shapes.
 * autoFitSelectedBarcodeToWidth works the other way round, starting from a wanted width.
 */
#include "mobile_label_editor/codes/barcode_hrt_offset.h"
#include "mobile_label_editor/codes/mobile_barcode_size_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using Controller = MobileLabelContentEditorController;
using Size = MobileBarcodeSizePolicy;

namespace {
// Distances and font sizes closer than this count as unchanged, so rounding in the panel's numbers
// adds no undo state.
constexpr double kCommandToleranceMm = 0.000001;
constexpr double kMaxGuardBarHeightMm = 20;

// Returns the shared pointer rather than a reference, so a command keeps the shape alive until it
// has finished. An index outside the list, an empty slot or another shape type gives null.
MobileShapePtr selectedLinearBarcodeOf(const Controller &controller) {
  const int index = controller.selectedShapeIndex();
  const MobileShapeList &shapes = controller.shapes();
  if (index < 0 || index >= int(shapes.size()) || !shapes[std::size_t(index)] ||
      shapes[std::size_t(index)]->type != MobileShapeType::barcode) {
    return nullptr;
  }
  return shapes[std::size_t(index)];
}

// The shape's type is normalized before the comparison but the listed names are not, so callers
// must pass them in normalized form, such as "UPCA".
bool isBarcodeSymbologyOf(const MobileShape &shape, std::initializer_list<const char *> names) {
  const QString type = mobile_barcode_zint_settings::normalizeMobileBarcodeType(shape.barcodeType);
  return std::any_of(names.begin(), names.end(),
                     [&](const char *name) { return type == QLatin1String(name); });
}

int clampedBarcodeModuleDots(int dots) {
  return std::clamp(dots, Size::kMinMultiplier, Size::kMaxMultiplier);
}

// Add-on digits: 2 or 5, anything else none.
int addOnDigitsOrNone(int digits) {
  return digits == 2 || digits == 5 ? digits : 0;
}

// The general commands: nothing without a selected linear barcode or when the value is
// unchanged; else one undo state, the write with its follow-ups, and the shapes' observers.
template <class Unchanged, class Apply>
void runUndoableBarcodeCommand(Controller &controller, Unchanged unchanged, Apply apply) {
  const MobileShapePtr shape = selectedLinearBarcodeOf(controller);
  if (!shape || unchanged(*shape)) {
    return;
  }
  // The undo state has to come before apply, which changes the shape in place; taken afterwards it
  // would hold the new value.
  controller.pushUndoState();
  apply(*shape);
  controller.refreshShapes();
}

// The per-symbology commands: written even when unchanged, without an undo state.
template <class Apply>
void runSymbologyCommand(Controller &controller, std::initializer_list<const char *> symbologies,
                         Apply apply) {
  const MobileShapePtr shape = selectedLinearBarcodeOf(controller);
  if (!shape || !isBarcodeSymbologyOf(*shape, symbologies)) {
    return;
  }
  apply(*shape);
  controller.refreshShapes();
}

// A size command: the symbology's own module field and the multiplier, then whole modules.
template <class Field>
void runSymbologySizeCommand(Controller &controller, std::initializer_list<const char *> symbologies,
                             Field field, int size) {
  runSymbologyCommand(controller, symbologies, [&](MobileShape &s) {
    // The symbology's own field and the multiplier stay equal because the fallback width snaps
    // read the multiplier for every type except ITF14, which reads itf14Size. Both must be set
    // before the snap.
    s.*field = clampedBarcodeModuleDots(size);
    s.multiplier = clampedBarcodeModuleDots(size);
    controller._snapBarcodeWidthForShape(s);
  });
}

// An option command whose change can change the module count: written, then whole modules.
template <class Field, class Value>
void runSymbologyOptionCommand(Controller &controller, std::initializer_list<const char *> symbologies,
                               Field field, Value value) {
  runSymbologyCommand(controller, symbologies, [&](MobileShape &s) {
    s.*field = value;
    controller._snapBarcodeWidthForShape(s);
  });
}

void ensureCommandedBarcodeMinimumWidth(Controller &controller, MobileShape &shape) {
  // The minimum is worked out for the preview data, the same text autoFitSelectedBarcodeToWidth
  // measures, rather than for the raw barcodeData field.
  controller._ensureBarcodeMinimumWidth(shape, controller.previewDataForShape(shape));
}
}  // namespace

bool Controller::_isIsbnShape(const MobileShape &shape) {
  return shape.type == MobileShapeType::barcode && isBarcodeSymbologyOf(shape, {"ISBN"});
}

bool Controller::_isMatrix25Shape(const MobileShape &shape) {
  return shape.type == MobileShapeType::barcode && isBarcodeSymbologyOf(shape, {"MATRIX25"});
}

bool Controller::_isItf14Shape(const MobileShape &shape) {
  return shape.type == MobileShapeType::barcode && isBarcodeSymbologyOf(shape, {"ITF14"});
}

void Controller::updateSelectedBarcodeData(const QString &data) {
  // The store helper takes no undo state of its own; the runner has already pushed one by the time
  // it is called.
  runUndoableBarcodeCommand(
      *this, [&](const MobileShape &s) { return s.barcodeData == data; },
      [&](MobileShape &s) { _storeCodeDataWithoutUndo(s, data); });
}

void Controller::updateSelectedBarcodeType(const QString &type) {
  // A name outside the editor's linear symbologies would leave a code no encoder takes.
  if (!BarcodeHrtOffset::supports(type)) {
    return;
  }
  const QString normalized = mobile_barcode_zint_settings::normalizeMobileBarcodeType(type);
  runUndoableBarcodeCommand(
      *this,
      [&](const MobileShape &s) {
        // Both sides are normalized, so choosing another spelling of the current symbology changes
        // nothing and adds no undo state.
        return mobile_barcode_zint_settings::normalizeMobileBarcodeType(s.barcodeType) == normalized;
      },
      [&](MobileShape &s) {
        // The type as given is stored, not its normalized form, so readers must normalize it
        // themselves. It is set first because the follow-ups below are given the shape and no
        // separate type.
        s.barcodeType = type;
        _syncBarcodeMultiplierForType(s, clampedBarcodeModuleDots(s.multiplier));
        _snapBarcodeWidthForShape(s);
        ensureCommandedBarcodeMinimumWidth(*this, s);
        _constrainShapeInPlace(s);
      });
}

void Controller::updateSelectedBarcodeMultiplier(int multiplier) {
  // Clamping comes before the comparison: a request above the maximum, on a shape already at the
  // maximum, counts as unchanged.
  const int dots = clampedBarcodeModuleDots(multiplier);
  runUndoableBarcodeCommand(
      *this, [&](const MobileShape &s) { return s.multiplier == dots; },
      [&](MobileShape &s) {
        // The multiplier is not written directly here; the new dot count reaches the shape through
        // this call, so it must run before the width is snapped.
        _syncBarcodeMultiplierForType(s, dots);
        _snapBarcodeWidthForShape(s);
        ensureCommandedBarcodeMinimumWidth(*this, s);
        _constrainShapeInPlace(s);
        syncPositionToPanel();
      });
}

void Controller::updateSelectedBarcodeTextOffset(double distanceMm) {
  // A distance that is no length would spoil the box's height.
  if (!std::isfinite(distanceMm)) {
    return;
  }
  runUndoableBarcodeCommand(
      *this,
      [&](const MobileShape &s) {
        return std::abs(distanceMm - s.barcodeTextDistance) < kCommandToleranceMm;
      },
      [&](MobileShape &s) {
        const double oldDistance = s.barcodeTextDistance;
        s.barcodeTextDistance = distanceMm;
        // With the text hidden the distance is still stored, but the box keeps its height.
        if (s.showHumanReadableText) {
          // The bars keep their height and the text moves: the box follows, its top fixed.
          const double delta = BarcodeHrtOffset::heightDeltaMm(oldDistance, distanceMm);
          // The minimum can absorb part of a shrink, so the shift below uses the height really
          // reached and not delta.
          const double height = std::max(s.height + delta, _minimumBarcodeHeightMm(s));
          // y is the box's centre, so half the growth keeps the top in place: y 20 and height 10
          // put the top at 15, and with height 12 y becomes 21 and the top is still 15. This must
          // run before s.height is overwritten.
          s.y += (height - s.height) / 2;
          s.height = height;
        }
        _constrainShapeInPlace(s);
      });
}

void Controller::updateSelectedBarcodeTextReverse(bool reverse) {
  runUndoableBarcodeCommand(
      *this, [&](const MobileShape &s) { return s.barcodeTextReverse == reverse; },
      [&](MobileShape &s) { s.barcodeTextReverse = reverse; });
}

void Controller::updateSelectedBarcodeFontSize(double sizeMm) {
  if (!std::isfinite(sizeMm) || !(sizeMm > 0)) {
    return;
  }
  runUndoableBarcodeCommand(
      *this, [&](const MobileShape &s) { return std::abs(sizeMm - s.barcodeFontSize) < kCommandToleranceMm; },
      [&](MobileShape &s) {
        s.barcodeFontSize = sizeMm;
        // A larger font can need more room both ways, so width and height are brought up to their
        // minimums before the box is constrained to its final place.
        ensureCommandedBarcodeMinimumWidth(*this, s);
        _ensureBarcodeMinimumHeight(s);
        _constrainShapeInPlace(s);
      });
}

void Controller::updateSelectedBarcodeFontFamily(const QString &family) {
  runUndoableBarcodeCommand(
      *this, [&](const MobileShape &s) { return s.barcodeFontFamily == family; },
      [&](MobileShape &s) {
        s.barcodeFontFamily = family;
        ensureCommandedBarcodeMinimumWidth(*this, s);
        _constrainShapeInPlace(s);
      });
}

void Controller::updateSelectedBarcodeShowText(bool show) {
  runUndoableBarcodeCommand(
      *this, [&](const MobileShape &s) { return s.showHumanReadableText == show; },
      [&](MobileShape &s) {
        s.showHumanReadableText = show;
        // Hiding the text leaves the width: only a shown text can need more room.
        if (show) {
          ensureCommandedBarcodeMinimumWidth(*this, s);
        }
        _ensureBarcodeMinimumHeight(s);
        _constrainShapeInPlace(s);
      });
}

void Controller::updateSelectedCode128Size(int size) {
  runSymbologySizeCommand(*this, {"CODE128"}, &MobileShape::code128Size, size);
}

void Controller::updateSelectedCode128CodeSet(int codeSet) {
  // Out-of-range choices are pulled to the nearest end instead of being refused: 7 is stored as 3
  // and -1 as 0.
  runSymbologyOptionCommand(*this, {"CODE128"}, &MobileShape::code128CodeSet, std::clamp(codeSet, 0, 3));
}

void Controller::updateSelectedCode128EncodingMode(int mode) {
  runSymbologyOptionCommand(*this, {"CODE128"}, &MobileShape::code128EncodingMode, std::clamp(mode, 0, 2));
}

void Controller::updateSelectedCode128Gs1Parens(bool parens) {
  runSymbologyOptionCommand(*this, {"CODE128"}, &MobileShape::code128Gs1Parens, parens);
}

void Controller::updateSelectedCode39Size(int size) {
  runSymbologySizeCommand(*this, {"CODE39"}, &MobileShape::code39Size, size);
}

void Controller::updateSelectedCode39ShowStartStopChar(bool show) {
  runSymbologyOptionCommand(*this, {"CODE39"}, &MobileShape::code39ShowStartStopChar, show);
}

void Controller::updateSelectedCode39Mod43Check(bool check) {
  runSymbologyOptionCommand(*this, {"CODE39"}, &MobileShape::code39Mod43Check, check);
}

void Controller::updateSelectedCode93Size(int size) {
  runSymbologySizeCommand(*this, {"CODE93"}, &MobileShape::code93Size, size);
}

void Controller::updateSelectedCode93ShowCheck(bool show) {
  runSymbologyOptionCommand(*this, {"CODE93"}, &MobileShape::code93ShowCheck, show);
}

void Controller::updateSelectedItfSize(int size) {
  // Interleaved 2 of 5 is accepted under two normalized names, and both use the same itf fields.
  runSymbologySizeCommand(*this, {"ITF", "INTERLEAVED2OF5"}, &MobileShape::itfSize, size);
}

void Controller::updateSelectedItfMod10Check(bool check) {
  runSymbologyOptionCommand(*this, {"ITF", "INTERLEAVED2OF5"}, &MobileShape::itfMod10Check, check);
}

void Controller::updateSelectedItf14Size(int size) {
  runSymbologySizeCommand(*this, {"ITF14"}, &MobileShape::itf14Size, size);
}

void Controller::updateSelectedItf14BorderWidth(int width) {
  // The border width goes through the option runner, so the box is snapped again after each change
  // to it.
  runSymbologyOptionCommand(*this, {"ITF14"}, &MobileShape::itf14BorderWidth, std::clamp(width, 0, 16));
}

void Controller::updateSelectedItf14BorderType(int type) {
  runSymbologyOptionCommand(*this, {"ITF14"}, &MobileShape::itf14BorderType, std::clamp(type, 0, 1));
}

void Controller::updateSelectedMatrix25Size(int size) {
  runSymbologySizeCommand(*this, {"MATRIX25"}, &MobileShape::matrix25Size, size);
}

void Controller::updateSelectedMatrix25Mod10Check(bool check) {
  runSymbologyOptionCommand(*this, {"MATRIX25"}, &MobileShape::matrix25Mod10Check, check);
}

void Controller::updateSelectedIsbnSize(int size) {
  runSymbologySizeCommand(*this, {"ISBN"}, &MobileShape::isbnSize, size);
}

void Controller::updateSelectedIsbnGuardBarHeight(double heightMm) {
  // The guard bars reach below the others; the symbol's width stays. A height that is no
  // number is not written.
  runSymbologyCommand(*this, {"ISBN"}, [&](MobileShape &s) {
    // std::clamp would pass NaN straight through, as every comparison with it is false. An
    // infinite height does get clamped, to 0 or 20.
    if (!std::isnan(heightMm)) {
      s.isbnGuardBarHeight = std::clamp(heightMm, 0.0, kMaxGuardBarHeightMm);
    }
  });
}

void Controller::updateSelectedIsbnAddDigitSupplement(int digits) {
  // An unsupported count clears the add-on instead of keeping the old one: 3 is stored as 0. The
  // width is then snapped, as add-on digits add modules.
  runSymbologyOptionCommand(*this, {"ISBN"}, &MobileShape::isbnAddDigitSupplement, addOnDigitsOrNone(digits));
}

void Controller::updateSelectedCodabarOptions(const MobileCodabarOptionChange &options) {
  runSymbologyCommand(*this, {"CODABAR"}, [&](MobileShape &s) {
    // Each option is applied only if it holds a value, so one call can change a single setting and
    // leave the others as they are.
    if (options.mod16Check) {
      s.codabarMod16Check = *options.mod16Check;
    }
    if (options.showStartStopChar) {
      s.codabarShowStartStopChar = *options.showStartStopChar;
    }
    if (options.startChar) {
      s.codabarStartChar = std::clamp(*options.startChar, 0, 3);
    }
    if (options.stopChar) {
      s.codabarStopChar = std::clamp(*options.stopChar, 0, 3);
    }
    // One snap after all the writes fits the width to the final combination, not to a half-applied
    // one.
    _snapBarcodeWidthForShape(s);
  });
}

void Controller::updateSelectedEanUpcOptions(const MobileEanUpcOptionChange &options) {
  runSymbologyCommand(*this, {"EAN8", "EAN13", "UPCA", "UPCE"}, [&](MobileShape &s) {
    const QString type = mobile_barcode_zint_settings::normalizeMobileBarcodeType(s.barcodeType);
    const bool ean8 = type == QLatin1String("EAN8");
    const bool ean13 = type == QLatin1String("EAN13");
    const bool upca = type == QLatin1String("UPCA");
    // The references pick the fields of the current symbology, so the writes below are shared by
    // four types. The last branch can only be UPCE, because the runner lets no other type through.
    double &guardBar = ean8    ? s.ean8GuardBarHeight
                       : ean13 ? s.ean13GuardBarHeight
                       : upca  ? s.upcaGuardBarHeight
                               : s.upceGuardBarHeight;
    int &supplement = ean8    ? s.ean8AddDigitSupplement
                      : ean13 ? s.ean13AddDigitSupplement
                      : upca  ? s.upcaAddDigitSupplement
                              : s.upceAddDigitSupplement;
    // An unset or NaN height leaves the stored one alone, and a valid one is limited to 0 to 20
    // mm. The supplement is handled separately, so either can change without the other.
    if (options.guardBarHeight && !std::isnan(*options.guardBarHeight)) {
      guardBar = std::clamp(*options.guardBarHeight, 0.0, kMaxGuardBarHeightMm);
    }
    // Only add-on digits change the symbol's width.
    if (options.supplement) {
      supplement = addOnDigitsOrNone(*options.supplement);
      _snapBarcodeWidthForShape(s);
    }
  });
}

bool Controller::autoFitSelectedBarcodeToWidth(double targetWidthMm) {
  const MobileShapePtr shape = selectedLinearBarcodeOf(*this);
  // Written as a negated comparison so that NaN is refused together with zero and negative widths.
  if (!shape || !(targetWidthMm > 0)) {
    return false;
  }
  const QString data = previewDataForShape(*shape);
  // Without a positive module width there is nothing to fit, for instance when the data gives no
  // symbol. Returning before pushUndoState keeps a failed fit out of the undo history.
  if (!(_barcodeUnitWidthMmForShape(*shape, data) > 0)) {
    return false;
  }
  pushUndoState();
  // Uses the same data string as the check above, so the fit is made for the content that was just
  // measured. The true result means the fit was run, not that the width changed.
  _applyBarcodeSnapFromWidth(*shape, targetWidthMm, data);
  refreshShapes();
  return true;
}
