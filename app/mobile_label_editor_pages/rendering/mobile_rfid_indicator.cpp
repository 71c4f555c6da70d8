/*
 * Turns the controller's raw RFID data into a one-line badge, measures and draws it, and on a tap
 * switches the editor to the RFID tool. Measuring, eliding and painting all start from text(),
 * which reads the controller afresh on each call, so no copy of the data can go stale here. An
 * empty text stands for "no badge" throughout.
 */
#include "mobile_label_editor_pages/rendering/mobile_rfid_indicator.h"

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "shell/widgets/icon_asset.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
QFont badgeFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Inter"), QStringLiteral("noto sans")});
  font.setPixelSize(MobileRfidIndicator::kFontPx);
  font.setWeight(QFont::Medium);
  return font;
}
}  // namespace

MobileRfidIndicator::MobileRfidIndicator(MobileLabelContentEditorController &controller)
    : _controller(&controller) {}

QString MobileRfidIndicator::text() const {
  // The pointer is tested as well as the disposed flag because QPointer turns null once the
  // controller is destroyed.
  if (!_controller || _controller->isDisposed()) {
    return {};
  }
  const QString data = _controller->codes().rfidRawData().trimmed();
  return data.isEmpty() ? QString() : QStringLiteral("RFID ") + data;
}

QSizeF MobileRfidIndicator::size(double maxWidth) const {
  const QString label = text();
  // Written as a negation so that a NaN width also ends here, not only zero and negative ones.
  if (label.isEmpty() || !(maxWidth > 0)) {
    return {};
  }
  const QFontMetricsF metrics(badgeFont());
  // A text 80.3 px wide needs 28 + 6 + 81 = 115 px; with maxWidth 100 the badge is 100 wide and
  // shownText() elides.
  const double width = std::min(maxWidth, kIconPx + kGapPx + std::ceil(metrics.horizontalAdvance(label)));
  return QSizeF(width, std::max(kIconPx, std::ceil(metrics.height())));
}

QString MobileRfidIndicator::shownText(double width) const {
  const QFontMetricsF metrics(badgeFont());
  // A badge 100 px wide leaves 66 px for text; below 34 px the room is held at 0.
  return metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, width - kIconPx - kGapPx));
}

void MobileRfidIndicator::paint(QPainter &painter, const QRectF &box) const {
  if (box.isEmpty() || !isShown()) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF icon(box.left(), box.center().y() - kIconPx / 2, kIconPx, kIconPx);
  ui_widgets::paintIcon(painter, QString::fromLatin1(kAsset), icon, QColor::fromRgba(kColor));
  painter.setFont(badgeFont());
  painter.setPen(QColor::fromRgba(kColor));
  const QRectF textBox(icon.right() + kGapPx, box.top(), std::max(0.0, box.right() - icon.right() - kGapPx),
                       box.height());
  painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shownText(box.width()));
  painter.restore();
}

void MobileRfidIndicator::openRfidPanel() const {
  if (!_controller || _controller->isDisposed()) {
    return;
  }
  MobileLabelContentEditorController &c = *_controller;
  c.editing().setPanelMode(0);
  if (c.editing().isMultiSelectMode()) {
    c.editing().clearMultiSelection();
  }
  // Runs in both modes, so no selection is left when the tool index is set last.
  c.editing().clearSelection();
  c.editing().setActiveToolIndex(kRfidToolIndex);
}
