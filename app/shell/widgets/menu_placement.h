#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the right-click menu stands in the window and how high it is.
namespace menu_placement {

inline constexpr double RowHeight = 25;
inline constexpr double TopSpace = 6;
inline constexpr double BottomSpace = 8;
inline constexpr double MinHeight = 40;
inline constexpr double MaxHeight = 117;

struct Request {
  double left = 0;  // window x of the menu's left edge
  double width = 0;
  std::optional<double> topPadding;     // window y of the menu's top edge
  std::optional<double> bottomPadding;  // gap between the menu's bottom and the window's
  int rowCount = 0;
};

// 6 + 25 per row + 8.
double contentHeight(int rowCount);
// The content height within 40 to 117; more rows than fit scroll.
double menuHeight(int rowCount);
bool scrolls(int rowCount);

// The menu's rectangle in a window of the given size. With only a top it hangs from
// it, with only a bottom it stands on it, with both it stretches between them. A
// menu that would run past a window edge is moved back inside the window (one wider
// or higher than the window keeps its left or top edge on the window's).
QRectF rightClickMenuRect(const QSizeF &window, const Request &request);

}  // namespace menu_placement
