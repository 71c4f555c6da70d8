/*
 * Builds a notice card out of an icon beside wrapping text, with a flat exit button at the right
 * below them. Layouts place the child widgets, while the banner's own paintEvent draws only the
 * card behind them. A click on the button runs the callback given to the constructor; the banner
 * itself neither hides nor changes the mode.
 */
#include "mobile_label_editor_pages/draft_list/compat_mode_banner.h"

#include "i18n/app_localization.h"
#include "shell/widgets/icon_asset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An information mark: a ring with an "i".
class CompatInfoIcon : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the stroke, which reaches 0.8 beyond its path. In the 20 x 20 icon
    // the ring is 17 x 17, starting at 1.5.
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(QColor(0xF5, 0xA6, 0x23), 1.6));
    painter.drawEllipse(ring);
    painter.drawLine(QPointF(ring.center().x(), ring.top() + ring.height() * 0.45),
                     QPointF(ring.center().x(), ring.bottom() - ring.height() * 0.22));
    painter.setBrush(QColor(0xF5, 0xA6, 0x23));
    painter.drawEllipse(QPointF(ring.center().x(), ring.top() + ring.height() * 0.27), 1.2, 1.2);
  }
};

}  // namespace

CompatModeBanner::CompatModeBanner(std::function<void()> onExit, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("compat_mode_banner"));
  auto *column = new QVBoxLayout(this);
  // The side margins exceed the 16.5 inset of the painted card, so the content starts 13.5 inside
  // its left edge and ends 9.5 inside its right edge.
  column->setContentsMargins(30, 10, 26, 4);
  column->setSpacing(2);
  auto *row = new QHBoxLayout;
  row->setSpacing(10);
  auto *icon = new CompatInfoIcon(this);
  icon->setFixedSize(20, 20);
  auto *text = new QLabel(i18n::tr(QStringLiteral("compatModeBannerText")), this);
  text->setObjectName(QStringLiteral("compatModeBannerText"));
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("color: #F3E3C3; font-size: 13px;"));
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(text, 1);
  column->addLayout(row);

  _exit = new QPushButton(i18n::tr(QStringLiteral("exitCompatMode")), this);
  _exit->setObjectName(QStringLiteral("compat_mode_banner_exit"));
  _exit->setMinimumHeight(kMinExitHeight);
  _exit->setCursor(Qt::PointingHandCursor);
  _exit->setFlat(true);
  _exit->setStyleSheet(
      QStringLiteral("QPushButton { color: #F5A623; font-size: 14px; font-weight: 600;"
                     " border: none; padding: 0 8px; }"));
  // A leave mark: a door with an arrow out of it.
  QPixmap leave(QSize(18, 18) * devicePixelRatioF());
  // The pixmap is sized in physical pixels, for example 36 x 36 at a ratio of 2. With the ratio
  // set before painting, the drawing below can keep to 18 x 18 coordinates.
  leave.setDevicePixelRatio(devicePixelRatioF());
  leave.fill(Qt::transparent);
  {
    // The inner block ends this painter before the pixmap is copied into the icon.
    QPainter painter(&leave);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xF5, 0xA6, 0x23), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{{7, 3}, {3, 3}, {3, 15}, {7, 15}});
    painter.drawLine(QPointF(7, 9), QPointF(15, 9));
    painter.drawPolyline(QPolygonF{{12, 6}, {15, 9}, {12, 12}});
  }
  _exit->setIcon(QIcon(leave));
  // An empty callback is allowed, and then the click does nothing.
  connect(_exit, &QPushButton::clicked, this, [onExit = std::move(onExit)] {
    if (onExit) {
      onExit();
    }
  });
  column->addWidget(_exit, 0, Qt::AlignRight);
}

void CompatModeBanner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x6B, 0x4E, 0x1A), 1));
  painter.setBrush(QColor(0x3A, 0x2E, 0x16));
  // The half-pixel offsets centre the 1-wide border on whole pixels, which keeps it sharp.
  painter.drawRoundedRect(QRectF(rect()).adjusted(16.5, 0.5, -16.5, -0.5), 10, 10);
}
