#include "label_editor/views/printing/print_progress_row.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/print_job_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

PrintProgressRow::PrintProgressRow(PrintJobViewModel *job, QWidget *parent) : QWidget(parent), _job(job) {
  setObjectName(QStringLiteral("PrintProgressRow"));
  setStyleSheet(QStringLiteral(
      "QProgressBar { background: #444; border: none; border-radius: 2px; max-height: 4px; min-height: 4px; }"
      "QProgressBar::chunk { background: #2D8CF0; border-radius: 2px; }"
      "QLabel { color: #E6E6E6; font-size: 12px; }"
      "QPushButton { background: #E04848; color: white; border: none; border-radius: 4px; min-height: 20px;"
      " padding: 0 10px; font-size: 12px; }"
      "QPushButton:disabled { background: #777; color: #CCC; }"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  _bar = new QProgressBar();
  _bar->setTextVisible(false);
  _bar->setRange(0, 1000);
  _bar->setFixedHeight(4);
  column->addWidget(_bar);
  auto *row = new QHBoxLayout();
  _label = new QLabel();
  _cancel = new QPushButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL")));
  _cancel->setObjectName(QStringLiteral("ProgressCancel"));
  row->addWidget(_label, 1);
  row->addWidget(_cancel);
  column->addLayout(row);
  connect(_cancel, &QPushButton::clicked, this, [this] {
    if (_job)
      _job->cancel();
  });
  refresh();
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
  _bar->setValue(progressPermille(current, total));
  _label->setText(progressText(current, total));
  _cancel->setEnabled(_job && !_job->isCancelled());
}
