/*
 * Shows a player taken over from another place on a black page and resumes it there. The
 * constructor builds the view and the two corner buttons, then starts the resume task. The page is
 * left either through closeVideoSlot or by handing the player to a new inline overlay. _handedBack
 * tells the destructor which it was: while it is false, the page is the last holder and releases
 * the player.
 */
#include "assistant_pages/omi_video_player_page.h"

#include "assistant_pages/omi_inline_video_overlay.h"
#include "assistant_pages/omi_video_bar_buttons.h"
#include "assistant_pages/omi_video_keys.h"
#include "assistant_pages/omi_video_playback.h"
#include "core/sdk_log.h"
#include "video_player/mpv_player.h"
#include "video_player/video_view.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <stdexcept>

VideoPlayerPage::VideoPlayerPage(MpvPlayer *player, const QString &url, double position, bool,
                                 bool pickedFile, QWidget *parent)
    : QWidget(parent), _ownedPlayer(player), _url(url), _position(position), _pickedFile(pickedFile) {
  setObjectName(QStringLiteral("VideoPlayerPage"));
  setFocusPolicy(Qt::StrongFocus);
  if (player) {
    _view = new VideoView(*player, this);
    // The empty action leaves the full-screen button out of the bar; the corner button leads back
    // instead.
    _view->setTheme(omi_video_controls::theme(*player, url, {}, pickedFile));
  }
  _exitButton = new OmiVideoCornerButton(OmiVideoCornerButton::Symbol::exitFullscreen, 20, this);
  _closeButton = new OmiVideoCornerButton(OmiVideoCornerButton::Symbol::close, 20, this);
  connect(_exitButton, &QAbstractButton::clicked, this, [this] { exitFullscreen(); });
  connect(_closeButton, &QAbstractButton::clicked, this, [this] { closeVideoPage(); });
  place();
  // The task is static and works on copies, so it never touches the page. It has no point where it
  // waits, so its steps have run by the time the call returns.
  auto resuming = _resumeExistingPlayer(_ownedPlayer, _position, _disposed);
  _resuming->emplace(std::move(resuming));
}

VideoPlayerPage::~VideoPlayerPage() {
  *_disposed = true;
  if (!_handedBack) {
    // _resuming is shared with the release, which can thus still await the task after the page's
    // members are gone.
    omi_video_playback::releasePlayerAfter(_ownedPlayer, _resuming);
  }
}

QCoro::Task<> VideoPlayerPage::_resumeExistingPlayer(QPointer<MpvPlayer> player, double position,
                                                     std::shared_ptr<bool> disposed) {
  try {
    if (!player || player->isDisposed()) {
      throw std::runtime_error("no player");
    }
    if (*disposed) {
      co_return;
    }
    player->setVolume(100);
    // Looked at again after the calls into the player, because the shared flag is the only sign
    // here that the page has gone.
    if (*disposed) {
      co_return;
    }
    // Whole seconds of the difference: 1.5 s away is close enough, 2 s is not.
    if (std::trunc(std::abs(player->position() - position)) > 1) {
      player->seek(position);
    }
    if (*disposed) {
      co_return;
    }
    // A player that was handed over while running is left to run on.
    if (!player->isPlaying()) {
      player->play();
    }
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[VideoPlayerPage] 复用播放器恢复位置/播放失败(降级继续): ") +
                      QString::fromUtf8(e.what()));
  }
  co_return;
}

void VideoPlayerPage::place() {
  if (_view) {
    _view->setGeometry(rect());
  }
  _closeButton->move(12, 12);
  // Depends on the page's width, so place has to run again at each resize.
  _exitButton->move(width() - 12 - _exitButton->width(), 12);
  // The view fills the page, so the buttons have to lie above it to be seen and clicked.
  _closeButton->raise();
  _exitButton->raise();
}

void VideoPlayerPage::closeVideoPage() {
  omi_video_overlay::closeVideoSlot();
}

void VideoPlayerPage::exitFullscreen() {
  // The function that builds the overlay takes copies, so it does not depend on the page's
  // members. _handedBack is set nowhere in this class itself; the hand-over has to set it, or the
  // destructor would release a player that the overlay is using.
  const QPointer<MpvPlayer> player = _ownedPlayer;
  const QString url = _url;
  const bool picked = _pickedFile;
  omi_video_overlay::handPlayerOver(player, _handedBack, [player, url, picked](double position) {
    return std::make_unique<_InlineDesktopVideoOverlay>(url, position, player.data(), true, picked);
  });
}

void VideoPlayerPage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
}

void VideoPlayerPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

void VideoPlayerPage::keyPressEvent(QKeyEvent *event) {
  // The second action is empty: F is accepted here and does nothing. Keys outside the table go on
  // to QWidget.
  if (!omi_video_keys::handle(event, _ownedPlayer, {[this] { closeVideoPage(); }, {}})) {
    QWidget::keyPressEvent(event);
  }
}

void VideoPlayerPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Without the focus the page would get no keys until it was clicked.
  setFocus(Qt::OtherFocusReason);
}
