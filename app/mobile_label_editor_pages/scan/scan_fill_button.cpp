/*
 * Draws the framed button and, on a tap, runs a coroutine that gets the camera permission, opens
 * the scan page and passes its result to the callback. The button can be destroyed while either
 * step is pending, so the coroutine holds it through a QPointer and checks that after each wait.
 */
#include "mobile_label_editor_pages/scan/scan_fill_button.h"

#include "i18n/app_localization.h"
#include "mobile/mobile_permission_manager.h"
#include "mobile_pages/phone_shell.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"

#include <QPainter>
#include <QPointer>

namespace {

// The scanner icon: four corner brackets around a bar.
QIcon scannerIcon(int size, const QColor &color) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Never thinner than 1 px, so a very small icon keeps visible lines; at size 32 the pen is 3.2
  // px.
  painter.setPen(QPen(color, std::max(1.0, size / 10.0), Qt::SolidLine, Qt::RoundCap));
  // At size 32 the brackets run between 3.84 and 28.16, with arms 8.96 long.
  const double a = size * 0.12, b = size * 0.88, l = size * 0.28;
  painter.drawLine(QPointF(a, a), QPointF(a + l, a));
  painter.drawLine(QPointF(a, a), QPointF(a, a + l));
  painter.drawLine(QPointF(b, a), QPointF(b - l, a));
  painter.drawLine(QPointF(b, a), QPointF(b, a + l));
  painter.drawLine(QPointF(a, b), QPointF(a + l, b));
  painter.drawLine(QPointF(a, b), QPointF(a, b - l));
  painter.drawLine(QPointF(b, b), QPointF(b - l, b));
  painter.drawLine(QPointF(b, b), QPointF(b, b - l));
  painter.drawLine(QPointF(size * 0.3, size * 0.5), QPointF(size * 0.7, size * 0.5));
  return QIcon(pixmap);
}

ui_widgets::DesignUnits buttonUnits(const QWidget *widget) {
  if (QWidget *root = shell::overlay_host::root()) {
    return ui_widgets::DesignUnits::of(root);
  }
  return ui_widgets::DesignUnits::of(widget);
}

}  // namespace

ScanFillButton::ScanFillButton(OnScanned onScanned, QWidget *parent)
    : QPushButton(parent), _onScanned(std::move(onScanned)) {
  setObjectName(QStringLiteral("scanFillButton"));
  const ui_widgets::DesignUnits units = buttonUnits(this);
  const QColor grey(0x9E, 0x9E, 0x9E);
  setText(i18n::tr(QStringLiteral("mobilePrintScanInput")));
  const int icon = qRound(units.sp(16));
  // Drawn at twice the shown size, such as 32 px for 16, to keep it sharp on dense screens.
  setIcon(scannerIcon(icon * 2, grey));
  setIconSize(QSize(icon, icon));
  setCursor(Qt::PointingHandCursor);
  // A tap leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setStyleSheet(
      QStringLiteral("QPushButton { color: #9E9E9E; background: transparent; border: 1px solid #5A5A5A; "
                     "border-radius: %1px; padding: %2px %3px; font-size: %4px; }")
          .arg(qRound(units.r(6)))
          .arg(qRound(units.h(4)))
          .arg(qRound(units.w(8)))
          .arg(qRound(units.sp(12))));
  connect(this, &QPushButton::clicked, this,
          [this] { [[maybe_unused]] QCoro::Task<> opening = _openScanner(); });
}

QCoro::Task<> ScanFillButton::_openScanner() {
  // Taken before the first wait, after which this may no longer exist.
  QPointer<ScanFillButton> self(this);
  // 1. The camera permission (a refusal has been told to the user by the flow).
  const bool allowed = co_await MobilePermissionManager::ensureCameraPermission();
  if (!allowed) {
    co_return;
  }
  // 2. The panel holding the button went away meanwhile.
  if (!self || !self->isVisible()) {
    co_return;
  }
  // 3. The scan page, awaited.
  QPointer<PhoneShell> shell = self->window()->findChild<PhoneShell *>();
  // A shell that was not found is passed on as null, which open() answers with no result.
  const std::optional<MobileScanResult> result = co_await MobileScanPage::open(shell);
  // 4. A result goes to the field.
  if (result && self && self->_onScanned) {
    // The callback is tested first because calling an empty std::function throws.
    self->_onScanned(*result);
  }
}
