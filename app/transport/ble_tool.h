#pragma once

#include "link/ble_link.h"
#include "platform/ble/ble_client.h"
#include "transport/eth_rx_reassembly.h"

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The phone's Bluetooth LE link to a printer: connects to a device by its remote id,
// finds its write characteristics and its one receive characteristic (FFF1), writes
// one frame in chunks and waits for the reply the device sends as notifications.
// It knows nothing of the printer protocol. One instance (globals::bleHandle); main
// thread only.
class BlueToothTool final : public BleLink {
 public:
  explicit BlueToothTool(platform_ble::BleClient *client = nullptr);
  ~BlueToothTool() override;

  // The process's tool, made on first use.
  static BlueToothTool &instance();

  QCoro::Task<bool> isConnected() override;
  QString connectedId() const override { return connectedDeviceId.value_or(QString()); }
  QCoro::Task<bool> connectDevice(QString remoteId) override;
  QCoro::Task<bool> getServices();
  void _listenConnectionState(const QString &remoteId);
  QCoro::Task<bool> writeToDevice(QByteArray bytes) override;
  std::optional<platform_ble::BleCharacteristic> _selectWriteCharacteristic() const;
  QCoro::Task<QByteArray> readFromDevice(int polls) override;
  QCoro::Task<bool> waitBleReply(int polls);
  void resetReceiveState() override;
  QCoro::Task<> disConnectDevice() override;

  // Writes without response between two writes with response (flow control): the
  // pacing value of the printer.
  int pacing() const;

  std::unique_ptr<platform_ble::BleDevice> device;
  QList<platform_ble::BleCharacteristic> writeCharacteristics;
  QList<platform_ble::BleCharacteristic> auxCharacteristics;
  int mtu = 247;
  QByteArray receiveBuffer;
  bool replyReady = false;
  QList<QMetaObject::Connection> notifySubscriptions;
  std::optional<QMetaObject::Connection> connectionStateSubscription;
  std::optional<QString> connectedDeviceId;
  bool disconnectRequested = false;
  bool isWriting = false;
  // Told after each chunk of a write: the bytes of the write sent so far and its size
  // (a print job shows its progress).
  std::function<void(qint64 written, qint64 total)> onBytesWritten;

  static constexpr const char *kReceiveUuid = "FFF1";
  static constexpr qint64 kConnectSettleMs = 1000;
  static constexpr qint64 kReadGraceMs = 5000;
  // A reply whose end does not show (a script text without its end marker, an encrypted
  // reply whose header does not read) is whole after this long without a notification.
  static constexpr qint64 kReplyQuietMs = 100;

 private:
  int chunkSize() const;
  // The reply buffers and reassembly state, without the channel flag.
  void clearReceiveBuffers();
  void onNotification(const QString &uuid, const QByteArray &value);
  bool replyIsWhole() const;
  // The reply is in: receiveBuffer holds its plain frame.
  void finishReply(bool encrypted);
  void finishReplyAfterQuiet();
  void releaseDevice();

  platform_ble::BleClient *_client;
  // Reassembly of the reply being received: a reply that is not a plain frame or text
  // ("#UT>", "#OM>") goes through the network's reassembly, which decrypts a reply of
  // the encrypted channel and knows its end from its header.
  EthRxSession _reassembly;
  QByteArray _frameBuffer;
  QList<qint64> _frameLengths;
  bool _replyStarted = false;
  bool _replyDone = false;
  quint64 _quietTimer = 0;
  int _waitGeneration = 0;
};
