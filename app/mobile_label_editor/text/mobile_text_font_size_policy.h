#pragma once

// Between the font size stored in millimetres and the size the user is shown, and the
// scaling of a font when its box is resized.
class MobileTextFontSizePolicy {
 public:
  static constexpr double kDisplayPerMm = 185.0 / 26.0;
  static constexpr double kMinDisplay = 0.1;
  static constexpr double kMaxDisplay = 300;
  static constexpr double kMinMm = 0.014054054054054056;
  // Box edges used when sizing text: a shown size of 2.5, and the largest edge.
  static constexpr double kMinBoxEdgeMm = 0.35135135135135137;
  static constexpr double kMaxBoxEdgeMm = 10000;

  static double displayFromMm(double mm);
  static double normalizeDisplay(double shown);
  static double mmFromDisplay(double shown);
  // The size after a box resize by ratio: never below the smallest size unless it
  // already was.
  static double scaleMm(double mm, double ratio);
};
