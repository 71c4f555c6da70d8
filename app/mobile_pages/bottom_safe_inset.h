#pragma once

class QWidget;

namespace bottom_safe_inset {

// The bottom safe-area inset (the system's gesture area) of the screen showing widget,
// in logical pixels; bottom bars and sheets keep clear of it. A desktop window has none.
double bottomSafeInset(const QWidget *context);

}  // namespace bottom_safe_inset
