#pragma once

#include <QObject>

// The height the on-screen keyboard takes at the bottom of the phone screen, in logical
// pixels. A desktop window has no on-screen keyboard, so it stays 0 here; tests and the
// gallery set it to show the screens as a phone shows them with the keyboard up.
class MobileKeyboardInset : public QObject {
  Q_OBJECT

 public:
  static MobileKeyboardInset &instance();

  double bottom() const { return _bottom; }
  void setBottom(double bottom);

 signals:
  void bottomChanged();

 private:
  MobileKeyboardInset() = default;
  double _bottom = 0;
};
