/*
 * Covers the anchor's window with a dimmed child widget and shows a panel with a save and a cancel
 * row at its bottom. Both rows and a press outside the panel end in closeSheet, which hides the
 * sheet and deletes it later. An event filter on the window keeps the sheet at the window's size,
 * and each resize places the panel again.
 */
#include "assistant_pages/omi_media_save_sheet.h"

#include "i18n/app_localization.h"
#include "mobile_pages/bottom_safe_inset.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

enum class RowSymbol { download, close };

void paintSymbol(QPainter &painter, RowSymbol symbol, const QRectF &box) {
  QPen pen(Qt::white, 1.8);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const QPointF c = box.center();
  // A box 20 wide gives r = 8: the arrow's shaft runs from 8 above the centre to 4 below it, and
  // the base line lies 8 below.
  const qreal r = box.width() / 2 - 2;
  if (symbol == RowSymbol::close) {
    painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    return;
  }
  painter.drawLine(c + QPointF(0, -r), c + QPointF(0, r * 0.5));
  painter.drawLine(c + QPointF(-r * 0.5, 0), c + QPointF(0, r * 0.5));
  painter.drawLine(c + QPointF(r * 0.5, 0), c + QPointF(0, r * 0.5));
  painter.drawLine(c + QPointF(-r, r), c + QPointF(r, r));
}

class SheetRow : public QAbstractButton {
 public:
  SheetRow(RowSymbol symbol, const QString &text, QWidget *parent)
      : QAbstractButton(parent), _symbol(symbol) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(52);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) {
      painter.fillRect(rect(), QColor(255, 255, 255, 20));
    }
    paintSymbol(painter, _symbol, QRectF(20, (height() - 20) / 2.0, 20, 20));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(56, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
  }

 private:
  RowSymbol _symbol;
};

}  // namespace

// Returns null without an anchor. The sheet deletes itself on closing, so a caller must not rely
// on the pointer after that.
OmiMediaSaveSheet *OmiMediaSaveSheet::open(QWidget *anchor, bool isVideo, std::function<void()> onSave) {
  QWidget *window = anchor ? anchor->window() : nullptr;
  if (!window) {
    return nullptr;
  }
  auto *sheet = new OmiMediaSaveSheet(window, isVideo, std::move(onSave));
  sheet->show();
  sheet->raise();
  return sheet;
}

OmiMediaSaveSheet::OmiMediaSaveSheet(QWidget *window, bool isVideo, std::function<void()> onSave)
    : QWidget(window), _onSave(std::move(onSave)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setGeometry(window->rect());
  // A child widget does not follow its parent's size by itself.
  window->installEventFilter(this);
  _panel = new QWidget(this);
  auto *column = new QVBoxLayout(_panel);
  // The top margin of 28 leaves room for the drag handle, painted 10 to 14 below the panel's top.
  column->setContentsMargins(0, 28, 0, 8);
  column->setSpacing(0);
  _save = new SheetRow(RowSymbol::download,
                       i18n::tr(isVideo ? QStringLiteral("saveVideo") : QStringLiteral("saveImage")), _panel);
  _cancel = new SheetRow(RowSymbol::close, i18n::tr(QStringLiteral("cancel")), _panel);
  column->addWidget(_save);
  column->addWidget(_cancel);
  connect(_save, &QAbstractButton::clicked, this, [this] {
    // Copied first, so that the call no longer depends on the sheet, which is already closing.
    const std::function<void()> onSave = _onSave;
    closeSheet();
    if (onSave) {
      onSave();
    }
  });
  connect(_cancel, &QAbstractButton::clicked, this, [this] { closeSheet(); });
  layoutPanel();
}

QRect OmiMediaSaveSheet::panelRect() const {
  return _panel->geometry();
}

void OmiMediaSaveSheet::layoutPanel() {
  const int inset = int(bottom_safe_inset::bottomSafeInset(this));
  // The two rows and the margins make 28 + 52 + 52 + 8 = 140; an inset of 34 gives a panel 174
  // high, flush with the bottom edge.
  const int height = _panel->sizeHint().height() + inset;
  _panel->setGeometry(0, this->height() - height, width(), height);
}

void OmiMediaSaveSheet::closeSheet() {
  hide();
  // Deletion waits for the event loop, because a row may still be emitting clicked.
  deleteLater();
}

void OmiMediaSaveSheet::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(0, 0, 0, 110));
  const QRectF panel = _panel->geometry();
  QPainterPath shape;
  // The shape reaches 16 below the panel, which pushes its lower rounded corners out of sight.
  shape.addRoundedRect(panel.adjusted(0, 0, 0, 16), 16, 16);
  painter.fillPath(shape, QColor(0x2A, 0x2E, 0x37));
  // The drag handle.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 90));
  painter.drawRoundedRect(QRectF(panel.center().x() - 18, panel.top() + 10, 36, 4), 2, 2);
}

void OmiMediaSaveSheet::mousePressEvent(QMouseEvent *event) {
  // Accepting keeps the press from going on to the window below.
  event->accept();
  if (!_panel->geometry().contains(event->position().toPoint())) {
    closeSheet();
  }
}

void OmiMediaSaveSheet::resizeEvent(QResizeEvent *) {
  layoutPanel();
}

bool OmiMediaSaveSheet::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
  }
  // The window still has to handle its own resize, so the event is never swallowed.
  return false;
}
