#pragma once

#include "barcode_readback/barcode_readback.h"
#include "zint/barcode_generation_service.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <optional>

// What the picture scanner is shown in tests: zint's symbol of data on a white card in
// a camera-like grey frame; none when zint refuses the data.
inline std::optional<QImage> cameraPictureOfCode(int zintSymbology, const QString &data) {
  const auto code = BarcodeGenerationService::instance().generate({.symbology = zintSymbology, .data = data});
  if (!code.vectorOutput) {
    return std::nullopt;
  }
  QImage picture(720, 960, QImage::Format_RGB32);
  picture.fill(QColor(0x8A, 0x84, 0x7A));
  const QImage symbol = barcode_readback::render(*code.vectorOutput, 2.0, 3);
  QPainter painter(&picture);
  const QRect card((picture.width() - symbol.width()) / 2 - 24, (picture.height() - symbol.height()) / 2 - 24,
                   symbol.width() + 48, symbol.height() + 48);
  painter.fillRect(card, Qt::white);
  painter.drawImage(card.topLeft() + QPoint(24, 24), symbol);
  return picture;
}
