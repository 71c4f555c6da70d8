/*
 * Draws the camera preview with its guide, builds the scan page around a barcode scanner and turns
 * the page's end into an awaited result. Frames go from the scanner to the preview, captures and
 * failures to the page's handlers. A usable capture, the back button and the destructor each call
 * release(), which stops the scanner, and then finish(), which emits the result; a flag in each
 * makes later calls do nothing. open() pushes the page by its route and stays suspended until that
 * signal comes.
 */
#include "mobile_label_editor_pages/scan/mobile_scan_page.h"

#include "core/completion.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "mobile/permission_platform.h"
#include "mobile_pages/phone_shell.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Prefers the overlay root to the widget: open() builds the page without a parent, so inside its
// constructor the widget has no place in the shell yet. The widget serves only when there is no
// root.
ui_widgets::DesignUnits scanUnits(const QWidget *widget) {
  if (QWidget *root = shell::overlay_host::root()) {
    return ui_widgets::DesignUnits::of(root);
  }
  return ui_widgets::DesignUnits::of(widget);
}

// The error view's icon: a camera, crossed out when the permission is missing, or a
// round "!".
QPixmap errorIcon(bool denied, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined content, so it is cleared before anything is drawn on it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The strokes grow with the icon: at size 64 the pen is about 4.6 px wide.
  QPen pen(QColor(0xBD, 0xBD, 0xBD), size / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  if (denied) {
    const QRectF body(size * 0.12, size * 0.32, size * 0.76, size * 0.5);
    painter.drawRoundedRect(body, size * 0.08, size * 0.08);
    painter.drawRect(QRectF(size * 0.36, size * 0.2, size * 0.28, size * 0.12));
    painter.drawEllipse(body.center(), size * 0.14, size * 0.14);
    painter.drawLine(QPointF(size * 0.12, size * 0.12), QPointF(size * 0.88, size * 0.88));
  } else {
    painter.drawEllipse(QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8));
    painter.drawLine(QPointF(size * 0.5, size * 0.28), QPointF(size * 0.5, size * 0.58));
    // With the round cap a point comes out as a dot as wide as the pen, which makes the foot of
    // the "!".
    painter.drawPoint(QPointF(size * 0.5, size * 0.72));
  }
  return pixmap;
}

// The text is a bare symbol, so the tip doubles as the accessible name. The button has no parent
// until a layout takes it.
QToolButton *barButton(const QString &text, const QString &tip, int fontPx) {
  auto *button = new QToolButton;
  button->setText(text);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QToolButton { color: white; background: transparent; border: none; font-size: %1px; }")
          .arg(fontPx));
  return button;
}

}  // namespace

MobileScanPreview::MobileScanPreview(QWidget *parent) : QWidget(parent) {
  // Qt no longer clears the background before painting, so paintEvent has to cover every pixel
  // itself; its black fill does that, also before the first frame.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MobileScanPreview::setFrame(const QImage &frame) {
  _frame = frame;
  // Only schedules a repaint: when several frames arrive before it, just the latest is drawn.
  update();
}

// Computed from the current size on each call, so it follows a resize. A body 360 wide with a side
// of 240 puts the left edge at 60.
QRect MobileScanPreview::guideRect() const {
  const int side = qRound(scanUnits(this).w(kGuideSize));
  return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void MobileScanPreview::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!_frame.isNull() && width() > 0 && height() > 0) {
    // Scaled to cover the body, centred and cropped.
    const QSize covered = _frame.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 640x480 frame in a 360x600 body grows to 800x600; the left edge is then (360 - 800) / 2 =
    // -220, and 220 px on either side are clipped by the widget.
    const QRect target((width() - covered.width()) / 2, (height() - covered.height()) / 2, covered.width(),
                       covered.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _frame);
  }
  // The guide comes after the frame, which would otherwise cover it, and is drawn even while there
  // is no frame.
  const ui_widgets::DesignUnits units = scanUnits(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor::fromRgba(ui_widgets::colors::orange), units.w(3));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(guideRect()), units.r(12), units.r(12));
}

MobileScanPage::MobileScanPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mobileScanPage"));
  // A QWidget subclass paints its style sheet background only with this attribute; the id selector
  // below keeps the black from the child widgets.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#mobileScanPage { background: black; }"));
  const ui_widgets::DesignUnits units = scanUnits(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The app bar.
  auto *bar = new QWidget;
  bar->setObjectName(QStringLiteral("scanAppBar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(QStringLiteral("#scanAppBar { background: black; }"));
  bar->setFixedHeight(qRound(units.h(56)));
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(qRound(units.w(4)), 0, qRound(units.w(8)), 0);
  const int iconPx = qRound(units.sp(20));
  QPointer<MobileScanPage> self(this);
  _back = barButton(QStringLiteral("\u2190"), i18n::tr(QStringLiteral("returnBack")), iconPx);
  _back->setObjectName(QStringLiteral("scanBack"));
  connect(_back, &QToolButton::clicked, this, [self] {
    if (self) {
      self->goBack();
    }
  });
  barRow->addWidget(_back);
  auto *title = new QLabel(i18n::tr(QStringLiteral("mobilePrintScanInput")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(units.sp(18))));
  // The stretch gives the title all spare width, which pushes the torch and camera switch to the
  // right edge.
  barRow->addWidget(title, 1);
  _torch = barButton(QStringLiteral("\u26A1"), i18n::tr(QStringLiteral("mobileScanFlashlight")), iconPx);
  _torch->setObjectName(QStringLiteral("scanTorch"));
  barRow->addWidget(_torch);
  _switch = barButton(QStringLiteral("\u21BB"), i18n::tr(QStringLiteral("mobileScanSwitchCamera")), iconPx);
  _switch->setObjectName(QStringLiteral("scanSwitchCamera"));
  barRow->addWidget(_switch);
  column->addWidget(bar);

  // The body: the preview with its frame and hint, or the error.
  auto *bodyBox = new QWidget;
  _body = new QStackedLayout(bodyBox);
  _preview = new MobileScanPreview;
  // The layout sits on the preview itself, so the hint is its child and appears over the camera
  // image; the stretch above keeps it at the bottom.
  auto *previewColumn = new QVBoxLayout(_preview);
  previewColumn->setContentsMargins(qRound(units.w(24)), 0, qRound(units.w(24)), qRound(units.h(48)));
  previewColumn->addStretch(1);
  _hint = new QLabel(i18n::tr(QStringLiteral("mobileScanAlignHint")));
  _hint->setObjectName(QStringLiteral("scanHint"));
  _hint->setAlignment(Qt::AlignCenter);
  _hint->setWordWrap(true);
  _hint->setAttribute(Qt::WA_TransparentForMouseEvents);
  _hint->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(qRound(units.sp(14))));
  previewColumn->addWidget(_hint);
  // The first widget added to a stacked layout becomes the current one, so the page starts on the
  // preview and showsError() is false.
  _body->addWidget(_preview);

  _error = new QWidget;
  _error->setObjectName(QStringLiteral("scanError"));
  auto *errorColumn = new QVBoxLayout(_error);
  errorColumn->setContentsMargins(qRound(units.w(32)), 0, qRound(units.w(32)), 0);
  errorColumn->setSpacing(qRound(units.h(16)));
  // One part of the spare height goes above the message and two parts below the button: of 300 px,
  // 100 lie above, which sets the group higher than the middle.
  errorColumn->addStretch(1);
  _errorIcon = new QLabel;
  _errorIcon->setAlignment(Qt::AlignCenter);
  errorColumn->addWidget(_errorIcon);
  _errorMessage = new QLabel;
  _errorMessage->setObjectName(QStringLiteral("scanErrorMessage"));
  _errorMessage->setAlignment(Qt::AlignCenter);
  _errorMessage->setWordWrap(true);
  _errorMessage->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(qRound(units.sp(15))));
  errorColumn->addWidget(_errorMessage);
  _openSettings = new QPushButton(i18n::tr(QStringLiteral("mobileScanOpenSettings")));
  _openSettings->setObjectName(QStringLiteral("scanOpenSettings"));
  _openSettings->setCursor(Qt::PointingHandCursor);
  _openSettings->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-size: %2px; }")
          .arg(QColor::fromRgba(ui_widgets::colors::orange).name())
          .arg(qRound(units.sp(15))));
  // The task is not awaited, as its outcome is not used here; a QCoro task starts at once and goes
  // on after its Task object is dropped.
  connect(_openSettings, &QPushButton::clicked, this, [] {
    // The platform's settings page for this app (the desktop one opens nothing).
    [[maybe_unused]] QCoro::Task<bool> opening = permissionPlatform().openAppSettings();
  });
  errorColumn->addWidget(_openSettings, 0, Qt::AlignHCenter);
  errorColumn->addStretch(2);
  _body->addWidget(_error);
  column->addWidget(bodyBox, 1);

  // The scanner, made with the page and started at once.
  _controller = createCameraBarcodeScanner();
  // The page owns the scanner through _controller. As a member it is destroyed before the child
  // widgets, and Qt drops these connections with it.
  connect(_torch, &QToolButton::clicked, _controller.get(), &CameraBarcodeScanner::toggleTorch);
  connect(_switch, &QToolButton::clicked, _controller.get(), &CameraBarcodeScanner::switchCamera);
  connect(_controller.get(), &CameraBarcodeScanner::previewFrame, _preview, &MobileScanPreview::setFrame);
  connect(_controller.get(), &CameraBarcodeScanner::detected, this, &MobileScanPage::_onDetect);
  connect(_controller.get(), &CameraBarcodeScanner::failed, this, &MobileScanPage::_buildError);
  // Started last, so that a frame or failure reported from within start() already finds its slots
  // connected and the error view built.
  _controller->start();
}

// Covers a page destroyed without closing first: the camera stops and open() is woken with no
// result. After a scan or goBack() both calls do nothing. The signal still reaches its listeners,
// because QObject drops the connections only later.
MobileScanPage::~MobileScanPage() {
  release();
  finish(std::nullopt);
}

bool MobileScanPage::showsError() const {
  return _body->currentWidget() == _error;
}

void MobileScanPage::_onDetect(const Capture &capture) {
  // 1. Once handled, later captures (also those arriving while the page closes) count
  // for nothing.
  if (_handled || _finished) {
    // _handled alone is not enough: a page closed with the back button has only _finished set.
    return;
  }
  // 2. The first code with text.
  for (const DetectedCode &code : capture.codes) {
    // Codes without text or with an empty one are passed over: from none, "" and "A1" the result
    // is "A1". When no code qualifies, the page goes on scanning.
    if (code.text && !code.text->isEmpty()) {
      // 3. Handled: the page closes with it.
      _handled = true;
      release();
      // The result goes out before the page is popped, so the empty result from the destructor
      // comes too late to replace it.
      finish(MobileScanResult{*code.text, code.format});
      if (auto *shell = window()->findChild<PhoneShell *>()) {
        // Popping takes away whatever is on top, so it is done only while that is this page.
        if (shell->currentPage() == this) {
          shell->pop();
        }
      }
      return;
    }
  }
}

// Shows the failure but neither stops the scanner nor finishes, so the page stays open and open()
// keeps waiting until the user goes back.
void MobileScanPage::_buildError(const ScannerError &error) {
  const bool denied = error.kind == ScannerError::Kind::permissionDenied;
  sdk_func::info(QStringLiteral("[MobileScanPage] scanner failed: ") + error.detail);
  const int iconSize = qRound(scanUnits(this).w(64));
  _errorIcon->setPixmap(errorIcon(denied, iconSize));
  _errorMessage->setText(
      i18n::tr(denied ? QStringLiteral("mobileScanCameraDenied") : QStringLiteral("mobileScanCameraFailed")));
  // Set in both directions, so a later failure of another kind hides the button again.
  _openSettings->setVisible(denied);
  _body->setCurrentWidget(_error);
}

void MobileScanPage::goBack() {
  release();
  finish(std::nullopt);
  if (auto *shell = window()->findChild<PhoneShell *>()) {
    if (shell->currentPage() == this) {
      shell->pop();
    }
  }
}

void MobileScanPage::release() {
  if (_released || !_controller) {
    return;
  }
  // Set before stop(), so that a call arriving from within it returns at once.
  _released = true;
  _controller->stop();
}

void MobileScanPage::finish(std::optional<MobileScanResult> result) {
  if (_finished) {
    return;
  }
  // Set before the signal: a slot that closes the page leads back here and must not emit a second
  // time.
  _finished = true;
  emit finished(std::move(result));
}

QCoro::Task<std::optional<MobileScanResult>> MobileScanPage::open(QPointer<PhoneShell> shell) {
  if (!shell) {
    co_return std::nullopt;
  }
  // The route makes one page for this push and holds nothing of this call afterwards.
  auto made = std::make_shared<QPointer<MobileScanPage>>();
  // Registered again for each call, so that the factory stores the page in this call's pointer and
  // not in an earlier one's.
  phone_shell_parts::setRoute(QString::fromLatin1(kRoute), [made]() -> QWidget * {
    auto *page = new MobileScanPage;
    *made = page;
    return page;
  });
  const bool pushed = shell->pushNamed(QString::fromLatin1(kRoute));
  QPointer<MobileScanPage> page = *made;
  // The page is read right after the push, so the factory must have run by then. A refused push or
  // a page already destroyed gives no result.
  if (!pushed || !page) {
    co_return std::nullopt;
  }
  // The page says once how it ended, also when it is destroyed without a result.
  auto result = std::make_shared<std::optional<MobileScanResult>>();
  core::Completion ended;
  QObject::connect(page.data(), &MobileScanPage::finished,
                   [result, ended](std::optional<MobileScanResult> r) mutable {
                     *result = std::move(r);
                     ended.complete();
                   });
  // The page and the shell may be gone on resuming, so only the shared result is read afterwards.
  co_await ended;
  co_return *result;
}
