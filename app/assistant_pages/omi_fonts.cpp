#include "assistant_pages/omi_fonts.h"

#include "link/globals.h"

#include <cmath>

namespace {
QFont fontOf(const QString &family, double pixelSize, int weight) {
  QFont font(family);
  font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  font.setWeight(QFont::Weight(weight));
  return font;
}
}  // namespace

QFont omiInterFont(double pixelSize, int weight) {
  return fontOf(QStringLiteral("Inter"), pixelSize, weight);
}

QFont omiAssistantFont(double pixelSize, int weight) {
  return fontOf(globals::isNonChineseLanguage ? QStringLiteral("Inter") : QStringLiteral("noto sans"),
                pixelSize, weight);
}
