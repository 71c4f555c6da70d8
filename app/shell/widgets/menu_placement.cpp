/*
 * Computes the right-click menu's height from its row count, then its rectangle from the requested
 * paddings and window size.
 */
#include "shell/widgets/menu_placement.h"

#include <algorithm>

namespace menu_placement {

double contentHeight(int rowCount) {
  return TopSpace + RowHeight * std::max(rowCount, 0) + BottomSpace;
}

double menuHeight(int rowCount) {
  // Three rows need 89 and get it; none need 14 and get 40; five need 139, get 117 and scroll.
  return std::clamp(contentHeight(rowCount), MinHeight, MaxHeight);
}

bool scrolls(int rowCount) {
  return contentHeight(rowCount) > MaxHeight;
}

QRectF rightClickMenuRect(const QSizeF &window, const Request &request) {
  const double width = std::max(request.width, 0.0);
  double height = menuHeight(request.rowCount);
  double top = 0;
  const bool stretched = request.topPadding && request.bottomPadding;
  if (stretched) {
    top = *request.topPadding;
    height = std::max(0.0, window.height() - *request.bottomPadding - top);
  } else if (request.topPadding) {
    top = *request.topPadding;
  } else if (request.bottomPadding) {
    top = window.height() - *request.bottomPadding - height;
  }
  // The inner max keeps the upper bound from falling below zero, which std::clamp does not allow.
  const double left = std::clamp(request.left, 0.0, std::max(0.0, window.width() - width));
  if (!stretched) {
    top = std::clamp(top, 0.0, std::max(0.0, window.height() - height));
  }
  return QRectF(left, top, width, height);
}

}  // namespace menu_placement
