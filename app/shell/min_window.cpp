/*
 * Works out the smallest size a window may be given and applies it to a widget. The arithmetic
 * takes plain sizes only; the other function reads the screens from Qt, passes their sizes in and
 * hands the result to the window.
 */
#include "shell/min_window.h"

#include "core/sdk_log.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>

namespace min_window {

QSize minimumWindowSize(QSize primaryFull, QList<Display> displays, core::AppLayout layout) {
  if (displays.isEmpty())
    displays.append({primaryFull, {}});
  // The largest qint64 stands for "no cap found", so an axis on which no display reports a
  // positive size keeps its base value.
  qint64 capW = std::numeric_limits<qint64>::max();
  qint64 capH = std::numeric_limits<qint64>::max();
  for (const Display &d : displays) {
    const QSize size = d.visible.isEmpty() ? d.full : d.visible;
    if (size.width() > 0)
      capW = std::min<qint64>(capW, size.width());
    if (size.height() > 0)
      capH = std::min<qint64>(capH, size.height());
  }
  const bool infiniteW = capW == std::numeric_limits<qint64>::max();
  const bool infiniteH = capH == std::numeric_limits<qint64>::max();
  const bool large = primaryFull.width() >= 1920 && primaryFull.height() >= 1080;
  const bool phone = layout == core::AppLayout::phone;
  const qint64 baseW = phone ? 360 : large ? 900 : 600;
  const qint64 baseH = phone ? 640 : large ? 660 : 500;
  // With a 1920 x 1080 primary display and a second one showing 1024 x 600, the desktop result is
  // 900 x 592: the width cap of 1016 leaves 900 alone, the height cap of 592 cuts 660.
  return QSize(int(infiniteW ? baseW : std::min(baseW, capW - 8)),
               int(infiniteH ? baseH : std::min(baseH, capH - 8)));
}

void setMinWindow(QWidget &window, core::AppLayout layout) {
  try {
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
      throw std::runtime_error("no primary display");
    QList<Display> displays;
    for (QScreen *screen : QGuiApplication::screens()) {
      displays.append({screen->size(), screen->availableSize()});
    }
    window.setMinimumSize(minimumWindowSize(primary->size(), displays, layout));
  } catch (const std::exception &e) {
    sdk_func::printConsole(QStringLiteral("setMinWindow failed: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace min_window
