#pragma once

#include "core/app_layout.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

namespace runner {

// The window rectangle in device pixels for an origin and size given in logical
// pixels (96 DPI) on a monitor of `dpi`: each value scaled by dpi / 96 and
// truncated towards zero. 144 DPI turns (10, 10) 1280 x 720 into (15, 15) 1920 x 1080.
QRect scaledWindowRect(QPoint origin, QSize size, double dpi);

// A screen's DPI as the system reports it, whether or not Qt scales for it.
double screenDpi(const QScreen &screen);

// The Qt geometry of the main window on the screen nearest to `origin`: the
// rectangle scaledWindowRect gives, in that screen's device-independent pixels.
QRect mainWindowGeometry(QPoint origin, QSize size);

// The minimum window size: in the desktop layout 900 x 660 when the primary display
// is at least 1920 x 1080, else 600 x 500; in the phone layout 360 x 640. Each is
// capped at the smallest positive visible width and height of all displays less 8.
// An empty display list stands for the primary display alone.
QSize minimumWindowSize(QSize primary, const QList<QSize> &visibleSizes,
                        core::AppLayout layout = core::AppLayout::desktop);
// The same for the displays Qt knows.
QSize minimumWindowSizeForScreens(core::AppLayout layout = core::AppLayout::desktop);

}  // namespace runner
