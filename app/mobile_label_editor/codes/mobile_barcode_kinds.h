#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <QString>

#include <array>

struct MobileShapeFields;

// The settings a linear symbology shows on its tab, its encoder reads and a converted
// document brings along: one group per symbology, except that EAN-8, EAN-13, UPC-A and
// UPC-E share the add-on digits and the guard bar descent.
enum class MobileBarcodeOptions : unsigned char {
  code128,   // encoding mode, code set, GS1 brackets, its own module width
  code39,    // modulo 43 check, start and stop characters in the text, its own module width
  code93,    // shown check digits, its own module width
  itf,       // modulo 10 check, its own module width
  eanUpc,    // add-on digits and guard bar descent; the shape's multiplier
  codabar,   // modulo 16 check, start and stop characters; the shape's multiplier
  border,    // border type (box or bearer bars) and width, its own module width (ITF-14)
  matrix25,  // modulo 10 check, its own module width
  isbn,      // add-on digits and guard bar descent of its own, its own module width
};

// One linear symbology of the phone editor: everything the model, the encoder settings,
// the symbology tab and the document conversion need to know of it. A new symbology is a
// new row in mobile_barcode_kinds.cpp (and its option group where it brings settings of
// its own).
struct MobileBarcodeKind {
  // The type a shape stores, in the form normalizeMobileBarcodeType compares ("CODE128").
  const char *name;
  // The entry of the symbology menu ("ITF-14").
  const char *menuText;
  // The desktop kind a .znte document stores for it.
  LabelWidgetType::Value desktopKind;
  // zint's symbology; Code 128's GS1 and HIBC modes pick theirs from the mode.
  int zintSymbology;
  // The data a new barcode of the symbology starts with.
  const char *defaultData;
  MobileBarcodeOptions options;
  // The module width the symbology keeps of its own, or none where the shape's multiplier
  // is its module width.
  int MobileShapeFields::*ownSize;
  // The module count the older encoder yields for the data (0 where it refuses it), which
  // the width snaps and the layout inputs follow; none for a symbology the older encoder
  // lacks, whose width is not snapped to it.
  int (*olderModuleCount)(const QString &data);
  // With a module count, the field whose dots make one module when the width snaps to the
  // older encoder: the shape's multiplier, or the symbology's own module width.
  int MobileShapeFields::*snapModuleWidth;
  // The EAN/UPC family's guard bar descent and add-on digits, which each symbology of the
  // family keeps of its own; none for the others.
  double MobileShapeFields::*guardBarHeight;
  int MobileShapeFields::*addDigitSupplement;

  // EAN-8, EAN-13, UPC-A, UPC-E and ISBN: digits laid out below and beside the bars, with
  // add-on digits and guard bars.
  constexpr bool eanUpcFamily() const {
    return options == MobileBarcodeOptions::eanUpc || options == MobileBarcodeOptions::isbn;
  }
};

namespace mobile_barcode_kinds {

inline constexpr int kCount = 12;

// The symbologies in the order of the phone's symbology menu.
const std::array<MobileBarcodeKind, kCount> &all();

// The symbology a type names once normalized ("Interleaved2of5" is ITF), or none.
const MobileBarcodeKind *named(const QString &type);
// The symbology a .znte kind stores, or none for a kind that is no linear code.
const MobileBarcodeKind *ofDesktopKind(LabelWidgetType kind);
// Its place in all() and in the symbology menu.
int menuPosition(const MobileBarcodeKind &kind);

}  // namespace mobile_barcode_kinds
