/*
 * Works out the main window's rectangle and its smallest permitted size. The rectangle goes from
 * logical to device pixels by the screen's DPI, then back to Qt's units by its device pixel ratio.
 * The minimum size is plain arithmetic on sizes passed in, with a wrapper that collects them from
 * Qt's screens.
 */
#include "runner/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace runner {

QRect scaledWindowRect(QPoint origin, QSize size, double dpi) {
  const double scale = dpi / 96.0;
  // static_cast truncates towards zero, as the system's window creation expects.
  return QRect(static_cast<int>(origin.x() * scale), static_cast<int>(origin.y() * scale),
               static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale));
}

double screenDpi(const QScreen &screen) {
  // Qt reports a scaled screen at 96 logical DPI with a device pixel ratio; an
  // unscaled one at its own DPI with ratio 1. Their product is the system's DPI.
  return screen.logicalDotsPerInch() * screen.devicePixelRatio();
}

// At ratio 1.5 and 96 logical DPI, (10, 10) 1280 x 720 becomes (15, 15) 1920 x 1080 and returns to
// the input. At 144 logical DPI and ratio 1 the larger rectangle stays.
QRect mainWindowGeometry(QPoint origin, QSize size) {
  QScreen *screen = QGuiApplication::screenAt(origin);
  // An origin that lies on no screen uses the primary one; with no screen at all the input is
  // returned unscaled.
  if (!screen) {
    screen = QGuiApplication::primaryScreen();
  }
  if (!screen) {
    return QRect(origin, size);
  }
  const QRect device = scaledWindowRect(origin, size, screenDpi(*screen));
  const double ratio = screen->devicePixelRatio();
  return QRect(static_cast<int>(device.x() / ratio), static_cast<int>(device.y() / ratio),
               static_cast<int>(device.width() / ratio), static_cast<int>(device.height() / ratio));
}

QSize minimumWindowSize(QSize primary, const QList<QSize> &visibleSizes, core::AppLayout layout) {
  const QList<QSize> displays = visibleSizes.isEmpty() ? QList<QSize>{primary} : visibleSizes;
  // Stands for "no positive extent seen", so that the 8 is taken off a real cap alone.
  constexpr qint64 kInfinite = std::numeric_limits<qint64>::max();
  qint64 widthCap = kInfinite;
  qint64 heightCap = kInfinite;
  // Width and height are capped separately and may come from different displays: 1366 x 768 beside
  // 1080 x 1920 gives 1072 x 760.
  for (const QSize &d : displays) {
    if (d.width() > 0) {
      widthCap = std::min<qint64>(widthCap, d.width());
    }
    if (d.height() > 0) {
      heightCap = std::min<qint64>(heightCap, d.height());
    }
  }
  if (widthCap != kInfinite) {
    widthCap -= 8;
  }
  if (heightCap != kInfinite) {
    heightCap -= 8;
  }
  QSize wanted(360, 640);
  if (layout == core::AppLayout::desktop) {
    const bool large = primary.width() >= 1920 && primary.height() >= 1080;
    wanted = large ? QSize(900, 660) : QSize(600, 500);
  }
  const qint64 width = std::min<qint64>(wanted.width(), widthCap);
  const qint64 height = std::min<qint64>(wanted.height(), heightCap);
  // A display narrower than 8 pixels makes its cap negative; the result then stops at 0.
  return QSize(static_cast<int>(std::max<qint64>(width, 0)), static_cast<int>(std::max<qint64>(height, 0)));
}

QSize minimumWindowSizeForScreens(core::AppLayout layout) {
  const QScreen *primary = QGuiApplication::primaryScreen();
  QList<QSize> visible;
  for (const QScreen *screen : QGuiApplication::screens()) {
    const QSize v = screen->availableSize();
    visible.append(v.isValid() && !v.isEmpty() ? v : screen->size());
  }
  // Without a primary screen the size is invalid (-1 x -1), which selects the smaller desktop
  // minimum.
  return minimumWindowSize(primary ? primary->size() : QSize(), visible, layout);
}

}  // namespace runner
