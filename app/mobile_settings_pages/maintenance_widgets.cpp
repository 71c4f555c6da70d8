#include "mobile_settings_pages/maintenance_widgets.h"

#include "mobile_pages/phone_shell.h"
#include "shell/widgets/design_units.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgRenderer>

#include <functional>

namespace maintenance_widgets {

void popPage(QWidget *page) {
  for (QWidget *up = page ? page->parentWidget() : nullptr; up; up = up->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(up)) {
      shell->pop();
      return;
    }
  }
}

void popToFirst(QWidget *page) {
  for (QWidget *up = page ? page->parentWidget() : nullptr; up; up = up->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(up)) {
      while (shell->depth() > 1 && shell->pop()) {
      }
      return;
    }
  }
}

QWidget *appBar(QWidget *page, const QString &title, QWidget *right) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(page);
  auto *bar = new QWidget(page);
  bar->setObjectName(QStringLiteral("maintenanceAppBar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(QStringLiteral("#maintenanceAppBar { background: #FFFFFF; }"));
  bar->setFixedHeight(int(units.h(52)));
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(int(units.w(6)), 0, int(units.w(10)), 0);
  auto *back = new QPushButton(QStringLiteral("‹"), bar);
  back->setObjectName(QStringLiteral("maintenanceBack"));
  back->setFlat(true);
  back->setCursor(Qt::PointingHandCursor);
  back->setFixedWidth(int(units.w(40)));
  back->setStyleSheet(QStringLiteral("QPushButton { color: #111827; font-size: %1px; border: none; }")
                          .arg(int(units.sp(28))));
  QObject::connect(back, &QPushButton::clicked, page, [page] { popPage(page); });
  row->addWidget(back);
  auto *label = new QLabel(title, bar);
  label->setObjectName(QStringLiteral("maintenanceTitle"));
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(
      QStringLiteral("color: #111827; font-size: %1px; font-weight: 600;").arg(int(units.sp(17))));
  row->addWidget(label, 1);
  if (!right) {
    right = new QWidget(bar);
  }
  right->setFixedWidth(int(units.w(40)));
  row->addWidget(right);
  return bar;
}

QPixmap picture(const QString &path, QSize size) {
  if (path.isEmpty() || size.isEmpty()) {
    return {};
  }
  for (const QString &candidate : {QStringLiteral(":/") + path, path}) {
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
      continue;  // the pages show raster pictures; an SVG path falls back
    }
    QPixmap loaded;
    if (loaded.load(candidate)) {
      return loaded.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
  }
  return {};
}

QPixmap tintedSvg(const QString &path, QSize size, const QColor &color) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QSvgRenderer svg(QStringLiteral(":/") + path);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (svg.isValid()) {
    svg.render(&painter, QRectF(QPointF(0, 0), size));
  } else {
    // A triangle with a bar stands in for a missing warning picture.
    QPainterPath triangle;
    triangle.moveTo(size.width() / 2.0, 1);
    triangle.lineTo(size.width() - 1, size.height() - 1);
    triangle.lineTo(1, size.height() - 1);
    triangle.closeSubpath();
    painter.fillPath(triangle, Qt::black);
  }
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), color);
  return pixmap;
}

namespace {

// A transparent square drawn by draw with an antialiased painter.
QPixmap drawnMark(int side, const std::function<void(QPainter &)> &draw) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return pixmap;
}

}  // namespace

QPixmap checkCircle(int side, const QColor &color) {
  return drawnMark(side, [side, color](QPainter &painter) {
    const qreal pen = std::max(1.5, side / 12.0);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawEllipse(QRectF(pen, pen, side - 2 * pen, side - 2 * pen));
    QPainterPath tick;
    tick.moveTo(side * 0.30, side * 0.52);
    tick.lineTo(side * 0.45, side * 0.66);
    tick.lineTo(side * 0.71, side * 0.38);
    painter.drawPath(tick);
  });
}

QPixmap dot(int side, const QColor &color) {
  return drawnMark(side, [side, color](QPainter &painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, side, side));
  });
}

QPixmap calendar(int side, const QColor &color) {
  return drawnMark(side, [side, color](QPainter &painter) {
    const qreal pen = std::max(1.4, side / 13.0);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF body(side * 0.12, side * 0.2, side * 0.76, side * 0.68);
    painter.drawRoundedRect(body, side * 0.1, side * 0.1);
    painter.drawLine(QPointF(body.left(), side * 0.4), QPointF(body.right(), side * 0.4));
    painter.drawLine(QPointF(side * 0.34, side * 0.1), QPointF(side * 0.34, side * 0.28));
    painter.drawLine(QPointF(side * 0.66, side * 0.1), QPointF(side * 0.66, side * 0.28));
  });
}

QWidget *divider(QWidget *parent, int thickness) {
  auto *line = new QFrame(parent);
  line->setObjectName(QStringLiteral("maintenanceDivider"));
  line->setFixedHeight(thickness);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(kDividerGrey.name()));
  return line;
}

QPushButton *forwardButton(const QString &text, QWidget *parent) {
  auto *button = new QPushButton(text + QStringLiteral("  ›"), parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { color: #1E7BF2; border: none; padding: 4px 2px; }"));
  return button;
}

}  // namespace maintenance_widgets
