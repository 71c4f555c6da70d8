#pragma once

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>

class OmiMediaErrorPlaceholder;
class QAbstractButton;

// A picture of an answer at its full size over the chat window: zoom 1 to 6 and pan,
// a close and a download button. A press beside the box or Escape closes it.
class _DesktopImagePreviewOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit _DesktopImagePreviewOverlay(const QString &url, QWidget *parent = nullptr);
  ~_DesktopImagePreviewOverlay() override;

  QString url() const { return _url; }
  QRect boxRect() const;
  QImage picture() const { return _picture; }
  bool busy() const { return _busy; }
  qreal zoom() const { return _zoom; }
  QPointF pan() const { return _pan; }
  void setZoom(qreal zoom, QPointF anchor);
  QString viewKey() const { return QStringLiteral("omi_img_preview_") + QString::number(_retryCount); }
  OmiMediaErrorPlaceholder *errorBox() const { return _errorBox; }
  QAbstractButton *closeButton() const { return _closeButton; }
  QAbstractButton *downloadButton() const { return _downloadButton; }

  void _close();
  QCoro::Task<void> _downloadImageDesktop(QString url);
  void _retryImage();

  static constexpr qreal MaxZoom = 6;
  static constexpr qreal PanMargin = 80;
  static constexpr qint64 CloseDelayMs = 30;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  QCoro::Task<void> load(int generation);
  void placeChildren();
  QRectF pictureRect() const;
  void clampPan();

  QString _url;
  QImage _picture;
  bool _busy = false;
  bool _closing = false;
  int _retryCount = 0;
  qreal _zoom = 1;
  QPointF _pan;
  bool _pressedOutside = false;
  bool _dragging = false;
  QPointF _dragFrom;
  OmiMediaErrorPlaceholder *_errorBox = nullptr;
  QAbstractButton *_closeButton = nullptr;
  QAbstractButton *_downloadButton = nullptr;
  QWidget *_spinner = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
