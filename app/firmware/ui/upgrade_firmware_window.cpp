#include "firmware/ui/upgrade_firmware_window.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "firmware/ui/upgrade_firmware_page.h"
#include "firmware/upgrade_fw_controller.h"
#include "printers/printer_page_hooks.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/buttons_single.h"
#include "shell/widgets/fade_effect.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace upgrade_firmware_window {

namespace {

QString rowText(const char *key) {
  return UpgradeFWController::tr_(QLatin1String(key));
}

bool rowTextBlank(const QString &text) {
  return text.trimmed().isEmpty();
}

constexpr QRgb kFirmwareRowGreen = 0xFF4CAF50;
constexpr QRgb kFirmwareRowGrey = 0xFF767676;

// The status icon of each upgrade status; the tooltip is made from the row.
struct StatusRowDescriptor {
  int status;
  StatusIconKind kind;
  const char *icon;
  QRgb tint;
  qreal spinnerRadius;
  QString (*tooltip)(const FirmwarePrinterRow &row);
};

const std::array<StatusRowDescriptor, 7> &statusRows() {
  static const std::array<StatusRowDescriptor, 7> table{{
      {.status = upgrade_status::kUpdatable,
       .kind = StatusIconKind::icon,
       .icon = "assets/printers/update.svg",
       .tint = 0,
       .spinnerRadius = 0,
       .tooltip =
           [](const FirmwarePrinterRow &row) {
             return upgradeTooltip(rowText("updatesAvailable") + QStringLiteral(":\n") + row.upgradeInfo,
                                   row.progressInfo);
           }},
      {.status = upgrade_status::kUpgrading,
       .kind = StatusIconKind::ring,
       .icon = "assets/printers/start.svg",
       .tint = 0,
       .spinnerRadius = 0,
       .tooltip = [](const FirmwarePrinterRow &row) -> QString {
         return rowText("upgrading") + row.progressInfo;
       }},
      {.status = upgrade_status::kFailed,
       .kind = StatusIconKind::icon,
       .icon = "assets/printers/error_update.svg",
       .tint = 0,
       .spinnerRadius = 0,
       .tooltip = [](const FirmwarePrinterRow &row) -> QString { return failureTooltip(row); }},
      {.status = upgrade_status::kUpToDate,
       .kind = StatusIconKind::icon,
       .icon = "assets/printers/complete.svg",
       .tint = kFirmwareRowGreen,
       .spinnerRadius = 0,
       .tooltip = [](const FirmwarePrinterRow &) -> QString { return rowText("noUpdatesAvailable"); }},
      {.status = upgrade_status::kNoPackage,
       .kind = StatusIconKind::icon,
       .icon = "assets/printers/error_update.svg",
       .tint = kFirmwareRowGrey,
       .spinnerRadius = 0,
       .tooltip = [](const FirmwarePrinterRow &) -> QString { return rowText("fwFailNoPackage"); }},
      {.status = upgrade_status::kUnsupported,
       .kind = StatusIconKind::icon,
       .icon = "assets/printers/error_update.svg",
       .tint = kFirmwareRowGrey,
       .spinnerRadius = 0,
       .tooltip =
           [](const FirmwarePrinterRow &row) {
             return upgradeTooltip(rowText("fwFailUnsupportedModel"), row.progressInfo);
           }},
      {.status = upgrade_status::kRebooting,
       .kind = StatusIconKind::spinner,
       .icon = "",
       .tint = 0,
       .spinnerRadius = 10,
       .tooltip =
           [](const FirmwarePrinterRow &row) {
             return upgradeTooltip(rowText("fwGroupRebooting"), row.progressInfo);
           }},
  }};
  return table;
}

}  // namespace

bool isPendingUpgradeStatus(const QVariant &status) {
  const int type = status.typeId();
  if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt &&
      type != QMetaType::ULongLong) {
    return true;
  }
  const qlonglong value = status.toLongLong();
  return value < -3 || value > 3;
}

bool isPendingUpgradeStatus(const std::optional<int> &status) {
  return status ? isPendingUpgradeStatus(QVariant(*status)) : true;
}

QString upgradeTooltip(const QString &base, const QString &info) {
  return rowTextBlank(info) ? base : base + info;
}

QString failureTooltip(const FirmwarePrinterRow &row) {
  const QString &phase = row.failPhase;
  const QString title = !phase.isEmpty() && phase != QLatin1String("check")
                            ? rowText("updateFailed")
                            : rowText("DEF_LANG_CHECK_FOR_UPDATES_FAILURE");
  return rowTextBlank(row.progressInfo) ? title : title + row.progressInfo;
}

QString rowSubtitle(const FirmwarePrinterRow &row) {
  const QString queued = row.progressInfo.trimmed();
  if (row.upgradeStatus == upgrade_status::kUpdatable && !queued.isEmpty()) {
    return queued;
  }
  return row.message;
}

StatusLook statusLook(const FirmwarePrinterRow &row) {
  StatusLook look;
  if (!isPendingUpgradeStatus(row.upgradeStatus)) {
    for (const StatusRowDescriptor &d : statusRows()) {
      if (d.status == *row.upgradeStatus) {
        look.kind = d.kind;
        look.icon = QLatin1String(d.icon);
        look.tint = d.tint;
        look.spinnerRadius = d.spinnerRadius;
        look.tooltip = d.tooltip(row);
        return look;
      }
    }
  }
  look.kind = StatusIconKind::spinner;
  look.spinnerRadius = 7;
  look.tooltip = rowText("fwGroupPending");
  return look;
}

// The row's content: picture, name and subtitle painted; the tick box and the status
// icon are its children.
class SinglePrinter::Face : public QWidget {
 public:
  explicit Face(SinglePrinter &owner) : QWidget(&owner), _owner(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    const PrinterRowRef row = _owner.row();
    if (!row) {
      return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(34, 8.5, 38, 38);
    QPainterPath square;
    square.addRoundedRect(picture, 6, 6);
    painter.fillPath(square, QColor(0x1F, 0x1F, 0x1E));
    const QRectF inner = picture.adjusted(4, 4, -4, -4);
    const QString file = ui_widgets::resolveAsset(row->icon);
    if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
      ui_widgets::paintIcon(painter, row->icon, inner, QColor());
    } else if (!file.isEmpty()) {
      const QPixmap pixmap(file);
      const QSizeF fitted = QSizeF(pixmap.size()).scaled(inner.size(), Qt::KeepAspectRatio);
      painter.drawPixmap(QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                         pixmap, QRectF(pixmap.rect()));
    }
    QFont nameFont = ui_widgets::uiFont(13, 500);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(84, 9, 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(row->name, Qt::ElideRight, 200));
    QFont subFont = ui_widgets::uiFont(11);
    painter.setFont(subFont);
    painter.setPen(QColor::fromRgba(ui_widgets::colors::hintGrey));
    painter.drawText(QRectF(84, 29, 180, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(subFont).elidedText(rowSubtitle(*row), Qt::ElideRight, 180));
  }

 private:
  SinglePrinter &_owner;
};

SinglePrinter::SinglePrinter(int index, std::function<void(int)> onTick, QList<bool> ticks,
                             QList<PrinterRowRef> group, QWidget *parent)
    : QWidget(parent) {
  sdk_func::upgradeFWController();  // the controller exists before any row reads it
  setFixedSize(BandWidth + 20, BandHeight + 1);
  setCursor(Qt::PointingHandCursor);
  _face = new Face(*this);
  _face->setGeometry(0, 0, BandWidth, BandHeight);
  _face->hide();
  _tickBox = new ui_widgets::WidgetButtonSingle({}, _face);
  _tickBox->move(8, (BandHeight - ui_widgets::WidgetButtonSingle::Size) / 2);
  _statusBox = new QWidget(_face);
  _statusBox->setGeometry(BandWidth - 36, (BandHeight - 24) / 2, 24, 24);
  _statusIcon = new firmware_ui_parts::IconView(QString(), QSize(18, 18), _statusBox);
  _statusIcon->move(3, 3);
  _ring = new firmware_ui_parts::ProgressRing(QStringLiteral("assets/printers/start.svg"), _statusBox);
  _ring->move(3, 3);
  _spinnerLarge = new firmware_ui_parts::ActivityIndicator(10, _statusBox);
  _spinnerLarge->move(0, 0);
  _spinnerSmall = new firmware_ui_parts::ActivityIndicator(7, _statusBox);
  _spinnerSmall->move((24 - _spinnerSmall->width()) / 2, (24 - _spinnerSmall->height()) / 2);
  _statusTip = new ui_widgets::TooltipHover(_statusBox, QString());
  connect(&_scale, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&_scale, &ui_widgets::ClockAnimation::finished, this, [this] {
    _snapshot = QPixmap();
    _face->show();
    update();
  });
  setData(index, std::move(onTick), std::move(ticks), std::move(group));
  buildIn();
}

SinglePrinter::~SinglePrinter() {
  *_alive = false;
}

QEasingCurve SinglePrinter::growCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.06, 0.2), QPointF(0.0, 1.01), QPointF(1, 1));
  return curve;
}

void SinglePrinter::setData(int index, std::function<void(int)> onTick, QList<bool> ticks,
                            QList<PrinterRowRef> group) {
  _index = index;
  _onTick = std::move(onTick);
  _ticks = std::move(ticks);
  _group = std::move(group);
  refresh();
}

PrinterRowRef SinglePrinter::row() const {
  return _index >= 0 && _index < _group.size() ? _group[_index] : nullptr;
}

bool SinglePrinter::isTicked() const {
  return _index >= 0 && _index < _ticks.size() && _ticks[_index];
}

QString SinglePrinter::subtitle() const {
  const PrinterRowRef r = row();
  return r ? rowSubtitle(*r) : QString();
}

void SinglePrinter::refresh() {
  const PrinterRowRef r = row();
  const bool updatable = r && r->upgradeStatus == upgrade_status::kUpdatable;
  ui_widgets::WidgetButtonSingle::Params params;
  if (updatable) {
    params.onChanged = [this](int i) {
      if (_onTick) {
        _onTick(i);
      }
    };
  }
  params.selectedFlags = _ticks;
  params.index = _index;
  params.showCheck = true;
  _tickBox->setParams(std::move(params));
  _look = r ? upgrade_firmware_window::statusLook(*r) : StatusLook{};
  _statusIcon->setVisible(_look.kind == StatusIconKind::icon);
  _statusIcon->setIcon(_look.icon, _look.tint ? QColor::fromRgba(_look.tint) : QColor());
  _ring->setVisible(_look.kind == StatusIconKind::ring);
  if (r && _look.kind == StatusIconKind::ring) {
    _ring->setValue(r->progressValue);
  }
  _spinnerLarge->setVisible(_look.kind == StatusIconKind::spinner && _look.spinnerRadius >= 10);
  _spinnerSmall->setVisible(_look.kind == StatusIconKind::spinner && _look.spinnerRadius < 10);
  _statusTip->setMessage(_look.tooltip);
  _face->update();
  update();
}

void SinglePrinter::buildIn() {
  std::weak_ptr<bool> alive = _alive;
  auto grow = [this, alive] {
    if (auto a = alive.lock(); !a || !*a) {
      return;
    }
    _shown = true;
    update();
    core::clock().callAfter(1, this, [this] {
      _snapshot = _face->grab();
      update();
      _scale.animateTo(1.0, GrowMs, growCurve());
    });
  };
  const qint64 wait = qint64(_index) * StaggerMs;
  if (wait == 0) {
    grow();
  } else {
    core::clock().callAfter(wait, this, grow);
  }
}

void SinglePrinter::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!_shown) {
    return;
  }
  if (_face->isHidden()) {
    // Growing: the band drawn at its scale, anchored at its bottom-right corner.
    if (_snapshot.isNull()) {
      return;
    }
    const qreal s = _scale.value();
    painter.translate(BandWidth, BandHeight);
    painter.scale(s, s);
    painter.translate(-BandWidth, -BandHeight);
    painter.drawPixmap(QPointF(0, 0), _snapshot);
    painter.resetTransform();
  }
  painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::disabledFill), 1));
  painter.drawLine(QPointF(30, BandHeight + 0.5), QPointF(30 + 390, BandHeight + 0.5));
}

void SinglePrinter::press() {
  const PrinterRowRef r = row();
  if (r && r->upgradeStatus == upgrade_status::kUpdatable && _onTick) {
    _onTick(_index);
  }
}

void SinglePrinter::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    press();
  }
}

void SinglePrinter::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  update();
}

void SinglePrinter::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  update();
}

namespace {

class FirmwareAdvancedToggle : public QWidget {
 public:
  FirmwareAdvancedToggle(QString label, std::function<void(bool)> onPressed, QWidget *parent)
      : QWidget(parent), _label(std::move(label)), _onPressed(std::move(onPressed)) {
    setFixedSize(200, 16);
    setCursor(Qt::PointingHandCursor);
    new ui_widgets::TooltipHover(this, _label);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::iconGrey), 1));
    painter.drawRect(QRectF(0.5, 2.5, 11, 11));
    const QFont font = ui_widgets::uiFont(11);
    painter.setFont(font);
    painter.drawText(QRectF(17, 0, width() - 17, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(_label, Qt::ElideRight, width() - 17));
  }
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && _onPressed) {
      _onPressed(true);
    }
  }

 private:
  QString _label;
  std::function<void(bool)> _onPressed;
};

// The slot of the window on screen: each opening makes a new one.
std::unique_ptr<shell::OverlayControllers> &firmwareWindowSlot() {
  static std::unique_ptr<shell::OverlayControllers> slot;
  return slot;
}

}  // namespace

QWidget *_advancedToggle(const QString &label, std::function<void(bool)> onPressed, QWidget *parent) {
  return new FirmwareAdvancedToggle(label, std::move(onPressed), parent);
}

UpgradeFirmwareWindow *openUpgradeFirmwareWindow() {
  auto &slot = firmwareWindowSlot();
  slot = std::make_unique<shell::OverlayControllers>();
  auto window = std::make_unique<UpgradeFirmwareWindow>(*slot);
  UpgradeFirmwareWindow *shown = window.get();
  slot->showOverlay(std::move(window));
  return shown;
}

UpgradeFirmwareWindow *currentWindow() {
  const auto &slot = firmwareWindowSlot();
  return slot && slot->shown() ? qobject_cast<UpgradeFirmwareWindow *>(slot->entry()) : nullptr;
}

}  // namespace upgrade_firmware_window

UpgradeFirmwareWindow::UpgradeFirmwareWindow(shell::OverlayControllers &slot, QWidget *parent)
    : QWidget(parent),
      _slot(slot),
      _slotAlive(slot.aliveToken()),
      _controller(sdk_func::upgradeFWController()) {
  setAttribute(Qt::WA_NoSystemBackground);
  _page = new UpgradeFirmwarePage(_spinner, this);
  ui_widgets::fadeWithEffect(
      _page, _opacity, [] { return 0.99; }, this);
  buildIn();
  _controller.closedWhileUpgrading = false;
  // Every opening reads the folder, whether or not the update server answers later.
  _controller.rescanLocalFirmware();
  auto search = _controller.updatePrinterList(this);
  printer_hooks::runDetached(std::move(search), QStringLiteral("firmware window search"));
}

UpgradeFirmwareWindow::~UpgradeFirmwareWindow() {
  _spinner.stop();
  delete std::exchange(_page, nullptr);  // it would read the controller's last update
  if (_controller.checkPrinterIsUpdating()) {
    _controller.closedWhileUpgrading = true;
  } else {
    _controller.invalidateFirmwarePackagesCache();
  }
  _controller.notifyChanged();
}

void UpgradeFirmwareWindow::setShown(bool shown) {
  _shown = shown;
  _opacity.animateTo(shown ? 0.99 : 0.0, FadeMs, ui_widgets::easeOutCubic());
  update();
}

void UpgradeFirmwareWindow::buildIn() {
  setShown(true);
  core::clock().callAfter(1, this, [this] {
    update();
    _entry.animateTo(1.0, EntryMs, ui_widgets::easeOutCubic());
  });
}

void UpgradeFirmwareWindow::startClose() {
  _entry.animateTo(0.0, EntryMs, ui_widgets::easeOutCubic());
  core::clock().callAfter(CloseDelayMs, this, [this] { setShown(false); });
  const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
  std::weak_ptr<bool> alive = _slotAlive;
  shell::OverlayControllers *slot = &_slot;
  core::clock().callAfter(FadeMs, this, [alive, slot, generation] {
    if (auto a = alive.lock(); a && *a) {
      slot->hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong()) : std::nullopt);
    }
  });
}

void UpgradeFirmwareWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  _spinner.start();
}

void UpgradeFirmwareWindow::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  _spinner.stop();  // nothing on screen turns with it
}

void UpgradeFirmwareWindow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setOpacity(_opacity.value());
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.35)));
}

void UpgradeFirmwareWindow::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && _page && !_page->geometry().contains(event->pos())) {
    startClose();
  }
}

void UpgradeFirmwareWindow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (_page)
    _page->move((width() - _page->width()) / 2, (height() - _page->height()) / 2);
}
