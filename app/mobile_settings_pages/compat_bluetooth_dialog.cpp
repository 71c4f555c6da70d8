#include "mobile_settings_pages/compat_bluetooth_dialog.h"

#include "mobile_settings_pages/compat_dialog_parts.h"

#include "core/clock.h"
#include "core/completion.h"
#include "i18n/app_localization.h"
#include "link/ble_link.h"
#include "link/globals_compat.h"
#include "mobile/feasy_ble.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "mobile_settings/compat_address_rule.h"
#include "platform/ble/ble_client.h"
#include "printers/printer_page_hooks.h"
#include "transport/link_failure_words.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kBluetoothLeLink = 2;  // the printer entries' connectType of Bluetooth LE

QString bleTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

QString bleTr(const char *key, const QString &name, const QString &value) {
  return i18n::tr(QString::fromLatin1(key), {{name, value}});
}

QString barsGlyph(int bars) {
  static const QString glyphs[] = {QStringLiteral("▂"), QStringLiteral("▂▄"), QStringLiteral("▂▄▆")};
  return glyphs[std::clamp(bars, 1, 3) - 1];
}

const char *const kRowProperty = "compatBleRow";

}  // namespace

CompatBluetoothDialog::CompatBluetoothDialog(int initialDpiIndex, std::function<void(QVariantMap)> onAnswer,
                                             QWidget *parent)
    : QWidget(parent), _onAnswer(std::move(onAnswer)) {
  setObjectName(QStringLiteral("compatBluetoothDialog"));
  _dpiIndex = compat_address_rule::clampDpiIndex(initialDpiIndex);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(compat_dialog_parts::warningBox(bleTr("compatBluetoothWarning"),
                                                    QStringLiteral("compatBluetoothWarning")));
  column->addWidget(compat_dialog_parts::hintBox(bleTr("compatConnectRedirectHint"),
                                                 QStringLiteral("compatConnectRedirectHint")));
  // The resolution stays selectable while connecting.
  const compat_dialog_parts::DpiSelector dpi =
      compat_dialog_parts::dpiSelector(_dpiIndex, [this](int index) { _dpiIndex = index; });
  _dpiGroup = dpi.group;
  column->addWidget(dpi.widget);

  auto *scanRow = new QHBoxLayout;
  _scanLine = new QLabel;
  _scanLine->setObjectName(QStringLiteral("compatBleScanLine"));
  _scanLine->setStyleSheet(QStringLiteral("color: #C8C8D0;"));
  scanRow->addWidget(_scanLine, 1);
  _rescan = new QPushButton(QStringLiteral("⟳ ") + bleTr("compatBluetoothRescan"));
  _rescan->setObjectName(QStringLiteral("compatBleRescan"));
  _rescan->setFlat(true);
  _rescan->setStyleSheet(
      QStringLiteral("QPushButton { color: #5B8CFF; border: none; }"
                     "QPushButton:disabled { color: #5A5A64; }"));
  connect(_rescan, &QPushButton::clicked, this, [this] {
    printer_hooks::runDetached(_startScan(), QStringLiteral("CompatBluetoothDialog/_startScan"));
  });
  scanRow->addWidget(_rescan);
  column->addLayout(scanRow);

  // The device list scrolls inside the dialog.
  auto *scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("compatBleDeviceScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollBar:vertical { background: transparent; width: 4px; }"
                     "QScrollBar::handle:vertical { background: #4A4A54; border-radius: 2px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
  scroll->setMinimumHeight(150);
  scroll->setMaximumHeight(240);
  _deviceArea = new QWidget;
  _deviceArea->setObjectName(QStringLiteral("compatBleDeviceArea"));
  _deviceColumn = new QVBoxLayout(_deviceArea);
  _deviceColumn->setContentsMargins(0, 0, 0, 0);
  _deviceColumn->setSpacing(6);
  _empty = new QLabel;
  _empty->setObjectName(QStringLiteral("compatBleEmpty"));
  _empty->setWordWrap(true);
  _empty->setAlignment(Qt::AlignCenter);
  _deviceColumn->addWidget(_empty);
  _deviceColumn->addStretch(1);
  scroll->setWidget(_deviceArea);
  column->addWidget(scroll);

  auto *divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color: #3A3A42;"));
  column->addWidget(divider);
  auto *manualLabel = new QLabel(bleTr("compatBluetoothManualMac"));
  manualLabel->setStyleSheet(QStringLiteral("color: #C8C8D0;"));
  column->addWidget(manualLabel);
  auto *manualRow = new QHBoxLayout;
  _macController = new QLineEdit;
  _macController->setObjectName(QStringLiteral("compatBleMacField"));
  _macController->setPlaceholderText(bleTr("compatBluetoothMacPlaceholder"));
  _macController->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
  _macController->setStyleSheet(
      QStringLiteral("QLineEdit { background: #2A2A30; color: white; border: 1px solid #3A3A42; "
                     "border-radius: 6px; padding: 8px; }"));
  _macController->setText(compat_ble_devices::initialAddress(globals::mobileCompatDefaultBleId,
                                                             globals::mobileCompatBlePrinters));
  manualRow->addWidget(_macController, 1);
  _connectButton = MobileFunctionalDialog::primaryButton(bleTr("printerConnect"), [this] {
    printer_hooks::runDetached(_connect(_macController->text(), QString(), _setDefaultAfterConnect),
                               QStringLiteral("CompatBluetoothDialog/_connect"));
  });
  _connectButton->setObjectName(QStringLiteral("compatBleConnect"));
  manualRow->addWidget(_connectButton);
  column->addLayout(manualRow);
  _setDefaultBox = new QCheckBox(bleTr("compatBluetoothManualSetDefault"));
  _setDefaultBox->setObjectName(QStringLiteral("compatBleSetDefault"));
  _setDefaultBox->setStyleSheet(QStringLiteral("QCheckBox { color: #C8C8D0; }"));
  connect(_setDefaultBox, &QCheckBox::toggled, this, [this](bool on) { _setDefaultAfterConnect = on; });
  column->addWidget(_setDefaultBox);

  rebuild();
  // The first scan starts once the dialog has been drawn.
  QTimer::singleShot(0, this, [this] {
    printer_hooks::runDetached(_startScan(), QStringLiteral("CompatBluetoothDialog/_startScan"));
  });
}

CompatBluetoothDialog::~CompatBluetoothDialog() {
  cancelSubscription();
  // Stopped without waiting: nothing of the dialog is left to tell.
  printer_hooks::runDetached(platform_ble::bleClient().stopScan(),
                             QStringLiteral("CompatBluetoothDialog/dispose"));
  FeasyBle::instance().stopScan();
}

void CompatBluetoothDialog::setFrame(MobileFunctionalDialog *frame) {
  _frame = frame;
  rebuild();
}

bool CompatBluetoothDialog::isOpen() const {
  return _frame && MobileFunctionalDialog::shown() == _frame.data();
}

QList<compat_ble_devices::CompatBleDevice> CompatBluetoothDialog::_shown() const {
  return compat_ble_devices::shown(_devices);
}

void CompatBluetoothDialog::cancelSubscription() {
  for (const QMetaObject::Connection &c : std::exchange(_scanSubscription, {}))
    QObject::disconnect(c);
}

QCoro::Task<bool> CompatBluetoothDialog::_ensureReady() {
  QPointer<CompatBluetoothDialog> self(this);
  bool supported = true;
  try {
    auto asking = platform_ble::bleClient().isSupported();
    supported = co_await std::move(asking);
  } catch (const std::exception &) {
    co_return true;  // a failed question does not stop the scan
  }
  if (!supported) {
    ToastManager::instance().showError(bleTr("compatBluetoothUnsupported"));
    co_return false;
  }
  co_return true;
}

QCoro::Task<> CompatBluetoothDialog::_startScan() {
  QPointer<CompatBluetoothDialog> self(this);
  if (_scanning)
    co_return;
  const qint64 now = core::clock().nowMs();
  if (_lastScanStartedAt && now - *_lastScanStartedAt < kScanLimitMs) {
    _showScanError(bleTr("compatBluetoothScanLimited"));
    co_return;
  }
  auto readying = _ensureReady();
  const bool ready = co_await std::move(readying);
  if (!ready || !self || !isOpen())
    co_return;
  _lastScanStartedAt = core::clock().nowMs();
  _devices.clear();
  _scanError.reset();
  _scanning = true;
  rebuild();
  cancelSubscription();
  platform_ble::BleClient &client = platform_ble::bleClient();
  _scanSubscription << connect(&client, &platform_ble::BleClient::scanResults, this,
                               [this](const QList<platform_ble::BleScanResult> &batch) {
                                 compat_ble_devices::mergeBatch(_devices, batch);
                                 if (isOpen())
                                   rebuild();
                               });
  _scanSubscription << connect(&client, &platform_ble::BleClient::scanError, this,
                               [this](const QString &error) {
                                 if (isOpen())
                                   _showScanError(error);
                               });
  const int generation = ++_scanGeneration;
  try {
    auto first = _scanPass(kFirstPassMs);
    co_await std::move(first);
    if (self && isOpen() && _scanGeneration == generation) {
      auto second = _scanPass(kSecondPassMs);
      co_await std::move(second);
    }
  } catch (const std::exception &e) {
    if (self && isOpen())
      _showScanError(QString::fromUtf8(e.what()));
  }
  // A stopped sequence was cleared by _stopScan; a newer one clears itself.
  if (self && isOpen() && _scanGeneration == generation) {
    _scanning = false;
    rebuild();
  }
}

QCoro::Task<> CompatBluetoothDialog::_scanPass(qint64 durationMs) {
  // Touches nothing of the dialog: it may close while a pass waits.
  platform_ble::BleClient &client = platform_ble::bleClient();
  if (client.isScanning()) {
    auto stopping = client.stopScan();
    co_await std::move(stopping);
    co_await core::clock().delay(kStopSettleMs);
  }
  auto starting = client.startScan(durationMs);
  co_await std::move(starting);
  co_await core::clock().delay(durationMs + kPassGraceMs);
  try {
    auto stopping = client.stopScan();
    co_await std::move(stopping);
  } catch (const std::exception &) {
    // the pass is over either way
  }
}

void CompatBluetoothDialog::_showScanError(const QString &error) {
  const QString limited = bleTr("compatBluetoothScanLimited");
  ToastManager &toasts = ToastManager::instance();
  if (error == limited) {
    _scanError = limited;
    rebuild();
    toasts.showInfo(compat_ble_devices::oneLine(limited));
    return;
  }
  // The system refuses scans started too often with a text of its own.
  const QString message =
      error.toLower().contains(QLatin1String("frequent")) ? limited : bleTr("compatBluetoothScanError");
  _scanError = message;
  rebuild();
  toasts.showError(compat_ble_devices::oneLine(message));
}

QCoro::Task<> CompatBluetoothDialog::_stopScan() {
  QPointer<CompatBluetoothDialog> self(this);
  try {
    auto stopping = platform_ble::bleClient().stopScan();
    co_await std::move(stopping);
  } catch (const std::exception &) {
  }
  FeasyBle::instance().stopScan();
  if (!self)
    co_return;
  ++_scanGeneration;
  cancelSubscription();
  if (isOpen()) {
    _scanning = false;
    rebuild();
  }
}

QCoro::Task<> CompatBluetoothDialog::_connect(QString address, QString name, bool makeDefault) {
  QPointer<CompatBluetoothDialog> self(this);
  if (_connecting)
    co_return;
  address = address.trimmed();
  ToastManager &toasts = ToastManager::instance();
  if (address.isEmpty()) {
    toasts.showError(bleTr("compatBluetoothMacRequired"));
    co_return;
  }
  _connecting = true;
  rebuild();
  auto stopping = _stopScan();
  co_await std::move(stopping);
  const QString target = name.isEmpty() ? address : name;
  toasts.showProgress(bleTr("compatBluetoothConnectingTo", QStringLiteral("target"), target));
  const ToastEntryPtr progress = toasts.currentEntry();
  bool connected = false;
  if (BleLink *link = globals::bleHandle) {
    try {
      auto connecting = link->connectDevice(address);
      connected = co_await std::move(connecting);
    } catch (const std::exception &) {
      connected = false;
    }
  }
  if (!self || !isOpen()) {
    if (progress && toasts.currentEntry() == progress)
      toasts.dismiss();
    co_return;
  }
  _connecting = false;
  rebuild();
  if (!connected) {
    toasts.showError(i18n::tr(link_failure_words::reconnectFailedKey(kBluetoothLeLink)));
    co_return;
  }
  toasts.showSuccess(bleTr("btSuccess"));
  if (makeDefault || globals::isMobileCompatDefaultBlePrinter(address)) {
    auto storing = globals::setMobileCompatDefaultBlePrinter(address, target);
    co_await std::move(storing);
  }
  if (self && isOpen()) {
    const QVariantMap answer{{QStringLiteral("id"), address},
                             {QStringLiteral("name"), target},
                             {QStringLiteral("dpi"), _dpiIndex}};
    if (_onAnswer)
      _onAnswer(answer);
    MobileFunctionalDialog::closeTopmost();
  }
}

QCoro::Task<> CompatBluetoothDialog::_toggleDefaultDevice(CompatBleDevice device) {
  QPointer<CompatBluetoothDialog> self(this);
  ToastManager &toasts = ToastManager::instance();
  if (globals::isMobileCompatDefaultBlePrinter(device.id)) {
    globals::clearMobileCompatDefaultBlePrinter();
    if (self && isOpen()) {
      rebuild();
      toasts.showSuccess(bleTr("compatBluetoothDefaultCleared"));
    }
    co_return;
  }
  auto storing = globals::setMobileCompatDefaultBlePrinter(device.id, device.name);
  co_await std::move(storing);
  if (self && isOpen()) {
    _macController->setText(device.id);
    rebuild();
    toasts.showSuccess(bleTr("compatBluetoothDefaultSaved"));
  }
}

QString CompatBluetoothDialog::emptyText() const {
  return _empty->isHidden() ? QString() : _empty->text();
}

QList<QPushButton *> CompatBluetoothDialog::rows() const {
  QList<QPushButton *> found;
  for (int i = 0; i < _deviceColumn->count(); ++i) {
    auto *row = qobject_cast<QPushButton *>(_deviceColumn->itemAt(i)->widget());
    if (row && row->property(kRowProperty).toBool())
      found << row;
  }
  return found;
}

QPushButton *CompatBluetoothDialog::starOf(QPushButton *row) {
  return row ? row->findChild<QPushButton *>(QStringLiteral("compatBleStar")) : nullptr;
}

QWidget *CompatBluetoothDialog::deviceRow(const CompatBleDevice &device) {
  const bool isDefault = globals::isMobileCompatDefaultBlePrinter(device.id);
  auto *row = new QPushButton;
  row->setObjectName(QStringLiteral("compatBleRow"));
  row->setProperty(kRowProperty, true);
  row->setProperty("deviceId", device.id);
  const int bars = compat_ble_devices::signalBars(device.rssi);
  row->setProperty("signalBars", bars);
  row->setEnabled(!_connecting);
  row->setMinimumHeight(56);
  row->setStyleSheet(QStringLiteral("QPushButton#compatBleRow { background: #26262C; border: 1px solid %1; "
                                    "border-radius: 8px; text-align: left; }")
                         .arg(isDefault ? QStringLiteral("#FFB020") : QStringLiteral("#3A3A42")));
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(10, 6, 6, 6);
  auto *signal = new QLabel(barsGlyph(bars));
  signal->setObjectName(QStringLiteral("compatBleSignal"));
  signal->setFixedWidth(34);
  signal->setStyleSheet(QStringLiteral("color: %1;")
                            .arg(bars == 3   ? QStringLiteral("#3DD68C")
                                 : bars == 2 ? QStringLiteral("#FFB020")
                                             : QStringLiteral("#FE4A49")));
  line->addWidget(signal);
  auto *texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto *nameRow = new QHBoxLayout;
  if (isDefault) {
    auto *badge = new QLabel(QStringLiteral("★ ") + bleTr("compatBluetoothDefaultBadge"));
    badge->setObjectName(QStringLiteral("compatBleDefaultBadge"));
    badge->setStyleSheet(
        QStringLiteral("background: rgba(255, 176, 32, 0.2); color: #FFB020; "
                       "border-radius: 4px; padding: 1px 4px; font-size: 11px;"));
    nameRow->addWidget(badge);
  }
  auto *nameLabel = new QLabel(device.name);
  nameLabel->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
  nameRow->addWidget(nameLabel, 1);
  texts->addLayout(nameRow);
  auto *idLabel = new QLabel(device.id);
  idLabel->setStyleSheet(QStringLiteral("color: #8A8A94; font-size: 11px;"));
  texts->addWidget(idLabel);
  line->addLayout(texts, 1);
  auto *rssi = new QLabel(QString::number(device.rssi) + QStringLiteral(" dBm"));
  rssi->setObjectName(QStringLiteral("compatBleRssi"));
  rssi->setStyleSheet(QStringLiteral("color: #C8C8D0;"));
  line->addWidget(rssi);
  auto *star = new QPushButton(isDefault ? QStringLiteral("★") : QStringLiteral("☆"));
  star->setObjectName(QStringLiteral("compatBleStar"));
  star->setFlat(true);
  star->setEnabled(!_connecting);
  star->setStyleSheet(QStringLiteral("QPushButton { color: #FFB020; border: none; font-size: 18px; }"));
  line->addWidget(star);
  connect(star, &QPushButton::clicked, this, [this, device] {
    printer_hooks::runDetached(_toggleDefaultDevice(device),
                               QStringLiteral("CompatBluetoothDialog/_toggleDefaultDevice"));
  });
  connect(row, &QPushButton::clicked, this, [this, device] {
    printer_hooks::runDetached(_connect(device.id, device.name, false),
                               QStringLiteral("CompatBluetoothDialog/_connect"));
  });
  return row;
}

void CompatBluetoothDialog::spin() {
  static const QString frames[] = {QStringLiteral("◐"), QStringLiteral("◓"), QStringLiteral("◑"),
                                   QStringLiteral("◒")};
  if (!_scanning) {
    _spinning = false;
    return;
  }
  _scanLine->setText(bleTr("compatBluetoothScanning") + QStringLiteral("  ") + frames[_spinFrame % 4]);
  if (_spinning)
    return;  // the running turn draws the next frame
  _spinning = true;
  core::clock().callAfter(120, this, [this] {
    _spinning = false;
    ++_spinFrame;
    spin();
  });
}

void CompatBluetoothDialog::rebuild() {
  const QList<CompatBleDevice> shown = _shown();
  if (_scanning) {
    spin();
  } else {
    _scanLine->setText(
        bleTr("compatBluetoothDevicesCount", QStringLiteral("count"), QString::number(shown.size())));
  }
  _rescan->setVisible(!_scanning);
  _rescan->setEnabled(!_connecting);
  _connectButton->setEnabled(!_connecting);
  _setDefaultBox->setEnabled(!_connecting);
  if (_frame && _frame->closeButton())
    _frame->closeButton()->setEnabled(!_connecting);

  for (QPushButton *row : rows()) {
    _deviceColumn->removeWidget(row);
    row->hide();
    row->deleteLater();
  }
  for (qsizetype i = 0; i < shown.size(); ++i)
    _deviceColumn->insertWidget(int(i), deviceRow(shown[i]));

  _empty->setVisible(shown.isEmpty());
  QString text;
  bool amber = false;
  if (_scanning) {
    text = bleTr("compatBluetoothSearching");
  } else if (!_scanError && !_devices.isEmpty()) {
    text = bleTr("compatBluetoothNoZantorFound", QStringLiteral("count"), QString::number(_devices.size()));
  } else if (!_scanError) {
    text = bleTr("compatBluetoothNoDeviceFound");
  } else {
    text = *_scanError;
    amber = true;
  }
  _empty->setText(text);
  _empty->setStyleSheet(amber ? QStringLiteral("color: #FFB020;") : QStringLiteral("color: #8A8A94;"));
}

namespace compat_bluetooth_dialog {

QCoro::Task<std::optional<QVariantMap>> showCompatBluetoothDialog(QWidget *context, int initialDpiIndex) {
  (void)context;  // the dialog covers the window the page is in
  auto closed = std::make_shared<core::Completion>();
  auto answer = std::make_shared<std::optional<QVariantMap>>();

  auto *header = new QWidget;
  auto *headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto *icon = new QLabel(QStringLiteral("ᛒ"));
  icon->setStyleSheet(QStringLiteral("color: #5B8CFF; font-size: 18px; font-weight: 700;"));
  headerRow->addWidget(icon);
  auto *title = MobileFunctionalDialog::titleText(bleTr("compatBluetoothTitle"));
  title->setObjectName(QStringLiteral("compatBluetoothTitle"));
  headerRow->addWidget(title, 1);

  auto *content =
      new CompatBluetoothDialog(initialDpiIndex, [answer](QVariantMap a) { *answer = std::move(a); });
  auto dialog = std::make_unique<MobileFunctionalDialog>(header, content, QList<QWidget *>{}, true);
  dialog->setObjectName(QStringLiteral("compatBluetoothFrame"));
  dialog->setMaxWidthUnits(360);
  dialog->setMaxHeightFraction(0.78);
  dialog->setDismissOnBackdrop(true);
  content->setFrame(dialog.get());
  QObject::connect(dialog.get(), &QObject::destroyed, [closed] { closed->complete(); });
  MobileFunctionalDialog::show(std::move(dialog));
  co_await *closed;
  co_return *answer;
}

}  // namespace compat_bluetooth_dialog
