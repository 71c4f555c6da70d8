#include "assistant_pages/omi_user_attachment_grid.h"

#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_local_picture.h"
#include "assistant_pages/omi_media_entry.h"
#include "assistant_pages/omi_user_display_video.h"
#include "assistant_pages/omi_user_image_preview_overlay.h"
#include "core/service_locator.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"

#include <QAbstractButton>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The red cancel symbol: a red disc with a white cross.
class RemoveButton : public QAbstractButton {
 public:
  RemoveButton(int side, QWidget *parent) : QAbstractButton(parent) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("remove"));
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE5, 0x39, 0x35));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QPen pen(Qt::white, std::max<qreal>(1.5, width() / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF cross =
        QRectF(rect()).adjusted(width() * 0.32, height() * 0.32, -width() * 0.32, -height() * 0.32);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
};

// A file of a type the form does not preview: a tile with nothing in it.
class EmptyTile : public QWidget {
 public:
  EmptyTile(int side, QWidget *parent) : QWidget(parent) { setFixedSize(side, side); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = ui_widgets::DesignUnits::of(this).r(8);
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, QColor(255, 255, 255, 20));
  }
};

// A video's first-frame tile, centred in its cell.
class VideoCell : public QWidget {
 public:
  VideoCell(const QString &path, int side, QWidget *parent) : QWidget(parent) {
    setFixedSize(side, side);
    _video = new UserDisplayVideo(path, this);
    _video->installEventFilter(this);
    centre();
  }

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Resize) {
      centre();
    }
    return false;
  }

 private:
  void centre() { _video->move((width() - _video->width()) / 2, (height() - _video->height()) / 2); }
  UserDisplayVideo *_video = nullptr;
};

}  // namespace

OmiUserAttachmentGrid::OmiUserAttachmentGrid(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OmiUserAttachmentGrid"));
  place();
}

qreal OmiUserAttachmentGrid::unit(qreal x) const {
  // The tiles stay square: every length of the grid follows the width's scale.
  return ui_widgets::DesignUnits::of(this).w(x);
}

OmiUserAttachmentGrid::Kind OmiUserAttachmentGrid::kindOf(const QString &path) {
  static const QMimeDatabase types;
  const QString type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
  if (type.startsWith(QLatin1String("image"))) {
    return Kind::picture;
  }
  if (type.startsWith(QLatin1String("video"))) {
    return Kind::video;
  }
  return Kind::other;
}

void OmiUserAttachmentGrid::setFiles(const QStringList &files) {
  // Tiles of files that went are dropped; those left keep their views (a video keeps
  // its open player). Files are only appended or removed, so walking both in order
  // finds them.
  int i = 0;
  while (i < _tiles.size()) {
    if (i < files.size() && _tiles.at(i).path == files.at(i)) {
      ++i;
      continue;
    }
    const Tile gone = _tiles.takeAt(i);
    delete gone.view;
    delete gone.remove;
  }
  const int side = int(unit(TileSide));
  for (int k = int(_tiles.size()); k < files.size(); ++k) {
    Tile tile;
    tile.path = files.at(k);
    switch (kindOf(tile.path)) {
      case Kind::picture:
        tile.view = new OmiUserPictureTile(tile.path, side, this);
        break;
      case Kind::video:
        tile.view = new VideoCell(tile.path, side, this);
        break;
      case Kind::other:
        tile.view = new EmptyTile(side, this);
        break;
    }
    if (kindOf(tile.path) != Kind::other) {
      tile.remove = new RemoveButton(int(unit(RemoveSize)), this);
      QAbstractButton *button = tile.remove;
      connect(button, &QAbstractButton::clicked, this, [this, button] {
        for (int index = 0; index < _tiles.size(); ++index) {
          if (_tiles.at(index).remove == button) {
            emit removeRequested(index);
            return;
          }
        }
      });
    }
    tile.view->show();
    if (tile.remove) {
      tile.remove->show();
    }
    _tiles << tile;
  }
  place();
}

QStringList OmiUserAttachmentGrid::files() const {
  QStringList out;
  for (const Tile &tile : _tiles) {
    out << tile.path;
  }
  return out;
}

QRect OmiUserAttachmentGrid::tileArea() const {
  const int reach = int(unit(RemoveReach));
  if (_tiles.isEmpty()) {
    return QRect(0, reach, int(unit(Width)), 0);
  }
  const qreal height = _tiles.size() <= PerRow ? OneRowHeight : TwoRowsHeight;
  return QRect(0, reach, int(unit(Width)), int(unit(height)));
}

QList<QWidget *> OmiUserAttachmentGrid::tiles() const {
  QList<QWidget *> out;
  for (const Tile &tile : _tiles) {
    out << tile.view;
  }
  return out;
}

QAbstractButton *OmiUserAttachmentGrid::removeButton(int index) const {
  return index >= 0 && index < _tiles.size() ? _tiles.at(index).remove : nullptr;
}

void OmiUserAttachmentGrid::place() {
  const QRect area = tileArea();
  const int reach = int(unit(RemoveReach));
  const int step = int(unit(TileSide)) + int(unit(Spacing));
  for (int index = 0; index < _tiles.size(); ++index) {
    const Tile &tile = _tiles.at(index);
    const QPoint at(area.left() + (index % PerRow) * step, area.top() + (index / PerRow) * step);
    tile.view->move(at);
    if (tile.remove) {
      const QRect cell(at, tile.view->size());
      tile.remove->move(cell.right() + 1 + reach - tile.remove->width(), cell.top() - reach);
      tile.remove->raise();
    }
  }
  setFixedSize(area.width() + reach, area.bottom() + 1);
}

OmiUserPictureTile::OmiUserPictureTile(const QString &path, int side, QWidget *parent)
    : QWidget(parent), _path(path) {
  setFixedSize(side, side);
  setCursor(Qt::PointingHandCursor);
  const qreal ratio = parent ? parent->devicePixelRatioF() : devicePixelRatioF();
  _picture = omi_local_picture::decodeCovering(path, int(std::ceil(side * ratio)));
}

void OmiUserPictureTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath shape;
  const qreal radius = ui_widgets::DesignUnits::of(this).r(8);
  shape.addRoundedRect(QRectF(rect()), radius, radius);
  painter.fillPath(shape, QColor(255, 255, 255, 20));
  if (_picture.isNull()) {
    return;  // no error picture in the form: an undecodable file leaves the tile bare
  }
  painter.setClipPath(shape);
  // Cropped to fill: the picture's middle square part.
  const QSizeF source = QSizeF(rect().size()).scaled(_picture.size(), Qt::KeepAspectRatio);
  QRectF from(QPointF(), source);
  from.moveCenter(QRectF(_picture.rect()).center());
  painter.drawImage(QRectF(rect()), _picture, from);
}

void OmiUserPictureTile::mousePressEvent(QMouseEvent *event) {
  _pressed = event->button() == Qt::LeftButton;
  event->accept();
}

void OmiUserPictureTile::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  const bool tap =
      _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tap) {
    _showFullScreenImage();
  }
}

void OmiUserPictureTile::_showFullScreenImage() {
  try {
    omi_media_displays::hideChatKeyboardAndFocus();
    auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
    if (!chat || !chat->overlayControllers) {
      return;
    }
    chat->overlayControllers->showOverlay1(std::make_unique<DesktopUserImagePreviewOverlay>(_path));
  } catch (const std::exception &) {
    // No window to cover: nothing is shown.
  }
}
