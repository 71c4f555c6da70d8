#include "assistant_pages/omi_fonts.h"

#include "link/globals.h"
#include "shell/widgets/design_units.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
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
  const bool fixedColumn = parent && parent->minimumWidth() == parent->maximumWidth() && parent->width() > 0;
  return fixedColumn ? std::min(width, parent->width()) : width;
}

QFont omiInterFont(double pixelSize, int weight) {
  return fontOf(QStringLiteral("Inter"), pixelSize, weight);
}

QFont omiAssistantFont(double pixelSize, int weight) {
  return fontOf(globals::isNonChineseLanguage ? QStringLiteral("Inter") : QStringLiteral("noto sans"),
                pixelSize, weight);
}
