/*
 * Draws the assistant's chat screen and decides, once it opens, which conversation it holds. The
 * page stacks its children as list, fade mask, avatar, input box and back button, and every resize
 * places them again and recomputes the mask. Opening is deferred to the clock, then either asks a
 * question in a new session, keeps the running session or starts an empty one, all through the
 * shared chat controller. Two process-wide functions, set through static setters, supply the
 * route's arguments and the history window; both may be unset. Destroying the page stops the reply
 * and hides the overlay of its own window.
 */
#include "assistant_pages/omi_chat_page.h"

#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/omi_icon_controller.h"
#include "assistant/omi_response_executor.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_text_box.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "mobile_pages/phone_shell.h"
#include "shell/app_lifecycle_source.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "transport/report_listener.h"

#include <nlohmann/json.hpp>

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVariantMap>

namespace {

// The chat list keeps this much room to the page's edges.
constexpr double kListMargin = 14;

// A static inside the function exists from its first use, so a setter may run at any point of
// start-up. It stays empty until then, and calling an empty std::function throws, so callers test
// it first.
std::function<QVariant()> &routeArguments() {
  static std::function<QVariant()> source;
  return source;
}

std::function<std::unique_ptr<QWidget>()> &historyFactory() {
  static std::function<std::unique_ptr<QWidget>()> factory;
  return factory;
}

// Gives an empty string when the information is no object or the key is missing or null, so the
// caller can try another source. A value that is not a string is taken as its JSON text: the
// number 12345 becomes "12345".
QString deviceSerialOf(const nlohmann::ordered_json &info) {
  if (!info.is_object()) {
    return {};
  }
  const auto found = info.find("deviceSN");
  if (found == info.end() || found->is_null()) {
    return {};
  }
  const std::string text = found->is_string() ? found->get<std::string>() : found->dump();
  return QString::fromStdString(text).trimmed();
}

// The chat's background picture, stretched over the page.
void paintChatBackground(QPainter &p, const QRect &rect) {
  const QString path = QStringLiteral(":/assets/OMI_page/omi_bg.png");
  QPixmap picture;
  // The file is read only on a cache miss. A failed load leaves the picture null and caches
  // nothing, so the gradient below is painted and the next paint tries the file again.
  if (!QPixmapCache::find(path, &picture) && picture.load(path)) {
    QPixmapCache::insert(path, picture);
  }
  if (!picture.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect, picture);
    return;
  }
  QLinearGradient fill(0, 0, 0, rect.height());
  fill.setColorAt(0, QColor(0x1B, 0x24, 0x3A));
  fill.setColorAt(1, QColor(0x12, 0x15, 0x1C));
  p.fillRect(rect, fill);
}

QString lifecycleStateName(AppLifecycleState state) {
  switch (state) {
    case AppLifecycleState::detached:
      return QStringLiteral("AppLifecycleState.detached");
    case AppLifecycleState::resumed:
      return QStringLiteral("AppLifecycleState.resumed");
    case AppLifecycleState::inactive:
      return QStringLiteral("AppLifecycleState.inactive");
    case AppLifecycleState::hidden:
      return QStringLiteral("AppLifecycleState.hidden");
    case AppLifecycleState::paused:
      return QStringLiteral("AppLifecycleState.paused");
  }
  return QStringLiteral("AppLifecycleState.unknown");
}

}  // namespace

// The list vanishes under the avatar and above the input box: the page's background
// is laid over it with the mask's opacity turned around (an opacity effect on a
// scrolling area leaves stale pixels behind).
class OmiFadeMask : public QWidget {
 public:
  // The mask covers the whole list, so it must let the mouse through or the list could be neither
  // dragged nor tapped.
  explicit OmiFadeMask(QWidget *page) : QWidget(page) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  QList<QPair<qreal, qreal>> stops;  // (fraction of the height, list opacity)

 protected:
  void paintEvent(QPaintEvent *) override {
    // The cover is composed in an image with its own alpha channel. The composition mode below,
    // used straight on the widget, would also cut into what is already painted beneath it.
    QImage cover(size(), QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
      // This painter must end before the image is drawn, hence the inner block.
      QPainter p(&cover);
      paintChatBackground(p, rect());
      // DestinationIn keeps the background already painted and multiplies it by the gradient's
      // alpha; the gradient's black is never seen.
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      QLinearGradient alpha(0, 0, 0, height());
      for (const auto &[at, opacity] : stops) {
        // List opacity 1 gives alpha 0, so the list shows through; 0 gives 255 and hides it; 0.25
        // gives int(191.25) = 191.
        alpha.setColorAt(at, QColor(0, 0, 0, int((1 - opacity) * 255)));
      }
      p.fillRect(rect(), alpha);
    }
    QPainter(this).drawImage(0, 0, cover);
  }
};

namespace omi_main_page {

QString currentPrinterSeriesNumberForOmi() {
  QString serial = deviceSerialOf(globals::allInfo);
  // A serial of blanks alone is trimmed to nothing and falls through to the next source as well.
  if (serial.isEmpty()) {
    serial = deviceSerialOf(globals::currentMobilePrinter);
  }
  return serial.isEmpty() ? QStringLiteral("00000000000") : serial;
}

double kOmiChatAvatarSide(const QWidget *context) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(context);
  // The smaller of the two scaled lengths keeps the avatar square when width and height scale
  // differently.
  return std::min(u.w(168), u.h(168));
}

}  // namespace omi_main_page

OmiIcon::OmiIcon(QWidget *parent) : QWidget(parent) {
  _controller = core::ServiceLocator::instance().tryFind<OmiChatController>();
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  _fade = new ui_widgets::ClockAnimation(0, this);
  _slide = new ui_widgets::ClockAnimation(0.075, this);
  connect(_fade, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(_slide, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  QPointer<OmiIcon> self(this);
  // The avatar starts invisible and slightly low, and fades and rises into place after 200 ms.
  // Without a controller, or with chat animation off, both durations are 0.
  core::clock().callAfter(200, this, [self] {
    if (!self) {
      return;
    }
    const bool animate = self->_controller && self->_controller->animateChat;
    self->_fade->animateTo(1, animate ? 2500 : 0, QEasingCurve::OutQuart);
    self->_slide->animateTo(0, animate ? 1500 : 0, QEasingCurve::OutCubic);
  });
}

double OmiIcon::opacity() const {
  return _fade->value();
}

double OmiIcon::rise() const {
  return _slide->value();
}

QRect OmiIcon::avatarRect() const {
  const int side = int(omi_main_page::kOmiChatAvatarSide(this));
  // The slide value is a fraction of the side: at width 400, side 168 and slide 0.075 the square
  // starts at x = 116 and y = int(12.6) = 12. Painting and hit testing share this rectangle, so a
  // press follows the moving picture.
  return QRect((width() - side) / 2, int(side * _slide->value()), side, side);
}

void OmiIcon::setHistoryWindowFactory(std::function<std::unique_ptr<QWidget>()> factory) {
  historyFactory() = std::move(factory);
}

void OmiIcon::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(_fade->value());
  const QRectF r = avatarRect();
  const QImage picture = OmiIconController::omiImage();
  if (!picture.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, picture);
    return;
  }
  // Without the picture (no WebP reader): a glowing orb with two eyes.
  QRadialGradient glow(r.center(), r.width() / 2);
  glow.setColorAt(0, QColor(0x7F, 0xD4, 0xFF));
  glow.setColorAt(0.7, QColor(0x3A, 0x6F, 0xE0));
  glow.setColorAt(1, QColor(0x3A, 0x6F, 0xE0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(r);
  p.setBrush(Qt::white);
  // For a 168 wide avatar each eye is about 10 wide and 30 tall, centred 23.5 to the left or right
  // of the middle.
  const qreal eye = r.width() * 0.06;
  p.drawRoundedRect(
      QRectF(r.center().x() - r.width() * 0.14 - eye / 2, r.center().y() - eye * 1.5, eye, eye * 3), eye / 2,
      eye / 2);
  p.drawRoundedRect(
      QRectF(r.center().x() + r.width() * 0.14 - eye / 2, r.center().y() - eye * 1.5, eye, eye * 3), eye / 2,
      eye / 2);
}

void OmiIcon::mousePressEvent(QMouseEvent *event) {
  // The widget is as wide as the page, so a press beside the avatar is ignored and passes on to
  // the parent.
  if (!avatarRect().contains(event->position().toPoint())) {
    event->ignore();
    return;
  }
  // On the phone the chat is a page of the shell: its history is the next page.
  if (PhoneShell *shell = PhoneShell::of(this)) {
    shell->pushNamed(QStringLiteral("/omi/history"));
    return;
  }
  if (!_controller || !_controller->overlayControllers || !historyFactory()) {
    return;
  }
  try {
    // The factory runs on each such press, so every opening gets a fresh window, handed over by
    // unique_ptr.
    _controller->overlayControllers->showOverlay1(historyFactory()());
  } catch (const std::exception &) {
    // No window to cover: nothing opens.
  }
}

OmiChatPage::OmiChatPage(std::optional<QString> question, QWidget *parent)
    : QWidget(parent), _question(question) {
  // Every text on the page is drawn at 90 % of its size.
  setProperty(kOmiTextScaleProperty, 0.9);
  _controller = core::ServiceLocator::instance().tryFind<OmiChatController>();
  if (_controller) {
    _slots = _controller->overlayControllers;
  }
  _list = new OmiChatTextArea(this);
  _mask = new OmiFadeMask(this);
  _icon = new OmiIcon(this);
  _box = new OmiTextBox(this);
  _back = new QPushButton(QStringLiteral("‹"), this);
  _back->setObjectName(QStringLiteral("omiChatBack"));
  _back->setAccessibleName(i18n::tr(QStringLiteral("returnBack")));
  _back->setCursor(Qt::PointingHandCursor);
  _back->setStyleSheet(
      QStringLiteral("#omiChatBack { background: transparent; border: none; color: white; font-size: 26px; "
                     "padding: 4px 12px; }"));
  _back->hide();
  connect(_back, &QPushButton::clicked, this, [this] { PhoneShell::popPage(this); });
  QPointer<OmiChatPage> self(this);
  // Opening waits for the clock because window() may not yet be the final window while the
  // constructor runs. The list built above has already queued its own zero-delay callback, which
  // clears the system text and starts the greeting.
  core::clock().callAfter(0, this, [self] {
    if (self) {
      self->observeLifecycle();
      self->open();
    }
  });
}

// The lifecycle of the phone layout, when the window it is shown in has one.
void OmiChatPage::observeLifecycle() {
  // The page's own window is searched first, then the overlay host's root; with no source in
  // either, no states are logged.
  AppLifecycleSource *source = window()->findChild<AppLifecycleSource *>();
  if (!source && shell::overlay_host::root()) {
    source = shell::overlay_host::root()->findChild<AppLifecycleSource *>();
  }
  if (!source) {
    return;
  }
  connect(source, &AppLifecycleSource::lifecycleStateChanged, this, &OmiChatPage::didChangeAppLifecycleState);
}

void OmiChatPage::didChangeAppLifecycleState(AppLifecycleState state) {
  const QString name = lifecycleStateName(state);
  sdk_func::info(QStringLiteral("OmiChatPage lifecycle state changed to: ") + name);
  if (state == AppLifecycleState::inactive || state == AppLifecycleState::paused) {
    sdk_func::info(QStringLiteral("App entering background/sleep state: ") + name);
  }
}

OmiChatPage::~OmiChatPage() {
  if (!_controller) {
    return;
  }
  // Leaving the chat ends the reply being shown as well as the one on its way.
  _controller->executor().endReply();
  if (DoubaoClient *client = _controller->doubaoManager()) {
    client->cancelCurrentRequest();
  }
  // The weak pointer yields null once those slots are gone. If a later window has put its own
  // slots into the controller, the two differ and that window's overlay stays open.
  const std::shared_ptr<shell::OverlayControllers> overlaySlots = _slots.lock();
  if (overlaySlots && overlaySlots == _controller->overlayControllers) {
    overlaySlots->hideOverlay();
  }
}

void OmiChatPage::setRouteArgumentsSource(std::function<QVariant()> source) {
  routeArguments() = std::move(source);
}

void OmiChatPage::open() {
  if (!_controller) {
    return;
  }
  QString question = _question.value_or(QString());
  // A question passed to the constructor wins even when it is empty: the route's arguments are
  // then not read, and opening goes on as without a question.
  if (!_question && routeArguments()) {
    const QVariant arguments = routeArguments()();
    if (arguments.typeId() == QMetaType::QVariantMap) {
      question = arguments.toMap().value(QStringLiteral("question")).toString();
    }
  }
  OmiChatController *controller = _controller;
  if (!question.isEmpty()) {
    QPointer<OmiChatPage> self(this);
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would die with the temporary lambda at the end of this
    // statement, while the coroutine may still be suspended.
    [](QPointer<OmiChatPage> self, OmiChatController *controller, QString question) -> QCoro::Task<> {
      co_await controller->startNewSession();
      // The page can be closed while the session starts; the question is then not sent.
      if (!self) {
        co_return;
      }
      if (globals::isConnected) {
        controller->printerSeriesNumber = omi_main_page::currentPrinterSeriesNumberForOmi();
      }
      co_await controller->sendChatText(question, true);
    }(self, controller, question);
    return;
  }
  // Coming back to a running conversation leaves its messages, id and printer serial as they are.
  if (!controller->sessionID.isEmpty()) {
    sdk_func::info(QStringLiteral("OmiChatPage initState skip re-init; session exists"));
    return;
  }
  controller->cleanUp();
  // The history load is started but not awaited, so the lines below run as soon as it first
  // suspends or finishes.
  auto loading = controller->initOmiChatHistory();
  controller->sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (globals::isConnected) {
    controller->printerSeriesNumber = omi_main_page::currentPrinterSeriesNumberForOmi();
  }
  if (DoubaoClient *client = controller->doubaoManager()) {
    client->cancelCurrentRequest();
  }
  sdk_func::info(QStringLiteral("OmiChatPage initState printerSeriesNumber is ") +
                 controller->printerSeriesNumber);
}

void OmiChatPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  // 390 units, or the page less a margin on either side where that is narrower.
  const int listWidth = std::max(0, std::min(width() - 2 * int(u.w(kListMargin)), int(u.w(390))));
  _list->setGeometry((width() - listWidth) / 2, 0, listWidth, height());
  // The mask must match the page's rectangle exactly: both stretch the same background over their
  // own area, and any offset would show as a seam.
  _mask->setGeometry(rect());
  _mask->raise();
  _icon->raise();
  // The extra fifth of height leaves room for the slide, which starts 0.075 of a side lower.
  _icon->setGeometry(0, 0, width(), int(omi_main_page::kOmiChatAvatarSide(this) * 1.2));
  _box->setGeometry(0, height() - _box->height(), width(), _box->height());
  _box->raise();
  _back->adjustSize();
  _back->move(4, 4);
  _back->raise();
  updateMask();
}

void OmiChatPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The desktop's assistant window has its own close.
  _back->setVisible(PhoneShell::of(this) != nullptr);
  _back->raise();
}

// The list fades out under the avatar and above the input box.
void OmiChatPage::updateMask() {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  // At least 1, so the division below holds before the page has a height.
  const qreal H = std::max(1, height());
  const qreal A = omi_main_page::kOmiChatAvatarSide(this);
  const qreal U = u.h(85);
  const qreal I = bottom_safe_inset::bottomSafeInset(this);
  // Gradient positions must lie within 0 to 1, and on a short page the raw values could leave that
  // range.
  auto at = [H](qreal y) { return std::clamp(y / H, 0.0, 1.0); };
  // With H = 800, A = 168, U = 85 and I = 0, the list is hidden down to 42, fully shown from 126
  // to 698 and hidden again from 766, with linear fades between.
  _mask->stops = {
      {0, 0}, {at(A / 4), 0}, {at(3 * A / 4), 1}, {at(H - (1.2 * U + I)), 1}, {at(H - (0.4 * U + I)), 0},
      {1, 0}};
  _mask->update();
}

void OmiChatPage::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintChatBackground(p, rect());
}
