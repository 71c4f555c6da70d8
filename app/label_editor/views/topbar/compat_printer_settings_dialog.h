#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class LabelEditorController;
class LabelEditorDropDown;
class QLabel;
class QLineEdit;
class QPushButton;

namespace compat_printer_settings {

// Opens a TCP connection and reports the error that ended the attempt (empty: it
// connected and was closed again). The program's one dials a socket; tests put theirs.
using TcpConnector = std::function<QCoro::Task<QString>(QString ip, quint16 port)>;
// Installs the connector (an empty one puts the socket back).
void setTcpConnector(TcpConnector connector);

constexpr qint64 testTimeoutMs = 3000;
constexpr qint64 retryDelayMs = 700;
constexpr int defaultPort = 9100;

// Whether the address answers within 3 s; a failure or time-out is logged as a warning.
QCoro::Task<bool> testTcp(QString ip, int port);
// The port the field stands for: empty or not a number means 9100; none for a number
// outside 1..65535 (a port that cannot exist).
std::optional<int> portFromField(const QString &text);
// 203, 300 or 600 for a stored index, clamped to 0..2.
int dpiForIndex(int index);

// The top bar's way to open the dialog (its compatible-printer icon calls it).
using OpenHook = std::function<QCoro::Task<void>(QWidget *context, LabelEditorController *editor)>;
OpenHook openHook();

}  // namespace compat_printer_settings

// The compatible-printer settings dialog: IP address, port and print-head resolution of
// the older network printer; confirming tests the address, stores the settings, adapts
// the open document's barcodes to a new resolution and makes the printer the primary
// one. A modal card over a 45 % black backdrop covering the window.
class CompatPrinterSettingsDialog : public QWidget {
  Q_OBJECT

 public:
  CompatPrinterSettingsDialog(LabelEditorController *editor, QWidget *window);

  QLineEdit *ipField() const { return _ipCtrl; }
  QLineEdit *portField() const { return _portCtrl; }
  LabelEditorDropDown *dpiField() const { return _dpiField; }
  QPushButton *cancelButton() const { return _cancel; }
  QPushButton *confirmButton() const { return _confirm; }
  QWidget *card() const { return _card; }
  int dpiIndex() const { return _dpiIndex; }
  void setDpiIndex(int index);
  bool isTesting() const { return _testing; }
  // The port field shows its error state (a port outside 1..65535 was refused).
  bool portRefused() const { return _portRefused; }

  // The confirm button's steps.
  QCoro::Task<void> _onConfirm();
  void close();

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QCoro::Task<void> _persistAndClose(QString ip, int port);
  void setTesting(bool on);
  void setPortRefused(bool on);
  void placeCard();

  QPointer<LabelEditorController> _editor;
  QWidget *_card = nullptr;
  QLineEdit *_ipCtrl = nullptr;
  QLineEdit *_portCtrl = nullptr;
  LabelEditorDropDown *_dpiField = nullptr;
  QPushButton *_cancel = nullptr;
  QPushButton *_confirm = nullptr;
  QWidget *_busy = nullptr;
  int _dpiIndex = 1;
  bool _testing = false;
  bool _portRefused = false;
  bool _closed = false;
};

// Shows the dialog over the window of context and completes when it has closed.
QCoro::Task<void> showCompatPrinterSettings(QWidget *context, LabelEditorController *editor);
