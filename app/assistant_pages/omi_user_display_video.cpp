#include "assistant_pages/omi_user_display_video.h"
#include "assistant_pages/omi_media_entry.h"

#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_loading_indicator.h"
#include "assistant_pages/omi_three_arched_circle.h"
#include "assistant_pages/omi_user_file_video_overlay.h"
#include "assistant_pages/omi_video_debug.h"
#include "assistant_pages/omi_video_playback.h"
#include "assistant_pages/omi_video_still.h"
#include "core/logger.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/video_debug.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"
#include "video_player/mpv_player.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <stdexcept>

UserDisplayVideo::UserDisplayVideo(const QString &path, QWidget *parent) : QWidget(parent), _path(path) {
  setObjectName(QStringLiteral("UserDisplayVideo"));
  _desktopPlayer = new MpvPlayer(omi_video_debug::playerLogLevel(), this);
  _desktopVideoController = _desktopPlayer->videoController();
  omi_video_debug::follow(*_desktopPlayer, this, QStringLiteral("omi-userfile"), QStringLiteral("file"),
                          _path);
  connect(_desktopVideoController, &MpvVideoController::frameChanged, this, [this] {
    if (_spinner) {
      _spinner->hide();
    }
    update();
  });
  rebuild();
  auto loading = getDesktopVideo();
}

UserDisplayVideo::~UserDisplayVideo() {
  *_alive = false;
  _desktopPlayer->disconnect(this);
  _desktopPlayer->pause();
  _desktopPlayer->dispose();
}

QCoro::Task<void> UserDisplayVideo::getDesktopVideo() {
  const std::weak_ptr<bool> alive = _alive;
  const QString path = _path;
  const QPointer<MpvPlayer> player = _desktopPlayer;
  QString failure;
  try {
    video_debug::videoDebugLog(QStringLiteral("omi-userfile: open file=") + path +
                               QStringLiteral(" existsSync=") +
                               (QFileInfo::exists(path) ? QStringLiteral("true") : QStringLiteral("false")));
    auto opening = omi_video_playback::openPaused(player, path);
    co_await std::move(opening);
    if (omi_media_displays::isGone(alive) || !player) {
      co_return;
    }
    player->seek(0);
    player->pause();
    connect(player, &MpvPlayer::videoParams, this, [this](const VideoParams &params) {
      video_debug::videoDebugLog(omi_video_debug::videoParamsLine(QStringLiteral("omi-userfile"), params));
      if (params.width > 0 && params.height > 0) {
        _aspectRatio = std::clamp(double(params.width) / double(params.height), MinAspect, MaxAspect);
        rebuild();
      }
    });
    // The tile shows the first frame: a player that starts goes back to it.
    connect(player, &MpvPlayer::stateChanged, this, [this] {
      if (_desktopPlayer->isPlaying()) {
        _desktopPlayer->pause();
        _desktopPlayer->seek(0);
      }
    });
    _ready = true;
    rebuild();
    co_return;
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  if (omi_media_displays::isGone(alive)) {
    co_return;  // removed while opening: its player was let go, nothing failed
  }
  Logger::error(QStringLiteral("[UserDisplayVideo] 桌面端视频初始化失败: ") + failure);
  video_debug::videoDebugLog(QStringLiteral("omi-userfile: init FAILED: ") + failure);
  _failed = true;
  rebuild();
}

void UserDisplayVideo::rebuild() {
  delete _body;
  _body = nullptr;
  _spinner = nullptr;
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const State shown = state();
  setCursor(shown == State::ready ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (shown == State::ready) {
    setFixedSize(int(units.w(80)), int(units.h(80)));
    if (_desktopVideoController->frame().isNull()) {
      _spinner = new ThreeArchedCircle(16, this);
      _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
      _spinner->move((width() - 16) / 2, (height() - 16) / 2);
      _spinner->show();
    }
    update();
    return;
  }
  // The box as large as the parent allows (the contact form's tile is smaller).
  const QSize available =
      parentWidget() ? parentWidget()->size() : QSize(int(units.w(295)), int(units.h(170)));
  setFixedSize(std::min(int(units.w(295)), std::max(1, available.width())),
               std::min(int(units.h(170)), std::max(1, available.height())));
  _body = new QWidget(this);
  auto *row = new QHBoxLayout(_body);
  row->setContentsMargins(0, 0, 0, 0);
  if (shown == State::loading) {
    row->addWidget(new OmiLoadingIndicator(i18n::tr(QStringLiteral("videoLoading")), _body), 0,
                   Qt::AlignLeft | Qt::AlignVCenter);
  } else {
    auto *text = new QLabel(i18n::tr(QStringLiteral("videoErrorCorrupt")), _body);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(ui_widgets::uiFont(13));
    row->addWidget(text, 1, Qt::AlignVCenter);
  }
  _body->setGeometry(rect());
  _body->show();
  update();
}

void UserDisplayVideo::paintEvent(QPaintEvent *) {
  if (state() != State::ready) {
    return;
  }
  QPainter painter(this);
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  omi_media_displays::paintVideoStill(painter, rect(), units.r(8), _desktopVideoController->frame(),
                                      _aspectRatio, QSizeF(width() * 0.4, height() * 0.4));
}

void UserDisplayVideo::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || state() != State::ready ||
      !rect().contains(event->position().toPoint())) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  openViewer();
}

void UserDisplayVideo::openViewer() {
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  if (!chat || !chat->overlayControllers) {
    return;
  }
  _desktopPlayer->pause();
  _desktopPlayer->seek(0);
  try {
    chat->overlayControllers->showOverlay1(std::make_unique<_InlineDesktopVideoOverlayUserFile>(_path, 0));
  } catch (const std::exception &) {
    // No window to cover: nothing opens.
  }
}
