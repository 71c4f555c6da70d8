/*
 * Plays a video in a rounded box over a dimmed window and passes the running player on to the
 * full-screen page. A player made here is opened, moved to the start position and started by a
 * coroutine; one handed in is shown as it is. Whether the destructor lets the player go depends on
 * _ownsPlayerHere and _handedOver, so both must be right before the widget dies. The coroutine
 * shares the _disposed flag with the widget, which lets it notice after a wait that the overlay is
 * gone.
 */
#include "assistant_pages/omi_inline_video_overlay.h"

#include "assistant/omi_chat_controller.h"
#include "assistant/omi_media_error.h"
#include "assistant_pages/omi_video_bar_buttons.h"
#include "assistant_pages/omi_video_keys.h"
#include "assistant_pages/omi_video_playback.h"
#include "assistant_pages/omi_video_player_page.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/ui_style.h"
#include "video_player/mpv_player.h"
#include "video_player/video_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <stdexcept>

namespace omi_video_overlay {

void closeVideoSlot() {
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  if (!chat || !chat->overlayControllers) {
    return;
  }
  // The pending call holds the controllers weakly, so it neither prolongs their life nor fails
  // when they go within the delay.
  const std::weak_ptr<shell::OverlayControllers> overlays = chat->overlayControllers;
  core::clock().callAfter(_InlineDesktopVideoOverlay::CloseDelayMs, nullptr, [overlays] {
    if (auto controllers = overlays.lock()) {
      controllers->hideOverlay1();
    }
  });
}

void handPlayerOver(MpvPlayer *player, bool &handedOver,
                    const std::function<std::unique_ptr<QWidget>(double position)> &make) {
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  if (!chat || !chat->overlayControllers || !player) {
    return;
  }
  const std::shared_ptr<shell::OverlayControllers> overlays = chat->overlayControllers;
  const double position = player->position();
  // Set before the new screen is built and shown, because the old screen's destructor reads this
  // flag to decide whether to release the player. It refers to a member of the old screen, which
  // therefore has to live until this function returns.
  handedOver = true;
  try {
    // The screen showing now leaves (later) without touching the player.
    overlays->showOverlay1(make(position));
  } catch (const std::exception &) {
    handedOver = false;
  }
}

}  // namespace omi_video_overlay

_InlineDesktopVideoOverlay::_InlineDesktopVideoOverlay(const QString &url, double startPosition,
                                                       MpvPlayer *player, bool ownsPlayer, QWidget *parent)
    : _InlineDesktopVideoOverlay(url, startPosition, player, ownsPlayer, false, parent) {}

_InlineDesktopVideoOverlay::_InlineDesktopVideoOverlay(const QString &url, double startPosition,
                                                       MpvPlayer *player, bool ownsPlayer, bool pickedFile,
                                                       QWidget *parent)
    : QWidget(parent), _url(url), _startPosition(startPosition), _pickedFile(pickedFile) {
  setObjectName(QStringLiteral("InlineDesktopVideoOverlay"));
  setFocusPolicy(Qt::StrongFocus);
  const bool made = player == nullptr;
  if (made) {
    player = new MpvPlayer(QByteArrayLiteral("error"));
  }
  _player = player;
  // A player made here is owned whatever the caller passed: a null player with ownsPlayer false
  // still gives true.
  _ownsPlayerHere = made || ownsPlayer;
  _view = new VideoView(*player, this);
  _view->setTheme(omi_video_controls::theme(
      *player, url, [this] { gotoFullscreen(); }, pickedFile));
  _closeButton = new OmiVideoCornerButton(OmiVideoCornerButton::Symbol::close, 18, this);
  connect(_closeButton, &QAbstractButton::clicked, this, [this] { closeOverlay(); });
  place();
  if (made) {
    // QCoro tasks start running at once, so a rejected address reaches showFailed() while this
    // constructor is still at work. The view and the close button must exist by then, as
    // showFailed() and place() use them.
    auto opening = _openAndPlay(this, _player, _url, _startPosition, _pickedFile, _disposed);
    _opening->emplace(std::move(opening));
  }
}

_InlineDesktopVideoOverlay::~_InlineDesktopVideoOverlay() {
  *_disposed = true;
  if (!_handedOver && _ownsPlayerHere) {
    omi_video_playback::releasePlayerAfter(_player, _opening);
  }
}

// Static, with everything passed by value, so that nothing depends on a living overlay after a
// wait. The shared flag turns true at the start of the destructor, earlier than the QPointer to
// the widget clears, which is why both are tested.
QCoro::Task<> _InlineDesktopVideoOverlay::_openAndPlay(QPointer<_InlineDesktopVideoOverlay> self,
                                                       QPointer<MpvPlayer> player, QString url,
                                                       double startPosition, bool pickedFile,
                                                       std::shared_ptr<bool> disposed) {
  QString failure;
  try {
    if (!pickedFile && !omi_video_playback::isStreamAddress(url)) {
      throw std::runtime_error("not a web address: " + url.toStdString());
    }
    auto opening = omi_video_playback::openPaused(player, url);
    co_await std::move(opening);
    if (*disposed || !player) {
      co_return;
    }
    // Seeking while still paused makes playback begin at startPosition instead of showing the
    // beginning first.
    player->seek(startPosition);
    if (*disposed) {
      co_return;
    }
    player->play();
    co_return;
  } catch (const std::exception &e) {
    // C++ allows no co_await inside a catch block, so the message is kept and the classifying
    // waits until after it.
    failure = QString::fromUtf8(e.what());
  }
  if (!*disposed && self) {
    self->showFailed();
  }
  if (pickedFile) {
    co_return;
  }
  // Reached even when the overlay has gone meanwhile: the failure of a web address is still
  // classified, just not shown.
  auto classifying =
      omi_media_error::classifyVideoError(failure, QStringLiteral("_InlineDesktopVideoOverlay ") + url, url);
  co_await std::move(classifying);
}

void _InlineDesktopVideoOverlay::showFailed() {
  _failed = true;
  _view->hide();
  if (!_failedText) {
    _failedText = new QLabel(
        i18n::tr(_pickedFile ? QStringLiteral("videoErrorCorrupt") : QStringLiteral("videoNotAvailable")),
        this);
    _failedText->setWordWrap(true);
    _failedText->setTextFormat(Qt::PlainText);
    _failedText->setAlignment(Qt::AlignCenter);
    _failedText->setFont(ui_widgets::uiFont(16));
    _failedText->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  }
  _failedText->show();
  // Gives the new label its place and raises the close button, which a later-made sibling would
  // otherwise cover.
  place();
}

QRect _InlineDesktopVideoOverlay::boxRect() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // As large as the window allows within the limits, never beyond the window.
  const int width =
      int(std::min(qreal(this->width()), std::clamp(qreal(this->width()), units.w(600), units.w(900))));
  const int height =
      int(std::min(qreal(this->height()), std::clamp(qreal(this->height()), units.h(340), units.h(600))));
  return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

void _InlineDesktopVideoOverlay::place() {
  const QRect box = boxRect();
  _view->setGeometry(box);
  // The mask is in the view's own coordinates, hence the origin at (0, 0). Its radius must match
  // the black box in paintEvent(), which lies under the cut corners.
  QPainterPath corners;
  corners.addRoundedRect(QRectF(QPointF(), box.size()), 12, 12);
  _view->setMask(QRegion(corners.toFillPolygon().toPolygon()));
  if (_failedText) {
    _failedText->setGeometry(box);
  }
  // For a box from x 150 to 1049, right() + 1 - 10 is 1040, so the button ends 10 px inside the
  // edge.
  _closeButton->move(box.right() + 1 - 10 - _closeButton->width(), box.top() + 10);
  _closeButton->raise();
}

void _InlineDesktopVideoOverlay::closeOverlay() {
  omi_video_overlay::closeVideoSlot();
}

// The same player goes on in the page at its current position. If there is nowhere to show the
// page, _handedOver stays or becomes false and this overlay still answers for the player.
void _InlineDesktopVideoOverlay::gotoFullscreen() {
  const QPointer<MpvPlayer> player = _player;
  const QString url = _url;
  const bool picked = _pickedFile;
  omi_video_overlay::handPlayerOver(player, _handedOver, [player, url, picked](double position) {
    return std::make_unique<VideoPlayerPage>(player.data(), url, position, true, picked);
  });
}

void _InlineDesktopVideoOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The alpha is cut to a whole number: 0.65 * 255 gives 165 and 0.75 * 255 gives 191.
  painter.fillRect(rect(), QColor(0, 0, 0, int((_pickedFile ? 0.75 : 0.65) * 255)));
  QPainterPath box;
  box.addRoundedRect(boxRect(), 12, 12);
  painter.fillPath(box, Qt::black);
}

void _InlineDesktopVideoOverlay::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

void _InlineDesktopVideoOverlay::keyPressEvent(QKeyEvent *event) {
  if (!omi_video_keys::handle(event, _player, {[this] { closeOverlay(); }, [this] { gotoFullscreen(); }})) {
    QWidget::keyPressEvent(event);
  }
}

void _InlineDesktopVideoOverlay::mousePressEvent(QMouseEvent *event) {
  if (!boxRect().contains(event->position().toPoint())) {
    closeOverlay();
  }
  // Accepted inside the box as well, since Qt would pass an ignored press on to the parent widget.
  event->accept();
}

void _InlineDesktopVideoOverlay::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Without the focus the key presses would not arrive at keyPressEvent().
  setFocus(Qt::OtherFocusReason);
}
