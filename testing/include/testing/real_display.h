#pragma once

// For screen tests that also run once on a real X server (scripts/test runs them under
// Xvfb; elsewhere they skip): what the server shows of a window beside what its
// widgets draw when rendered on their own, as every offscreen screen test sees them.
// Fonts and anti-aliasing may differ a little, so pixels are compared with a tolerance.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace testing_support {

// A channel this far apart counts as a different pixel (anti-aliased edges stay within).
inline constexpr int kScreenChannelTolerance = 48;
// The share of different pixels a window may have (text rendering, a fade's rounding).
inline constexpr double kScreenAllowedShare = 0.005;

inline bool onRealDisplay() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The share of pixels whose colours differ by more than the tolerance in a channel;
// 1 when the sizes differ.
inline double differingShare(const QImage &shown, const QImage &drawn,
                             int tolerance = kScreenChannelTolerance) {
  if (shown.size() != drawn.size() || shown.isNull()) {
    return 1.0;
  }
  const QImage a = shown.convertToFormat(QImage::Format_RGB32);
  const QImage b = drawn.convertToFormat(QImage::Format_RGB32);
  qint64 differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
    const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                              std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
      differing += d > tolerance ? 1 : 0;
    }
  }
  return double(differing) / double(qint64(a.width()) * a.height());
}

// The share of a card's pixels that differ between two pictures of the window taken
// over two different backgrounds: what of the window beneath shows through the card.
// The corners, rounded off by up to cornerRadius, and the anti-aliased outline are left out.
inline double seeThroughShare(const QImage &overOne, const QImage &overOther, const QRect &card,
                              int cornerRadius = 16) {
  const QRect inner = card.adjusted(2, 2, -2, -2);
  const QRect across = inner.adjusted(cornerRadius, 0, -cornerRadius, 0);
  const QRect down = inner.adjusted(0, cornerRadius, 0, -cornerRadius);
  const double a = differingShare(overOne.copy(across), overOther.copy(across), 0);
  const double b = differingShare(overOne.copy(down), overOther.copy(down), 0);
  return std::max(a, b);
}

// The window as the X server shows it and as its widgets draw it, both saved as
// <name>_xvfb.png and <name>_drawn.png under ZANTOR_SCREENS_DIR when that is set;
// the share of the pixels that differ.
inline double shownAgainstDrawn(QWidget &window, const QString &name) {
  const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
  const QImage drawn = window.grab().toImage();
  if (const QByteArray dir = qgetenv("ZANTOR_SCREENS_DIR"); !dir.isEmpty()) {
    shown.save(QDir(QString::fromUtf8(dir)).filePath(name + QStringLiteral("_xvfb.png")));
    drawn.save(QDir(QString::fromUtf8(dir)).filePath(name + QStringLiteral("_drawn.png")));
  }
  return differingShare(shown, drawn);
}

}  // namespace testing_support
