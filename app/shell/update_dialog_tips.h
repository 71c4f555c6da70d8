#pragma once

#include "shell/overlay_dialog.h"

#include <functional>

class QScrollArea;

namespace ui_widgets {
class Button;
}

namespace shell {

// The update confirmation dialog: a title, a long message that scrolls inside its
// area, cancel (red) and confirm. Cancel and the backdrop only close it.
class UpdateDialogWidget : public OverlayDialog {
  Q_OBJECT

 public:
  UpdateDialogWidget(OverlayControllers &controllers, QString message, QString title,
                     std::function<void()> confirmCallback, QWidget *parent = nullptr);

  ui_widgets::Button *confirmButton() const { return _confirm; }
  ui_widgets::Button *cancelButton() const { return _cancel; }
  QScrollArea *messageArea() const { return _scroll; }

  static constexpr int MessageWidth = 245;
  static constexpr int MessageMinHeight = 80;
  static constexpr int MessageMaxHeight = 300;

 protected:
  void backdropPressed() override { startClose(); }
  void paintCard(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  QString _title;
  QScrollArea *_scroll;
  ui_widgets::Button *_confirm;
  ui_widgets::Button *_cancel;
};

// The launcher of the update dialog; all update dialogs share one slot of their own.
class UpdateDialogTips {
 public:
  UpdateDialogTips(bool flag, QString message, QString code, QString title,
                   std::function<void()> confirmCallback);
  void show();
  static OverlayControllers &overlayControllers();

 private:
  bool _flag;
  QString _message;
  QString _code;
  QString _title;
  std::function<void()> _confirmCallback;
};

}  // namespace shell
