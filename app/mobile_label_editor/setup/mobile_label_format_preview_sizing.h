#pragma once

// The sizing rules of the label previews (the setup page and the print preview).
class MobileLabelSpecPreviewSizing {
 public:
  static constexpr double kViewportShare = 0.28;
  static constexpr double kMinOuterHeight = 96;
  static constexpr double kMaxOuterHeight = 260;
  // Stands for a bad viewport height: 96 / 0.28, so the result is the minimum.
  static constexpr double kFallbackViewportHeight = 342.85714285714283;

  // The scale that fits content width × content height into available width × maximum
  // height; 1 when there is none.
  static double fitScale(double availableWidth, double contentHeight, double contentWidth, double maxHeight);
  // 0.28 of the viewport height, within 96..260.
  static double maxOuterHeightForViewport(double viewportHeight);
  // The left offset of a leading column followed by a group, centring the group in the
  // available width while the whole block stays inside it; never negative.
  static double centeredGroupLeft(double availableWidth, double groupWidth, double leadingWidth);

  static double _positiveOrFallback(double value);
  static double _nonNegativeOrFallback(double value);
};
