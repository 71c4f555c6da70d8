#pragma once

// The printer picker of a batch operation: the printers connected when it opened,
// each with a tick (none ticked at first), and a confirm button with the operation's
// label. Confirm stores one tick per connected printer in globals::multiSelected,
// calls the caller back and closes; a press on the backdrop closes without either.

#include "printers_page/growing_printer_row.h"
#include "shell/printer_overlay_frame.h"

#include "printers/printer_entry.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class PrintersController;

namespace popup_window_parts {
class LinkedText;
}
namespace ui_widgets {
class WidgetButtonSingle;
}

namespace overlays_batch_send {

// One printer line of the picker; a press anywhere on it toggles its tick. A row
// hidden before it has grown stays as it is.
class SinglePrinter : public printers_page::GrowingPrinterRow {
  Q_OBJECT

 public:
  struct Params {
    int index = 0;
    std::function<void(int)> onPressed;
    QList<bool> tickFlags;
  };

  SinglePrinter(Params params, PrinterEntry originalItem, QWidget *parent = nullptr);

  void setParams(Params params);
  bool isTicked() const override;

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  Params _params;
};

// The confirm button, 244 x 30: dark with grey text until a row is ticked, then in
// the accent colour with white text; it reacts to presses in both looks.
class ConfirmButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb DarkFill = 0xFF3A3938;
  static constexpr QRgb AccentFill = 0xFFE77D1F;

  ConfirmButton(QString label, std::function<void()> onPressed, QWidget *parent = nullptr);
  void setBright(bool bright);
  bool isBright() const { return _bright; }
  const QString &label() const { return _label; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QString _label;
  std::function<void()> _onPressed;
  bool _bright = false;
};

}  // namespace overlays_batch_send

class OverlayBatchSend : public shell::PrinterOverlayFrame {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 367;
  static constexpr int CardHeight = 570;
  static constexpr int ListMaxHeight = 309;
  static constexpr qint64 ControllerMs = 280;

  OverlayBatchSend(shell::OverlayControllers &controllers, std::function<void()> onConfirm,
                   QString confirmLabel, QWidget *parent = nullptr);

  // The ticks, one per printer connected when the picker opened.
  const QList<bool> &btns() const { return _btns; }
  int lastToggledIndex() const { return _lastToggled; }
  const std::vector<overlays_batch_send::SinglePrinter *> &rows() const { return _rows; }
  overlays_batch_send::ConfirmButton *confirmButton() const { return _confirm; }
  QString title() const;
  qreal controllerValue() const { return _controller.value(); }

  // Toggles the tick of row index (-1: none) and updates the confirm button's look.
  void onPressed(int index);
  // Hands the ticks over, calls the caller back and closes.
  void confirm();
  QCoro::Task<> buildIn();
  void buildOut();
  QCoro::Task<> builtOutDelay();

  // The ticks as flags against the connected list of now: a printer that was ticked
  // gets true at the place it has now; a printer that left is dropped, one that came
  // later is false.
  static QList<bool> ticksForList(const QList<PrinterEntry> &shown, const QList<bool> &ticks,
                                  const QList<PrinterEntry> &now);

 protected:
  void backdropPressed() override;
  void layoutCard(const QRectF &card) override;
  void paintCard(QPainter &painter, const QRectF &card) override;
  void showEvent(QShowEvent *event) override;

 private:
  std::function<void()> _onConfirm;
  PrintersController *_pc = nullptr;
  QList<PrinterEntry> _shown;
  QList<bool> _btns;
  int _lastToggled = -1;
  bool _closing = false;
  bool _started = false;
  ui_widgets::ClockAnimation _controller{0};
  QScrollArea *_scroll = nullptr;
  QWidget *_content = nullptr;
  QVBoxLayout *_layout = nullptr;
  std::vector<overlays_batch_send::SinglePrinter *> _rows;
  overlays_batch_send::ConfirmButton *_confirm = nullptr;
  popup_window_parts::LinkedText *_checkLine = nullptr;
};

namespace printers_page {
// Shows the picker in an overlay holder of its own.
void showBatchSendPicker(const QString &confirmLabel, std::function<void()> onConfirm);
// Makes it the settings top bar's batch picker.
void installBatchSendPicker();
}  // namespace printers_page
