#pragma once

#include <QtGlobal>

#include <cstring>

// The phone's grey rule for print pictures: a pixel is composited on white by its
// alpha before its grey is taken, so a half-transparent stroke prints as the phone
// shows it. Integers only, so the result is the same on every machine.
namespace mobile_image_binarization {

// Grey 0..255 of the straight RGBA pixel at offset, as seen on white.
inline int mobileImageGrayOnWhite(const uchar *rgba, qsizetype offset) {
  const uchar *p = rgba + offset;
  const int a = p[3];
  if (a == 0)
    return 255;
  int r = p[0], g = p[1], b = p[2];
  if (a != 255) {
    r = (r * a + 255 * (255 - a)) / 255;
    g = (g * a + 255 * (255 - a)) / 255;
    b = (b * a + 255 * (255 - a)) / 255;
  }
  return (299 * r + 587 * g + 114 * b) / 1000;
}

// A grey above 127 prints white.
inline bool isWhiteOnWhite(const uchar *pixel) {
  const int a = pixel[3];
  if (a == 0)
    return true;
  if (a == 255)  // the common case: the division by 1000 folded into the comparison
    return 299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2] >= 128000;
  return mobileImageGrayOnWhite(pixel, 0) > 127;
}

// The same test for a row of pixels: labels are long runs of one colour, so the last
// pixel's answer is kept and a pixel equal to it costs one comparison.
class WhiteOnWhiteRun {
 public:
  bool operator()(const uchar *pixel) {
    quint32 value;
    memcpy(&value, pixel, 4);
    if (value != _last) {
      _last = value;
      _white = isWhiteOnWhite(pixel);
    }
    return _white;
  }
  // Eight pixels that all equal the last one seen give their byte without a test each.
  bool packEight(const uchar *pixels, uchar &packed) const {
    quint32 words[8];
    memcpy(words, pixels, sizeof words);
    quint32 differ = 0;
    for (quint32 word : words)
      differ |= word ^ _last;
    if (differ != 0)
      return false;
    packed = _white ? 0xFF : 0x00;
    return true;
  }

 private:
  quint32 _last = 0;  // transparent black: white
  bool _white = true;
};

}  // namespace mobile_image_binarization
