#pragma once

#include <QRectF>

#include <array>
#include <optional>

// The kinds of rectangle drawn over the camera image.
enum class RectType { normal, error, noVerify, userAdhesion, templateError };

// What a press on the image does; the selection preview picks its colours by this order.
enum class MouseMode { normal, markAccepted, addAccepted, addNoVerify };

// How one full-result fetch ended.
enum class ResultFetchOutcome { ok, noResult, failed };

// A rectangle over the camera image, in camera-image pixels.
struct SelectableRect {
  // Position in the list it came from (error rects: running over print then template errors).
  int index = 0;
  QRectF rect;
  bool isAccepted = false;
  bool isError = false;
  RectType type = RectType::normal;
  // The full result's measurement quadruple of an error rect.
  std::optional<std::array<int, 4>> detail;

  friend bool operator==(const SelectableRect &, const SelectableRect &) = default;
};
