/*
 * Shows a modal card for a network printer's address, port and resolution, and stores the entry
 * once it is confirmed. Confirming checks the port, tries a TCP connection up to twice, then saves
 * or asks whether to save anyway; an empty address is saved untested. Saving writes shared
 * globals, rescales the open document's barcodes if the resolution changed, and makes the printer
 * the primary one. The steps are coroutines during which the dialog can be destroyed, so guarded
 * pointers are tested before its members are used again.
 */
#include "label_editor/views/topbar/compat_printer_settings_dialog.h"

#include "core/clock.h"
#include "core/number_entry.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "printers/printers_controller.h"
#include "shell/completion.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "transport/status_completer.h"

#include <nlohmann/json.hpp>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTcpSocket>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace compat_printer_settings {

namespace {

// Connects, then closes at once; the error text, or empty when it connected.
QCoro::Task<QString> dialSocket(QString ip, quint16 port) {
  // The socket has no parent, so the deleteLater below is what frees it.
  QPointer<QTcpSocket> socket = new QTcpSocket();
  auto outcome = transport_func::StatusCompleter::create();
  auto error = std::make_shared<QString>();
  // This object dies with the coroutine, and Qt then drops both connections, so a late signal
  // finds no handler.
  QObject context;
  QObject::connect(socket.data(), &QTcpSocket::connected, &context, [outcome] { outcome->complete(true); });
  QObject::connect(socket.data(), &QAbstractSocket::errorOccurred, &context,
                   [outcome, socket, error](QAbstractSocket::SocketError) {
                     *error = socket ? socket->errorString() : QStringLiteral("socket destroyed");
                     // The text is written first, because completing may resume the waiter that
                     // reads it.
                     outcome->complete(false);
                   });
  socket->connectToHost(ip, port);
  auto waiting = outcome->wait(testTimeoutMs);
  const bool connected = co_await waiting;
  QString result;
  // The wait yields false for an error and for a time-out; isCompleted tells them apart. An error
  // without text still gets a message, since an empty result means success to testTcp.
  if (!connected)
    result = outcome->isCompleted() ? (error->isEmpty() ? QStringLiteral("connection failed") : *error)
                                    : QStringLiteral("connect timed out after %1 ms").arg(testTimeoutMs);
  if (socket) {
    socket->abort();
    socket->deleteLater();
  }
  co_return result;
}

// The one place that holds the replaceable connector. It starts empty, and empty stands for
// dialSocket.
TcpConnector &installedConnector() {
  static TcpConnector connector;
  return connector;
}

constexpr QRgb kAccent = 0xFF2F6BFF;
constexpr QRgb kError = 0xFFF53F3F;

// An error uses the same red with and without focus, so clicking into the field does not hide the
// refusal.
QString fieldStyle(bool error) {
  return QStringLiteral(
             "QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 8px; height: 32px;"
             " background: white; color: #1D2129; font-size: 13px; }"
             "QLineEdit:focus { border-color: %2; }")
      .arg(error ? QStringLiteral("#F53F3F") : QStringLiteral("#C9CDD4"),
           error ? QStringLiteral("#F53F3F") : QStringLiteral("#2F6BFF"));
}

// A small turning arc drawn in place of the confirm button's text.
class BusyIndicator : public QWidget {
 public:
  explicit BusyIndicator(QWidget *parent) : QWidget(parent) {
    // The indicator covers part of the confirm button, so clicks pass through to it; _onConfirm
    // ignores them during a test.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(18, 18);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // The angle comes from the clock, not a counter: 4 ms per degree makes a full turn 1440 ms,
    // and 720 ms gives 180.
    const int turn = int(core::clock().nowMs() / 4 % 360);
    // drawArc counts counter-clockwise in sixteenths of a degree, so the negated start moves
    // clockwise. The arc spans 100 degrees.
    painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -turn * 16, 100 * 16);
  }
};

}  // namespace

void setTcpConnector(TcpConnector connector) {
  installedConnector() = std::move(connector);
}

// Starts the connector and waits for its result or the time limit, whichever comes first. The port
// is narrowed to 16 bits, so callers must pass 1 to 65535, as portFromField ensures.
QCoro::Task<bool> testTcp(QString ip, int port) {
  // A copy, so setTcpConnector called during a test affects only later tests.
  const TcpConnector connector = installedConnector() ? installedConnector() : TcpConnector(dialSocket);
  // Outcome and text are shared because the connector can outlast the wait and still write to them
  // after this function has returned.
  auto outcome = transport_func::StatusCompleter::create();
  auto error = std::make_shared<QString>();
  // The limit holds whatever the connector does.
  [](TcpConnector dial, QString address, quint16 p, std::shared_ptr<transport_func::StatusCompleter> done,
     std::shared_ptr<QString> text) -> QCoro::Task<void> {
    // The lambda captures nothing: its closure is gone after the call statement, while parameters
    // live on in the coroutine's frame.
    QString result;
    try {
      auto dialing = dial(address, p);
      result = co_await std::move(dialing);
    } catch (const std::exception &failure) {
      // Turns a thrown error into an ordinary failure text; otherwise the waiter would learn of it
      // only as a time-out.
      result = QString::fromUtf8(failure.what());
    }
    *text = result;
    done->complete(result.isEmpty());
  }(connector, ip, quint16(port), outcome, error);
  auto waiting = outcome->wait(testTimeoutMs);
  const bool connected = co_await waiting;
  if (connected)
    co_return true;
  const QString reason =
      outcome->isCompleted() ? *error : QStringLiteral("connect timed out after %1 ms").arg(testTimeoutMs);
  sdk_func::warning(QStringLiteral("TCP 连通性测试失败 ") + ip + QStringLiteral(":") + QString::number(port) +
                    QStringLiteral(": ") + reason);
  co_return false;
}

// For example " 80 " gives 80, an empty field 9100, and "0" or "70000" no value, so an impossible
// number is not silently replaced by the default.
std::optional<int> portFromField(const QString &text) {
  bool ok = false;
  const int port = text.trimmed().toInt(&ok, 10);
  if (!ok)
    return defaultPort;
  if (port < 1 || port > 65535)
    return std::nullopt;
  return port;
}

// The clamp keeps a stored index inside the table: 7 reads as 2 and gives 600.
int dpiForIndex(int index) {
  static constexpr int dpis[] = {203, 300, 600};
  return dpis[std::clamp(index, 0, 2)];
}

OpenHook openHook() {
  return [](QWidget *context, LabelEditorController *editor) {
    return showCompatPrinterSettings(context, editor);
  };
}

}  // namespace compat_printer_settings

using namespace compat_printer_settings;

// Fills the card from the stored settings; nothing is written back before confirming. The window
// owns the dialog and may be null, in which case there is no size to follow.
CompatPrinterSettingsDialog::CompatPrinterSettingsDialog(LabelEditorController *editor, QWidget *window)
    : QWidget(window), _editor(editor), _dpiIndex(std::clamp(globals::compatPrinterDpiIndex, 0, 2)) {
  setObjectName(QStringLiteral("compatPrinterSettingsDialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  if (window) {
    // Qt holds back the resize event of a hidden widget until it is shown, so placeCard does not
    // run before _card exists.
    setGeometry(window->rect());
    window->installEventFilter(this);
  }

  _card = new QWidget(this);
  _card->setObjectName(QStringLiteral("compatPrinterSettingsCard"));
  _card->setFixedSize(400, 300);
  _card->setAttribute(Qt::WA_StyledBackground);
  _card->setStyleSheet(
      QStringLiteral("#compatPrinterSettingsCard { background: white; border-radius: 8px; }"
                     "QLabel { color: #1D2129; font-size: 13px; }"));
  auto *column = new QVBoxLayout(_card);
  column->setContentsMargins(24, 20, 24, 20);
  column->setSpacing(14);
  auto *title = new QLabel(i18n::tr(QStringLiteral("compatPrinterSettings")), _card);
  title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
  column->addWidget(title);

  auto row = [this, column](const QString &key, QWidget *field) {
    auto *line = new QHBoxLayout();
    auto *label = new QLabel(i18n::tr(key), _card);
    label->setFixedWidth(110);
    line->addWidget(label);
    line->addWidget(field, 1);
    column->addLayout(line);
  };
  _ipCtrl = new QLineEdit(globals::compatPrinterIp, _card);
  _ipCtrl->setObjectName(QStringLiteral("compatPrinterIp"));
  _ipCtrl->setPlaceholderText(QStringLiteral("192.168.1.100"));
  // Four groups of three digits and three dots make 15. The validator limits the characters, not
  // the form of the address.
  _ipCtrl->setMaxLength(15);
  _ipCtrl->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), _ipCtrl));
  number_entry::markAddressField(_ipCtrl);
  _ipCtrl->setFixedHeight(32);
  _ipCtrl->setStyleSheet(fieldStyle(false));
  row(QStringLiteral("compatPrinterIp"), _ipCtrl);

  _portCtrl = new QLineEdit(QString::number(globals::compatPrinterPort), _card);
  _portCtrl->setObjectName(QStringLiteral("compatPrinterPort"));
  _portCtrl->setPlaceholderText(QStringLiteral("9100"));
  // Five digits still allow 99999, so the range check is left to portFromField.
  _portCtrl->setMaxLength(5);
  _portCtrl->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _portCtrl));
  _portCtrl->setFixedHeight(32);
  _portCtrl->setStyleSheet(fieldStyle(false));
  // textEdited fires for the user's edits and not for setText, so the error look goes with the
  // first correction.
  connect(_portCtrl, &QLineEdit::textEdited, this, [this] { setPortRefused(false); });
  row(QStringLiteral("compatPrinterPort"), _portCtrl);

  LabelEditorDropDownOptions options;
  options.initialSelectedIndex = _dpiIndex;
  // Only the index is kept, so the order of these entries must match the table in dpiForIndex.
  _dpiField = new LabelEditorDropDown(
      {QStringLiteral("203 dpi"), QStringLiteral("300 dpi"), QStringLiteral("600 dpi")},
      [this](int index) { _dpiIndex = std::clamp(index, 0, 2); }, 32, 228, options, _card);
  row(QStringLiteral("compatPrinterDpi"), _dpiField);
  column->addStretch(1);

  auto *buttons = new QHBoxLayout();
  buttons->addStretch(1);
  _cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")), _card);
  _cancel->setObjectName(QStringLiteral("compatCancel"));
  _cancel->setFixedSize(88, 34);
  _cancel->setStyleSheet(
      QStringLiteral("QPushButton { background: #F2F3F5; color: #1D2129; border: none;"
                     " border-radius: 4px; font-size: 13px; }"));
  _confirm = new QPushButton(i18n::tr(QStringLiteral("confirm")), _card);
  _confirm->setObjectName(QStringLiteral("compatConfirm"));
  _confirm->setFixedSize(88, 34);
  _confirm->setStyleSheet(
      QStringLiteral("QPushButton { background: #2F6BFF; color: white; border: none;"
                     " border-radius: 4px; font-size: 13px; }"));
  _busy = new BusyIndicator(_confirm);
  // Placed by hand, as the button has no layout: (88 - 18) / 2 = 35 across and (34 - 18) / 2 = 8
  // down.
  _busy->move((_confirm->width() - _busy->width()) / 2, (_confirm->height() - _busy->height()) / 2);
  _busy->hide();
  buttons->addWidget(_cancel);
  buttons->addWidget(_confirm);
  column->addLayout(buttons);

  connect(_cancel, &QPushButton::clicked, this, &CompatPrinterSettingsDialog::close);
  // The task object is dropped, but a QCoro coroutine starts at once and runs on without it.
  connect(_confirm, &QPushButton::clicked, this, [this] {
    auto confirming = _onConfirm();
    (void)confirming;
  });
  placeCard();
}

void CompatPrinterSettingsDialog::setDpiIndex(int index) {
  _dpiIndex = std::clamp(index, 0, 2);
  _dpiField->state().reloadDisplayOnly(_dpiField->items().value(_dpiIndex));
}

void CompatPrinterSettingsDialog::setTesting(bool on) {
  _testing = on;
  _confirm->setText(on ? QString() : i18n::tr(QStringLiteral("confirm")));
  _busy->setVisible(on);
}

void CompatPrinterSettingsDialog::setPortRefused(bool on) {
  if (_portRefused == on)
    return;
  _portRefused = on;
  _portCtrl->setStyleSheet(fieldStyle(on));
}

// The flag is set before the signal, so a handler that calls close again returns at once. The
// signal comes before QWidget::close because that call leads to deletion.
void CompatPrinterSettingsDialog::close() {
  if (_closed)
    return;
  _closed = true;
  emit closed();
  QWidget::close();
}

// With two time-outs and the pause between them, the question appears after about 3000 + 700 +
// 3000 = 6700 ms.
QCoro::Task<void> CompatPrinterSettingsDialog::_onConfirm() {
  if (_testing || _closed)
    co_return;
  const QString ip = _ipCtrl->text().trimmed();
  const std::optional<int> port = portFromField(_portCtrl->text());
  // A port that cannot exist is neither tested nor stored.
  if (!port) {
    setPortRefused(true);
    co_return;
  }
  if (ip.isEmpty()) {
    auto storing = _persistAndClose(ip, *port);
    co_await std::move(storing);
    co_return;
  }
  QPointer<CompatPrinterSettingsDialog> self(this);
  setTesting(true);
  bool reachable = false;
  {
    auto testing = testTcp(ip, *port);
    reachable = co_await std::move(testing);
  }
  // The dialog may be gone after the wait, so self is tested before _closed, which is a member.
  if (!reachable && self && !_closed) {
    co_await core::clock().delay(retryDelayMs);
    if (self && !_closed) {
      auto testing = testTcp(ip, *port);
      reachable = co_await std::move(testing);
    }
  }
  if (!self || _closed)
    co_return;
  // Must come before storing, because _persistAndClose returns without effect while _testing is
  // set.
  setTesting(false);
  if (!reachable) {
    // The application's question: store anyway, or stay to correct the entry.
    shell::ShowDialogTips question(
        shell::Tips().connectFail(), QStringLiteral("withCancel"),
        [self, ip, port] {
          // The callback owns copies of the entry and checks the dialog again, so it does not rely
          // on this coroutine's frame.
          if (self && !self->_closed) {
            auto storing = self->_persistAndClose(ip, *port);
            (void)storing;
          }
        },
        [] {});
    question.showDialog();
    co_return;
  }
  auto storing = _persistAndClose(ip, *port);
  co_await std::move(storing);
}

QCoro::Task<void> CompatPrinterSettingsDialog::_persistAndClose(QString ip, int port) {
  if (_testing)
    co_return;
  QPointer<CompatPrinterSettingsDialog> self(this);
  // Read before the save. Resolutions are compared, not indexes: a stored 5 already counts as 600,
  // so choosing 600 rescales nothing.
  const int oldDpi = dpiForIndex(globals::compatPrinterDpiIndex);
  globals::saveCompatPrinterSettings(_dpiIndex, ip, port);
  const int newDpi = dpiForIndex(_dpiIndex);
  if (newDpi != oldDpi && _editor)
    _editor->rescaleBarcodes(newDpi, oldDpi);
  if (!ip.isEmpty()) {
    PrintersController *printers = nullptr;
    try {
      // If the lookup throws, the settings stay stored and the dialog still closes; only the
      // printer list is left alone.
      printers = &PrintersController::find(QStringLiteral("pc"));
    } catch (const std::exception &error) {
      sdk_func::error(QStringLiteral("[CompatPrinterSettings] printer list missing"),
                      QString::fromUtf8(error.what()));
    }
    if (printers) {
      // The port is part of the identity, so one address with two ports makes two entries, while
      // confirming the same pair again reuses its entry.
      const QString uid = QStringLiteral("compat:") + ip + QStringLiteral(":") + QString::number(port);
      int index = -1;
      for (int i = 0; i < printers->connectedPrinterList.size(); ++i)
        if (printers->connectedPrinterList[i].text("uid").compare(uid, Qt::CaseInsensitive) == 0) {
          index = i;
          break;
        }
      if (index < 0) {
        const std::string ipText = ip.toStdString();
        printers->connectedPrinterList.append(PrinterEntry(nlohmann::ordered_json{
            {"name", "Compat (" + ipText + ")"},
            {"driverName", ""},
            {"message", "IP : " + ipText},
            {"IP", ipText},
            {"model", "Compatible"},
            {"uid", uid.toStdString()},
            {"status", -1},
            {"usbport", 0},
            {"icon", PrintersController::modelPic(QStringLiteral("Compatible")).toStdString()},
            {"connectType", 1},
            {"isOldPrinter", true},
            {"networkPort", port}}));
        index = int(printers->connectedPrinterList.size()) - 1;
      }
      // Both the controller and this dialog can vanish during the wait, so the code after it uses
      // locals, globals and guarded pointers.
      QPointer<PrintersController> list(printers);
      auto primary = printers->setPrimary(index);
      co_await std::move(primary);
      // Written before notify, so that listeners find the new connection values.
      globals::connectType = 1;
      globals::currentIp = ip;
      globals::allProperty["networkPort"] = port;
      if (list)
        list->notify();
    }
  }
  if (self)
    close();
}

void CompatPrinterSettingsDialog::placeCard() {
  _card->move((width() - _card->width()) / 2, (height() - _card->height()) / 2);
}

void CompatPrinterSettingsDialog::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeCard();
}

// The dialog is in no layout and must follow the window's size itself. The event is passed on, so
// the window still handles it.
bool CompatPrinterSettingsDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void CompatPrinterSettingsDialog::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // 0.45 * 255 is 114.75, cut to an alpha of 114.
  painter.fillRect(rect(), QColor(0, 0, 0, int(0.45 * 255)));
}

QCoro::Task<void> showCompatPrinterSettings(QWidget *context, LabelEditorController *editor) {
  QWidget *window = context ? context->window() : nullptr;
  auto *dialog = new CompatPrinterSettingsDialog(editor, window);
  shell::Completion closed;
  // Either signal ends the wait: closed for a normal close, destroyed when the dialog is deleted
  // without one, for instance along with its window.
  QObject::connect(dialog, &QObject::destroyed, [closed]() mutable { closed.complete(); });
  QObject::connect(dialog, &CompatPrinterSettingsDialog::closed, [closed]() mutable { closed.complete(); });
  dialog->show();
  dialog->raise();
  dialog->ipField()->setFocus();
  co_await closed;
}
