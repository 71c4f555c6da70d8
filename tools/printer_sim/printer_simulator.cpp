#include "printer_sim/printer_simulator.h"

#include "printer_sim/sim_host.h"

#include "core/app_config.h"

#include <QMetaObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

#include <type_traits>

namespace printer_sim {

namespace {

QByteArray resolveKey(const SimulatorOptions &options) {
  if (options.channelKey) {
    return *options.channelKey;
  }
  if (options.persona.channelKey) {
    return *options.persona.channelKey;
  }
  if (auto key = core::AppConfig::current()->secret(QStringLiteral("aesChannelKey"))) {
    return key->toUtf8();
  }
  return {};
}

}  // namespace

PrinterSimulator::PrinterSimulator(SimulatorOptions options)
    : _options(std::move(options)), _state(std::make_shared<PrinterState>(_options.persona)) {
  _thread.setObjectName(QStringLiteral("printer-sim"));
}

PrinterSimulator::~PrinterSimulator() {
  stop();
}

template <typename F>
auto PrinterSimulator::onThread(F &&f) {
  using R = std::invoke_result_t<F>;
  if (!_host || QThread::currentThread() == &_thread) {
    return f();
  }
  if constexpr (std::is_void_v<R>) {
    QMetaObject::invokeMethod(_host, std::forward<F>(f), Qt::BlockingQueuedConnection);
  } else {
    R result{};
    QMetaObject::invokeMethod(
        _host, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

bool PrinterSimulator::start(QString *error) {
  if (_host) {
    return true;
  }
  // No address would listen on every interface of the machine, out of the loopback.
  if (_options.address.isNull()) {
    if (error) {
      *error = QStringLiteral("no address to listen on");
    }
    return false;
  }
  const ChannelCipher cipher(resolveKey(_options));
  if (_options.persona.aesChannel && !cipher.isValid()) {
    if (error) {
      *error = QStringLiteral(
          "the persona runs the encrypted channel but no 16-byte channel key is set (configuration "
          "\"aesChannelKey\" or ZANTOR_AES_CHANNEL_KEY)");
    }
    return false;
  }
  _thread.start();
  // The host is made on the simulator's thread, so that its sockets belong there.
  QObject anchor;
  anchor.moveToThread(&_thread);
  SimHost *host = nullptr;
  bool ok = false;
  QString why;
  QMetaObject::invokeMethod(
      &anchor,
      [&] {
        host = new SimHost(*_state, _faults, cipher);
        ok = host->start(_options.address, SimHost::Ports{kDataPort, kStatusPort, kRawPort, kDiscoveryPort},
                         &why);
        if (ok && !_options.bleFolder.isEmpty()) {
          host->ble().advertisedName = _options.bleName;
          host->ble().rssi = _options.bleRssi;
          ok = host->plugBle(_options.bleFolder, &why);
          for (qsizetype i = 0; ok && i < _options.bleOthers.size(); ++i) {
            ok = host->ble().advertiseOther(_options.bleOthers[i], &why);
          }
        }
        if (ok && !_options.usbFolder.isEmpty()) {
          ok = host->plugUsb(_options.usbFolder, &why);
        }
        if (!ok) {
          delete host;
          host = nullptr;
        }
        anchor.moveToThread(nullptr);
      },
      Qt::BlockingQueuedConnection);
  if (!ok) {
    _thread.quit();
    _thread.wait();
    if (error) {
      *error = why;
    }
    return false;
  }
  _host = host;
  _faults.setOnChange([this, host] {
    QMetaObject::invokeMethod(
        host, [host] { host->applyFaults(); }, Qt::QueuedConnection);
  });
  return true;
}

void PrinterSimulator::stop() {
  if (!_host) {
    return;
  }
  _faults.setOnChange({});
  SimHost *host = std::exchange(_host, nullptr);
  QMetaObject::invokeMethod(
      host, [host] { delete host; }, Qt::BlockingQueuedConnection);
  _thread.quit();
  _thread.wait();
}

void PrinterSimulator::sendStatusReport(const QByteArray &report) {
  if (_host) {
    SimHost *host = _host;
    QMetaObject::invokeMethod(
        host, [host, report] { host->status().broadcast(report); }, Qt::QueuedConnection);
  }
}

void PrinterSimulator::announceTakeover(const QString &hostName) {
  if (_host) {
    SimHost *host = _host;
    QMetaObject::invokeMethod(
        host, [host, hostName] { host->status().reportTakeover(hostName); }, Qt::QueuedConnection);
  }
}

void PrinterSimulator::freezeLinks(bool frozen) {
  _faults.update([frozen](Faults &f) {
    f.noReply = frozen ? -1 : 0;
    f.deafHeartbeat = frozen;
  });
}

void PrinterSimulator::sendPostInfo(const QByteArray &json) {
  sendStatusReport(StatusServer::postInfoReport(json));
}

void PrinterSimulator::queueLabel(SimLabel label) {
  visionPc().queueLabel(std::move(label));
}

void PrinterSimulator::inspectLabel() {
  for (const QByteArray &report : visionPc().inspectLabel())
    sendStatusReport(report);
}

int PrinterSimulator::statusSessionCount() {
  return _host ? onThread([this] { return _host->status().sessionCount(); }) : 0;
}

QHostAddress PrinterSimulator::currentAddress() {
  return _host ? onThread([this] { return _host->address(); }) : _options.address;
}

int PrinterSimulator::dataSessionCount() {
  return _host ? onThread([this] { return _host->dataSessionCount(); }) : 0;
}

int PrinterSimulator::openRawConnections() {
  return _host ? onThread([this] { return _host->openRawConnections(); }) : 0;
}

int PrinterSimulator::pingCount() {
  return _host ? onThread([this] { return _host->status().pingCount(); }) : 0;
}

int PrinterSimulator::pongCount() {
  return _host ? onThread([this] { return _host->status().pongCount(); }) : 0;
}

void PrinterSimulator::setDiscoveryFields(int fields) {
  if (_host) {
    onThread([this, fields] { _host->discovery().setFields(fields); });
  }
}

bool PrinterSimulator::setRawPortOpen(bool open, QString *error) {
  if (!_host) {
    if (error) {
      *error = QStringLiteral("the simulator is not running");
    }
    return false;
  }
  return onThread([&] { return _host->setRawPortOpen(open, error); });
}

bool PrinterSimulator::plugUsb(const QString &folder, QString *error) {
  if (!_host) {
    if (error) {
      *error = QStringLiteral("the simulator is not running");
    }
    return false;
  }
  return onThread([&] { return _host->plugUsb(folder, error); });
}

bool PrinterSimulator::plugUsbAsNewDevice(const QString &folder, QString *error) {
  if (!_host) {
    if (error) {
      *error = QStringLiteral("the simulator is not running");
    }
    return false;
  }
  return onThread([&] {
    _host->usb().forgetSession();
    return _host->plugUsb(folder, error);
  });
}

QString PrinterSimulator::bleAddress() {
  return _host ? onThread([this] { return _host->ble().address(); }) : QString();
}

void PrinterSimulator::setBleFaults(const BleFaults &faults) {
  if (_host) {
    onThread([this, faults] { _host->ble().faults = faults; });
  }
}

bool PrinterSimulator::setBleScanFaults(const BleScanFaults &scan) {
  return _host && onThread([this, scan] { return _host->ble().setScanFaults(scan); });
}

bool PrinterSimulator::advertiseBleDevice(const BleAdvertisement &device) {
  return _host && onThread([this, device] { return _host->ble().advertiseOther(device); });
}

QList<int> PrinterSimulator::bleWriteSizes() {
  return _host ? onThread([this] { return _host->ble().writeSizes; }) : QList<int>();
}

void PrinterSimulator::dropBleLinks() {
  if (_host) {
    onThread([this] { _host->ble().dropLinks(); });
  }
}

void PrinterSimulator::unplugUsb() {
  if (_host) {
    onThread([this] { _host->unplugUsb(); });
  }
}

QString PrinterSimulator::usbSocketPath() {
  return _host ? onThread([this] { return _host->usb().socketPath(); }) : QString();
}

QString PrinterSimulator::usbStatusSocketPath() {
  return _host ? onThread([this] { return _host->usb().statusSocketPath(); }) : QString();
}

QString PrinterSimulator::usbDescriptionPath() {
  return _host ? onThread([this] { return _host->usb().descriptionPath(); }) : QString();
}

void PrinterSimulator::sync() {
  if (_host) {
    onThread([] {});
  }
}

bool PrinterSimulator::hasBytesInFlight() {
  return _host && onThread([this] { return _host->hasBytesInFlight(); });
}

QHostAddress pickLoopbackAddress() {
  auto *random = QRandomGenerator::global();
  for (int attempt = 0; attempt < 64; ++attempt) {
    const quint32 x = random->bounded(256u);
    const quint32 y = random->bounded(256u);
    const quint32 z = random->bounded(2u, 255u);
    const QHostAddress address((127u << 24) | (x << 16) | (y << 8) | z);
    bool free = true;
    for (quint16 port :
         {PrinterSimulator::kStatusPort, PrinterSimulator::kDataPort, PrinterSimulator::kRawPort}) {
      QTcpServer probe;
      free = free && probe.listen(address, port);
    }
    // Probed the way the printer binds it (shared): a program's network search holds the
    // port on every address at once, and a plain probe would find no address free then.
    QUdpSocket udp;
    free = free && udp.bind(address, PrinterSimulator::kDiscoveryPort,
                            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    if (free) {
      return address;
    }
  }
  return {};
}

}  // namespace printer_sim
