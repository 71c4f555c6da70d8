#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <memory>

class MpvPlayer;
class MpvVideoController;

// The tile of a video the user attached: the still of its first frame, 80 units
// square, under a dark layer with the play symbol; a loading box while the file opens
// and the damaged-video text when it cannot. A tap opens the video viewer. Its player
// never plays: whenever it starts, it is paused at the start again.
class UserDisplayVideo : public QWidget {
  Q_OBJECT

 public:
  enum class State { loading, ready, failed };

  explicit UserDisplayVideo(const QString &path, QWidget *parent = nullptr);
  ~UserDisplayVideo() override;

  QString path() const { return _path; }
  State state() const { return _failed ? State::failed : _ready ? State::ready : State::loading; }
  double aspectRatio() const { return _aspectRatio; }
  MpvPlayer *desktopPlayer() const { return _desktopPlayer; }
  MpvVideoController *desktopVideoController() const { return _desktopVideoController; }

  static constexpr double MinAspect = 0.5;
  static constexpr double MaxAspect = 8.0;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QCoro::Task<void> getDesktopVideo();
  void rebuild();
  void openViewer();

  QString _path;
  MpvPlayer *_desktopPlayer = nullptr;
  MpvVideoController *_desktopVideoController = nullptr;
  bool _ready = false;
  bool _failed = false;
  double _aspectRatio = 16.0 / 9.0;
  QWidget *_body = nullptr;
  QWidget *_spinner = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
