#pragma once

#include <QPointF>
#include <QSizeF>

#include <vector>

// One glyph placed on the arc; centre in pixels, angle in radians clockwise.
struct MobileArcGlyph {
  int index = 0;
  QPointF center;
  double angle = 0;
  double width = 0;
  double height = 0;
};

struct MobileArcTextLayoutResult {
  std::vector<MobileArcGlyph> glyphs;
  QSizeF size;
  bool isLaidOut = false;

  // The one empty result: no glyphs, zero size, not laid out.
  static const MobileArcTextLayoutResult &empty();
};

// Arc settings read from the older signed-radius form.
struct MobileArcLegacyMigration {
  double radius = 0;
  double angle = 0;
  bool textArcClockwise = true;
  bool textArcFacingInward = false;
};

// Places the glyphs of a text along a circle; measuring, the canvas and the print
// renderer all use it, so they place every glyph alike.
class MobileArcTextLayout {
 public:
  static constexpr double kMinEnabledRadius = 1e-6;

  // Widths and height in pixels, radius in pixels, angles in degrees.
  static MobileArcTextLayoutResult layout(bool clockwise, bool facingInward,
                                          const std::vector<double> &glyphWidths, double glyphHeight,
                                          double angleDeg, double radius, double sweepDeg);
  // The glyphs around the circle's centre before they are moved into their bounding
  // box; empty when layout() would give the empty result.
  static std::vector<MobileArcGlyph> placeAroundCentre(bool clockwise, bool facingInward,
                                                       const std::vector<double> &glyphWidths,
                                                       double glyphHeight, double angleDeg, double radius,
                                                       double sweepDeg);

  static bool isEnabledRadius(double radius);
  // 0..360 (360 excluded); 0 for a value that is not finite.
  static double normalizeAngleDeg(double degrees);
  static MobileArcLegacyMigration migrateSignedRadius(double signedRadius);
};
