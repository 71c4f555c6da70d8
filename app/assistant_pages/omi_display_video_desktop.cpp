/*
 * Previews one chat video with a player of its own. _initializePreviewPlayer opens the address
 * paused, starts the first-frame reveal beside it, listens for the video size and sets a watchdog;
 * the size makes the item ready, while an open error, a player error or the watchdog makes it
 * failed. The state is derived from the flags _failed, _ready and _waiting, so code that changes
 * them calls showState afterwards to rebuild the box and size. Coroutines check that the item
 * still exists after an await before they use its members, and _preparation tells a watchdog
 * whether its attempt is still the current one.
 */
#include "assistant_pages/omi_display_video_desktop.h"

#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_inline_video_overlay.h"
#include "assistant_pages/omi_loading_indicator.h"
#include "assistant_pages/omi_media_entry.h"
#include "assistant_pages/omi_media_error_placeholder.h"
#include "assistant_pages/omi_media_save.h"
#include "assistant_pages/omi_media_save_sheet.h"
#include "assistant_pages/omi_player_first_frame.h"
#include "assistant_pages/omi_video_debug.h"
#include "assistant_pages/omi_video_playback.h"
#include "assistant_pages/omi_video_still.h"
#include "core/clock.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/video_debug.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"
#include "video_player/mpv_player.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <stdexcept>

namespace {

// The reveal runs beside the preparation; only its outcome is logged.
QCoro::Task<void> revealAndLog(QPointer<MpvPlayer> player, QPointer<MpvVideoController> controller,
                               std::weak_ptr<bool> alive, QString url) {
  // The arguments are taken by value because the caller does not await this coroutine: they have
  // to live in its own frame. Both guarded pointers may already be null when it starts.
  if (!player || !controller) {
    co_return;
  }
  QString failure;
  try {
    // The reveal can ask through this callback whether the item still exists; a flag that has
    // expired or turned false answers no.
    auto revealing = video_first_frame::revealPlayerFirstFrame(*player, *controller, [alive] {
      const auto shown = alive.lock();
      return shown && *shown;
    });
    const FirstFrameOutcome outcome = co_await std::move(revealing);
    const QString name = video_first_frame::outcomeName(outcome);
    sdk_func::info(QStringLiteral("[OmiDisplayVideoDesktop] 预览首帧: ") + name + QStringLiteral(" url=") +
                   url);
    // The controller is checked again here, since it may have been deleted during the await; an
    // empty rectangle is logged then.
    video_debug::videoDebugLog(QStringLiteral("omi-preview: firstFrame=") + name + QStringLiteral(" rect=") +
                               omi_video_debug::rectText(controller ? controller->rect() : QRect()) +
                               QStringLiteral(" url=") + url);
    co_return;
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  Logger::error(QStringLiteral("[OmiDisplayVideoDesktop] 预览首帧补救失败: ") + failure +
                QStringLiteral(" url=") + url);
  video_debug::videoDebugLog(QStringLiteral("omi-preview: firstFrame FAILED: ") + failure);
}

}  // namespace

OmiDisplayVideoDesktop::OmiDisplayVideoDesktop(const QString &url, QWidget *parent, bool prepareOnTap)
    : QWidget(parent), _url(url), _waiting(prepareOnTap) {
  setObjectName(QStringLiteral("OmiDisplayVideoDesktop"));
  _previewPlayer = new MpvPlayer(omi_video_debug::playerLogLevel(), this);
  _previewVideoController = _previewPlayer->videoController();
  omi_video_debug::follow(*_previewPlayer, this, QStringLiteral("omi-preview"), QStringLiteral("url"), _url);
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  const bool animated = !chat || chat->animateChat;
  // The entry starts only after a successful open, so without animation the values begin at 1 and
  // not at 0. The choice is kept in a property for startAnimation, so a later change of
  // animateChat does not affect this item.
  _fade = std::make_unique<ui_widgets::ClockAnimation>(animated ? 0 : 1);
  _slide = std::make_unique<ui_widgets::ClockAnimation>(animated ? 0 : 1);
  setProperty("animated", animated);
  connect(_fade.get(), &ui_widgets::ClockAnimation::valueChanged, this, [this] { applyMotion(); });
  connect(_slide.get(), &ui_widgets::ClockAnimation::valueChanged, this, [this] { applyMotion(); });
  // The player's errors are followed from construction on, not just during a preparation, so an
  // error during playback of the preview also turns a ready item into a failed one.
  connect(_previewPlayer, &MpvPlayer::errorText, this,
          [this](const QString &message) { auto classifying = classifyPlayerError(message); });
  // A new frame needs just a repaint: the layout depends on the reported video size, not on the
  // frame.
  connect(_previewVideoController, &MpvVideoController::frameChanged, this, qOverload<>(&QWidget::update));
  _press = std::make_unique<omi_media_displays::MediaPressGesture>(
      this,
      [this] {
        // The first tap on a waiting item takes the retry path, which clears _waiting and starts
        // the first preparation. Later taps open the inline player.
        if (_waiting) {
          _retryVideo();
          return;
        }
        openInlinePlayer();
      },
      [this] { _showDesktopVideoOptionsMenu(_url); });
  setCursor(Qt::PointingHandCursor);
  showState();
  if (!_waiting) {
    auto preparing = _initializePreviewPlayer();
  }
}

OmiDisplayVideoDesktop::~OmiDisplayVideoDesktop() {
  _gone = true;
  *_alive = false;
  // Timer and signals are cut before the player is disposed. The player is a child widget's object
  // and is deleted by the base class after this class's members are gone, so a signal sent in
  // between would reach handlers that use destroyed members.
  core::clock().cancel(_watchdog);
  disconnect(_videoParamsSubscription);
  if (_previewPlayer) {
    _previewPlayer->disconnect(this);
    _previewPlayer->dispose();
  }
}

OmiDisplayVideoDesktop::State OmiDisplayVideoDesktop::state() const {
  // The order decides when several flags are set: _failed hides _ready, and _ready hides _waiting.
  // Loading has no flag of its own; it is what remains when none of the three is set.
  return _failed ? State::failed : _ready ? State::ready : _waiting ? State::waiting : State::loading;
}

double OmiDisplayVideoDesktop::opacity() const {
  return _fade->value();
}

double OmiDisplayVideoDesktop::slide() const {
  return _slide->value();
}

// The message is copied into the coroutine, because the signal's argument is a reference that need
// not outlive the emission while the classification is still waiting.
QCoro::Task<void> OmiDisplayVideoDesktop::classifyPlayerError(QString message) {
  const std::weak_ptr<bool> alive = _alive;
  const QString url = _url;
  auto classifying =
      omi_media_error::classifyVideoError(message, QStringLiteral("OmiDisplayVideoDesktop ") + url, url);
  const OmiMediaErrorType type = co_await std::move(classifying);
  if (omi_media_displays::isGone(alive)) {
    co_return;
  }
  markFailed(type);
}

// Clears _ready as well, so the preview is no longer painted or tapped. The player is kept, and a
// retry opens the address again on the same one.
void OmiDisplayVideoDesktop::markFailed(OmiMediaErrorType type) {
  _errorType = type;
  _failed = true;
  _ready = false;
  showState();
}

QCoro::Task<void> OmiDisplayVideoDesktop::_initializePreviewPlayer() {
  const std::weak_ptr<bool> alive = _alive;
  const QString url = _url;
  const QPointer<MpvPlayer> player = _previewPlayer;
  // Numbers this attempt. If a retry raises the number from 1 to 2 while the watchdog of attempt 1
  // is still pending, that watchdog sees 1 != 2 and leaves the new attempt alone.
  const int preparation = ++_preparation;
  // The error text is carried out of the handler because C++ does not allow co_await inside a
  // catch block, and the classification below has to await.
  QString failure;
  bool unsupported = false;
  try {
    if (!omi_video_playback::isStreamAddress(url)) {
      unsupported = true;
      // Thrown into the handler just below, so a refused address and a failed open share the same
      // path from there on; the unsupported flag tells them apart.
      throw std::runtime_error("not a web address: " + url.toStdString());
    }
    auto opening = omi_video_playback::openPaused(player, url);
    co_await std::move(opening);
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  if (omi_media_displays::isGone(alive)) {
    co_return;
  }
  if (!failure.isEmpty()) {
    if (unsupported) {
      // Nothing was opened, so nothing is asked of the server either.
      markFailed(OmiMediaErrorType::unknown);
    } else {
      auto classifying = omi_media_error::classifyVideoError(
          failure, QStringLiteral("OmiDisplayVideoDesktop.open ") + url, url);
      const OmiMediaErrorType type = co_await std::move(classifying);
      if (omi_media_displays::isGone(alive)) {
        co_return;
      }
      markFailed(type);
    }
    Logger::error(QStringLiteral("[OmiDisplayVideoDesktop] Error opening video: ") + failure);
    co_return;
  }

  // Not awaited: the reveal must not delay the size subscription and the watchdog below, and its
  // failure is logged without failing the item.
  auto revealing = revealAndLog(player, _previewVideoController, alive, url);

  _sizeHandled = false;
  // A retry comes through here again, so the earlier subscription is removed first; otherwise each
  // attempt would add another handler to the same player.
  disconnect(_videoParamsSubscription);
  _videoParamsSubscription =
      connect(_previewPlayer, &MpvPlayer::videoParams, this, [this](const VideoParams &params) {
        video_debug::videoDebugLog(omi_video_debug::videoParamsLine(QStringLiteral("omi-preview"), params));
        onVideoParams(params.width, params.height);
      });
  // A size mpv reported while the open was being taken counts as this preparation's.
  if (const QRect known = _previewVideoController->rect(); !known.isEmpty()) {
    onVideoParams(known.width(), known.height());
  }

  // The four seconds count from the moment the open was accepted, not from its start. The timer of
  // an earlier attempt runs until this point, which is why the attempt number is checked as well.
  core::clock().cancel(_watchdog);
  const QPointer<OmiDisplayVideoDesktop> self(this);
  _watchdog = core::clock().callAfter(WatchdogMs, this, [self, preparation] {
    if (self) {
      auto checking = self->watchdogFired(preparation);
    }
  });
  startAnimation();
}

void OmiDisplayVideoDesktop::onVideoParams(qint64 width, qint64 height) {
  // Only the first usable size of an attempt counts. Sizes of zero or less are skipped without
  // using up that chance, which also keeps the ratio positive and the division in previewRect
  // valid. 1920 x 1080 gives about 1.78.
  if (_gone || width <= 0 || height <= 0 || _sizeHandled) {
    return;
  }
  _aspectRatio = double(width) / double(height);
  _ready = true;
  // A size that arrives after an error, but as the first of its attempt, brings the item back from
  // failed to ready.
  _failed = false;
  _sizeHandled = true;
  showState();
}

QCoro::Task<void> OmiDisplayVideoDesktop::watchdogFired(int preparation) {
  const std::weak_ptr<bool> alive = _alive;
  const QString url = _url;
  if (_ready || _failed || preparation != _preparation) {
    co_return;
  }
  auto probing = omi_media_error::probeMediaUrl(url, OmiMediaErrorType::timeout);
  std::optional<OmiMediaErrorType> type = co_await std::move(probing);
  // When the probe names no cause, the connection decides: online it is reported as a timeout,
  // offline as a network error.
  if (!type) {
    auto checking = omi_media_error::omiHasNetworkConnection();
    const bool online = co_await std::move(checking);
    type = online ? OmiMediaErrorType::timeout : OmiMediaErrorType::network;
  }
  // Everything is checked again, since the size, an error or a retry may have come during the
  // awaits. isGone stands first so that the members are not read once the item is destroyed.
  if (omi_media_displays::isGone(alive) || _ready || _failed || preparation != _preparation) {
    co_return;
  }
  omi_media_error::logOmiMediaError(QStringLiteral("OmiDisplayVideoDesktop 预览加载超时(4s) -> ") +
                                    omi_media_error::typeName(*type) + QStringLiteral(", url=") + url);
  markFailed(*type);
}

void OmiDisplayVideoDesktop::_retryVideo() {
  // The flags have to be reset before showState, which reads them through state(): with _failed
  // still set it would build the error box again instead of the loading box.
  _waiting = false;
  _failed = false;
  _ready = false;
  _errorType = OmiMediaErrorType::unknown;
  showState();
  auto preparing = _initializePreviewPlayer();
}

void OmiDisplayVideoDesktop::startAnimation() {
  const bool animated = property("animated").toBool();
  _fade->animateTo(1, animated ? omi_media_displays::kEntryFadeMs : 0, QEasingCurve::OutQuart);
  _slide->animateTo(1, animated ? omi_media_displays::kEntrySlideMs : 0, QEasingCurve::OutCirc);
  applyMotion();
}

void OmiDisplayVideoDesktop::applyMotion() {
  // A repaint is enough, as paintEvent reads the fade and previewRect reads the slide. The
  // waiting, loading and error boxes are neither moved nor faded.
  update();
}

QRect OmiDisplayVideoDesktop::previewRect() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const int width = int(units.w(245));
  // With a width of 245 and the initial ratio of 16:9 this gives 137. An extremely wide video is
  // kept at a height of at least 1.
  const int height = std::max(1, int(width / _aspectRatio));
  // The entry slide: from a tenth of its height below its place.
  return {0, int((1 - _slide->value()) * 0.1 * height), width, height};
}

void OmiDisplayVideoDesktop::showState() {
  delete _body;
  _body = nullptr;
  _errorBox = nullptr;
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const State shown = state();
  QSize size(int(units.w(295)), int(units.h(170)));
  if (shown == State::ready) {
    // Ready has no child widget: _body stays null, the item takes the preview's size and
    // paintEvent draws everything.
    size = previewRect().size();
  } else {
    _body = new QWidget(this);
    auto *row = new QHBoxLayout(_body);
    row->setContentsMargins(0, 0, 0, 0);
    if (shown == State::waiting) {
      row->addWidget(omi_media_displays::tapToLoadLabel(true, _body), 0, Qt::AlignLeft | Qt::AlignVCenter);
    } else if (shown == State::loading) {
      row->addWidget(new OmiLoadingIndicator(i18n::tr(QStringLiteral("videoLoading")), _body), 0,
                     Qt::AlignLeft | Qt::AlignVCenter);
    } else {
      _errorBox = new OmiMediaErrorPlaceholder(
          _errorType, true, [this] { _retryVideo(); }, std::nullopt, _body);
      row->addWidget(_errorBox, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    _body->setFixedSize(size);
    _body->show();
  }
  setFixedSize(size.width(), size.height() + int(units.h(18)));
  update();
}

void OmiDisplayVideoDesktop::paintEvent(QPaintEvent *) {
  if (state() != State::ready) {
    return;
  }
  QPainter painter(this);
  painter.setOpacity(_fade->value());
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const QImage &frame = _previewVideoController->frame();
  // Ready depends on the size alone, so the frame may still be null here; the ratio is then passed
  // as 0, which avoids dividing by a height of 0.
  omi_media_displays::paintVideoStill(painter, previewRect(), units.h(15), frame,
                                      frame.isNull() ? 0 : double(frame.width()) / frame.height(),
                                      QSizeF(units.w(50), units.h(50)));
}

void OmiDisplayVideoDesktop::openInlinePlayer() {
  omi_media_displays::hideChatKeyboardAndFocus();
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  if (!chat || !chat->overlayControllers || !_previewPlayer) {
    return;
  }
  try {
    // The overlay gets the address and the preview's current position, not the preview player,
    // which stays with this item.
    chat->overlayControllers->showOverlay1(
        std::make_unique<_InlineDesktopVideoOverlay>(_url, _previewPlayer->position(), nullptr, false));
  } catch (const std::exception &) {
    // No window to cover: nothing opens.
  }
}

void OmiDisplayVideoDesktop::_showDesktopVideoOptionsMenu(const QString &url) {
  // The item may be gone by the time the sheet calls back; the save is then not started.
  const QPointer<OmiDisplayVideoDesktop> self(this);
  OmiMediaSaveSheet::open(this, true, [self, url] {
    if (self) {
      auto saving = self->_downloadVideoDesktop(url);
    }
  });
}

QCoro::Task<void> OmiDisplayVideoDesktop::_downloadVideoDesktop(QString url) {
  co_await omi_media_displays::saveMediaToFile(std::move(url), OmiSavedMedia::video);
}

void OmiDisplayVideoDesktop::mousePressEvent(QMouseEvent *event) {
  // A press counts only where a tap has a meaning, on a ready or waiting item. Otherwise QWidget
  // gets it and passes it on to the parent.
  if (!_press->press(event, state() == State::ready || state() == State::waiting)) {
    QWidget::mousePressEvent(event);
  }
}

void OmiDisplayVideoDesktop::mouseReleaseEvent(QMouseEvent *event) {
  if (!_press->release(event)) {
    QWidget::mouseReleaseEvent(event);
  }
}
