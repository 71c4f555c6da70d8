#pragma once

#include "video_player/video_view.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include "video_player/mpv_player.h"

#include <QPointer>
#include <QString>

#include <functional>

// The playback rate with one decimal and "x" in a box 48 wide; a press moves to the
// next rate of 0.5, 1.0, 1.5, 2.0 (after 2.0 back to 0.5; any other rate to 0.5).
class SpeedControlButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit SpeedControlButton(MpvPlayer *player, QWidget *parent = nullptr);

  void _cycleSpeed();
  // The rate that follows rate in the cycle.
  static double nextRate(double rate);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void follow();
  QPointer<MpvPlayer> _player;
};

// Saves the video to a file (a web address downloaded, a file of the user's own copied);
// a spinner shows while it runs and presses do nothing.
class DownloadVideoButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit DownloadVideoButton(const QString &url, bool localFile = false, QWidget *parent = nullptr);
  ~DownloadVideoButton() override;

  bool busy() const { return _busy; }
  void _handleDownload();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QCoro::Task<void> _downloadVideo(QString url);
  QString _url;
  bool _localFile = false;
  bool _busy = false;
  QWidget *_spinner = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// A white full-screen symbol that runs its action.
class EnterFullscreenButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit EnterFullscreenButton(std::function<void()> action, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

// A small round button of the players' corners: a white symbol on translucent black.
class OmiVideoCornerButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Symbol { close, exitFullscreen };
  OmiVideoCornerButton(Symbol symbol, int symbolSize, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Symbol _symbol;
  int _symbolSize;
};

namespace omi_video_controls {

// The controls both players share: they hide 3 s after the pointer stops and change
// over 150 ms; the bar holds play or pause, volume, position, a flexible space, speed
// and download, and the full-screen button when onFullscreen is set. No built-in keys:
// the screens handle them. localFile: url is a file of the user's own.
DesktopControlsTheme theme(MpvPlayer &player, const QString &url, std::function<void()> onFullscreen,
                           bool localFile = false);

// Paints a white line symbol (full screen, exit, close, download) centred in box.
void paintSymbol(QPainter &painter, const QString &symbol, const QRectF &box);

}  // namespace omi_video_controls
