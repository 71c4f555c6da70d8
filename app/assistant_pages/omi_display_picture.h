#pragma once

#include "assistant_pages/omi_media_entry.h"

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class OmiMediaErrorPlaceholder;
namespace ui_widgets {
class ClockAnimation;
}

// A picture of an answer in the chat: a loading box while it arrives, the picture 275
// units wide, or an error box with a retry row. A tap opens the preview, a long press
// the save sheet. A stored chat's picture waits, fetching nothing, until a tap loads it.
class OmiDisplayPicture : public QWidget {
  Q_OBJECT

 public:
  enum class State { waiting, loading, shown, failed };

  explicit OmiDisplayPicture(const QString &url, QWidget *parent = nullptr, bool loadOnTap = false);
  ~OmiDisplayPicture() override;

  QString url() const { return _url; }
  State state() const { return _state; }
  // "omi_img_<n>": a new key per retry, each loading the picture again.
  QString viewKey() const { return QStringLiteral("omi_img_") + QString::number(_retryCount); }
  QImage picture() const { return _picture; }
  OmiMediaErrorPlaceholder *errorBox() const { return _errorBox; }
  double opacity() const;
  double slide() const;

  void _retryImage();
  void _showImageOverlay(const QString &url);
  void _showImageOptionsMenu(const QString &url);
  QCoro::Task<void> _downloadImage(QString url);

  static constexpr qint64 LongPressMs = omi_media_displays::MediaPressGesture::LongPressMs;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QCoro::Task<void> load(int generation);
  void showState();
  void applyMotion();
  void startAnimation();
  QSize bodySize() const;

  QString _url;
  State _state;
  int _retryCount = 0;
  QImage _picture;
  QWidget *_body = nullptr;
  OmiMediaErrorPlaceholder *_errorBox = nullptr;
  std::unique_ptr<ui_widgets::ClockAnimation> _fade;
  std::unique_ptr<ui_widgets::ClockAnimation> _slide;
  std::unique_ptr<omi_media_displays::MediaPressGesture> _press;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
