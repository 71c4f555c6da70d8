#include "scene.h"

#include <QPainter>

namespace gallery {

SceneHost::SceneHost(QSize size, std::function<void(qint64)> advance) : _advance(std::move(advance)) {
  setFixedSize(size);
}

void SceneHost::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xFF1E1E1E));
}

}  // namespace gallery
