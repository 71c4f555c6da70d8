#pragma once

#include <QByteArray>
#include <QRect>

#include <vector>

namespace printer_sim {

// An 8-bit grey picture and its PNG file, written here (zlib through Qt, CRC by
// hand) so that the same picture always gives the same bytes.
class SimGreyImage {
 public:
  SimGreyImage(int width, int height, quint8 fill);

  int width() const { return _width; }
  int height() const { return _height; }
  // Fills the part of rect inside the picture.
  void fill(const QRect &rect, quint8 value);
  // A one-pixel frame along the inside of rect.
  void outline(const QRect &rect, quint8 value);
  quint8 at(int x, int y) const { return _pixels[size_t(y) * _width + x]; }
  QByteArray png() const;

 private:
  int _width;
  int _height;
  std::vector<quint8> _pixels;
};

}  // namespace printer_sim
