#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QPixmap>
#include <QTransform>

#include <memory>
#include <unordered_map>
#include <vector>

class ElementItem;
class WidgetSpecificController;

// The label card of one preview page: a white w x h card (radius 12, shadow offset
// 3.5, 3.5; highlighted with a 3-px blue border and a blue glow) drawn scaled by f about
// its centre, showing the page's live element views, its captured picture stretched
// over the card, or a spinner while the page loads. Live views and the picture are
// turned 180 degrees when the label prints reversed; the spinner never is.
class PreviewCardItem : public QGraphicsItem {
 public:
  enum class Content { none, live, raster, spinner };
  // The paper's corner radius (canvas units, before the scale).
  static constexpr double kCornerRadius = 12;

  PreviewCardItem();
  ~PreviewCardItem() override;

  // Layout box (top-left in canvas units), card size, scale about the centre.
  void setGeometry(QPointF topLeft, QSizeF size, double scale);
  void setHighlighted(bool on);
  void setReversed(bool on);
  // Live views of the copies. A copy keeps its view while it lives, so a page shown
  // again from live copies makes no new views.
  void showLive(const std::vector<std::shared_ptr<WidgetSpecificController>> &copies);
  void showRaster(const QImage &picture);
  void showSpinner(bool loading);
  Content content() const { return _content; }
  bool isHighlighted() const { return _highlighted; }
  bool isReversed() const { return _reversed; }
  QSizeF cardSize() const { return _size; }
  double cardScale() const { return _scale; }
  const QImage &raster() const { return _raster; }
  int liveItemCount() const { return int(_items.size()); }
  // The live views rendered into a picture of the card at the ratio, unturned.
  QImage renderLive(double ratio);
  // Element views made for preview cards so far in the process.
  static long long elementViewsMade();

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

 private:
  class ContentItem;
  struct CachedView {
    std::weak_ptr<WidgetSpecificController> copy;
    ElementItem *item = nullptr;
  };
  // Hides the shown views and drops those whose copies are gone.
  void clearLive();
  void applyContentTransform();
  // Drops the card's picture and schedules a repaint.
  void redrawCard();
  // Shadow or glow, paper, border and spinner.
  void paintCard(QPainter *painter);

  QSizeF _size{1, 1};
  double _scale = 1;
  bool _highlighted = false;
  bool _reversed = false;
  Content _content = Content::none;
  QImage _raster;
  QPixmap _picture;
  QTransform _pictureTransform;
  ContentItem *_contentItem;
  std::vector<std::shared_ptr<WidgetSpecificController>> _shown;
  std::vector<ElementItem *> _items;
  std::unordered_map<const WidgetSpecificController *, CachedView> _cache;
};
