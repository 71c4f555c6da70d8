#pragma once

// Qt's headers (through the timer) come before completion.h: moc cannot read <coroutine>
// before them.
#include "core/timer.h"

#include "core/completion.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTcpSocket;

// The width of every value written to the PLC: one register, or two with the high
// word at the address and the low word at the address + 1.
enum class PlcValueType { short16, int32 };

// The link to the production line's PLC over Modbus TCP: inspection outcomes, line
// alarms, product-switch failures and a heartbeat written into holding registers. One
// TCP connection per write, all writes in one queue. Main thread only; "changed" is
// its one notification.
class PlcService : public QObject {
  Q_OBJECT

 public:
  PlcService();
  ~PlcService() override;

  static constexpr int HeartbeatRegister = 48;
  static constexpr int HeartbeatCode = 280;
  static constexpr int AlarmParam2Register = 20;
  // Preference keys (the page's send settings dialog writes them).
  static inline const QString SendEnabledKey = QStringLiteral("visual_check_send_enabled");
  static inline const QString PlcEnabledKey = QStringLiteral("visual_check_plc_enabled");
  static inline const QString PlcIpKey = QStringLiteral("visual_check_plc_ip");
  static inline const QString PlcPortKey = QStringLiteral("visual_check_plc_port");
  static inline const QString HeartbeatEnabledKey = QStringLiteral("visual_check_plc_heartbeat_enabled");
  static inline const QString HeartbeatIntervalKey = QStringLiteral("visual_check_plc_heartbeat_interval_ms");
  static inline const QString HeartbeatIntervalMigratedKey =
      QStringLiteral("visual_check_plc_heartbeat_interval_ms_migrated");
  static inline const QString ValueTypeKey = QStringLiteral("visual_check_plc_value_type");

  // --- Lifecycle: onInit starts _init and returns at once.
  void onInit();
  QCoro::Task<> _init();
  QCoro::Task<> loadFromPrefs();
  // Installs the line-alarm and switch-failure callbacks on the visual check controller.
  void _registerControllerCallbacks();

  // --- Settings, read and set directly by the page (no notification) except the send flag.
  bool isSendEnabled() const { return _isSendEnabled; }
  // Notifies only when the value changes.
  void setSendEnabled(bool enabled);
  bool plcEnabled = true;
  QString plcIp = QStringLiteral("192.168.1.10");
  int plcPort = 505;
  bool plcHeartbeatEnabled = true;
  int plcHeartbeatIntervalMs = 5000;
  PlcValueType plcValueType = PlcValueType::short16;
  // The PLC refused function 0x10 as unknown: 32-bit values go as two 0x06 writes until
  // the page clears this (new address or port) or the application restarts.
  bool fc10Unsupported = false;

  // --- Writes. None throws; failures are logged.
  // The status code into its register, then (200 ms later) its parameters.
  QCoro::Task<> sendAlarmStatus(int statusCode, std::optional<int> param1 = std::nullopt,
                                std::optional<int> param2 = std::nullopt);
  QCoro::Task<> handleRepeatedFail(int failNum);
  QCoro::Task<> handlePeriodFail(int minute, int failNum);
  // Queued behind every earlier write; whether the PLC accepted the value.
  QCoro::Task<bool> writeValue(int address, int value, bool log = true);

  // --- Heartbeat: 280 and 0 alternating in register 48 while a printer is connected.
  void restartHeartbeat();
  void stopHeartbeat();
  bool heartbeatRunning() const { return _heartbeatTimer.isActive(); }
  qint64 heartbeatPeriodMs() const { return _heartbeatTimer.interval(); }

  // How many TCP connections to the PLC were started (diagnostics).
  int connectionsStarted = 0;
  // Sees every debug line the service writes (debug entries are not kept by the
  // application log).
  std::function<void(const QString &)> debugListener;

  // --- The Modbus steps.
  QCoro::Task<bool> _writePlcValueRaw(int address, int value, bool log);
  QCoro::Task<bool> _writePlcRegister(int address, int value, bool log);
  QCoro::Task<bool> _writePlcRegister32(int address, int value, bool log);
  QCoro::Task<bool> _writePlcRegisterPair(int address, int high, int low, bool log);
  // One response frame: its header's length, at most the largest Modbus TCP frame, or
  // what came before the peer closed or went quiet for a second.
  static QCoro::Task<QByteArray> _readModbusFrame(QTcpSocket *socket);
  bool _checkModbusWriteAck(const QByteArray &response, int address, int value);
  int _nextPlcTransactionId();

 signals:
  void changed();

 private:
  bool _canWrite() const { return _isSendEnabled && plcEnabled; }
  QString _peerText() const;
  void _debug(const QString &text);
  QCoro::Task<> _heartbeatTick();
  struct Exchange {
    int transactionId = 0;
    QByteArray response;
  };
  // Connects, takes the next transaction id, sends the request made with it and reads
  // one response frame; throws on an invalid port, a refused or timed-out connection
  // and socket errors.
  QCoro::Task<Exchange> _exchange(std::function<QByteArray(int transactionId)> request,
                                  bool logTransactionId);

  bool _isSendEnabled = false;
  int _transactionId = 0;
  bool _heartbeatStartLogged = false;
  bool _heartbeatInFlight = false;
  // Tells a beat that outlived a restart from the beat of the running timer.
  quint64 _heartbeatGeneration = 0;
  core::Timer _heartbeatTimer;
  core::Completion _writeQueue = core::Completion::completed();
};
