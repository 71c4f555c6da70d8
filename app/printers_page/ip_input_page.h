#pragma once

#include "printers_page/ip_connection_attempt_coordinator.h"
#include "shell/printer_overlay_frame.h"

#include "printers/printer_entry.h"

#include <memory>

namespace shell {
class ShowLoadingOverlay;
}
namespace ui_widgets {
class Button;
class EditorTextNew;
class TextModel;
class WidgetButtonClose;
}  // namespace ui_widgets

// The rules of the address window, apart from the window.
namespace ip_input_page {

// A trimmed target is valid when it is an IP address literal (IPv4 or IPv6) or a host
// name of letters, digits, dots and hyphens that begins and ends with a letter or digit.
bool isValidTarget(const QString &target);
// The driver name of a model text: unchanged when it holds "ZANTOR ", else "ZANTOR "
// in front (and " Series" behind for exactly "Pelko" or "Zubra").
QString driverNameFor(const QString &model);
// The printer entry of a printer just connected at target, from globals::label and
// the "deviceSN" of globals::allInfo.
PrinterEntry buildEntry(const QString &target);

}  // namespace ip_input_page

// The address window: connects a printer the network search did not find, by its IP
// address or host name.
class IPInputPage : public shell::PrinterOverlayFrame {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 550;
  // 10 + title 24 + 25 + label 16 + 5 + field row 30 + 25.
  static constexpr int CardHeight = 135;
  static constexpr int FieldWidth = 418;
  static constexpr int TitleWidth = 450;
  // The title's font: 16 px bold, smaller where a translation is longer than its box.
  static QFont titleFont(const QString &title);
  static constexpr int MaxTargetLength = 15;
  static constexpr qint64 ControllerMs = 280;

  explicit IPInputPage(shell::OverlayControllers &controllers, QWidget *parent = nullptr);
  ~IPInputPage() override;

  // Validates the typed target and runs one connection attempt.
  QCoro::Task<> connectPrinter_IP();
  QCoro::Task<> buildIn();
  void buildOut();

  ui_widgets::TextModel &textModel() { return *_text; }
  ui_widgets::EditorTextNew *field() const { return _field; }
  ui_widgets::Button *connectButton() const { return _connect; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  bool isAttemptRunning() const { return _coordinator->isRunning(); }

 protected:
  void backdropPressed() override;
  void layoutCard(const QRectF &card) override;
  void paintCard(QPainter &painter, const QRectF &card) override;
  void showEvent(QShowEvent *event) override;

 private:
  std::unique_ptr<ui_widgets::TextModel> _text;
  ui_widgets::EditorTextNew *_field = nullptr;
  ui_widgets::Button *_connect = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  ui_widgets::ClockAnimation _controller{0};
  // Shared with a running attempt, which goes on when the window is gone.
  std::shared_ptr<IpConnectionAttemptCoordinator> _coordinator;
  bool _builtIn = false;
};
