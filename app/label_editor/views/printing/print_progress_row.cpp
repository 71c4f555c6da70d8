#include "label_editor/views/printing/print_progress_row.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/print_job_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The thin bar: a grey track and the done part in blue, with rounded ends.
class PrintProgressRow::Bar : public QWidget {
 public:
  explicit Bar(const PrintProgressRow &row) : _row(row) { setFixedHeight(4); }

  // The done part in whole pixels: a new count repaints the bar only when this moves.
  int doneWidth() const { return int(std::lround(width() * _row._permille / 1000.0)); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x44, 0x44, 0x44));
    painter.drawRoundedRect(QRectF(rect()), 2, 2);
    const int done = doneWidth();
    if (done > 0) {
      painter.setBrush(QColor(0x2D, 0x8C, 0xF0));
      painter.drawRoundedRect(QRectF(0, 0, done, height()), 2, 2);
    }
  }

 private:
  const PrintProgressRow &_row;
};

PrintProgressRow::PrintProgressRow(PrintJobViewModel *job, QWidget *parent) : QWidget(parent), _job(job) {
  setObjectName(QStringLiteral("PrintProgressRow"));
  setStyleSheet(QStringLiteral(
      "QLabel { color: #E6E6E6; font-size: 12px; }"
      "QPushButton { background: #E04848; color: white; border: none; border-radius: 4px; min-height: 20px;"
      " padding: 0 10px; font-size: 12px; }"
      "QPushButton:disabled { background: #777; color: #CCC; }"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  _bar = new Bar(*this);
  column->addWidget(_bar);
  auto *row = new QHBoxLayout();
  _label = new QLabel();
  // A fixed size: a new text repaints the label without laying the window out again.
  _label->setFixedSize(120, 18);
  _cancel = new QPushButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL")));
  _cancel->setObjectName(QStringLiteral("ProgressCancel"));
  row->addWidget(_label);
  row->addStretch(1);
  row->addWidget(_cancel);
  column->addLayout(row);
  connect(_cancel, &QPushButton::clicked, this, [this] {
    if (_job)
      _job->cancel();
  });
  refresh();
}

void PrintProgressRow::setBackground(const QColor &colour) {
  _background = colour;
  setAttribute(Qt::WA_OpaquePaintEvent, colour.isValid() && colour.alpha() == 255);
  update();
}

void PrintProgressRow::paintEvent(QPaintEvent *event) {
  if (!_background.isValid())
    return;
  QPainter painter(this);
  painter.fillRect(event->rect(), _background);
}

QString PrintProgressRow::progressText(int current, int total) {
  return QString::number(current) + QStringLiteral(" / ") + QString::number(total);
}

int PrintProgressRow::progressPermille(int current, int total) {
  return total < 1 ? 0 : std::clamp(int(1000.0 * current / total), 0, 1000);
}

void PrintProgressRow::refresh() {
  const int current = _job ? _job->current() : 0;
  const int total = _job ? _job->total() : 0;
  const int permille = progressPermille(current, total);
  if (permille != _permille) {
    const int before = _bar->doneWidth();
    _permille = permille;
    if (_bar->doneWidth() != before)
      _bar->update();
  }
  const QString text = progressText(current, total);
  if (_label->text() != text)
    _label->setText(text);
  const bool enabled = _job && !_job->isCancelled();
  if (_cancel->isEnabled() != enabled)
    _cancel->setEnabled(enabled);
}
