/*
 * Shows one tip box by laying a mouse-transparent layer over the element's window. Two static
 * guarded pointers remember the slot and the layer; showOverlay() first calls hideOverlay(), which
 * keeps the tip single. The window owns the slot, so closing the window clears both pointers.
 */
#include "settings_pages/show_tips.h"

#include "shell/widgets/overlay_slot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace showTips {

namespace {

constexpr int kBoxHeight = 40;
constexpr int kGapBelow = 5;
constexpr int kTextMargin = 10;
constexpr int kTextSize = 15;

// The tip layer over the window: it draws the box and lets the mouse through.
class TipLayer : public QWidget {
 public:
  // The child widget paints nothing; it carries the box's geometry and text so that shownBox() can
  // find them. The visible box is drawn by paintEvent().
  TipLayer(QRect box, QString text) : _box(box), _text(std::move(text)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *boxWidget = new QWidget(this);
    boxWidget->setObjectName(QStringLiteral("tipBox"));
    boxWidget->setGeometry(_box);
    boxWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    boxWidget->setProperty("tipText", _text);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(_box), 6, 6);
    painter.fillPath(path, QColor(0x3A, 0x39, 0x38));
    QFont font = painter.font();
    font.setPixelSize(kTextSize);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(_box).adjusted(kTextMargin, 0, -kTextMargin, 0), Qt::AlignCenter, _text);
  }

 private:
  QRect _box;
  QString _text;
};

// The one tip entry of the window (owned by the window it covers).
QPointer<ui_widgets::WindowOverlaySlot> &overlayEntry() {
  static QPointer<ui_widgets::WindowOverlaySlot> entry;
  return entry;
}

QPointer<QWidget> &shownLayer() {
  static QPointer<QWidget> layer;
  return layer;
}

}  // namespace

void showOverlay(QWidget *element, const QString &text) {
  // Runs before the check, so a call with a null element still removes the tip shown.
  hideOverlay();
  if (!element || !element->window()) {
    return;
  }
  QFont font = element->font();
  font.setPixelSize(kTextSize);
  // The extra 1 makes up for the fraction that the cast cuts off: an advance of 60.4 gives 60 + 20
  // + 1 = 81, which leaves 61 for the text between the margins.
  const int width = int(QFontMetricsF(font).horizontalAdvance(text)) + 2 * kTextMargin + 1;
  const QPoint topLeft = element->mapTo(element->window(), QPoint(0, element->height() + kGapBelow));
  auto layer = std::make_unique<TipLayer>(QRect(topLeft, QSize(width, kBoxHeight)), text);
  // Noted before the move below, which empties the unique_ptr.
  shownLayer() = layer.get();
  auto *entry = new ui_widgets::WindowOverlaySlot(element->window());
  entry->setParent(element->window());
  overlayEntry() = entry;
  entry->showOverlay(std::move(layer));
}

void hideOverlay() {
  if (overlayEntry()) {
    overlayEntry()->hideOverlay();
    // Deleting the slot clears the guarded pointer, so a second call does nothing.
    delete overlayEntry().data();
  }
}

QWidget *shownBox() {
  return shownLayer() ? shownLayer()->findChild<QWidget *>(QStringLiteral("tipBox")) : nullptr;
}

}  // namespace showTips
