/*
 * Drives Bluetooth LE through Qt's controller, service and discovery-agent objects and turns their
 * signals into awaitable calls. An operation that waits for an answer connects its signals first,
 * starts the request, then awaits a completion that a timer can also finish. A device has to be
 * connected before its services are discovered, and discovery fills the map that writes and
 * notification switches look characteristics up in. Scanning is separate: one agent, kept by the
 * client, feeds the scan signals.
 */
#include "platform/ble/qt_bluetooth_ble_client.h"

#include "core/clock.h"
#include "core/completion.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

namespace platform_ble {

namespace {

// Waits until done() is completed by a signal, or the time is up (false).
QCoro::Task<bool> awaitSignal(core::Completion done, QObject *context, qint64 timeoutMs) {
  // Held on the heap because the timer callback and this coroutine both use the flag.
  auto timedOut = std::make_shared<bool>(false);
  const core::TimerId timer = core::clock().callAfter(timeoutMs, context, [done, timedOut]() mutable {
    *timedOut = true;
    done.complete();
  });
  // Signal and timer complete the same object, so the flag is what tells them apart afterwards.
  co_await done;
  // Stops a timer that has not fired yet from completing an operation that was already answered.
  core::clock().cancel(timer);
  co_return !*timedOut;
}

// The flags are tested one by one, so Read together with Notify gives "read", "notify".
// BleCharacteristic::has compares these exact strings.
QStringList propertyNames(QLowEnergyCharacteristic::PropertyTypes p) {
  QStringList names;
  if (p & QLowEnergyCharacteristic::Read)
    names << QStringLiteral("read");
  if (p & QLowEnergyCharacteristic::Write)
    names << QStringLiteral("write");
  if (p & QLowEnergyCharacteristic::WriteNoResponse)
    names << QStringLiteral("writeWithoutResponse");
  if (p & QLowEnergyCharacteristic::Notify)
    names << QStringLiteral("notify");
  if (p & QLowEnergyCharacteristic::Indicate)
    names << QStringLiteral("indicate");
  return names;
}

class QtBleDevice final : public BleDevice {
 public:
  explicit QtBleDevice(QString remoteId) : _remoteId(std::move(remoteId)) {}

  QString remoteId() const override { return _remoteId; }

  QCoro::Task<> connect(bool) override {
    // Qt's controller never reconnects by itself, which is what is asked for.
    const QBluetoothDeviceInfo info(QBluetoothAddress(_remoteId), QString(), 0);
    // Deleting the previous controller also drops its signal connections, so a late signal from an
    // old link cannot reach this attempt.
    delete _controller.data();
    _controller = QLowEnergyController::createCentral(info, this);
    core::Completion done;
    // Shared with the error handler, which stays connected after this call ends and may still
    // write to the text when a later error arrives.
    auto failure = std::make_shared<QString>();
    QObject::connect(_controller, &QLowEnergyController::connected, this,
                     [done]() mutable { done.complete(); });
    QObject::connect(_controller, &QLowEnergyController::errorOccurred, this,
                     [this, done, failure](QLowEnergyController::Error) mutable {
                       *failure =
                           _controller ? _controller->errorString() : QStringLiteral("Bluetooth error");
                       done.complete();
                     });
    // Stays connected for the controller's lifetime: this is how listeners learn of a dropped link
    // as well as of a requested disconnect.
    QObject::connect(_controller, &QLowEnergyController::disconnected, this,
                     [this] { emit connectionStateChanged(false); });
    _controller->connectToDevice();
    const bool answered = co_await awaitSignal(done, this, QtBluetoothBleClient::kConnectTimeoutMs);
    // Checked before the timeout, because an error completes the wait too and would otherwise pass
    // for an answer.
    if (!failure->isEmpty()) {
      throw BleError(failure->toStdString());
    }
    if (!answered) {
      throw BleTimeout(std::string("connect timed out"));
    }
    // Emitted here rather than from the connected signal, so listeners hear true only after the
    // error and timeout checks have passed.
    emit connectionStateChanged(true);
  }

  QCoro::Task<bool> isConnected() override {
    // Discovering and discovered are later stages of a live link; testing ConnectedState alone
    // would give false once discoverServices has run.
    co_return _controller && (_controller->state() == QLowEnergyController::ConnectedState ||
                              _controller->state() == QLowEnergyController::DiscoveredState ||
                              _controller->state() == QLowEnergyController::DiscoveringState);
  }

  QCoro::Task<> disconnect() override {
    if (_controller) {
      // Only asks for the disconnect; the state change is announced later by the handler installed
      // in connect().
      _controller->disconnectFromDevice();
    }
    co_return;
  }

  QCoro::Task<QList<BleService>> discoverServices() override {
    if (!_controller) {
      throw BleError(std::string("device not connected"));
    }
    core::Completion found;
    auto c = QObject::connect(_controller, &QLowEnergyController::discoveryFinished, this,
                              [found]() mutable { found.complete(); });
    _controller->discoverServices();
    const bool finished = co_await awaitSignal(found, this, QtBluetoothBleClient::kAnswerTimeoutMs);
    // The controller outlives this call, so the handler is removed rather than left to pile up
    // with repeated discoveries.
    QObject::disconnect(c);
    if (!finished) {
      throw BleTimeout(std::string("service discovery timed out"));
    }
    QList<BleService> services;
    for (const QBluetoothUuid &uuid : _controller->services()) {
      // The device becomes the parent and so owns the service object, which must outlive this call
      // for later writes and notifications.
      QLowEnergyService *service = _controller->createServiceObject(uuid, this);
      if (!service) {
        continue;
      }
      core::Completion detailed;
      QObject::connect(service, &QLowEnergyService::stateChanged, this,
                       [detailed](QLowEnergyService::ServiceState s) mutable {
                         // The state passes through an intermediate discovering stage first; the
                         // characteristics are complete only at this one.
                         if (s == QLowEnergyService::RemoteServiceDiscovered) {
                           detailed.complete();
                         }
                       });
      // Never disconnected here: it carries the notifications for as long as the service object
      // lives, while setNotify merely switches the peer's sending on or off.
      QObject::connect(service, &QLowEnergyService::characteristicChanged, this,
                       [this](const QLowEnergyCharacteristic &ch, const QByteArray &value) {
                         emit notified(shortUuid(ch.uuid().toString()), value);
                       });
      service->discoverDetails();
      // The result is not examined: a service that stays silent until the timeout is still listed,
      // with whatever characteristics are known by then. Services are queried one after another,
      // so their waits add up.
      co_await awaitSignal(detailed, this, QtBluetoothBleClient::kAnswerTimeoutMs);
      BleService out;
      out.uuid = shortUuid(uuid.toString());
      for (const QLowEnergyCharacteristic &ch : service->characteristics()) {
        const QString id = shortUuid(ch.uuid().toString());
        // Keyed by the characteristic's UUID alone; if two services share one, the later service
        // is the one found.
        _services[id] = service;
        out.characteristics << BleCharacteristic{out.uuid, id, propertyNames(ch.properties())};
      }
      services << out;
    }
    co_return services;
  }

  QCoro::Task<> write(QString uuid, QByteArray value, bool withResponse) override {
    QLowEnergyService *service = serviceOf(uuid);
    const QLowEnergyCharacteristic ch = characteristicOf(service, uuid);
    // No confirmation exists for this kind of write, so returning means only that it was handed to
    // Qt.
    if (!withResponse) {
      service->writeCharacteristic(ch, value, QLowEnergyService::WriteWithoutResponse);
      co_return;
    }
    core::Completion written;
    // Tells an error from a confirmation, since both complete the same wait.
    auto failed = std::make_shared<bool>(false);
    auto a = QObject::connect(service, &QLowEnergyService::characteristicWritten, this,
                              [written]() mutable { written.complete(); });
    auto b = QObject::connect(service, &QLowEnergyService::errorOccurred, this, [written, failed]() mutable {
      *failed = true;
      written.complete();
    });
    service->writeCharacteristic(ch, value, QLowEnergyService::WriteWithResponse);
    const bool answered = co_await awaitSignal(written, this, QtBluetoothBleClient::kAnswerTimeoutMs);
    QObject::disconnect(a);
    QObject::disconnect(b);
    if (!answered) {
      throw BleTimeout(std::string("write timed out"));
    }
    if (*failed) {
      throw BleError(std::string("write failed"));
    }
  }

  QCoro::Task<> setNotify(QString uuid, bool enable) override {
    QLowEnergyService *service = serviceOf(uuid);
    const QLowEnergyCharacteristic ch = characteristicOf(service, uuid);
    // A peer sends notifications only after this descriptor is written; a characteristic lacking
    // it cannot be subscribed to.
    const QLowEnergyDescriptor cccd =
        ch.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    if (!cccd.isValid()) {
      throw BleError(std::string("no notification descriptor"));
    }
    // The descriptor write is not awaited, so returning does not mean the peer has accepted it.
    service->writeDescriptor(cccd, enable ? QLowEnergyCharacteristic::CCCDEnableNotification
                                          : QLowEnergyCharacteristic::CCCDDisable);
    co_return;
  }

 private:
  // The UUID must be spelled as shortUuid gives it, "FFF1" and not "fff1". Before discovery the
  // map is empty, so the call throws, as it does when the service object has been deleted.
  QLowEnergyService *serviceOf(const QString &uuid) const {
    const auto it = _services.find(uuid);
    if (it == _services.end() || !it->second) {
      throw BleError("unknown characteristic " + uuid.toStdString());
    }
    return it->second;
  }
  static QLowEnergyCharacteristic characteristicOf(QLowEnergyService *service, const QString &uuid) {
    for (const QLowEnergyCharacteristic &ch : service->characteristics()) {
      if (shortUuid(ch.uuid().toString()) == uuid) {
        return ch;
      }
    }
    throw BleError("unknown characteristic " + uuid.toStdString());
  }

  QString _remoteId;
  QPointer<QLowEnergyController> _controller;
  // Guarded pointers: the device is the parent of the services, and an entry reads as null once
  // its object is gone.
  std::map<QString, QPointer<QLowEnergyService>> _services;
};

}  // namespace

std::unique_ptr<BleDevice> QtBluetoothBleClient::deviceFromId(const QString &remoteId) {
  return std::make_unique<QtBleDevice>(remoteId);
}

QCoro::Task<bool> QtBluetoothBleClient::isSupported() {
  co_return !QBluetoothLocalDevice::allDevices().isEmpty();
}

bool QtBluetoothBleClient::isScanning() const {
  // The agent does not exist until the first scan.
  return _agent && _agent->isActive();
}

QCoro::Task<> QtBluetoothBleClient::startScan(qint64 timeoutMs) {
  // Created and wired once, since connecting again on a later scan would report devices twice.
  if (!_agent) {
    _agent = new QBluetoothDeviceDiscoveryAgent(this);
    // Serves both first sightings and updates, so a changed name or signal strength arrives as
    // another batch of one.
    auto report = [this](const QBluetoothDeviceInfo &info) {
      if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) {
        return;
      }
      // Platforms that hide the address (macOS, iOS) identify a device by its UUID.
      const QString id = info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces)
                                                 : info.address().toString();
      emit scanResults({BleScanResult{id, info.name(), int(info.rssi())}});
    };
    QObject::connect(_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, report);
    QObject::connect(
        _agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
        [report](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { report(info); });
    QObject::connect(_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                     [this](QBluetoothDeviceDiscoveryAgent::Error) {
                       if (_agent && !_starting) {  // a refused start throws instead
                         emit scanError(_agent->errorString());
                       }
                     });
  }
  // Qt takes 0 as a scan without end, so 0 or less becomes 1 ms; the upper bound keeps the
  // conversion to int from overflowing.
  _agent->setLowEnergyDiscoveryTimeout(int(std::clamp<qint64>(timeoutMs, 1, INT_MAX)));
  // Raised only around start(), so an error signalled inside that call is not emitted as scanError
  // on top of the exception below.
  _starting = true;
  _agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
  _starting = false;
  if (_agent->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
    throw BleError(_agent->errorString().toStdString());
  }
  co_return;
}

QCoro::Task<> QtBluetoothBleClient::stopScan() {
  if (_agent && _agent->isActive()) {
    _agent->stop();
  }
  co_return;
}

}  // namespace platform_ble
