#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QString>

#include <memory>

namespace mpv_library {
struct Handle;
struct RenderContext;
}  // namespace mpv_library

struct MpvCallbackRelay;

// The video parameters mpv reports once a video is configured.
struct VideoParams {
  qint64 width = 0;
  qint64 height = 0;
  qint64 displayWidth = 0;
  qint64 displayHeight = 0;
  double aspect = 0;
  qint64 rotate = 0;
};

// The link between a player and the views that show it: the id of the render target
// (0 until one exists) and the rectangle of the decoded video, both observable, and
// the last frame rendered.
class MpvVideoController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  int id() const { return _id; }
  QRect rect() const { return _rect; }
  const QImage &frame() const { return _frame; }

 signals:
  void idChanged();
  void rectChanged();
  void frameChanged();

 private:
  friend class MpvPlayer;
  int _id = 0;
  QRect _rect;
  QImage _frame;
};

// A media player over libmpv. Video is drawn by libmpv's software renderer into a
// QImage, so it needs neither a GPU nor a native window (the offscreen platform works).
// mpv's callbacks arrive on its own threads; they only post to this object, and
// everything else runs on the thread that owns it. After dispose() nothing of mpv
// calls back.
class MpvPlayer : public QObject {
  Q_OBJECT

 public:
  // logLevel: the level of the log lines mpv hands over ("error" by default).
  explicit MpvPlayer(const QByteArray &logLevel = QByteArrayLiteral("error"), QObject *parent = nullptr);
  ~MpvPlayer() override;

  // Options every later player sets before it starts (tests: {"ao", "null"}).
  static void setExtraOptions(const QList<QPair<QByteArray, QByteArray>> &options);

  // The file an address plays from: "asset:///x" is the application asset x (one only
  // present as a resource is copied once to a private temporary file), "file://" and
  // plain paths are themselves. Empty when the asset does not exist; throws
  // std::runtime_error when a resource cannot be copied.
  static QString resolveAddress(const QString &address);

  // Opens the address paused (the first frame is not drawn before a seek or a play);
  // ends in opened() or openFailed(), never synchronously. http and https addresses
  // stream; anything else must be a file that exists.
  void open(const QString &address);
  void play();
  void playOrPause();
  // Position in seconds from the start.
  void seek(double seconds);
  // 0 to 100.
  void setVolume(double volume);
  void setRate(double rate);
  void pause();
  void toggleMute();
  void dispose();

  bool isDisposed() const { return _disposed; }
  // Whether the last open completed, and why it failed (empty while it has not).
  bool isOpen() const { return _open; }
  const QString &openError() const { return _openError; }
  bool available() const { return _handle != nullptr; }
  bool isPaused() const { return _paused; }
  bool isPlaying() const { return _open && !_paused; }
  double volume() const { return _volume; }
  double rate() const { return _rate; }
  bool isMuted() const { return _muted; }
  double position() const { return _position; }
  double duration() const { return _duration; }
  MpvVideoController *videoController() const { return _video; }
  // A property of the running player as text ("options/ytdl"); empty when unavailable.
  QString propertyText(const char *name) const;

 signals:
  void opened();
  void openFailed(const QString &error);
  void logLine(const QString &level, const QString &prefix, const QString &text);
  void errorText(const QString &text);
  void videoParams(const VideoParams &params);
  void stateChanged();
  // Once, when dispose() tears mpv down; whoever waits on the player stops waiting.
  void disposed();

 private:
  void start(const QByteArray &logLevel);
  void drainEvents();
  void handleVideoReconfig();
  // Renders the newest frame when mpv says one is new. With kept, also the picture mpv
  // keeps showing (one it stopped waiting for us to take), but only while mpv holds a
  // picture: before the first one reaches it, a render draws nothing but the black
  // background, which is no frame of the video.
  void renderFrame(bool kept = false);
  bool holdsPicture() const;
  // Draws what mpv shows now into a new image of the render size; null when it fails.
  QImage renderImage();
  void failOpen(const QString &error);
  qint64 intProperty(const char *name) const;
  double doubleProperty(const char *name) const;

  mpv_library::Handle *_handle = nullptr;
  mpv_library::RenderContext *_render = nullptr;
  std::shared_ptr<MpvCallbackRelay> _relay;
  MpvVideoController *_video = nullptr;
  QString _startError;
  bool _disposed = false;
  bool _opening = false;
  bool _open = false;
  QString _openError;
  bool _paused = false;
  bool _muted = false;
  double _position = 0;
  double _volume = 100;
  double _rate = 1;
  double _duration = 0;
  QSize _renderSize;
};
