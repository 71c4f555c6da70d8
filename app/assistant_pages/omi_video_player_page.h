#pragma once

#include <qcoro/qcorotask.h>

#include "video_player/mpv_player.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class OmiVideoCornerButton;
class VideoView;

// A running player taken over on a black page that fills the window: it resumes at
// the handed position at full volume, and either goes back to the chat's inline
// player (exit) or closes the video. The last holder of the player disposes it.
class VideoPlayerPage : public QWidget {
  Q_OBJECT

 public:
  // fromOverlay is always true; the page does not read it. pickedFile: url is a file
  // the user picked (saved by copying), else a reply's web address.
  VideoPlayerPage(MpvPlayer *player, const QString &url, double position, bool fromOverlay,
                  bool pickedFile = false, QWidget *parent = nullptr);
  ~VideoPlayerPage() override;

  MpvPlayer *player() const { return _ownedPlayer; }
  QString url() const { return _url; }
  double position() const { return _position; }
  VideoView *videoView() const { return _view; }
  bool handedBack() const { return _handedBack; }
  OmiVideoCornerButton *closeButton() const { return _closeButton; }
  OmiVideoCornerButton *exitButton() const { return _exitButton; }

  void closeVideoPage();
  void exitFullscreen();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  static QCoro::Task<> _resumeExistingPlayer(QPointer<MpvPlayer> player, double position,
                                             std::shared_ptr<bool> disposed);
  void place();

  QPointer<MpvPlayer> _ownedPlayer;
  QString _url;
  double _position = 0;
  bool _pickedFile = false;
  bool _handedBack = false;
  std::shared_ptr<bool> _disposed = std::make_shared<bool>(false);
  std::shared_ptr<std::optional<QCoro::Task<>>> _resuming = std::make_shared<std::optional<QCoro::Task<>>>();
  VideoView *_view = nullptr;
  OmiVideoCornerButton *_closeButton = nullptr;
  OmiVideoCornerButton *_exitButton = nullptr;
};
