#pragma once

#include "mobile_label_editor/mobile_editor_types.h"

// What becomes of a new linear barcode that may not fit the label.
enum class MobileBarcodeOverflowBehavior {
  reject,  // a barcode that does not fit is not added
  allow,   // it is added anyway (never on a label without a valid size)
};

enum class MobileBarcodeInsertOutcome {
  added,             // added and inside the label
  addedOutOfBounds,  // added although it does not fit
  blocked,           // not added
};

// The answer to an insertion: the size of the prepared barcode, whether added or not, so
// the barcode panel can show it against the label and offer to hide the readable text.
struct MobileBarcodeInsertResult {
  MobileBarcodeInsertOutcome outcome = MobileBarcodeInsertOutcome::blocked;
  double requiredWidthMm = 0;
  double requiredHeightMm = 0;
  // Only when it did not fit with its text shown, the text was asked for, and the same
  // barcode with its text hidden fits.
  bool fitsWithoutHumanReadableText = false;
};

// A barcode prepared for insertion, not yet on the label.
struct MobileBarcodeInsertDraft {
  MobileShapePtr shape;
  double widthMm = 0;
  double heightMm = 0;
};
