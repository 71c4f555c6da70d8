/*
 * Changes the selected linear barcode of a label, one command per setting, and brings its box back
 * in step with the new value. A command first cleans its input by clamping it, dropping it or
 * refusing the call, then hands a lambda to one of two runners, which look up the selection, apply
 * the lambda to the live shape and refresh the shapes. General settings go through the undoable
 * runner, settings of a single symbology through the other. Within a lambda the order matters:
 * fields are written first, then the width is snapped, then minimum sizes are ensured, and
 * constraining the shape comes after these. Auto-fit follows the same path by hand because it
 * reports success.
 */
#include "mobile_label_editor/codes/barcode_hrt_offset.h"
#include "mobile_label_editor/codes/mobile_barcode_size_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using Controller = MobileLabelContentEditorController;
using Size = MobileBarcodeSizePolicy;

namespace {
// Lengths closer than this count as unchanged: a stored 2.0 and a requested 2.0000001 differ by
// 0.0000001, so no undo state is pushed for rounding noise.
constexpr double kCommandToleranceMm = 0.000001;
// Upper limit for the guard bars of ISBN and of the EAN and UPC symbologies alike.
constexpr double kMaxGuardBarHeightMm = 20;

// Gives null for no selection, an index past the list, an empty slot or a shape that is no
// barcode, so callers need a single null test. The index must refer to the list passed in.
MobileShapePtr selectedLinearBarcodeOf(const Controller &controller, const MobileShapeList &shapes) {
  const int index = controller.editing().selectedShapeIndex();
  // The sign is tested before the cast, since -1 as a size_t would be a huge index; with three
  // shapes, index 3 is refused too.
  if (index < 0 || index >= int(shapes.size()) || !shapes[std::size_t(index)] ||
      shapes[std::size_t(index)]->type != MobileShapeType::barcode) {
    return nullptr;
  }
  return shapes[std::size_t(index)];
}

// Only the shape's type is normalized. The names are compared exactly, so they must be given in
// the normalized spelling or they never match.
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
  // An unsupported count is dropped, not rounded to the nearest one: 5 stays 5, while 3 and -2
  // both become 0.
  return digits == 2 || digits == 5 ? digits : 0;
}

// The general commands: nothing without a selected linear barcode or when the value is
// unchanged; else one undo state, the write with its follow-ups, and the shapes' observers.
template <class Unchanged, class Apply>
void runUndoableBarcodeCommand(Controller &controller, const MobileShapeList &shapes, Unchanged unchanged,
                               Apply apply) {
  const MobileShapePtr shape = selectedLinearBarcodeOf(controller, shapes);
  if (!shape || unchanged(*shape)) {
    return;
  }
  // Pushed after the unchanged test, so repeating a value adds no undo step, and before the write,
  // so the state is taken while the old values still stand.
  controller.document().pushUndoState();
  apply(*shape);
  // Comes last, so that observers meet the shape only after all follow-ups have run.
  controller.document().refreshShapes();
}

// The per-symbology commands: written even when unchanged, without an undo state.
template <class Apply>
void runSymbologyCommand(Controller &controller, const MobileShapeList &shapes,
                         std::initializer_list<const char *> symbologies, Apply apply) {
  const MobileShapePtr shape = selectedLinearBarcodeOf(controller, shapes);
  // A command for another symbology does nothing: a CODE39 option sent while a CODE128 is selected
  // leaves that shape's fields alone.
  if (!shape || !isBarcodeSymbologyOf(*shape, symbologies)) {
    return;
  }
  apply(*shape);
  controller.document().refreshShapes();
}

// A size command: the symbology's own module field and the multiplier, then whole modules.
template <class Field>
void runSymbologySizeCommand(Controller &controller, const MobileShapeList &shapes,
                             std::initializer_list<const char *> symbologies, Field field, int size) {
  runSymbologyCommand(controller, shapes, symbologies, [&](MobileShape &s) {
    // The field and the multiplier get the same clamped number, so they agree after each size
    // command. Both must be written before the snap, which works on the shape as it stands.
    s.*field = clampedBarcodeModuleDots(size);
    s.multiplier = clampedBarcodeModuleDots(size);
    controller.codes().snapBarcodeWidthForShape(s);
  });
}

// An option command whose change can change the module count: written, then whole modules.
template <class Field, class Value>
void runSymbologyOptionCommand(Controller &controller, const MobileShapeList &shapes,
                               std::initializer_list<const char *> symbologies, Field field, Value value) {
  runSymbologyCommand(controller, shapes, symbologies, [&](MobileShape &s) {
    // The value is written as it comes, so callers clamp or filter numbers before passing them;
    // booleans need no check.
    s.*field = value;
    controller.codes().snapBarcodeWidthForShape(s);
  });
}

void ensureCommandedBarcodeMinimumWidth(Controller &controller, MobileShape &shape) {
  // The preview data is worked out from the shape at the time of the call, so call this after the
  // new fields are written.
  controller.codes().ensureBarcodeMinimumWidth(shape, controller.codes().previewDataForShape(shape));
}
}  // namespace

bool MobileLabelCodesAndData::isIsbnShape(const MobileShape &shape) {
  // The shape type is tested first, so the barcode type of a text or other shape is not consulted.
  return shape.type == MobileShapeType::barcode && isBarcodeSymbologyOf(shape, {"ISBN"});
}

bool MobileLabelCodesAndData::isMatrix25Shape(const MobileShape &shape) {
  return shape.type == MobileShapeType::barcode && isBarcodeSymbologyOf(shape, {"MATRIX25"});
}

bool MobileLabelCodesAndData::isItf14Shape(const MobileShape &shape) {
  return shape.type == MobileShapeType::barcode && isBarcodeSymbologyOf(shape, {"ITF14"});
}

void MobileLabelCodesAndData::updateSelectedBarcodeData(const QString &data) {
  // The comparison is exact, so a change of letter case alone counts as new data. The runner has
  // already pushed the undo state, hence the storing variant that adds none.
  runUndoableBarcodeCommand(
      _editor, _writableShapes(), [&](const MobileShape &s) { return s.barcodeData == data; },
      [&](MobileShape &s) { storeCodeDataWithoutUndo(s, data); });
}

void MobileLabelCodesAndData::updateSelectedBarcodeType(const QString &type) {
  // A name outside the editor's linear symbologies would leave a code no encoder takes.
  if (!BarcodeHrtOffset::supports(type)) {
    return;
  }
  const QString normalized = mobile_barcode_zint_settings::normalizeMobileBarcodeType(type);
  runUndoableBarcodeCommand(
      _editor, _writableShapes(),
      [&](const MobileShape &s) {
        // Both sides are normalized, so another spelling of the current symbology counts as
        // unchanged and the stored spelling stays.
        return mobile_barcode_zint_settings::normalizeMobileBarcodeType(s.barcodeType) == normalized;
      },
      [&](MobileShape &s) {
        // Stored as given, not normalized; code that reads the type has to normalize it before
        // comparing, as the helpers above do.
        s.barcodeType = type;
        // Needs the new type in place. The old multiplier is carried over, clamped, and the width
        // steps after it build on the result.
        _syncBarcodeMultiplierForType(s, clampedBarcodeModuleDots(s.multiplier));
        snapBarcodeWidthForShape(s);
        ensureCommandedBarcodeMinimumWidth(_editor, s);
        _editor.editing().constrainShapeInPlace(s);
      });
}

void MobileLabelCodesAndData::updateSelectedBarcodeMultiplier(int multiplier) {
  // Clamped before the comparison: a request above the maximum on a barcode already at the maximum
  // is unchanged and leaves no undo state.
  const int dots = clampedBarcodeModuleDots(multiplier);
  runUndoableBarcodeCommand(
      _editor, _writableShapes(), [&](const MobileShape &s) { return s.multiplier == dots; },
      [&](MobileShape &s) {
        _syncBarcodeMultiplierForType(s, dots);
        snapBarcodeWidthForShape(s);
        ensureCommandedBarcodeMinimumWidth(_editor, s);
        _editor.editing().constrainShapeInPlace(s);
        // Follows the constraining, which may still move the shape, so the panel gets the final
        // position.
        _editor.editing().syncPositionToPanel();
      });
}

void MobileLabelCodesAndData::updateSelectedBarcodeTextOffset(double distanceMm) {
  // A distance that is no length would spoil the box's height.
  if (!std::isfinite(distanceMm)) {
    return;
  }
  runUndoableBarcodeCommand(
      _editor, _writableShapes(),
      [&](const MobileShape &s) {
        return std::abs(distanceMm - s.barcodeTextDistance) < kCommandToleranceMm;
      },
      [&](MobileShape &s) {
        // Kept before the write, because the height change is worked out from the old and the new
        // distance.
        const double oldDistance = s.barcodeTextDistance;
        s.barcodeTextDistance = distanceMm;
        // With the text hidden only the distance is stored, and the box keeps its height.
        if (s.showHumanReadableText) {
          // The bars keep their height and the text moves: the box follows, its top fixed.
          const double delta = BarcodeHrtOffset::heightDeltaMm(oldDistance, distanceMm);
          const double height = std::max(s.height + delta, minimumBarcodeHeightMm(s));
          // Here y is the centre, so it moves by half the growth, and it must be set while
          // s.height is still the old one. Height 20 at y 50 has its top at 40; a delta of 2 gives
          // height 22 and y 51, top still 40. If the minimum height wins with 24, y becomes 52 and
          // the top again stays.
          s.y += (height - s.height) / 2;
          s.height = height;
        }
        _editor.editing().constrainShapeInPlace(s);
      });
}

void MobileLabelCodesAndData::updateSelectedBarcodeTextReverse(bool reverse) {
  runUndoableBarcodeCommand(
      _editor, _writableShapes(), [&](const MobileShape &s) { return s.barcodeTextReverse == reverse; },
      [&](MobileShape &s) { s.barcodeTextReverse = reverse; });
}

void MobileLabelCodesAndData::updateSelectedBarcodeFontSize(double sizeMm) {
  // The finite test turns away NaN and infinity, the second test zero and negative sizes; all
  // return before an undo state is pushed.
  if (!std::isfinite(sizeMm) || !(sizeMm > 0)) {
    return;
  }
  runUndoableBarcodeCommand(
      _editor, _writableShapes(),
      [&](const MobileShape &s) { return std::abs(sizeMm - s.barcodeFontSize) < kCommandToleranceMm; },
      [&](MobileShape &s) {
        s.barcodeFontSize = sizeMm;
        // The text size bears on both minimums, so width and height are each checked after the new
        // size is stored, and the grown box is constrained last.
        ensureCommandedBarcodeMinimumWidth(_editor, s);
        ensureBarcodeMinimumHeight(s);
        _editor.editing().constrainShapeInPlace(s);
      });
}

void MobileLabelCodesAndData::updateSelectedBarcodeFontFamily(const QString &family) {
  runUndoableBarcodeCommand(
      _editor, _writableShapes(), [&](const MobileShape &s) { return s.barcodeFontFamily == family; },
      [&](MobileShape &s) {
        s.barcodeFontFamily = family;
        ensureCommandedBarcodeMinimumWidth(_editor, s);
        _editor.editing().constrainShapeInPlace(s);
      });
}

void MobileLabelCodesAndData::updateSelectedBarcodeShowText(bool show) {
  runUndoableBarcodeCommand(
      _editor, _writableShapes(), [&](const MobileShape &s) { return s.showHumanReadableText == show; },
      [&](MobileShape &s) {
        s.showHumanReadableText = show;
        // Hiding the text leaves the width: only a shown text can need more room.
        if (show) {
          ensureCommandedBarcodeMinimumWidth(_editor, s);
        }
        // Runs for showing and hiding alike, after the flag is stored.
        ensureBarcodeMinimumHeight(s);
        _editor.editing().constrainShapeInPlace(s);
      });
}

void MobileLabelCodesAndData::updateSelectedCode128Size(int size) {
  runSymbologySizeCommand(_editor, _writableShapes(), {"CODE128"}, &MobileShape::code128Size, size);
}

// Out-of-range numbers go to the nearest end: 7 becomes 3 and -1 becomes 0.
void MobileLabelCodesAndData::updateSelectedCode128CodeSet(int codeSet) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"CODE128"}, &MobileShape::code128CodeSet,
                            std::clamp(codeSet, 0, 3));
}

void MobileLabelCodesAndData::updateSelectedCode128EncodingMode(int mode) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"CODE128"}, &MobileShape::code128EncodingMode,
                            std::clamp(mode, 0, 2));
}

void MobileLabelCodesAndData::updateSelectedCode128Gs1Parens(bool parens) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"CODE128"}, &MobileShape::code128Gs1Parens, parens);
}

void MobileLabelCodesAndData::updateSelectedCode39Size(int size) {
  runSymbologySizeCommand(_editor, _writableShapes(), {"CODE39"}, &MobileShape::code39Size, size);
}

void MobileLabelCodesAndData::updateSelectedCode39ShowStartStopChar(bool show) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"CODE39"}, &MobileShape::code39ShowStartStopChar,
                            show);
}

void MobileLabelCodesAndData::updateSelectedCode39Mod43Check(bool check) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"CODE39"}, &MobileShape::code39Mod43Check, check);
}

void MobileLabelCodesAndData::updateSelectedCode93Size(int size) {
  runSymbologySizeCommand(_editor, _writableShapes(), {"CODE93"}, &MobileShape::code93Size, size);
}

void MobileLabelCodesAndData::updateSelectedCode93ShowCheck(bool show) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"CODE93"}, &MobileShape::code93ShowCheck, show);
}

// Both names share one field, so either spelling of the type is accepted. ITF14 is not matched
// here; it has its own size and options.
void MobileLabelCodesAndData::updateSelectedItfSize(int size) {
  runSymbologySizeCommand(_editor, _writableShapes(), {"ITF", "INTERLEAVED2OF5"}, &MobileShape::itfSize,
                          size);
}

void MobileLabelCodesAndData::updateSelectedItfMod10Check(bool check) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"ITF", "INTERLEAVED2OF5"},
                            &MobileShape::itfMod10Check, check);
}

void MobileLabelCodesAndData::updateSelectedItf14Size(int size) {
  runSymbologySizeCommand(_editor, _writableShapes(), {"ITF14"}, &MobileShape::itf14Size, size);
}

// Widths run from 0 to 16, so 20 is stored as 16. The width is snapped again afterwards, as for
// other options.
void MobileLabelCodesAndData::updateSelectedItf14BorderWidth(int width) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"ITF14"}, &MobileShape::itf14BorderWidth,
                            std::clamp(width, 0, 16));
}

void MobileLabelCodesAndData::updateSelectedItf14BorderType(int type) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"ITF14"}, &MobileShape::itf14BorderType,
                            std::clamp(type, 0, 1));
}

void MobileLabelCodesAndData::updateSelectedMatrix25Size(int size) {
  runSymbologySizeCommand(_editor, _writableShapes(), {"MATRIX25"}, &MobileShape::matrix25Size, size);
}

void MobileLabelCodesAndData::updateSelectedMatrix25Mod10Check(bool check) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"MATRIX25"}, &MobileShape::matrix25Mod10Check,
                            check);
}

void MobileLabelCodesAndData::updateSelectedIsbnSize(int size) {
  runSymbologySizeCommand(_editor, _writableShapes(), {"ISBN"}, &MobileShape::isbnSize, size);
}

void MobileLabelCodesAndData::updateSelectedIsbnGuardBarHeight(double heightMm) {
  // The guard bars reach below the others; the symbol's width stays. A height that is no
  // number is not written.
  runSymbologyCommand(_editor, _writableShapes(), {"ISBN"}, [&](MobileShape &s) {
    // Clamping NaN would return NaN and store it, hence the test. Infinity is clamped to 20 and -3
    // to 0.
    if (!std::isnan(heightMm)) {
      s.isbnGuardBarHeight = std::clamp(heightMm, 0.0, kMaxGuardBarHeightMm);
    }
  });
}

void MobileLabelCodesAndData::updateSelectedIsbnAddDigitSupplement(int digits) {
  runSymbologyOptionCommand(_editor, _writableShapes(), {"ISBN"}, &MobileShape::isbnAddDigitSupplement,
                            addOnDigitsOrNone(digits));
}

void MobileLabelCodesAndData::updateSelectedCodabarOptions(const MobileCodabarOptionChange &options) {
  runSymbologyCommand(_editor, _writableShapes(), {"CODABAR"}, [&](MobileShape &s) {
    // Tests whether the option was given, not its value: a given false is still written, and an
    // option left out keeps the shape's setting.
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
    // One snap after all the options, so several changes in one call are measured together.
    snapBarcodeWidthForShape(s);
  });
}

void MobileLabelCodesAndData::updateSelectedEanUpcOptions(const MobileEanUpcOptionChange &options) {
  runSymbologyCommand(_editor, _writableShapes(), {"EAN8", "EAN13", "UPCA", "UPCE"}, [&](MobileShape &s) {
    const QString type = mobile_barcode_zint_settings::normalizeMobileBarcodeType(s.barcodeType);
    const bool ean8 = type == QLatin1String("EAN8");
    const bool ean13 = type == QLatin1String("EAN13");
    const bool upca = type == QLatin1String("UPCA");
    // Both references bind to the live fields of the shape's own symbology, so writing them writes
    // the shape. The last branch can only be UPCE, since the runner admits no type beyond the four
    // listed.
    double &guardBar = ean8    ? s.ean8GuardBarHeight
                       : ean13 ? s.ean13GuardBarHeight
                       : upca  ? s.upcaGuardBarHeight
                               : s.upceGuardBarHeight;
    int &supplement = ean8    ? s.ean8AddDigitSupplement
                      : ean13 ? s.ean13AddDigitSupplement
                      : upca  ? s.upcaAddDigitSupplement
                              : s.upceAddDigitSupplement;
    // A missing or NaN height leaves the bars as they are; 25 is stored as 20.
    if (options.guardBarHeight && !std::isnan(*options.guardBarHeight)) {
      guardBar = std::clamp(*options.guardBarHeight, 0.0, kMaxGuardBarHeightMm);
    }
    // Only add-on digits change the symbol's width.
    if (options.supplement) {
      supplement = addOnDigitsOrNone(*options.supplement);
      snapBarcodeWidthForShape(s);
    }
  });
}

// Returns true only when a snap was carried out. Each success pushes an undo state, as there is no
// unchanged test here.
bool MobileLabelCodesAndData::autoFitSelectedBarcodeToWidth(double targetWidthMm) {
  const MobileShapePtr shape = selectedLinearBarcodeOf(_editor, _writableShapes());
  // Written as a negated comparison so that NaN is refused along with zero and negative widths.
  if (!shape || !(targetWidthMm > 0)) {
    return false;
  }
  const QString data = previewDataForShape(*shape);
  // Without a positive unit width there is nothing to fit modules to, so the call ends before the
  // undo state. The same data serves this check and the snap, so both measure the same symbol.
  if (!(barcodeUnitWidthMmForShape(*shape, data) > 0)) {
    return false;
  }
  _editor.document().pushUndoState();
  applyBarcodeSnapFromWidth(*shape, targetWidthMm, data);
  _editor.document().refreshShapes();
  return true;
}
