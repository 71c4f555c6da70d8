#pragma once

#include "visual_check/ocr_models.h"

#include <QColor>
#include <QString>

class VisualCheckController;

namespace placeholder_result_view {

// Camera pixels as millimetres at 280 pixels per inch, three decimals.
QString _mm(double pixels);
// A ratio in 1/10000 as a percentage: whole numbers without decimals, else one.
QString _pct(int x10000);

// The one-line result of the content-shift or print-check view and its colour.
struct ResultSummary {
  QString text;
  QRgb color;
};
ResultSummary resultSummary(const VisualCheckController &controller, InspectionViewMode mode);

inline constexpr QRgb SummaryGreen = 0xFF4CAF50;
inline constexpr QRgb SummaryRed = 0xFFE53935;
inline constexpr QRgb SummaryGrey = 0xFF555555;

}  // namespace placeholder_result_view
