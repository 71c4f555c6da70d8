/*
 * Plays media through libmpv and turns its software-rendered pictures into QImages for the video
 * controller. Callbacks from mpv only post work to the player's thread, where drainEvents() turns
 * mpv events into state and signals and renderFrame() draws. start() must succeed in creating the
 * handle before anything else works; without a handle the commands do nothing and open() reports
 * the stored start error. dispose() ends it for good, and later calls find no handle.
 */
#include "video_player/mpv_player.h"

#include "shell/widgets/icon_asset.h"
#include "video_player/mpv_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

#include <atomic>
#include <mutex>
#include <stdexcept>

// What mpv's threads may touch: a lock and the object to post to. The player clears
// the target before it tears mpv down, and Qt drops what was posted to a deleted
// object, so no callback reaches a player that is gone.
struct MpvCallbackRelay {
  // Held both while a callback reads target and posts to it and while dispose() clears it, so the
  // two cannot overlap.
  std::mutex lock;
  QPointer<MpvPlayer> target;
  // True from the moment a call is posted until it starts running, so a burst of callbacks leads
  // to one queued call rather than one each.
  std::atomic<bool> wakePending{false};
  std::atomic<bool> framePending{false};
  // Both functions are set in start() before the callbacks are registered, because mpv's threads
  // read them from then on without further setup.
  std::function<void()> onWake;
  std::function<void()> onFrame;
};

namespace {

using namespace mpv_library;

// Read once per player, in start(), so a change affects only players constructed afterwards.
QList<QPair<QByteArray, QByteArray>> &extraOptions() {
  static QList<QPair<QByteArray, QByteArray>> options;
  return options;
}

// Runs on whatever thread mpv calls from. The first caller sets the flag and posts; the others
// return at once, since the queued call will pick up their work too. With the target cleared
// nothing is posted.
void post(MpvCallbackRelay *relay, std::atomic<bool> &pending,
          std::function<void()> MpvCallbackRelay::*what) {
  if (pending.exchange(true))
    return;
  std::lock_guard<std::mutex> guard(relay->lock);
  if (MpvPlayer *player = relay->target.data()) {
    auto run = relay->*what;
    QMetaObject::invokeMethod(
        player, [run] { run(); }, Qt::QueuedConnection);
  }
}

void onWakeup(void *data) {
  auto *relay = static_cast<MpvCallbackRelay *>(data);
  post(relay, relay->wakePending, &MpvCallbackRelay::onWake);
}

void onRenderUpdate(void *data) {
  auto *relay = static_cast<MpvCallbackRelay *>(data);
  post(relay, relay->framePending, &MpvCallbackRelay::onFrame);
}

QString mpvErrorText(int code) {
  const Api *mpv = api();
  return mpv ? QString::fromUtf8(mpv->errorString(code)) : QStringLiteral("error %1").arg(code);
}

// A resource copied to a file mpv can open, once per process.
QString fileForResource(const QString &resource) {
  // The map keeps the QTemporaryFile objects alive: destroying one removes its file from disk,
  // which would invalidate a path already given to mpv. A failed copy is not entered, so the next
  // request tries again.
  static QHash<QString, std::shared_ptr<QTemporaryFile>> copies;
  if (auto found = copies.constFind(resource); found != copies.constEnd())
    return (*found)->fileName();
  QFile source(resource);
  if (!source.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + resource.toStdString() + ": " +
                             source.errorString().toStdString());
  auto copy = std::make_shared<QTemporaryFile>(
      QDir::temp().filePath(QStringLiteral("zantor_media_XXXXXX.") + QFileInfo(resource).suffix()));
  // The flush is checked as well as the write, because a buffered write can fail only when it
  // reaches the disk.
  if (!copy->open() || copy->write(source.readAll()) != source.size() || !copy->flush())
    throw std::runtime_error("cannot copy " + resource.toStdString() + ": " +
                             copy->errorString().toStdString());
  // Closing keeps the file on disk; only the destruction of the object removes it.
  copy->close();
  copies.insert(resource, copy);
  return copy->fileName();
}

}  // namespace

void MpvPlayer::setExtraOptions(const QList<QPair<QByteArray, QByteArray>> &options) {
  extraOptions() = options;
}

QString MpvPlayer::resolveAddress(const QString &address) {
  static const QString assetScheme = QStringLiteral("asset:///");
  if (address.startsWith(assetScheme)) {
    const QString found = ui_widgets::resolveAsset(address.mid(assetScheme.size()));
    if (found.startsWith(QLatin1Char(':')))
      return fileForResource(found);
    return found;
  }
  if (address.startsWith(QStringLiteral("file://")))
    return QUrl(address).toLocalFile();
  return address;
}

// The controller has to exist before start(), which gives it its id.
MpvPlayer::MpvPlayer(const QByteArray &logLevel, QObject *parent) : QObject(parent) {
  _video = new MpvVideoController(this);
  start(logLevel);
}

MpvPlayer::~MpvPlayer() {
  dispose();
}

// Gives an empty string when there is no handle or the property is unavailable. The text is
// allocated by mpv and so must go back through mpv's own free, not the C++ runtime's.
QString MpvPlayer::propertyText(const char *name) const {
  const Api *mpv = api();
  if (!mpv || !_handle) {
    return {};
  }
  char *text = nullptr;
  if (mpv->getProperty(_handle, name, FormatString, &text) < 0 || !text) {
    return {};
  }
  const QString value = QString::fromUtf8(text);
  mpv->free(text);
  return value;
}

void MpvPlayer::start(const QByteArray &logLevel) {
  const Api *mpv = api();
  if (!mpv) {
    _startError = QStringLiteral("libmpv unavailable: ") + loadError();
    return;
  }
  _handle = mpv->create();
  if (!_handle) {
    _startError = QStringLiteral("libmpv: mpv_create failed");
    return;
  }
  // Video only through the render interface below; no window, no input, no config.
  const QList<QPair<QByteArray, QByteArray>> base = {
      {"config", "no"},
      // Addresses come from outside: no user scripts and no site hooks that start programs.
      {"load-scripts", "no"},
      {"ytdl", "no"},
      {"terminal", "no"},
      {"vo", "libmpv"},
      {"hwdec", "no"},
      {"keep-open", "yes"},
      {"idle", "yes"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      // Rendering must not wait for the frame's display time on the UI thread.
      {"video-timing-offset", "0"},
  };
  // The extra options come last, so one with the same name as a base option overrides it. They are
  // set before initialize because several of them are only honoured at that point.
  for (const auto &[name, value] : base + extraOptions())
    mpv->setOptionString(_handle, name.constData(), value.constData());
  if (const int rc = mpv->initialize(_handle); rc < 0) {
    _startError = QStringLiteral("libmpv: initialize failed: ") + mpvErrorText(rc);
    mpv->terminateDestroy(_handle);
    _handle = nullptr;
    return;
  }
  mpv->requestLogMessages(_handle, logLevel.constData());
  // The ids 1 to 4 are not looked at again: drainEvents() tells the properties apart by format and
  // name.
  mpv->observeProperty(_handle, 1, "pause", FormatFlag);
  mpv->observeProperty(_handle, 2, "time-pos", FormatDouble);
  mpv->observeProperty(_handle, 3, "duration", FormatDouble);
  mpv->observeProperty(_handle, 4, "mute", FormatFlag);

  char apiType[] = "sw";
  RenderParam params[] = {{RenderParamApiType, apiType}, {RenderParamInvalid, nullptr}};
  if (const int rc = mpv->renderContextCreate(&_render, _handle, params); rc < 0) {
    _startError = QStringLiteral("libmpv: software renderer unavailable: ") + mpvErrorText(rc);
    _render = nullptr;
  }

  // Complete before either callback is registered, since mpv may call from another thread as soon
  // as it is.
  _relay = std::make_shared<MpvCallbackRelay>();
  _relay->target = this;
  // The flag is cleared before the work, not after: an event arriving during the drain then posts
  // a new call. Cleared afterwards, that wakeup would be swallowed and the event would sit in the
  // queue until the next one.
  _relay->onWake = [this] {
    _relay->wakePending = false;
    drainEvents();
  };
  _relay->onFrame = [this] {
    _relay->framePending = false;
    renderFrame();
  };
  mpv->setWakeupCallback(_handle, &onWakeup, _relay.get());
  // Events queued before the callback was set announce nothing; take them at once.
  QMetaObject::invokeMethod(
      this, [this] { drainEvents(); }, Qt::QueuedConnection);
  // Without a render context the controller gets no id and renderFrame() returns at once.
  if (_render) {
    mpv->renderContextSetUpdateCallback(_render, &onRenderUpdate, _relay.get());
    static int nextId = 0;
    // Ids count up across all players in the process, starting at 1, and are not reused.
    _video->_id = ++nextId;
    emit _video->idChanged();
  }
}

// The outcome arrives later as a signal, opened or openFailed, not as a return value.
void MpvPlayer::open(const QString &address) {
  if (_disposed)
    return;
  if (!_handle) {
    failOpen(_startError);
    return;
  }
  QString file;
  try {
    file = resolveAddress(address);
  } catch (const std::exception &e) {
    failOpen(QString::fromUtf8(e.what()));
    return;
  }
  // Only http and https count as streams; anything else must exist as a local file. A Windows path
  // such as "C:/a.mp4" parses with the scheme "c" and so is rightly treated as a file.
  const QString scheme = QUrl(file).scheme().toLower();
  const bool streamed = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  if (file.isEmpty() || (!streamed && !QFileInfo::exists(file))) {
    failOpen(QStringLiteral("media not found: ") + address);
    return;
  }
  // An absolute path: a local name that looks like another protocol ("rtsp:…") stays a file.
  const QByteArray path = streamed ? file.toUtf8() : QFileInfo(file).absoluteFilePath().toUtf8();
  // Paused before loading, so the new media does not run until play() is called, even if the
  // previous one was playing.
  api()->setPropertyString(_handle, "pause", "yes");
  const char *args[] = {"loadfile", path.constData(), nullptr};
  // Marks the next load result as the answer to this call; drainEvents() clears it. It is taken
  // back when mpv refuses the command, since no event would follow.
  _opening = true;
  if (const int rc = api()->commandAsync(_handle, 0, args); rc < 0) {
    _opening = false;
    failOpen(mpvErrorText(rc));
  }
}

// Queued, so openFailed is never emitted from inside open() and the caller can still connect or
// start waiting after open() returns. Nothing is emitted if the player was disposed in the
// meantime.
void MpvPlayer::failOpen(const QString &error) {
  QPointer<MpvPlayer> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, error] {
        if (self && !self->_disposed) {
          self->_openError = error;
          emit self->openFailed(error);
        }
      },
      Qt::QueuedConnection);
}

void MpvPlayer::play() {
  if (_handle && !_disposed)
    api()->setPropertyString(_handle, "pause", "no");
}

void MpvPlayer::seek(double seconds) {
  if (!_handle || _disposed)
    return;
  // Negative positions go to the start, and three decimals give millisecond steps: 12.3456 is sent
  // as "12.346" and -2 as "0.000".
  const QByteArray position = QByteArray::number(std::max(0.0, seconds), 'f', 3);
  const char *args[] = {"seek", position.constData(), "absolute", nullptr};
  api()->commandAsync(_handle, 0, args);
}

void MpvPlayer::setVolume(double volume) {
  if (!_handle || _disposed)
    return;
  // 130 becomes 100 and is sent as "100.0". Volume is not among the observed properties, so the
  // value is kept here and stateChanged is emitted directly instead of from drainEvents().
  _volume = std::clamp(volume, 0.0, 100.0);
  api()->setPropertyString(_handle, "volume", QByteArray::number(_volume, 'f', 1).constData());
  emit stateChanged();
}

void MpvPlayer::setRate(double rate) {
  // Written as !(rate > 0) so that NaN is refused along with zero and negative rates.
  if (!_handle || _disposed || !(rate > 0))
    return;
  _rate = rate;
  api()->setPropertyString(_handle, "speed", QByteArray::number(_rate, 'f', 3).constData());
  emit stateChanged();
}

void MpvPlayer::playOrPause() {
  if (!_handle)
    return;
  // mpv does the toggling, and _paused changes only when the observed property reports back;
  // flipping it here could disagree with mpv when calls follow each other quickly.
  const char *args[] = {"cycle", "pause", nullptr};
  api()->commandAsync(_handle, 0, args);
}

void MpvPlayer::pause() {
  if (_handle)
    api()->setPropertyString(_handle, "pause", "yes");
}

void MpvPlayer::toggleMute() {
  if (!_handle)
    return;
  const char *args[] = {"cycle", "mute", nullptr};
  api()->commandAsync(_handle, 0, args);
}

// Later calls do nothing. The order matters: the target is cleared first so that no new work is
// posted, then the callbacks are removed, and the render context is freed before the handle, as
// libmpv requires.
void MpvPlayer::dispose() {
  if (_disposed)
    return;
  _disposed = true;
  if (_relay) {
    // Released before the mpv calls below, so a callback waiting for the lock cannot hold up the
    // teardown.
    std::lock_guard<std::mutex> guard(_relay->lock);
    _relay->target = nullptr;
  }
  if (const Api *mpv = api(); mpv && _handle) {
    mpv->setWakeupCallback(_handle, nullptr, nullptr);
    if (_render) {
      mpv->renderContextSetUpdateCallback(_render, nullptr, nullptr);
      mpv->renderContextFree(_render);
      _render = nullptr;
    }
    mpv->terminateDestroy(_handle);
    _handle = nullptr;
  }
  _opening = false;
  emit disposed();
}

// Gives 0 for a property that is unavailable, for example the video size of a file without video.
qint64 MpvPlayer::intProperty(const char *name) const {
  qint64 value = 0;
  if (_handle && api()->getProperty(_handle, name, FormatInt64, &value) < 0)
    return 0;
  return value;
}

double MpvPlayer::doubleProperty(const char *name) const {
  double value = 0;
  if (_handle && api()->getProperty(_handle, name, FormatDouble, &value) < 0)
    return 0;
  return value;
}

// Empties the whole queue, because one posted call may stand for many wakeups. The condition is
// tested again for each event since a slot connected to one of the signals may call dispose().
void MpvPlayer::drainEvents() {
  while (_handle && !_disposed) {
    // A timeout of 0 returns at once, with EventNone when the queue is empty, so the UI thread
    // does not block. The event and its data are valid only until the next waitEvent call, so
    // anything kept is copied out.
    const Event *event = api()->waitEvent(_handle, 0);
    if (!event || event->eventId == EventNone)
      break;
    switch (event->eventId) {
      case EventLogMessage: {
        const auto *message = static_cast<const LogMessage *>(event->data);
        emit logLine(QString::fromUtf8(message->level), QString::fromUtf8(message->prefix),
                     QString::fromUtf8(message->text).trimmed());
        break;
      }
      case EventFileLoaded:
        if (_opening) {
          _opening = false;
          _open = true;
          emit opened();
        }
        break;
      case EventEndFile: {
        const auto *end = static_cast<const EndFile *>(event->data);
        // Other reasons are passed over: when open() replaces a playing file, the old one ends
        // with EndStop, which must not count as a failure of the new one. An error during loading
        // answers open(); a later one is reported as errorText.
        if (end->reason == EndError) {
          const QString error = mpvErrorText(end->error);
          if (_opening) {
            _opening = false;
            _openError = error;
            emit openFailed(error);
          } else {
            emit errorText(error);
          }
        }
        break;
      }
      case EventVideoReconfig:
        handleVideoReconfig();
        break;
      case EventPropertyChange: {
        const auto *property = static_cast<const Property *>(event->data);
        const QByteArray name(property->name);
        // The two observed flags are pause and mute and the two doubles are time-pos and duration,
        // so testing one name of each pair is enough. Observing a further property of either
        // format needs a full name test here. A property that became unavailable comes with
        // another format and leaves the last value in place.
        if (property->format == FormatFlag && property->data) {
          const bool on = *static_cast<const int *>(property->data) != 0;
          (name == "pause" ? _paused : _muted) = on;
        } else if (property->format == FormatDouble && property->data) {
          const double value = *static_cast<const double *>(property->data);
          (name == "time-pos" ? _position : _duration) = value;
        }
        emit stateChanged();
        break;
      }
      default:
        break;
    }
  }
}

// Runs on each change of the video output's configuration and sets the size that renderFrame()
// needs; until then no picture is drawn.
void MpvPlayer::handleVideoReconfig() {
  VideoParams params;
  params.width = intProperty("video-params/w");
  params.height = intProperty("video-params/h");
  params.displayWidth = intProperty("video-params/dw");
  params.displayHeight = intProperty("video-params/dh");
  params.aspect = doubleProperty("video-params/aspect");
  params.rotate = intProperty("video-params/rotate");
  // Frames are rendered at the display size, at most full HD; the view scales them.
  QSize size(int(params.displayWidth), int(params.displayHeight));
  // The aspect ratio is kept: 3840x2160 is rendered at 1920x1080, and an upright 1440x1920 at
  // 810x1080. Smaller videos are not enlarged.
  if (size.width() > 1920 || size.height() > 1080)
    size = size.scaled(1920, 1080, Qt::KeepAspectRatio);
  _renderSize = size;
  // The rectangle carries the full display size, not the reduced render size, so 3840x2160 stays
  // as it is here while the image has 1920x1080.
  const QRect rect(0, 0, int(params.displayWidth), int(params.displayHeight));
  if (rect != _video->_rect) {
    _video->_rect = rect;
    emit _video->rectChanged();
  }
  emit videoParams(params);
  // A frame that waited for the size is drawn now: mpv sends the next only after it,
  // or, when it stopped waiting for us, keeps it as the picture it shows.
  renderFrame(true);
}

bool MpvPlayer::holdsPicture() const {
  // Frame information is there only while the video output holds a decoded picture.
  int interlaced = 0;
  // Only the success of the query counts; the value itself is ignored.
  return _handle && api()->getProperty(_handle, "video-frame-info/interlaced", FormatFlag, &interlaced) >= 0;
}

// Draws when mpv announces a new frame or, with kept set, when it still holds a picture to draw
// again at a new size. The update call also comes before the size check, as mpv expects it after
// each update callback.
void MpvPlayer::renderFrame(bool kept) {
  if (!_render || _disposed)
    return;
  const Api *mpv = api();
  const bool fresh = mpv->renderContextUpdate(_render) & RenderUpdateFrame;
  if (_renderSize.isEmpty())
    return;
  if (!fresh && !(kept && holdsPicture()))
    return;
  QImage image = renderImage();
  // A picture that reached the renderer while the kept one was drawn replaces it.
  if (!fresh && !image.isNull() && (mpv->renderContextUpdate(_render) & RenderUpdateFrame))
    image = renderImage();
  // A failed render leaves the previous picture in the controller and announces nothing.
  if (image.isNull())
    return;
  _video->_frame = image;
  emit _video->frameChanged();
}

// Lets mpv write straight into the image's memory at _renderSize, which the caller has checked is
// not empty. A render error gives a null image.
QImage MpvPlayer::renderImage() {
  // QImage::Format_RGB32 is 0xffRRGGBB in native byte order.
  QImage image(_renderSize, QImage::Format_RGB32);
  int size[2] = {image.width(), image.height()};
  char format[8];
  // On a little-endian machine the value 0xffRRGGBB lies in memory as blue, green, red, filler,
  // hence "bgr0"; on a big-endian one the order is reversed.
  qstrcpy(format, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "bgr0" : "0rgb");
  // Taken from the image rather than computed, so that mpv's rows match Qt's; at four bytes a
  // pixel, a width of 1920 gives 7680.
  size_t stride = size_t(image.bytesPerLine());
  RenderParam params[] = {{RenderParamSwSize, size},
                          {RenderParamSwFormat, format},
                          {RenderParamSwStride, &stride},
                          {RenderParamSwPointer, image.bits()},
                          {RenderParamInvalid, nullptr}};
  if (api()->renderContextRender(_render, params) < 0)
    return {};
  return image;
}
