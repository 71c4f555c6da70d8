#pragma once

// The printer picker of a batch operation: the connected printers, each with a tick
// (none ticked at first), and the confirm button with the operation's label. Confirm
// stores the ticks in globals::multiSelected, starts the operation and closes.

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "shell/overlay_dialog.h"

#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;

namespace ui_widgets {
class Button;
}

class OverlayBatchSend : public shell::OverlayDialog {
  Q_OBJECT
 public:
  static constexpr int Width = 400;
  static constexpr int RowHeight = 32;

  OverlayBatchSend(shell::OverlayControllers &controllers, QString confirmLabel,
                   std::function<void()> onConfirm, QWidget *parent = nullptr);

  QList<QCheckBox *> ticks() const { return _ticks; }
  ui_widgets::Button *confirmButton() const { return _confirm; }
  ui_widgets::Button *cancelButton() const { return _cancel; }
  void confirm();

 protected:
  void paintCard(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  std::function<void()> _onConfirm;
  QLabel *_heading = nullptr;
  QList<QCheckBox *> _ticks;
  ui_widgets::Button *_confirm = nullptr;
  ui_widgets::Button *_cancel = nullptr;
  bool _closing = false;
};

namespace printers_page {
// Shows the picker in an overlay holder of its own.
void showBatchSendPicker(const QString &confirmLabel, std::function<void()> onConfirm);
// Makes it the settings top bar's batch picker.
void installBatchSendPicker();
}  // namespace printers_page
