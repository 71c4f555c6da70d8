#include "shell/widgets/icon_asset.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtMath>

#include <memory>

namespace ui_widgets {

namespace {

QString g_assetRoot;

QSvgRenderer *renderer(const QString &file) {
  static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
  auto it = cache.find(file);
  if (it == cache.end()) {
    auto svg = std::make_shared<QSvgRenderer>(file);
    it = cache.insert(file, svg->isValid() ? svg : nullptr);
  }
  return it->get();
}

}  // namespace

void setAssetRoot(const QString &dir) {
  g_assetRoot = dir;
}

QString resolveAsset(const QString &asset) {
  if (asset.isEmpty()) {
    return {};
  }
  if (asset.startsWith(QLatin1Char(':')) || QFileInfo(asset).isAbsolute()) {
    return QFileInfo::exists(asset) ? asset : QString();
  }
  if (!g_assetRoot.isEmpty()) {
    const QString onDisk = g_assetRoot + QLatin1Char('/') + asset;
    if (QFileInfo::exists(onDisk)) {
      return onDisk;
    }
  }
  const QString builtIn = QStringLiteral(":/") + asset;
  return QFileInfo::exists(builtIn) ? builtIn : QString();
}

bool paintIcon(QPainter &painter, const QString &asset, const QRectF &box, const QColor &tint,
               bool keepAspect) {
  const QString file = resolveAsset(asset);
  QSvgRenderer *svg = file.isEmpty() ? nullptr : renderer(file);
  if (!svg || box.width() <= 0 || box.height() <= 0) {
    return false;
  }
  QRectF target = box;
  if (keepAspect) {
    QSizeF natural = svg->viewBoxF().size();
    if (natural.isEmpty()) {
      natural = svg->defaultSize();
    }
    if (!natural.isEmpty()) {
      const QSizeF fitted = natural.scaled(box.size(), Qt::KeepAspectRatio);
      target = QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
  }
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Render through an image so the tint replaces the icon's colours but keeps its shape.
  const qreal scale = dpr * 2;
  QImage image(qCeil(target.width() * scale), qCeil(target.height() * scale),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    svg->render(&ip, QRectF(0, 0, image.width(), image.height()));
    if (tint.isValid()) {
      ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
      ip.fillRect(image.rect(), tint);
    }
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
  painter.restore();
  return true;
}

QIcon tintedIcon(const QString &asset, int side, const QColor &tint) {
  QPixmap pixmap(side * 2, side * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  paintIcon(painter, asset, QRectF(0, 0, side, side), tint);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace ui_widgets
