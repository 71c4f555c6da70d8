#pragma once

#include "assistant/omi_media_error.h"
#include "assistant_pages/omi_media_entry.h"

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class MpvPlayer;
class MpvVideoController;
class OmiMediaErrorPlaceholder;
namespace ui_widgets {
class ClockAnimation;
}

// A video of an answer in the chat: a loading box while its player prepares, then its
// first frame 245 units wide under a dark layer with a play symbol, or an error box
// with a retry row. A tap opens the inline player at the preview's position, a long
// press the save sheet. The preview player is this item's alone. A stored chat's video
// waits, fetching nothing, until a tap prepares it.
class OmiDisplayVideoDesktop : public QWidget {
  Q_OBJECT

 public:
  enum class State { waiting, loading, ready, failed };

  explicit OmiDisplayVideoDesktop(const QString &url, QWidget *parent = nullptr, bool prepareOnTap = false);
  ~OmiDisplayVideoDesktop() override;

  QString url() const { return _url; }
  // Failed wins over ready, ready over loading, loading over waiting.
  State state() const;
  bool ready() const { return _ready; }
  bool failed() const { return _failed; }
  OmiMediaErrorType errorType() const { return _errorType; }
  double aspectRatio() const { return _aspectRatio; }
  MpvPlayer *previewPlayer() const { return _previewPlayer; }
  MpvVideoController *previewVideoController() const { return _previewVideoController; }
  OmiMediaErrorPlaceholder *errorBox() const { return _errorBox; }
  // Where the preview draws its frame, inside the item.
  QRect previewRect() const;
  double opacity() const;
  double slide() const;

  QCoro::Task<void> _initializePreviewPlayer();
  void _retryVideo();
  void _showDesktopVideoOptionsMenu(const QString &url);
  QCoro::Task<void> _downloadVideoDesktop(QString url);

  static constexpr qint64 WatchdogMs = 4000;
  static constexpr qint64 LongPressMs = omi_media_displays::MediaPressGesture::LongPressMs;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QCoro::Task<void> classifyPlayerError(QString message);
  QCoro::Task<void> watchdogFired(int preparation);
  void onVideoParams(qint64 width, qint64 height);
  void markFailed(OmiMediaErrorType type);
  void showState();
  void applyMotion();
  void startAnimation();
  void openInlinePlayer();
  bool alive() const { return !_gone; }

  QString _url;
  MpvPlayer *_previewPlayer = nullptr;
  MpvVideoController *_previewVideoController = nullptr;
  bool _ready = false;
  bool _failed = false;
  bool _waiting = false;
  OmiMediaErrorType _errorType = OmiMediaErrorType::unknown;
  double _aspectRatio = 16.0 / 9.0;
  bool _sizeHandled = false;
  int _preparation = 0;
  bool _gone = false;
  QMetaObject::Connection _videoParamsSubscription;
  quint64 _watchdog = 0;
  QWidget *_body = nullptr;
  OmiMediaErrorPlaceholder *_errorBox = nullptr;
  std::unique_ptr<ui_widgets::ClockAnimation> _fade;
  std::unique_ptr<ui_widgets::ClockAnimation> _slide;
  std::unique_ptr<omi_media_displays::MediaPressGesture> _press;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
