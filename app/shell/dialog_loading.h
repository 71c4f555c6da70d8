#pragma once

#include "shell/overlay_dialog.h"

#include <memory>

namespace shell {

// The modal loading dialog: an info icon, the message in blue and a running bar, 100 px
// above the window's centre. A backdrop click closes it only when clickClose is set.
class DialogLoading : public OverlayDialog {
  Q_OBJECT

 public:
  DialogLoading(OverlayControllers &controllers, QString message, bool clickClose, QWidget *parent = nullptr);

  const QString &message() const { return _message; }
  bool clickClose() const { return _clickClose; }

 protected:
  void backdropPressed() override {
    if (_clickClose)
      startClose();
  }
  void paintCard(QPainter &painter, const QRectF &card) override;

 private:
  QString _message;
  bool _clickClose;
  core::Timer _tick;
  int _phase = 0;
};

// Shows a DialogLoading in a slot of its own from construction until hide().
class ShowLoadingOverlay {
 public:
  explicit ShowLoadingOverlay(QString message, bool clickClose = true);
  ~ShowLoadingOverlay();

  // Shows the dialog again unless hide() was called.
  void show();
  // Removes the dialog at once, without a fade; later show() calls do nothing.
  void hide();

  bool hidden() const { return _hidden; }
  OverlayControllers &overlayControllers() { return *_overlayControllers; }

 private:
  std::unique_ptr<OverlayControllers> _overlayControllers;
  QString _message;
  bool _clickClose;
  bool _hidden = false;
};

}  // namespace shell
