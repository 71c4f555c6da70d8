/*
 * Turns design sizes into the fonts and widths of the assistant's widgets. A text size passes
 * through the design units of the given widget and the product of the scales set on it and its
 * ancestors, then reaches the font functions as pixels. Nothing is cached, so a changed scale or
 * parent takes effect only when the caller asks again.
 */
#include "assistant_pages/omi_fonts.h"

#include "link/globals.h"
#include "shell/widgets/design_units.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// QFont accepts only pixel sizes above zero, so 0.4, which rounds to 0, becomes 1.
QFont fontOf(const QString &family, double pixelSize, int weight) {
  QFont font(family);
  font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  font.setWeight(QFont::Weight(weight));
  return font;
}
}  // namespace

double omiTextScale(const QWidget *context) {
  double scale = 1;
  for (const QWidget *w = context; w; w = w->parentWidget()) {
    const QVariant value = w->property(kOmiTextScaleProperty);
    if (value.isValid()) {
      scale *= value.toDouble();
    }
  }
  return scale;
}

double omiSp(const QWidget *context, double sp) {
  return ui_widgets::DesignUnits::of(context).sp(sp) * omiTextScale(context);
}

int omiFitWidth(const QWidget *parent, double w) {
  const int width = int(ui_widgets::DesignUnits::of(parent).w(w));
  // Never wider than the fixed column it sits in, directly or through a row of its own
  // (a failure's bubble sits in its entry's row).
  for (const QWidget *at = parent; at && !at->isWindow(); at = at->parentWidget()) {
    // Equal limits mark a width set by setFixedWidth(), which holds before any layout has run; the
    // nearest such widget decides.
    if (at->minimumWidth() == at->maximumWidth() && at->width() > 0) {
      return std::min(width, at->width());
    }
  }
  return width;
}

QFont omiInterFont(double pixelSize, int weight) {
  return fontOf(QStringLiteral("Inter"), pixelSize, weight);
}

QFont omiAssistantFont(double pixelSize, int weight) {
  return fontOf(globals::isNonChineseLanguage ? QStringLiteral("Inter") : QStringLiteral("noto sans"),
                pixelSize, weight);
}
