#pragma once

#include <qcoro/qcorotask.h>

#include "video_player/mpv_player.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class OmiVideoCornerButton;
class QLabel;
class VideoView;

// A video of an answer playing in a large box over the chat window, with the
// players' controls and keys, from which the same player moves to the full-screen
// page and back without restarting. Made without a player, it opens the address and
// plays from the start position; handed one, it goes on from where that player is.
class _InlineDesktopVideoOverlay : public QWidget {
  Q_OBJECT

 public:
  _InlineDesktopVideoOverlay(const QString &url, double startPosition, MpvPlayer *player, bool ownsPlayer,
                             QWidget *parent = nullptr);
  // pickedFile: url is a file the user picked (opened as a file, saved by copying, any
  // failure shown as a damaged video), else a reply's web address.
  _InlineDesktopVideoOverlay(const QString &url, double startPosition, MpvPlayer *player, bool ownsPlayer,
                             bool pickedFile, QWidget *parent = nullptr);
  bool pickedFile() const { return _pickedFile; }
  ~_InlineDesktopVideoOverlay() override;

  QString url() const { return _url; }
  double startPosition() const { return _startPosition; }
  MpvPlayer *player() const { return _player; }
  VideoView *videoView() const { return _view; }
  bool failed() const { return _failed; }
  bool ownsPlayer() const { return _ownsPlayerHere; }
  bool handedOver() const { return _handedOver; }
  QRect boxRect() const;
  OmiVideoCornerButton *closeButton() const { return _closeButton; }

  void closeOverlay();
  void gotoFullscreen();

  static constexpr qint64 CloseDelayMs = 30;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  static QCoro::Task<> _openAndPlay(QPointer<_InlineDesktopVideoOverlay> self, QPointer<MpvPlayer> player,
                                    QString url, double startPosition, bool pickedFile,
                                    std::shared_ptr<bool> disposed);
  void showFailed();
  void place();

  QString _url;
  double _startPosition = 0;
  QPointer<MpvPlayer> _player;
  bool _ownsPlayerHere = false;
  bool _pickedFile = false;
  bool _failed = false;
  bool _handedOver = false;
  std::shared_ptr<bool> _disposed = std::make_shared<bool>(false);
  std::shared_ptr<std::optional<QCoro::Task<>>> _opening = std::make_shared<std::optional<QCoro::Task<>>>();
  VideoView *_view = nullptr;
  QLabel *_failedText = nullptr;
  OmiVideoCornerButton *_closeButton = nullptr;
};

namespace omi_video_overlay {

// Hides the second overlay slot of the chat controller 30 ms from now; without one,
// nothing happens.
void closeVideoSlot();

// Moves player from the screen in the chat's second overlay slot to the screen that
// make builds for the player's current position. handedOver is set while it moves and
// cleared again when nothing could be shown, so the old screen still lets the player
// go. Without a chat controller, its slots or the player nothing happens.
void handPlayerOver(MpvPlayer *player, bool &handedOver,
                    const std::function<std::unique_ptr<QWidget>(double position)> &make);

}  // namespace omi_video_overlay
