#pragma once

// A plain grey picture as PNG bytes: goldens and frames of the tests.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray greyPng(int width, int height, int grey) {
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(grey);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}
