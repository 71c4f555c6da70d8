#include "label_editor/views/printing/preview_card_item.h"

#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

namespace {
long long previewElementViews = 0;
const QColor kHighlightBlue(0x2D, 0x8C, 0xF0);
}  // namespace

// Holds the live views and draws the picture; turned as a whole for reversed labels.
class PreviewCardItem::ContentItem : public QGraphicsItem {
 public:
  explicit ContentItem(PreviewCardItem *card) : QGraphicsItem(card), _card(card) {
    setAcceptedMouseButtons(Qt::NoButton);
  }
  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), _card->_size); }
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
    if (_card->_content == Content::raster && !_card->_raster.isNull()) {
      // Drawn as a plain scaled picture: with antialiasing on, the painter fills the
      // picture as a polygon with soft edges, and a clip of several rectangles (the
      // page leaves out the page bar's box) sends it down the slow clipped path; a
      // rectangle of whole pixels around the card keeps it on the fast one.
      painter->setRenderHint(QPainter::SmoothPixmapTransform);
      painter->setRenderHint(QPainter::Antialiasing, false);
      const QTransform toDevice = painter->worldTransform();
      if (toDevice.type() <= QTransform::TxScale) {
        painter->resetTransform();
        painter->setClipRect(toDevice.mapRect(boundingRect()).toAlignedRect(), Qt::IntersectClip);
        painter->setWorldTransform(toDevice);
      }
      painter->drawImage(boundingRect(), _card->_raster);
    }
  }

 private:
  PreviewCardItem *_card;
};

PreviewCardItem::PreviewCardItem() : _contentItem(new ContentItem(this)) {
  setAcceptedMouseButtons(Qt::NoButton);
}

PreviewCardItem::~PreviewCardItem() {
  for (auto &[copy, view] : _cache)
    delete view.item;
  _cache.clear();
}

long long PreviewCardItem::elementViewsMade() {
  return previewElementViews;
}

void PreviewCardItem::setGeometry(QPointF topLeft, QSizeF size, double scale) {
  // Paging keeps the card where it is; only its content changes.
  if (topLeft == pos() && size == _size && scale == _scale)
    return;
  prepareGeometryChange();
  _size = size;
  _scale = scale;
  setPos(topLeft);
  const QPointF centre(size.width() / 2, size.height() / 2);
  setTransform(QTransform::fromTranslate(centre.x(), centre.y())
                   .scale(scale, scale)
                   .translate(-centre.x(), -centre.y()));
  applyContentTransform();
  redrawCard();
}

void PreviewCardItem::setHighlighted(bool on) {
  if (_highlighted == on)
    return;
  _highlighted = on;
  redrawCard();
}

void PreviewCardItem::setReversed(bool on) {
  if (_reversed == on)
    return;
  _reversed = on;
  applyContentTransform();
}

void PreviewCardItem::applyContentTransform() {
  if (_reversed) {
    const QPointF centre(_size.width() / 2, _size.height() / 2);
    _contentItem->setTransform(
        QTransform::fromTranslate(centre.x(), centre.y()).rotate(180).translate(-centre.x(), -centre.y()));
  } else {
    _contentItem->setTransform(QTransform());
  }
}

void PreviewCardItem::clearLive() {
  for (ElementItem *item : _items)
    item->hide();
  _items.clear();
  _shown.clear();
  for (auto it = _cache.begin(); it != _cache.end();) {
    if (it->second.copy.expired()) {
      delete it->second.item;
      it = _cache.erase(it);
    } else {
      ++it;
    }
  }
}

void PreviewCardItem::showLive(const std::vector<std::shared_ptr<WidgetSpecificController>> &copies) {
  const bool hadSpinner = _content == Content::spinner;
  _content = Content::live;
  _raster = QImage();
  if (copies != _shown) {
    clearLive();
    _shown = copies;
    for (const auto &copy : copies) {
      CachedView &view = _cache[copy.get()];
      ElementItem *&item = view.item;
      // A new copy at the address of a gone one gets a view of its own.
      if (item && view.copy.lock() != copy) {
        delete item;
        item = nullptr;
      }
      if (!item) {
        view.copy = copy;
        item = ElementViewFactory::create(copy.get(), true);
        ++previewElementViews;
        item->setParentItem(_contentItem);
      }
      item->setZValue(double(_items.size()));
      item->setVisible(copy->isVisible());
      _items.push_back(item);
    }
  }
  _contentItem->update();
  if (hadSpinner)
    redrawCard();
}

void PreviewCardItem::showRaster(const QImage &picture) {
  clearLive();
  const bool hadSpinner = _content == Content::spinner;
  _content = Content::raster;
  _raster = picture;
  _contentItem->update();
  if (hadSpinner)
    redrawCard();
}

void PreviewCardItem::showSpinner(bool loading) {
  clearLive();
  _raster = QImage();
  _content = loading ? Content::spinner : Content::none;
  _contentItem->update();
  redrawCard();
}

QImage PreviewCardItem::renderLive(double ratio) {
  if (_content != Content::live || ratio <= 0)
    return {};
  const QSize pixels(qMax(1, qRound(_size.width() * ratio)), qMax(1, qRound(_size.height() * ratio)));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull())
    return {};
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(ratio, ratio);
  // Each view in its own frame, as the scene would draw it unturned.
  for (ElementItem *item : _items) {
    if (!item->isVisible())
      continue;
    painter.save();
    painter.setTransform(
        item->transform() * QTransform::fromTranslate(item->pos().x(), item->pos().y()) * painter.transform(),
        false);
    QStyleOptionGraphicsItem option;
    option.rect = item->boundingRect().toAlignedRect();
    option.exposedRect = item->boundingRect();
    item->paint(&painter, &option, nullptr);
    painter.restore();
  }
  painter.end();
  return image;
}

QRectF PreviewCardItem::boundingRect() const {
  // The glow and the shadow reach beyond the card.
  return QRectF(QPointF(0, 0), _size).adjusted(-14, -14, 18, 18);
}

void PreviewCardItem::redrawCard() {
  _picture = QPixmap();
  update();
}

void PreviewCardItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  // The card itself (shadow, paper, border) changes rarely: it is drawn once into a
  // picture in device pixels for the view's matrix, and paging puts that picture back.
  const QTransform device = painter->worldTransform();
  if (device.type() > QTransform::TxScale) {
    paintCard(painter);
    return;
  }
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QRect box = device.mapRect(boundingRect()).toRect().adjusted(-1, -1, 1, 1);
  // As the view's own device cache does: a move of the view alone puts the picture back
  // at the new place, anything else draws it again.
  const bool moved = !_picture.isNull() && device.m11() == _pictureTransform.m11() &&
                     device.m22() == _pictureTransform.m22() && device.m12() == 0 && device.m21() == 0 &&
                     _picture.devicePixelRatio() == ratio &&
                     _picture.size() == (QSizeF(box.size()) * ratio).toSize();
  _pictureTransform = device;
  if (!moved) {
    _picture = QPixmap((QSizeF(box.size()) * ratio).toSize());
    _picture.setDevicePixelRatio(ratio);
    _picture.fill(Qt::transparent);
    QPainter card(&_picture);
    card.setRenderHints(painter->renderHints());
    card.setWorldTransform(device * QTransform::fromTranslate(-box.x(), -box.y()));
    paintCard(&card);
  }
  painter->save();
  painter->resetTransform();
  if (_content == Content::raster && !_raster.isNull()) {
    // A captured page is opaque (drawn on white) and covers the paper whole: only the
    // ring around it is put back.
    const QRect covered = device.mapRect(QRectF(QPointF(0, 0), _size)).adjusted(1, 1, -1, -1).toAlignedRect();
    for (const QRect &part : QRegion(box).subtracted(covered))
      painter->drawPixmap(
          part, _picture,
          QRectF(QPointF(part.topLeft() - box.topLeft()) * ratio, QSizeF(part.size()) * ratio));
  } else {
    painter->drawPixmap(box.topLeft(), _picture);
  }
  painter->restore();
}

void PreviewCardItem::paintCard(QPainter *painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  const QRectF card(QPointF(0, 0), _size);
  QPainterPath shape;
  shape.addRoundedRect(card, kCornerRadius, kCornerRadius);
  if (_highlighted) {
    // A blue glow in place of the dark shadow.
    for (int ring = 10; ring >= 2; ring -= 2) {
      painter->setPen(
          QPen(QColor(kHighlightBlue.red(), kHighlightBlue.green(), kHighlightBlue.blue(), 24), ring));
      painter->drawPath(shape.translated(3.5, 3.5));
    }
    painter->setPen(Qt::NoPen);
  } else {
    painter->setPen(Qt::NoPen);
    painter->fillPath(shape.translated(3.5, 3.5), QColor(0, 0, 0, 110));
  }
  painter->fillPath(shape, Qt::white);
  if (_highlighted) {
    painter->setPen(QPen(kHighlightBlue, 3));
    painter->drawPath(shape);
  }
  if (_content == Content::spinner) {
    // A white ring with a grey track, upright in the middle of the card.
    const QRectF ring(card.center() - QPointF(12, 12), QSizeF(24, 24));
    painter->setPen(QPen(QColor(0xCC, 0xCC, 0xCC), 2));
    painter->drawEllipse(ring.adjusted(1, 1, -1, -1));
    painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter->drawArc(ring.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
  }
}
