#pragma once

#include "label_editor/canvas/corner_resize_item.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <array>

class MediaWidgetController;

// The image element on the canvas: its picture stretched to the box (inverted when the
// element says so), the file at its path or the built-in picture while it holds no
// bytes, and a grey broken-picture placeholder for bytes or a file that do not decode.
// Corner handles resize it, keeping the locked aspect ratio when there is one.
class MediaWidget : public CornerResizeItem {
  Q_OBJECT

 public:
  static inline const QString kBrokenPlaceholderKey = QStringLiteral("media-broken-image");

  MediaWidget(MediaWidgetController *media, bool inPreview);

  MediaWidgetController *media() const { return _media; }
  // "media-broken-image" while the placeholder is shown, else empty.
  QString placeholderKey() const;
  // The picture shown now (after the inversion); null while the placeholder is shown.
  const QImage &shownPicture() const { return _shown; }

  // The size a corner drag gives: with a locked ratio both sides scale by one factor
  // from the movement projected on the start box, else each side follows the pointer.
  static QSizeF draggedSize(QSizeF start, QPoint direction, QPointF movement, double lockedAspectRatio);

  // The side handles: left, right, top, bottom. A side drag resizes that side alone.
  HandleItem *sideHandle(int i) const { return _sides[size_t(i)]; }
  static QPoint sideDirection(int i);

  // Registers the view with the canvas's view factory.
  static void registerKind();

 protected:
  void paintElement(QPainter *painter) override;
  void cornerDragged(QPoint direction, QPointF movement, QSizeF startSize) override;
  void createHandles() override;
  void layoutHandles() override;

 private:
  // Decodes what the element shows when it changed since the last paint.
  void refreshPicture();
  static void paintBrokenPlaceholder(QPainter &painter, const QRectF &box);
  void sidePanStart();
  void sidePanUpdate(int i, QPointF sceneDelta);

  // The canvas decodes a picture at most this large: it is stretched to its box anyway.
  static constexpr int kCanvasSide = 2048;

  MediaWidgetController *_media;
  std::array<HandleItem *, 4> _sides{};
  bool _sideDragging = false;
  QPointF _sideMovement;
  QSizeF _sideStartSize;
  // What the shown picture was made from: the bytes object, or the fallback file.
  QByteArray _sourceBytes;
  QString _sourcePath;
  bool _sourceInverted = false;
  bool _hasSource = false;
  bool _sourceIsBytes = false;
  QImage _picture;
  QImage _shown;
  bool _broken = false;
  // The broken-placeholder warning is written once per source.
  bool _warned = false;
};
