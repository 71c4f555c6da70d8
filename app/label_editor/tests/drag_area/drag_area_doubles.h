/*
 * Answers the questions of DragSizingSubject from plain public fields, so a test chooses the
 * numbers and needs no real element. The static factories fill in what one sort of element needs
 * and leave the rest at the defaults, and the getters return the fields as they are. The one
 * setter writes the field its getter reads, so a change made during a resize can be checked
 * afterwards.
 */
#pragma once

#include "label_editor/elements/support/drag_area_sizing.h"

// A stand-in for the kind getters the drag area reads: steps, the barcode's bars and
// text widths and minimums, the 2D code's square modules, the image's locked ratio.
struct SizingDouble : DragSizingSubject {
  Kind kind = Kind::free;
  std::array<double, 2> steps{0, 0};
  double bars = 0;
  double hrt = 0;
  double minWidth = 0;
  double minHeight = 0;
  double ratio = 0;
  int xDim = 1;

  static SizingDouble stepped(double x, double y) {
    SizingDouble d;
    d.steps = {x, y};
    return d;
  }
  static SizingDouble code2D(double x, double y) {
    SizingDouble d = stepped(x, y);
    d.kind = Kind::code2D;
    return d;
  }
  // barsAtOne becomes the width step, not bars: bars and hrt stay 0 until a test sets them.
  static SizingDouble linear(double barsAtOne, double minimumHeight, double minimumWidth) {
    SizingDouble d = stepped(barsAtOne, 0);
    d.kind = Kind::linearBarcode;
    d.minHeight = minimumHeight;
    d.minWidth = minimumWidth;
    return d;
  }
  // The kind stays free, so only a ratio other than 0 marks the image.
  static SizingDouble image(double lockedRatio) {
    SizingDouble d;
    d.ratio = lockedRatio;
    return d;
  }

  Kind sizingKind() const override { return kind; }
  std::array<double, 2> leastOffset() const override { return steps; }
  double barsWidth() const override { return bars; }
  double hrtTextWidth() const override { return hrt; }
  double minAllowedWidth() const override { return minWidth; }
  double minAllowedHeight() const override { return minHeight; }
  int xDimension() const override { return xDim; }
  void setXDimension(int x) override { xDim = x; }
  double lockedRatio() const override { return ratio; }
};
