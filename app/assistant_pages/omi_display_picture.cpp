/*
 * Carries one chat picture through waiting, loading, shown and failed. The load coroutine fetches
 * the image and sets the state, showState then rebuilds the child widget and resizes the item, and
 * paintEvent draws the finished picture into that child's area. Two entry animations feed
 * applyMotion, which shifts the child and sets the opacity. _retryCount ties a load to its
 * attempt, so a result that belongs to an earlier attempt is dropped. Presses go through _press
 * and end in a load, the preview or the save sheet.
 */
#include "assistant_pages/omi_display_picture.h"

#include "assistant/omi_chat_controller.h"
#include "assistant/omi_media_error.h"
#include "assistant/omi_picture_loader.h"
#include "assistant_pages/omi_image_preview_overlay.h"
#include "assistant_pages/omi_loading_indicator.h"
#include "assistant_pages/omi_media_entry.h"
#include "assistant_pages/omi_media_error_placeholder.h"
#include "assistant_pages/omi_media_save.h"
#include "assistant_pages/omi_media_save_sheet.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

OmiDisplayPicture::OmiDisplayPicture(const QString &url, QWidget *parent, bool loadOnTap)
    : QWidget(parent),
      _url(url),
      _state(loadOnTap ? State::waiting : State::loading),
      _fade(std::make_unique<ui_widgets::ClockAnimation>()),
      _slide(std::make_unique<ui_widgets::ClockAnimation>()) {
  setObjectName(QStringLiteral("OmiDisplayPicture"));
  setCursor(Qt::PointingHandCursor);
  _press = std::make_unique<omi_media_displays::MediaPressGesture>(
      this,
      [this] {
        omi_media_displays::hideChatKeyboardAndFocus();
        if (_state == State::waiting) {
          _retryImage();
          return;
        }
        _showImageOverlay(_url);
      },
      [this] { _showImageOptionsMenu(_url); });
  connect(_fade.get(), &ui_widgets::ClockAnimation::valueChanged, this, [this] { applyMotion(); });
  connect(_slide.get(), &ui_widgets::ClockAnimation::valueChanged, this, [this] { applyMotion(); });
  showState();
  startAnimation();
  if (_state == State::loading) {
    // Dropping a QCoro task does not stop its coroutine, so the load runs on after this scope
    // ends.
    auto loading = load(_retryCount);
  }
}

OmiDisplayPicture::~OmiDisplayPicture() {
  *_alive = false;
}

double OmiDisplayPicture::opacity() const {
  return _fade->value();
}

double OmiDisplayPicture::slide() const {
  return _slide->value();
}

// The entry runs once, from construction and not from the arrival of the picture: one that arrives
// after the animations have ended appears at once at full opacity and in place. Without a
// controller the entry is animated; with animateChat off the duration is 0.
void OmiDisplayPicture::startAnimation() {
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  const bool animated = !chat || chat->animateChat;
  _fade->animateTo(1, animated ? omi_media_displays::kEntryFadeMs : 0, QEasingCurve::OutQuart);
  _slide->animateTo(1, animated ? omi_media_displays::kEntrySlideMs : 0, QEasingCurve::OutCirc);
  applyMotion();
}

void OmiDisplayPicture::applyMotion() {
  if (_body) {
    // The child starts a tenth of its height too low and rises: with a height of 170 it sits at 17
    // when the slide is 0, at 8 when it is 0.5 and at 0 when it is 1.
    _body->move(0, int((1 - _slide->value()) * 0.1 * _body->height()));
    // The loading line fades in by itself; an effect around its own would not draw.
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(_body->graphicsEffect())) {
      fade->setOpacity(_fade->value());
    }
  }
  update();
}

QSize OmiDisplayPicture::bodySize() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  if (_state == State::shown && !_picture.isNull()) {
    const int width = int(units.w(275));
    // The height follows the picture's proportions: 800 x 400 at a width of 275 gives 137. A very
    // flat picture, such as 4000 x 10, would round down to 0 and is raised to 1.
    return {width, std::max(1, int(qreal(width) * _picture.height() / std::max(1, _picture.width())))};
  }
  return {int(units.w(295)), int(units.h(170))};
}

void OmiDisplayPicture::showState() {
  delete _body;
  _body = nullptr;
  _errorBox = nullptr;
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  if (_state != State::shown) {
    _body = new QWidget(this);
    auto *row = new QHBoxLayout(_body);
    row->setContentsMargins(0, 0, 0, 0);
    if (_state == State::waiting) {
      row->addWidget(omi_media_displays::tapToLoadLabel(false, _body), 0, Qt::AlignLeft | Qt::AlignVCenter);
    } else if (_state == State::loading) {
      row->addWidget(new OmiLoadingIndicator(i18n::tr(QStringLiteral("imageLoading")), _body), 0,
                     Qt::AlignLeft | Qt::AlignVCenter);
    } else {
      // The error type arrives through a dynamic property, which load sets before it calls
      // showState.
      const OmiMediaErrorType type = OmiMediaErrorType(property("errorType").toInt());
      _errorBox = new OmiMediaErrorPlaceholder(
          type, false, [this] { _retryImage(); }, std::nullopt, _body);
      row->addWidget(_errorBox, 0, Qt::AlignLeft | Qt::AlignVCenter);
      _body->setGraphicsEffect(new QGraphicsOpacityEffect(_body));
    }
  } else {
    _body = new QWidget(this);
    // This child stays empty: it only holds the place and size that paintEvent draws into. Mouse
    // events pass through it, so that taps on the picture reach this item.
    _body->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QSize size = bodySize();
  _body->setFixedSize(size);
  setFixedSize(size.width(), size.height() + int(units.h(18)));
  _body->show();
  applyMotion();
  update();
}

QCoro::Task<void> OmiDisplayPicture::load(int generation) {
  // A weak pointer, so the waiting coroutine does not keep the flag alive: once the item is
  // destroyed the pointer has expired, and no member is touched after the await.
  const std::weak_ptr<bool> alive = _alive;
  const QString url = _url;
  auto loading = omi_picture_loader::load(url, omi_picture_loader::kChatDecodeLimit);
  OmiPictureResult result = co_await std::move(loading);
  // A retry during the await raises _retryCount, so a late result of load 0 is dropped when the
  // count is already 1 and cannot overwrite the newer attempt.
  if (alive.expired() || generation != _retryCount) {
    co_return;
  }
  if (result.failure) {
    const OmiMediaErrorType type =
        omi_media_error::classifyImageError(*result.failure, QStringLiteral("OmiDisplayPicture ") + url);
    setProperty("errorType", int(type));
    _state = State::failed;
  } else {
    _picture = result.image;
    _state = State::shown;
  }
  showState();
}

void OmiDisplayPicture::_retryImage() {
  // Evicted under the same address and decode limit that load passes, so that the new attempt does
  // not get the earlier result back.
  omi_picture_loader::evict(_url, omi_picture_loader::kChatDecodeLimit);
  ++_retryCount;
  _picture = QImage();
  _state = State::loading;
  showState();
  auto loading = load(_retryCount);
}

void OmiDisplayPicture::_showImageOverlay(const QString &url) {
  omi_media_displays::hideChatKeyboardAndFocus();
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  if (!chat || !chat->overlayControllers) {
    return;
  }
  try {
    chat->overlayControllers->showOverlay1(std::make_unique<_DesktopImagePreviewOverlay>(url));
  } catch (const std::exception &) {
    // No window to cover: nothing opens.
  }
}

void OmiDisplayPicture::_showImageOptionsMenu(const QString &url) {
  // The sheet may call back after this item has been deleted, for instance when the chat was
  // cleared; the guarded pointer then makes the choice do nothing.
  const QPointer<OmiDisplayPicture> self(this);
  OmiMediaSaveSheet::open(this, false, [self, url] {
    if (self) {
      auto saving = self->_downloadImage(url);
    }
  });
}

QCoro::Task<void> OmiDisplayPicture::_downloadImage(QString url) {
  co_await omi_media_displays::saveMediaToFile(std::move(url), OmiSavedMedia::image);
}

void OmiDisplayPicture::paintEvent(QPaintEvent *) {
  if (_state != State::shown || _picture.isNull() || !_body) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(_fade->value());
  painter.drawImage(_body->geometry(), _picture);
}

void OmiDisplayPicture::mousePressEvent(QMouseEvent *event) {
  // Only a shown or waiting picture takes the press. While loading or failed the event goes to
  // QWidget, which ignores it and lets it travel on to the parent.
  if (!_press->press(event, _state == State::shown || _state == State::waiting)) {
    QWidget::mousePressEvent(event);
  }
}

void OmiDisplayPicture::mouseReleaseEvent(QMouseEvent *event) {
  if (!_press->release(event)) {
    QWidget::mouseReleaseEvent(event);
  }
}
