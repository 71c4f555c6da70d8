/*
 * Turns glyph widths into positions and rotations along a circle. The glyphs are first placed
 * around the circle's centre, then shifted so that the box around their rotated corners starts at
 * the origin. Input that cannot be laid out yields no glyphs in the first step, which the second
 * entry point turns into the shared empty result. The angle helpers are independent of both steps.
 */
#include "mobile_label_editor/text/mobile_arc_text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kFullTurn = 2 * std::numbers::pi;

MobileArcTextLayoutResult normalizedOverCorners(std::vector<MobileArcGlyph> glyphs) {
  double minX = std::numeric_limits<double>::infinity();
  double minY = minX;
  double maxX = -minX;
  double maxY = -minX;
  for (const auto &glyph : glyphs) {
    const double c = std::cos(glyph.angle);
    const double s = std::sin(glyph.angle);
    const double hw = glyph.width / 2;
    const double hh = glyph.height / 2;
    // All four corners are rotated, since a turned glyph reaches beyond its upright box.
    for (const auto &[dx, dy] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}) {
      const double px = glyph.center.x() + dx * c - dy * s;
      const double py = glyph.center.y() + dx * s + dy * c;
      minX = std::min(minX, px);
      minY = std::min(minY, py);
      maxX = std::max(maxX, px);
      maxY = std::max(maxY, py);
    }
  }
  // An empty list leaves the bounds infinite and ends here too.
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) {
    return MobileArcTextLayoutResult::empty();
  }
  for (auto &glyph : glyphs) {
    glyph.center -= QPointF(minX, minY);
  }
  return {std::move(glyphs), QSizeF(maxX - minX, maxY - minY), true};
}
}  // namespace

const MobileArcTextLayoutResult &MobileArcTextLayoutResult::empty() {
  static const MobileArcTextLayoutResult kEmpty;
  return kEmpty;
}

std::vector<MobileArcGlyph> MobileArcTextLayout::placeAroundCentre(bool clockwise, bool facingInward,
                                                                   const std::vector<double> &glyphWidths,
                                                                   double glyphHeight, double angleDeg,
                                                                   double radius, double sweepDeg) {
  if (!isEnabledRadius(radius) || glyphWidths.empty() || !std::isfinite(glyphHeight) || !(glyphHeight > 0)) {
    return {};
  }
  std::vector<double> widths;
  widths.reserve(glyphWidths.size());
  double total = 0;
  for (const double w : glyphWidths) {
    // An unusable width becomes 0 instead of being dropped, so indexes still match the caller's
    // list.
    widths.push_back(std::isfinite(w) && w > 0 ? w : 0.0);
    total += widths.back();
  }
  if (!(total > 0) || !std::isfinite(total)) {
    return {};
  }

  double sweep = 0;
  if (std::isfinite(sweepDeg) && sweepDeg > 0) {
    sweep = std::min(sweepDeg * std::numbers::pi / 180, kFullTurn);
  } else {
    sweep = total / radius;
    if (sweep > kFullTurn) {
      // The text closes the full circle exactly, on a larger circle.
      sweep = kFullTurn;
      radius = total / kFullTurn;
    }
  }
  const double arc = sweep * radius;
  const auto n = widths.size();
  // A given sweep spreads the spare length between glyphs; the gap is negative when the text is
  // longer than the arc. A single glyph has no gap, which also avoids dividing by zero.
  const double gap = n < 2 ? 0.0 : (arc - total) / double(n - 1);
  const double start = std::isfinite(angleDeg) ? angleDeg * std::numbers::pi / 180 : 0.0;
  const double direction = clockwise ? 1.0 : -1.0;

  std::vector<MobileArcGlyph> glyphs;
  glyphs.reserve(n);
  double before = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = widths[i];
    // Measures to the glyph's middle from the arc's middle. Two glyphs 10 wide on radius 20
    // without a sweep give an arc of 20 and angles of -0.25 and 0.25.
    const double theta = ((w / 2 + before + double(i) * gap - arc / 2) / radius) * direction + start;
    // Angle 0 is the top of the circle, as y grows downwards.
    glyphs.push_back({int(i), QPointF(radius * std::sin(theta), -radius * std::cos(theta)),
                      facingInward ? theta + std::numbers::pi : theta, w, glyphHeight});
    before += w;
  }
  return glyphs;
}

MobileArcTextLayoutResult MobileArcTextLayout::layout(bool clockwise, bool facingInward,
                                                      const std::vector<double> &glyphWidths,
                                                      double glyphHeight, double angleDeg, double radius,
                                                      double sweepDeg) {
  auto glyphs =
      placeAroundCentre(clockwise, facingInward, glyphWidths, glyphHeight, angleDeg, radius, sweepDeg);
  if (glyphs.empty()) {
    return MobileArcTextLayoutResult::empty();
  }
  return normalizedOverCorners(std::move(glyphs));
}

bool MobileArcTextLayout::isEnabledRadius(double radius) {
  return std::isfinite(radius) && radius > kMinEnabledRadius;
}

double MobileArcTextLayout::normalizeAngleDeg(double degrees) {
  if (!std::isfinite(degrees)) {
    return 0;
  }
  // The remainder keeps the sign of its input: -90 stays -90 and becomes 270 below.
  double rest = std::fmod(degrees, 360.0);
  if (rest < 0) {
    rest += 360.0;
  }
  // A tiny negative remainder plus 360 rounds to 360, which is excluded.
  return rest >= 360.0 ? 0.0 : rest;
}

MobileArcLegacyMigration MobileArcTextLayout::migrateSignedRadius(double signedRadius) {
  if (!std::isfinite(signedRadius) || signedRadius == 0) {
    return {};
  }
  if (signedRadius > 0) {
    return {signedRadius, 0, true, false};
  }
  // A radius of -50 becomes 50 starting at the bottom. Facing inward adds another half turn, so
  // the glyphs stand upright there, and running anticlockwise makes them read from left to right.
  return {-signedRadius, 180, false, true};
}
