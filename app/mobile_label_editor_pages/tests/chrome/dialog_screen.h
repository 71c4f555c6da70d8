#pragma once

#include "testing/saved_screens.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

// The phone window with a dialog drawn over its centre, dimmed behind as a modal is,
// saved under $ZANTOR_SCREENS_DIR when it is set.
inline void saveDialogScreen(QWidget &window, QWidget &dialog, const QString &name) {
  if (qEnvironmentVariableIsEmpty("ZANTOR_SCREENS_DIR")) {
    return;
  }
  QImage image = window.grab().toImage();
  const QImage popup = dialog.grab().toImage();
  QPainter painter(&image);
  painter.fillRect(image.rect(), QColor(0, 0, 0, 110));
  const QSizeF logical = QSizeF(image.size()) / image.devicePixelRatio();
  const QSizeF shown = QSizeF(popup.size()) / popup.devicePixelRatio();
  painter.drawImage(QPointF((logical.width() - shown.width()) / 2, (logical.height() - shown.height()) / 2),
                    popup);
  painter.end();
  testing_support::saveScreenImage(image, name);
}
