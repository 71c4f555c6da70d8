#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

// The send-command page's controller as the raw client sees it; the page module
// implements it and registers it in the service locator (or a factory for it).
class CommandReplyView {
 public:
  virtual ~CommandReplyView() = default;
  // Appends text followed by CR LF to the page's received text and refreshes it.
  virtual void updateData(const QString &text) = 0;
  // The copy of the whole received reply and its hexadecimal view.
  virtual void setReceivedCopy(const QString &text, const QString &hex) = 0;
};

// The links the raw client uses besides its own TCP connection; the USB worker and
// the Bluetooth LE transport install theirs at start-up. Unset: the send fails with
// a console line.
struct RawCommandLinks {
  std::function<QCoro::Task<bool>(const QByteArray &bytes)> usbSend;
  std::function<QCoro::Task<QByteArray>(int port)> usbRead;
  std::function<QCoro::Task<bool>(const QByteArray &bytes, const QString &bleId)> bleSend;
};

// The client behind the send-command page: raw printer-language bytes over the
// current link. On the network it keeps its own plain TCP connection to the raw
// printing port (9100 or the printer's "networkPort"), pairs replies with sent
// commands in order and releases the connection after 60 s of silence, so the
// printer's single raw-port slot is free for other hosts. Main thread only.
class SendCommandData {
 public:
  static constexpr quint16 kDefaultRawPort = 9100;
  static constexpr qint64 kConnectTimeoutMs = 5000;
  static constexpr qint64 kIdleReleaseMs = 60000;
  static constexpr qint64 kStaleSocketMs = 10000;
  static constexpr qint64 kReplyWindowMs = 30000;
  static constexpr qint64 kUsbRetryDelayMs = 2000;

  static void setLinks(RawCommandLinks links);
  static void setReplyViewFactory(std::function<std::unique_ptr<CommandReplyView>()> factory);

  // Registers a reply view from the factory unless one is registered, and keeps the
  // registered one.
  SendCommandData();

  QCoro::Task<bool> sendCommand(const QByteArray &bytes, bool expectsReply = false);
  QCoro::Task<bool> sendDataByEth(const QByteArray &bytes, const QString &host, quint16 port,
                                  bool expectsReply);
  // Releases the TCP connection gracefully (the page closes).
  static void closeSocket();
  // Shows one reply on the page.
  void onData_listen(const QByteArray &bytes);

  // The hexadecimal view of a reply text: each UTF-16 unit in lower-case hex.
  static QString hexView(const QString &text);

  // Introspection for tests and the page.
  static QTcpSocket *openSocket();
  static QString openSocketHost();
  static int pendingReplies();
  static int sendsInFlight();
  // Everything back to the start state (tests).
  static void resetForTest();

  static QCoro::Task<QTcpSocket *> _ensureConnected(const QString &host, quint16 port);
  static QCoro::Task<bool> _doConnect(const QString &host, quint16 port);
  static void _dispatchReply(const QByteArray &bytes);
  static void _armIdleTimer();
  static void _teardown(bool graceful = false);

 private:
  CommandReplyView *_view = nullptr;  // not owned: the locator's
};
