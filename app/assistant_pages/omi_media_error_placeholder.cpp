/*
 * Shows a media error's message and, if a retry function is given, a clickable row with a refresh
 * symbol below it. The constructor builds everything once; afterwards a click on the row is the
 * one thing that leads back to the owner, through the function it passed in.
 */
#include "assistant_pages/omi_media_error_placeholder.h"

#include "i18n/app_localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The refresh symbol: an open circle with an arrow head at its end.
class RefreshSymbol : public QWidget {
 public:
  RefreshSymbol(QColor colour, QWidget *parent) : QWidget(parent), _colour(colour) { setFixedSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring(2.5, 2.5, 11, 11);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The ring starts
    // at 60 degrees and ends at 350, which leaves a gap of 70.
    painter.drawArc(ring, 60 * 16, 290 * 16);
    QPainterPath head;
    head.moveTo(13.2, 1.8);
    head.lineTo(13.4, 5.8);
    head.lineTo(9.4, 5.4);
    // No brush is set, so the head is drawn as two open strokes and not as a filled triangle.
    painter.drawPath(head);
  }

 private:
  QColor _colour;
};

// The whole row answers a tap, its gaps included.
class RetryRow : public QWidget {
 public:
  RetryRow(std::function<void()> onRetry, QWidget *parent) : QWidget(parent), _onRetry(std::move(onRetry)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
      return;
    }
    // The retry rebuilds the box this row sits in: it runs after this event.
    QMetaObject::invokeMethod(
        this, [action = _onRetry] { action(); }, Qt::QueuedConnection);
  }

 private:
  std::function<void()> _onRetry;
};

}  // namespace

OmiMediaErrorPlaceholder::OmiMediaErrorPlaceholder(OmiMediaErrorType type, bool isVideo,
                                                   std::function<void()> onRetry,
                                                   std::optional<QColor> textColor, QWidget *parent)
    : QWidget(parent), _type(type) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetMinimumSize);
  _text = new QLabel(omi_media_error::omiMediaErrorMessage(type, isVideo), this);
  _text->setTextFormat(Qt::PlainText);
  _text->setWordWrap(true);
  if (textColor) {
    QPalette palette = _text->palette();
    palette.setColor(QPalette::WindowText, *textColor);
    _text->setPalette(palette);
  }
  column->addWidget(_text, 0, Qt::AlignLeft);
  _accent = QColor(0x58, 0xA6, 0xFF);
  if (textColor) {
    _accent = *textColor;
    // The retry row is slightly fainter than the message: a text alpha of 178 becomes about 160.
    _accent.setAlphaF(textColor->alphaF() * 0.9f);
  }
  // An empty function means there is nothing to retry, and the message stands alone. The test must
  // come before the std::move below, which leaves onRetry unspecified.
  if (!onRetry) {
    return;
  }
  column->addSpacing(8);
  _retryRow = new RetryRow(std::move(onRetry), this);
  auto *row = new QHBoxLayout(_retryRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(new RefreshSymbol(_accent, _retryRow));
  auto *label = new QLabel(i18n::tr(QStringLiteral("tapToRetry")), _retryRow);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setWeight(QFont::Medium);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, _accent);
  label->setPalette(palette);
  row->addWidget(label);
  column->addWidget(_retryRow, 0, Qt::AlignLeft);
}

QString OmiMediaErrorPlaceholder::text() const {
  return _text->text();
}
