#pragma once

#include "core/app_layout.h"

#include <QList>
#include <QSize>

class QWidget;

namespace min_window {

// One display as the rule reads it: its full size and its visible size (empty when
// unknown: the full size stands in).
struct Display {
  QSize full;
  QSize visible;
};

// 900 x 660 on a primary display of at least 1920 x 1080, else 600 x 500 (in the phone
// layout 360 x 640); each capped at the smallest positive visible width and height of
// all displays less 8. An empty list stands for the primary display alone.
QSize minimumWindowSize(QSize primaryFull, QList<Display> displays,
                        core::AppLayout layout = core::AppLayout::desktop);

// Reads the screens and sets the window's minimum size; a failure is printed and ignored.
void setMinWindow(QWidget &window, core::AppLayout layout = core::AppLayout::desktop);

}  // namespace min_window
