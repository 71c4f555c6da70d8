/*
 * Keeps the job's last seen counts as a permille value and a text, and paints from these two
 * alone. refresh() is where the job is read: it compares the new counts with the stored ones and
 * asks for a repaint only where the picture differs. The layout holds spacers for the bar and the
 * text, so paintEvent() takes their places from the spacers' geometry. The row does not listen to
 * the job, so its owner has to call refresh() after a change. A job that is gone reads as 0 / 0
 * with Cancel disabled.
 */
#include "label_editor/views/printing/print_progress_row.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/print_job_view_model.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The text's box: a new count never changes the row's size.
constexpr int kTextWidth = 120;
constexpr int kTextHeight = 18;
constexpr int kTextPixelSize = 12;
constexpr int kBarHeight = 4;
const QColor kTextColour(0xE6, 0xE6, 0xE6);
}  // namespace

PrintProgressRow::PrintProgressRow(PrintJobViewModel *job, QWidget *parent) : QWidget(parent), _job(job) {
  setObjectName(QStringLiteral("PrintProgressRow"));
  setStyleSheet(QStringLiteral(
      "QPushButton { background: #E04848; color: white; border: none; border-radius: 4px; min-height: 20px;"
      " padding: 0 10px; font-size: 12px; }"
      "QPushButton:disabled { background: #777; color: #CCC; }"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  _barSlot = new QSpacerItem(0, kBarHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
  column->addSpacerItem(_barSlot);
  auto *row = new QHBoxLayout();
  _textSlot = new QSpacerItem(kTextWidth, kTextHeight, QSizePolicy::Fixed, QSizePolicy::Fixed);
  _cancel = new QPushButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL")));
  _cancel->setObjectName(QStringLiteral("ProgressCancel"));
  row->addSpacerItem(_textSlot);
  row->addStretch(1);
  row->addWidget(_cancel);
  column->addLayout(row);
  connect(_cancel, &QPushButton::clicked, this, [this] {
    if (_job)
      _job->cancel();
  });
  // The font has to be in place before refresh(), which already asks _countText for the box of the
  // changed glyphs.
  _countText.setFont(_textFont());
  refresh();
}

void PrintProgressRow::setBackground(const QColor &colour) {
  _background = colour;
  const bool opaque = colour.isValid() && colour.alpha() == 255;
  // An opaque-paint widget promises Qt to fill its whole area itself, so the attribute is set only
  // for a colour with full alpha. With a translucent one Qt still has to paint what lies beneath.
  setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  _bar.setBackground(colour);
  update();
}

QRect PrintProgressRow::_textRect() const {
  // Centred in the slot as the layout centres a fixed-size widget in its cell.
  const QRect slot = _textSlot->geometry();
  return QRect(slot.x() + (slot.width() - kTextWidth) / 2, slot.y() + (slot.height() - kTextHeight) / 2,
               kTextWidth, kTextHeight);
}

QRect PrintProgressRow::barRect() const {
  return _barSlot->geometry();
}

int PrintProgressRow::barDoneWidth() const {
  // Rounded to whole pixels: a bar 200 px wide at 333 permille gives 66.6, so 67 px are drawn as
  // done.
  return int(std::lround(barRect().width() * _permille / 1000.0));
}

void PrintProgressRow::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  if (_background.isValid())
    painter.fillRect(event->rect(), _background);
  const QRect bar = barRect();
  if (event->rect().intersects(bar))
    _bar.draw(painter, bar, barDoneWidth());
  const QRect textRect = _textRect();
  if (_text.isEmpty() || !event->rect().intersects(textRect))
    return;
  painter.setPen(kTextColour);
  _countText.draw(painter, textRect, _text, event->rect());
}

void PrintProgressRow::changeEvent(QEvent *event) {
  if (event->type() == QEvent::FontChange) {
    // The text takes its family from the widget's font, so _countText needs the new font before
    // the next paint.
    _countText.setFont(_textFont());
    update(_textRect());
  }
  QWidget::changeEvent(event);
}

QFont PrintProgressRow::_textFont() const {
  QFont textFont = font();
  textFont.setPixelSize(kTextPixelSize);
  return textFont;
}

QString PrintProgressRow::progressText(int current, int total) {
  return QString::number(current) + QStringLiteral(" / ") + QString::number(total);
}

int PrintProgressRow::progressPermille(int current, int total) {
  // Truncated, then clamped: 1 of 3 gives 333, and 5 of 3 gives 1000 instead of 1666.
  return total < 1 ? 0 : std::clamp(int(1000.0 * current / total), 0, 1000);
}

void PrintProgressRow::refresh() {
  const int current = _job ? _job->current() : 0;
  const int total = _job ? _job->total() : 0;
  const int permille = progressPermille(current, total);
  if (permille != _permille) {
    // Taken before _permille is overwritten, because barDoneWidth() reads it. On a 200 px bar the
    // step from 500 to 501 permille stays at 100 px, so no repaint is asked for.
    const int before = barDoneWidth();
    _permille = permille;
    if (barDoneWidth() != before)
      update(barRect());
  }
  const QString text = progressText(current, total);
  if (_text != text) {
    // Only the glyphs that change are repainted: mostly the count's last digit.
    update(_countText.changedRect(_textRect(), _text, text));
    _text = text;
  }
  const bool enabled = _job && !_job->isCancelled();
  if (_cancel->isEnabled() != enabled)
    _cancel->setEnabled(enabled);
}
