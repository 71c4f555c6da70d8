#include "mobile_pages/mobile_keyboard_inset.h"

MobileKeyboardInset &MobileKeyboardInset::instance() {
  static MobileKeyboardInset *inset = new MobileKeyboardInset();  // lives to the end
  return *inset;
}

void MobileKeyboardInset::setBottom(double bottom) {
  if (bottom != _bottom) {
    _bottom = bottom;
    emit bottomChanged();
  }
}
