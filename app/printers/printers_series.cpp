#include "printers/printers_series.h"

const QString PrintersSeries::dorrinSeries = QStringLiteral("DoDaDeDu");
const QString PrintersSeries::kelmarModelLetter = QStringLiteral("K");

QString PrintersSeries::modelPic(const QString &model) {
  if (model.contains(QStringLiteral("Pimora"))) {
    return QStringLiteral("assets/printers/pimoraexp_big_max.png");
  }
  if (model.contains(QStringLiteral("Rookel"))) {
    return QStringLiteral("assets/printers/Rookel.png");
  }
  // Any two characters found in the text, also across two prefixes.
  if (model.size() > 1 && dorrinSeries.contains(model.left(2))) {
    return QStringLiteral("assets/printers/dorrin_big.png");
  }
  if (model.contains(QStringLiteral("QV"))) {
    return QStringLiteral("assets/printers/qv_big.png");
  }
  if (model.contains(QStringLiteral("Torvin"))) {
    return QStringLiteral("assets/printers/torvin_big.png");
  }
  if (model.startsWith(kelmarModelLetter)) {
    return QStringLiteral("assets/printers/Kelmari.png");
  }
  return QStringLiteral("assets/printers/qv.png");
}
