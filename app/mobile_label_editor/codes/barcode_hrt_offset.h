#pragma once

#include <QString>

// The gap between a linear barcode's bars and its readable text.
class BarcodeHrtOffset {
 public:
  // Whether the type keeps such a gap: every linear type of the editor, spaces and "-"
  // ignored, INTERLEAVED2OF5 read as ITF and CODEBAR as CODABAR.
  static bool supports(const QString &type);
  // How much the box grows when the gap changes (negative distances count 0).
  static double heightDeltaMm(double oldDistanceMm, double newDistanceMm);
};
