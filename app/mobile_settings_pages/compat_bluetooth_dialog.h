#pragma once

#include "mobile_settings/compat_ble_devices.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class MobileFunctionalDialog;

// The compatibility Bluetooth dialog's state and content: two short scans for nearby
// devices, the maker's printers among them (the default first, then the strongest),
// the resolution, the default printer, the manual address, and the connection through
// the phone's Bluetooth LE link. On success it closes with the answer {"id", "name",
// "dpi"}. The dialog stores nothing but the default printer.
class CompatBluetoothDialog : public QWidget {
  Q_OBJECT

 public:
  using CompatBleDevice = compat_ble_devices::CompatBleDevice;

  CompatBluetoothDialog(int initialDpiIndex, std::function<void(QVariantMap)> onAnswer,
                        QWidget *parent = nullptr);
  ~CompatBluetoothDialog() override;

  // The scan timings: the throttle between two scan sequences, the two passes, the
  // settling after stopping a running scan and the grace after a pass's time-out.
  static constexpr qint64 kScanLimitMs = 30000;
  static constexpr qint64 kFirstPassMs = 8000;
  static constexpr qint64 kSecondPassMs = 7000;
  static constexpr qint64 kStopSettleMs = 250;
  static constexpr qint64 kPassGraceMs = 200;

  // When the last scan sequence of any of these dialogs started (on the clock); none
  // at start, never stored.
  static inline std::optional<qint64> _lastScanStartedAt;

  QList<CompatBleDevice> _devices;
  std::optional<QString> _scanError;
  bool _scanning = false;
  bool _connecting = false;
  bool _setDefaultAfterConnect = false;
  int _dpiIndex = 1;

  QCoro::Task<> _startScan();
  QCoro::Task<> _scanPass(qint64 durationMs);
  QCoro::Task<bool> _ensureReady();
  void _showScanError(const QString &error);
  QCoro::Task<> _stopScan();
  QCoro::Task<> _connect(QString address, QString name, bool makeDefault = false);
  QCoro::Task<> _toggleDefaultDevice(CompatBleDevice device);
  QList<CompatBleDevice> _shown() const;

  // The frame it is shown in (its close button follows _connecting).
  void setFrame(MobileFunctionalDialog *frame);
  // Still on screen: the frame is the dialog shown.
  bool isOpen() const;

  // Parts the tests reach.
  QLineEdit *macField() const { return _macController; }
  QLabel *scanLine() const { return _scanLine; }
  QPushButton *rescanButton() const { return _rescan; }
  QPushButton *connectButton() const { return _connectButton; }
  QCheckBox *setDefaultBox() const { return _setDefaultBox; }
  QButtonGroup *dpiGroup() const { return _dpiGroup; }
  // The device area's one line when no printer is listed (empty while rows show).
  QString emptyText() const;
  // The rows, in order: each a QPushButton named "compatBleRow" with the device's id
  // as property "deviceId", the signal bars as "signalBars", and a star button.
  QList<QPushButton *> rows() const;
  static QPushButton *starOf(QPushButton *row);

 private:
  void rebuild();
  void cancelSubscription();
  // The scan line's small spinner turns while a scan sequence runs.
  void spin();
  QWidget *deviceRow(const CompatBleDevice &device);

  std::function<void(QVariantMap)> _onAnswer;
  QList<QMetaObject::Connection> _scanSubscription;
  QPointer<MobileFunctionalDialog> _frame;
  QLineEdit *_macController = nullptr;
  QLabel *_scanLine = nullptr;
  QPushButton *_rescan = nullptr;
  QWidget *_deviceArea = nullptr;
  QVBoxLayout *_deviceColumn = nullptr;
  QLabel *_empty = nullptr;
  QPushButton *_connectButton = nullptr;
  QCheckBox *_setDefaultBox = nullptr;
  QButtonGroup *_dpiGroup = nullptr;
  // Moved on by _stopScan: a sequence whose scan was stopped runs no second pass.
  int _scanGeneration = 0;
  bool _spinning = false;
  int _spinFrame = 0;
};

namespace compat_bluetooth_dialog {

// Shows the dialog over the window; it closes on its close button, a tap outside it
// or the back action. Completes with the answer after a successful connection, with
// nothing when it closed any other way.
QCoro::Task<std::optional<QVariantMap>> showCompatBluetoothDialog(QWidget *context, int initialDpiIndex);

}  // namespace compat_bluetooth_dialog
