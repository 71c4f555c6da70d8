#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// What the main thread hands the USB worker, and what comes back. Values only.

// A write: data is normally a QByteArray; the text "exit" is answered "shutdown".
struct UsbSendData {
  QVariant data;
  std::optional<int> port;
  QString dllPath;
  int defaultPort = 0;
};

struct UsbReceiveParams {
  qint64 capacity = 0;  // the largest reply accepted, in bytes
  int timeout = 0;      // ms, for each library read
  std::optional<int> port;
  QString dllPath;
  int defaultPort = 0;
};

struct UsbReadParams {
  int usbport = 0;
  QString dllPath;
};

// One whole reply and whether it came on the AES channel.
struct UsbReceiveResult {
  QByteArray bytes;
  bool isAes = false;
};
Q_DECLARE_METATYPE(UsbReceiveResult)

// One request to the worker.
struct UsbWorkerRequest {
  enum class Kind { Send, Receive, Read };
  Kind kind = Kind::Send;
  quint64 requestId = 0;
  UsbSendData send;
  UsbReceiveParams receive;
  UsbReadParams read;
};
Q_DECLARE_METATYPE(UsbWorkerRequest)
