#pragma once

#include "assistant_pages/omi_picture_viewer.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>

class OmiMediaErrorPlaceholder;
class QAbstractButton;

// A picture of an answer at its full size over the chat window: zoom 1 to 6 and pan,
// a close and a download button. A press beside the box or Escape closes it.
class _DesktopImagePreviewOverlay : public OmiPictureViewer {
  Q_OBJECT

 public:
  explicit _DesktopImagePreviewOverlay(const QString &url, QWidget *parent = nullptr);
  ~_DesktopImagePreviewOverlay() override;

  QString url() const { return _url; }
  bool busy() const { return _busy; }
  QString viewKey() const { return QStringLiteral("omi_img_preview_") + QString::number(_retryCount); }
  OmiMediaErrorPlaceholder *errorBox() const { return _errorBox; }
  QAbstractButton *downloadButton() const { return _downloadButton; }

  QCoro::Task<void> _downloadImageDesktop(QString url);
  void _retryImage();

 protected:
  void placeChildren() override;

 private:
  QCoro::Task<void> load(int generation);

  QString _url;
  bool _busy = false;
  int _retryCount = 0;
  OmiMediaErrorPlaceholder *_errorBox = nullptr;
  QAbstractButton *_downloadButton = nullptr;
  QWidget *_spinner = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
