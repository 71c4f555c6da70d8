#pragma once

#include "shell/printer_overlay_frame.h"

namespace cloud_pages {

// The overlay frame of every account screen. In the phone layout an account screen is a
// phone screen (account_phone_form): its card no larger than the window (or the whole
// window), the keyboard focus when it shows (and back when the screen above it closes),
// and the back keys close it instead of the page under it.
class AccountScreenFrame : public shell::PrinterOverlayFrame {
  Q_OBJECT

 public:
  enum class OnPhone { Fitted, WholeWindow };

  AccountScreenFrame(shell::OverlayControllers &controllers, QSize designed,
                     OnPhone onPhone = OnPhone::Fitted);

 protected:
  // The card as the desktop draws it; on the phone it is fitted to the window.
  void setDesignedSize(QSize designed);
  // What the back key does to the screen while it is shown.
  virtual void closeByBack() = 0;

  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  QSize cardFor(QSize window) const;

  QSize _designed;
  OnPhone _onPhone;
};

}  // namespace cloud_pages
