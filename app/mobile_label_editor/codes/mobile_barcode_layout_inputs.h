#pragma once

class MobileShape;

namespace mobile_barcode_layout_inputs {
// True when the two shapes agree in every field a linear code's layout numbers (its unit
// width, its readable text's width, its module width) are made of: the data and its
// processing, the symbology and its settings, the readable text's font and flags. Equal
// inputs give equal numbers, so a layout pass over unchanged codes compares these fields
// instead of building the preview text, the encoder settings and the text measure again.
// A shape with linked data never agrees: its records change outside the shape.
bool sameLayoutInputs(const MobileShape &kept, const MobileShape &shape);
}  // namespace mobile_barcode_layout_inputs
