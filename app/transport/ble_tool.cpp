#include "transport/ble_tool.h"

#include "core/clock.h"
#include "core/completion.h"
#include "core/sdk_log.h"
#include "link/aes.h"
#include "link/byte_fields.h"
#include "link/frame_lengths.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "transport/ble_link_loss.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr qsizetype kBleHeaderKnownAt = 32;
constexpr qsizetype kBleDataLenOffset = 28;

QString errorText(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

// The channel key, or nothing where none is configured (a plain link needs none).
QByteArray configuredChannelKey() {
  try {
    return aes::channelKey();
  } catch (const aes::AesError &) {
    return {};
  }
}

}  // namespace

BlueToothTool::BlueToothTool(platform_ble::BleClient *client) : _client(client) {}

BlueToothTool::~BlueToothTool() {
  for (const auto &c : notifySubscriptions) {
    QObject::disconnect(c);
  }
  if (connectionStateSubscription) {
    QObject::disconnect(*connectionStateSubscription);
  }
  core::clock().cancel(_quietTimer);
}

BlueToothTool &BlueToothTool::instance() {
  static BlueToothTool *tool = new BlueToothTool;  // lives as long as the process
  return *tool;
}

QCoro::Task<bool> BlueToothTool::isConnected() {
  if (!device) {
    co_return false;
  }
  try {
    const bool connected = co_await device->isConnected();
    co_return connected;
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<bool> BlueToothTool::connectDevice(QString remoteId) {
  sdk_func::vital(QStringLiteral("第 1 次蓝牙连接尝试..."));
  sdk_func::vital(QStringLiteral("BLE connect start"));
  QString failure;
  try {
    co_await disConnectDevice();  // every connect starts clean, also for the device held
    co_await core::clock().delay(kConnectSettleMs);
    platform_ble::BleClient &client = _client ? *_client : platform_ble::bleClient();
    device = client.deviceFromId(remoteId);
    co_await device->connect(false);
    if (!co_await isConnected()) {
      throw std::runtime_error("连接失败：设备未连接");
    }
    co_await core::clock().delay(kConnectSettleMs);
    if (!co_await getServices()) {
      throw std::runtime_error("获取服务失败");
    }
    connectedDeviceId = remoteId;
    disconnectRequested = false;
    _listenConnectionState(remoteId);
    sdk_func::vital(QStringLiteral("蓝牙连接成功"));
    co_return true;
  } catch (const std::exception &e) {
    failure = errorText(e);
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  sdk_func::error(QStringLiteral("连接失败: ") + failure);
  co_await disConnectDevice();
  co_return false;
}

QCoro::Task<bool> BlueToothTool::getServices() {
  if (!device) {
    sdk_func::error(QStringLiteral("Device is null"));
    co_return false;
  }
  for (const auto &c : std::exchange(notifySubscriptions, {})) {
    QObject::disconnect(c);
  }
  QString failure;
  try {
    const QList<platform_ble::BleService> services = co_await device->discoverServices();
    writeCharacteristics.clear();
    auxCharacteristics.clear();
    QList<platform_ble::BleCharacteristic> receivers;
    for (const platform_ble::BleService &service : services) {
      for (const platform_ble::BleCharacteristic &ch : service.characteristics) {
        if (ch.uuid == QLatin1String(kReceiveUuid)) {
          receivers << ch;
        } else if (ch.has("write") || ch.has("writeWithoutResponse")) {
          writeCharacteristics << ch;
          if (ch.has("write")) {
            auxCharacteristics << ch;  // those that confirm a write
          }
        }
      }
    }
    if (receivers.size() != 1) {
      throw std::logic_error(("FFF1 接收特征数量异常: " + QString::number(receivers.size())).toStdString());
    }
    co_await device->setNotify(receivers.first().uuid, true);
    notifySubscriptions << QObject::connect(
        device.get(), &platform_ble::BleDevice::notified, QCoreApplication::instance(),
        [this](const QString &uuid, const QByteArray &value) { onNotification(uuid, value); });
    co_return true;
  } catch (const std::exception &e) {
    failure = errorText(e);
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  for (const auto &c : std::exchange(notifySubscriptions, {})) {
    QObject::disconnect(c);
  }
  writeCharacteristics.clear();
  auxCharacteristics.clear();
  sdk_func::error(QStringLiteral("获取服务失败: ") + failure + QLatin1Char('\n'));
  co_return false;
}

void BlueToothTool::_listenConnectionState(const QString &remoteId) {
  if (connectionStateSubscription) {
    QObject::disconnect(*connectionStateSubscription);
  }
  connectionStateSubscription =
      QObject::connect(device.get(), &platform_ble::BleDevice::connectionStateChanged,
                       QCoreApplication::instance(), [this, remoteId](bool connected) {
                         // A loss nobody asked for is the link supervision's to handle: the
                         // printer's card and the user must learn of it.
                         if (!connected && !disconnectRequested) {
                           transport_func::reportBleLinkLost(remoteId);
                         }
                       });
}

int BlueToothTool::chunkSize() const {
  return std::min(mtu - 3, 512);
}

int BlueToothTool::pacing() const {
  return globals::connectType == 2 && globals::isMobileCompatBlePrinter(globals::currentBleId) ? 40 : 200;
}

std::optional<platform_ble::BleCharacteristic> BlueToothTool::_selectWriteCharacteristic() const {
  // Both write kinds first (paced writes), then without response, then with.
  auto rank = [](const platform_ble::BleCharacteristic &ch) {
    const bool quick = ch.has("writeWithoutResponse");
    const bool confirmed = ch.has("write");
    return quick && confirmed ? 0 : quick ? 1 : 2;
  };
  QList<platform_ble::BleCharacteristic> sorted = writeCharacteristics;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const auto &a, const auto &b) { return rank(a) < rank(b); });
  if (sorted.isEmpty()) {
    return std::nullopt;
  }
  return sorted.first();
}

QCoro::Task<bool> BlueToothTool::writeToDevice(QByteArray bytes) {
  sdk_func::info(QStringLiteral("write to device"));
  if (isWriting) {
    co_return false;
  }
  isWriting = true;
  // A new command: its reply starts from an empty buffer, whatever the last one left.
  // The channel stays as the last reply set it: a frame that has no reply (the
  // handshake's closing acknowledgement) must not turn the next request plain.
  clearReceiveBuffers();
  if (!co_await isConnected()) {
    sdk_func::error(QStringLiteral("设备未连接，无法写入数据"));
    isWriting = false;
    co_return false;
  }
  if (writeCharacteristics.isEmpty()) {
    sdk_func::error(QStringLiteral("No write characteristics available."));
    isWriting = false;
    co_return false;
  }
  const std::optional<platform_ble::BleCharacteristic> target = _selectWriteCharacteristic();
  if (!target) {
    sdk_func::error(QStringLiteral("No usable write characteristic available."));
    isWriting = false;
    co_return false;
  }
  const int chunk = chunkSize();
  const int pace = pacing();
  QString failure;
  bool timedOut = false;
  try {
    const bool quick = target->has("writeWithoutResponse");
    const bool confirmed = target->has("write");
    const qsizetype chunks = (bytes.size() + chunk - 1) / chunk;
    for (qsizetype i = 0; i < chunks; ++i) {
      const bool last = i == chunks - 1;
      // Every pace-th chunk, and the last, waits for the device's confirmation when
      // it can give one; the chunks between go without.
      const bool withResponse = !quick || (confirmed && (last || (i + 1) % pace == 0));
      co_await device->write(target->uuid, bytes.mid(i * chunk, chunk), withResponse);
      if (onBytesWritten) {
        onBytesWritten(std::min<qint64>((i + 1) * chunk, bytes.size()), bytes.size());
      }
    }
    isWriting = false;
    co_return true;
  } catch (const platform_ble::BleTimeout &e) {
    failure = errorText(e);
    timedOut = true;
  } catch (const std::exception &e) {
    failure = errorText(e);
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  sdk_func::error(QStringLiteral("[BlueToothTool.writeToDevice] 写入失败: ") + failure + QLatin1Char('\n'));
  if (timedOut) {
    co_await disConnectDevice();
  }
  isWriting = false;
  co_return false;
}

QCoro::Task<QByteArray> BlueToothTool::readFromDevice(int polls) {
  if (!co_await isConnected()) {
    co_return QByteArrayLiteral("nothing");
  }
  // The wait ends by its own polls or by the overall time-out, whichever comes first;
  // after the time-out it stops polling, so it cannot take a later reply's flag.
  struct Outcome {
    core::Completion done;
    std::optional<bool> result;
    bool timedOut = false;
  };
  auto outcome = std::make_shared<Outcome>();
  const int generation = ++_waitGeneration;
  const core::TimerId timer =
      core::clock().callAfter(qint64(std::max(polls, 0)) + kReadGraceMs, nullptr, [outcome]() mutable {
        if (!outcome->result) {
          outcome->timedOut = true;
          outcome->done.complete();
        }
      });
  [](BlueToothTool *self, int polls, std::shared_ptr<Outcome> outcome) -> QCoro::Task<> {
    const bool ready = co_await self->waitBleReply(polls);
    if (!outcome->timedOut) {
      outcome->result = ready;
      outcome->done.complete();
    }
  }(this, polls, outcome);
  co_await outcome->done;
  core::clock().cancel(timer);
  if (outcome->timedOut) {
    if (_waitGeneration == generation) {
      ++_waitGeneration;  // the polls stop
    }
    resetReceiveState();
    sdk_func::info(QStringLiteral("蓝牙读取错误: 蓝牙读取超时"));
    co_return QByteArrayLiteral("nothing");
  }
  if (*outcome->result) {
    if (!receiveBuffer.isEmpty()) {
      co_return QByteArray(receiveBuffer.constData(), receiveBuffer.size());
    }
    sdk_func::info(QStringLiteral("蓝牙数据接收完成：--------------------------"));
    co_return QByteArrayLiteral("done");
  }
  resetReceiveState();
  co_return QByteArrayLiteral("nothing");
}

QCoro::Task<bool> BlueToothTool::waitBleReply(int polls) {
  const int generation = _waitGeneration;
  for (int i = 0; i < polls; ++i) {
    co_await core::clock().delay(1);
    if (generation != _waitGeneration) {
      co_return false;  // the overall time-out ended this wait
    }
    if (replyReady) {
      replyReady = false;
      co_return true;
    }
  }
  sdk_func::error(QStringLiteral("等待回复超时"));
  co_return false;
}

void BlueToothTool::resetReceiveState() {
  clearReceiveBuffers();
  sdk_func::isAesChannel = false;
}

void BlueToothTool::clearReceiveBuffers() {
  replyReady = false;
  receiveBuffer = QByteArray();
  _frameBuffer = QByteArray();
  _replyStarted = false;
  _replyDone = false;
  _frameLengths.clear();
  core::clock().cancel(_quietTimer);
  _quietTimer = 0;
}

bool BlueToothTool::replyIsWhole() const {
  const QByteArray &bytes = receiveBuffer;
  if (bytes.startsWith("#UT>")) {
    if (bytes.size() < kBleHeaderKnownAt) {
      return false;
    }
    return bytes.size() >= sdk_func::plainReplyLength(sdk_func::littleEndianAt(bytes, kBleDataLenOffset));
  }
  if (bytes.startsWith("#OM>")) {
    return bytes.contains('\n');
  }
  return false;  // the end of an encrypted reply shows by the quiet after it
}

void BlueToothTool::onNotification(const QString &uuid, const QByteArray &value) {
  if (uuid != QLatin1String(kReceiveUuid)) {
    return;
  }
  if (_replyDone || !_replyStarted) {
    // The first notification of a new reply: the last one's bytes go.
    receiveBuffer = QByteArray();
    _frameBuffer = QByteArray();
    _frameLengths.clear();
    _replyDone = false;
    _reassembly.channelKey = configuredChannelKey();
    _reassembly.parsesFrames = false;  // the command layer parses what readFromDevice hands it
    _reassembly.begin(0, {}, 0, 1, 0);
  }
  _replyStarted = true;
  receiveBuffer.append(value);
  _frameLengths << value.size();
  core::clock().cancel(_quietTimer);
  _quietTimer = 0;
  if (replyIsWhole()) {
    finishReply(false);
    return;
  }
  if (receiveBuffer.startsWith("#UT>") || receiveBuffer.startsWith("#OM>")) {
    return;  // a plain frame or text: its header or its line end tells its end
  }
  // The encrypted channel's reply (or a script text) as it came, and then in plain.
  _frameBuffer.append(value);
  try {
    std::optional<EthRxResult> whole =
        _reassembly.channelKey.isEmpty() ? std::nullopt : _reassembly.feed(0, value);
    if (whole && !whole->overflow) {
      receiveBuffer = std::move(whole->bytes);
      finishReply(whole->isAes);
      return;
    }
    if (whole) {
      receiveBuffer = QByteArray();  // dropped for its size: the wait ends without a reply
    }
  } catch (const aes::AesError &e) {
    // Bytes that do not decrypt: what came is handed on as it is once the peer is quiet.
    sdk_func::debug(QStringLiteral("蓝牙回复解密失败: ") + QString::fromUtf8(e.what()));
    _reassembly.channelKey.clear();
  }
  _quietTimer = core::clock().callAfter(kReplyQuietMs, QCoreApplication::instance(), [this] {
    _quietTimer = 0;
    finishReplyAfterQuiet();
  });
}

void BlueToothTool::finishReply(bool encrypted) {
  // The reply decides the channel of the next request, as on the other links.
  sdk_func::isAesChannel = encrypted;
  _replyDone = true;
  replyReady = true;
}

void BlueToothTool::finishReplyAfterQuiet() {
  if (_reassembly.overflow()) {
    finishReply(false);
    return;
  }
  const QByteArray raw = _frameBuffer;
  if (_reassembly.channelKey.isEmpty() || raw.startsWith("#QVScript;") || raw.size() % 16 != 0) {
    receiveBuffer = raw;
    finishReply(false);
    return;
  }
  try {
    receiveBuffer = aes::decryptAesChunk(raw, _reassembly.channelKey);
    finishReply(true);
  } catch (const aes::AesError &) {
    receiveBuffer = raw;  // not ciphertext after all: the parser says what is wrong with it
    finishReply(false);
  }
}

void BlueToothTool::releaseDevice() {
  // The device may be the sender of the signal being handled: it goes later.
  if (device) {
    device.release()->deleteLater();
  }
}

QCoro::Task<> BlueToothTool::disConnectDevice() {
  disconnectRequested = true;
  QString failure;
  try {
    if (connectionStateSubscription) {
      QObject::disconnect(*connectionStateSubscription);
      connectionStateSubscription.reset();
    }
    for (const auto &c : std::exchange(notifySubscriptions, {})) {
      QObject::disconnect(c);
    }
    if (device) {
      if (co_await isConnected()) {
        co_await device->disconnect();
        sdk_func::vital(QStringLiteral("Device disconnected successfully."));
      }
      releaseDevice();
    }
  } catch (const std::exception &e) {
    failure = errorText(e);
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  if (!failure.isEmpty()) {
    sdk_func::printConsole(QStringLiteral("清理设备失败: ") + failure);
  }
  writeCharacteristics.clear();
  auxCharacteristics.clear();
  resetReceiveState();
  connectedDeviceId.reset();
}
