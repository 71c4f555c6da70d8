/*
 * Builds a plain-text QLabel in the interface font and colours it through a style sheet; the
 * colour is written as #RRGGBB, so its alpha is dropped and the text is opaque.
 */
#include "printers_page/plain_label.h"

#include "shell/widgets/ui_style.h"

#include <QColor>

namespace printers_page {

QLabel *plainLabel(QWidget *parent, qreal pixelSize, int weight, QRgb color, Qt::Alignment alignment) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(ui_widgets::uiFont(pixelSize, weight));
  label->setAlignment(alignment);
  // Transparent over the card whatever style the window sets.
  label->setStyleSheet(
      QStringLiteral("background: transparent; color: %1;").arg(QColor::fromRgba(color).name()));
  return label;
}

}  // namespace printers_page
