/*
 * Plays the tutorial clip in a card over the editor and decides whether it appears by itself on a
 * first run. The constructor builds the title row, divider and video view, opens the media
 * address, then calls _rebuild and _buildIn. A language change and _toggleFullscreen both go
 * through _rebuild, so the title, frame, controls and card size stay in step with the language and
 * _enlarged. Closing pauses playback before the card fades, and the destructor drops the probe
 * connections before it disposes of the player.
 */
#include "label_editor/views/help/label_editor_intro_video.h"

#include "core/clock.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"
#include "shell/video_debug.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"
#include "video_player/mpv_player.h"
#include "video_player/video_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using video_debug::videoDebugLog;

// The play-circle icon before the title.
class TitleIcon : public QWidget {
 public:
  explicit TitleIcon(QWidget *parent) : QWidget(parent) { setFixedSize(20, 20); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/label_editor/manual/play_circle.svg"),
                          QRectF(rect()), QColor(0x4C, 0x9A, 0xFF));
  }
};

// Held in a function-local static, so an override outlives any one video. It is read during
// construction; a video already open keeps its address.
QString &mediaAddressOverride() {
  static QString address;
  return address;
}

QString flagText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QCoro::Task<> LabelEditorIntroVideo::showIfFirstRun(shell::OverlayControllers &overlayControllers) {
  // Returns before the store is touched, so the flag stays unset and the video can still appear
  // after a later change to Chinese.
  if (globals::isNonChineseLanguage)
    co_return;
  auto &store = core::preferences();
  co_await store.whenOpen();
  const std::weak_ptr<bool> alive = overlayControllers.aliveToken();
  const QString key = QLatin1String(ShownPreference);
  try {
    if (store.getBool(key, false))
      co_return;
    // Stored before anything plays: a video that fails does not come back next time.
    store.setBool(key, true);
    co_await store.whenOpen();
  } catch (const std::exception &e) {
    // A failed read or write ends without the video. Showing it anyway could repeat it on later
    // starts, as the flag may not have been recorded.
    sdk_func::error(QStringLiteral("[LabelEditorIntroVideo] 首次播放标记读写失败"),
                    QString::fromUtf8(e.what()));
    co_return;
  }
  // The controllers may be destroyed during the wait above, so the token is checked before the
  // reference is used.
  if (const auto a = alive.lock(); !a || !*a)
    co_return;
  overlayControllers.showOverlay(std::make_unique<LabelEditorIntroVideo>(overlayControllers, false));
}

void LabelEditorIntroVideo::setMediaAddress(const QString &address) {
  mediaAddressOverride() = address;
}

QSizeF LabelEditorIntroVideo::videoAreaFor(qreal width, qreal height, bool enlarged) {
  // Enlarged, the area is the window less title row and divider: 1600 x 855 for a 1600 x 900
  // window. The 16:9 ratio is not applied here.
  if (enlarged)
    return {width, height - TitleHeight - DividerHeight};
  // The smallest of three widths wins: 72 % of the window, 1080, and the width whose 16:9 picture
  // fits into 85 % of the height less 44 for the title. For 1600 x 900 these are 1152, 1080 and
  // about 1282, so the area is 1080 x 607.5. The outer max turns the negative result of a very low
  // window into 0.
  const qreal cardWidth = std::max<qreal>(0, std::min({0.72 * width, 1080.0, (0.85 * height - 44) * 16 / 9}));
  return {cardWidth, cardWidth * 9 / 16};
}

LabelEditorIntroVideo::LabelEditorIntroVideo(shell::OverlayControllers &overlayControllers,
                                             bool openedFromManual, QWidget *parent)
    : HelpOverlay(overlayControllers, openedFromManual ? Slot::Second : Slot::First, parent),
      _openedFromManual(openedFromManual) {
  setObjectName(QStringLiteral("LabelEditorIntroVideo"));
  const bool debug = video_debug::kVideoDebug();
  _player = new MpvPlayer(debug ? QByteArrayLiteral("debug") : QByteArrayLiteral("error"), this);
  _videoController = _player->videoController();

  // The card: title row, divider, video area.
  auto *column = new QVBoxLayout(card());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *titleRow = new QWidget(card());
  titleRow->setFixedHeight(TitleHeight);
  auto *row = new QHBoxLayout(titleRow);
  row->setContentsMargins(16, 0, 10, 0);
  row->setSpacing(8);
  row->addWidget(new TitleIcon(titleRow));
  _title = new QLabel(titleRow);
  _title->setFont(ui_widgets::uiFont(15, 600));
  _title->setStyleSheet(QStringLiteral("color: white;"));
  row->addWidget(_title);
  row->addStretch(1);
  _close = new ui_widgets::WidgetButtonClose({[this] { _buildOut(); }}, titleRow);
  row->addWidget(_close);
  column->addWidget(titleRow);
  auto *divider = new QWidget(card());
  divider->setFixedHeight(DividerHeight);
  divider->setAutoFillBackground(true);
  QPalette line = divider->palette();
  line.setColor(QPalette::Window, QColor(0x4A, 0x4C, 0x55));
  divider->setPalette(line);
  column->addWidget(divider);
  _view = new VideoView(*_player, card());
  column->addWidget(_view, 1);

  // Creation.
  if (debug)
    _attachDebugProbes();
  const QString address = mediaAddressOverride().isEmpty() ? QLatin1String(Address) : mediaAddressOverride();
  // The resolved path serves the log alone; the player receives the unresolved address either way.
  if (debug) {
    QString location;
    bool exists = false;
    try {
      location = MpvPlayer::resolveAddress(address);
      exists = !location.isEmpty() && QFileInfo::exists(location);
    } catch (const std::exception &e) {
      videoDebugLog(QStringLiteral("intro: existsSync threw: ") + QString::fromUtf8(e.what()));
      exists = false;
    }
    videoDebugLog(QStringLiteral("intro: resolved uri=") + location + QStringLiteral(" existsSync=") +
                  flagText(exists));
  }
  // Both outcomes are connected before open is called, so one reported during that call still
  // reaches its handler.
  connect(_player, &MpvPlayer::opened, this, [this] {
    videoDebugLog(QStringLiteral("intro: open OK"));
    // The player opens paused; the intro plays as soon as it is open.
    _player->play();
  });
  connect(_player, &MpvPlayer::openFailed, this, [](const QString &error) {
    // C++ errors carry no stack trace; the error text is all there is.
    sdk_func::error(QStringLiteral("[LabelEditorIntroVideo] 演示视频打开失败"), error);
    videoDebugLog(QStringLiteral("intro: open FAILED: ") + error);
  });
  _player->open(address);
  // Needs _title, _view and _player, as it sets the text and gives the view a theme made from the
  // player.
  _rebuild();
  // Its title follows a change of language while it is open.
  if (auto *localization = i18n::registeredLocalization()) {
    connect(localization, &i18n::AppLocalization::changed, this, [this] { _rebuild(); });
  }
  _buildIn();
  // Space and Escape go to the video's controls; the editor's own keys still reach it
  // through its window-wide handler.
  core::clock().callAfter(0, this, [this] { _view->setFocus(Qt::OtherFocusReason); });
}

// QObject would cut these connections itself, but after this body has run; without the loops,
// signals sent during dispose would still reach the debug handlers. Both lists are empty when
// debugging is off.
LabelEditorIntroVideo::~LabelEditorIntroVideo() {
  // Disposal: the listeners, the debug subscriptions, then the player.
  for (const auto &connection : _rectangleListener)
    disconnect(connection);
  _rectangleListener.clear();
  for (const auto &connection : _debugSubscriptions)
    disconnect(connection);
  _debugSubscriptions.clear();
  // The player is a child of this widget and is deleted by the base class later. It is disposed of
  // here, while the view that was built on it still exists.
  _player->dispose();
}

// Called before the address is opened, so the log covers the opening too. The connections are kept
// in two lists for the destructor to cut.
void LabelEditorIntroVideo::_attachDebugProbes() {
  videoDebugLog(QStringLiteral("intro: asset=") + QLatin1String(Asset) + QStringLiteral(", uri=") +
                QLatin1String(Address));
  _debugSubscriptions.append(connect(_player, &MpvPlayer::logLine, this,
                                     [](const QString &level, const QString &prefix, const QString &text) {
                                       videoDebugLog(QStringLiteral("intro: mpv[") + level +
                                                     QStringLiteral("] ") + prefix + QStringLiteral(": ") +
                                                     text);
                                     }));
  _debugSubscriptions.append(connect(_player, &MpvPlayer::errorText, this, [](const QString &text) {
    videoDebugLog(QStringLiteral("intro: player error: ") + text);
  }));
  _debugSubscriptions.append(connect(_player, &MpvPlayer::videoParams, this, [](const VideoParams &p) {
    videoDebugLog(QStringLiteral("intro: videoParams w=%1 h=%2 dw=%3 dh=%4 aspect=%5 rotate=%6")
                      .arg(p.width)
                      .arg(p.height)
                      .arg(p.displayWidth)
                      .arg(p.displayHeight)
                      .arg(p.aspect)
                      .arg(p.rotate));
  }));
  // The guarded pointer makes the listener do nothing once the controller is destroyed. One lambda
  // serves both signals, and the direct call at the end logs the starting values before any
  // change.
  auto listener = [controller = QPointer<MpvVideoController>(_videoController)] {
    if (!controller)
      return;
    const QRect r = controller->rect();
    videoDebugLog(QStringLiteral("intro: VideoController id=%1 rect=%2,%3 %4x%5")
                      .arg(controller->id())
                      .arg(r.left())
                      .arg(r.top())
                      .arg(r.width())
                      .arg(r.height()));
  };
  _rectangleListener.append(connect(_videoController, &MpvVideoController::rectChanged, this, listener));
  _rectangleListener.append(connect(_videoController, &MpvVideoController::idChanged, this, listener));
  listener();
}

// Built anew on each _rebuild because the last button's icon depends on _enlarged. The callbacks
// read _enlarged when they run, not when the theme is made.
DesktopControlsTheme LabelEditorIntroVideo::_controlsTheme() {
  DesktopControlsTheme theme = DesktopControlsTheme::defaults(*_player);
  // Enlarging is a matter of this card's size and is switched by _toggleFullscreen, so the
  // controls' own double-press action is turned off.
  theme.toggleFullscreenOnDoublePress = false;
  QPointer<MpvPlayer> player(_player);
  // The default key bindings are dropped first, which leaves Space and Escape as the bindings set
  // here.
  theme.keyboardShortcuts.clear();
  theme.keyboardShortcuts.insert(Qt::Key_Space, [player] {
    if (player)
      player->playOrPause();
  });
  // Escape leaves the enlarged state and does nothing at normal size; it does not close the
  // overlay.
  theme.keyboardShortcuts.insert(Qt::Key_Escape, [this] {
    if (_enlarged)
      _toggleFullscreen();
  });
  using I = DesktopControlsTheme::Item;
  const QString icon = QStringLiteral("assets/video_player/") +
                       (_enlarged ? QStringLiteral("fullscreen_exit.svg") : QStringLiteral("fullscreen.svg"));
  theme.bottomButtonBar = {{I::PlayPause, {}, {}},
                           {I::Volume, {}, {}},
                           {I::Position, {}, {}},
                           {I::Spacer, {}, {}},
                           {I::Custom, icon, [this] { _toggleFullscreen(); }}};
  return theme;
}

void LabelEditorIntroVideo::_rebuild() {
  _title->setText(globals::isNonChineseLanguage ? QStringLiteral("Video Tutorial")
                                                : QStringLiteral("操作演示"));
  setCardFramed(!_enlarged);
  _view->setTheme(_controlsTheme());
  // cardBaseRect depends on _enlarged, and no resize event follows a toggle because the overlay
  // keeps its own size, so the card has to be placed again here.
  placeCard();
  update();
}

void LabelEditorIntroVideo::_toggleFullscreen() {
  _enlarged = !_enlarged;
  _rebuild();
}

// Adds back the title row and divider that videoAreaFor leaves out. In a 1600 x 900 window the
// 1080 x 607.5 area becomes a 1080 x 653 card at 260, 123; enlarged, the card covers the whole
// window.
QRect LabelEditorIntroVideo::cardBaseRect() const {
  const QSizeF area = videoAreaFor(width(), height(), _enlarged);
  const QSize cardSize(qRound(area.width()), qRound(area.height()) + TitleHeight + DividerHeight);
  return QRect(QPoint((width() - cardSize.width()) / 2, (height() - cardSize.height()) / 2), cardSize);
}

void LabelEditorIntroVideo::beforeBuildOut() {
  // Playback is paused as the fade starts; the player itself stays until the overlay is destroyed.
  _player->pause();
}
