/*
 * Shows the progress of a print job from a params struct that the owner replaces as a whole. The
 * constructor creates the widgets once; after that, setParams stores the new values and rebuild
 * writes them all to the widgets. Cancel only calls the owner's callback: the button turns grey
 * when the owner sends params with cancelRequested set.
 */
#include "mobile_label_editor_pages/print/mobile_print_progress_area.h"

#include "i18n/app_localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// QProgressBar counts in integers, so a fraction is spread over 1000 steps, each a tenth of a
// percent.
constexpr int kProgressBarSteps = 1000;

QProgressBar *progressAreaBar(QWidget *parent, const char *name) {
  auto *bar = new QProgressBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setRange(0, kProgressBarSteps);
  bar->setTextVisible(false);
  bar->setFixedHeight(6);
  bar->setStyleSheet(
      QStringLiteral("QProgressBar { background: #3A3A3A; border: none; border-radius: 3px; }"
                     "QProgressBar::chunk { background: #2F80ED; border-radius: 3px; }"));
  return bar;
}

// Rounds to the nearest step, so 2 of 3 labels gives 667. The clamp keeps a count above its total
// at a full bar.
int progressAreaSteps(double fraction) {
  return int(std::lround(std::clamp(fraction, 0.0, 1.0) * kProgressBarSteps));
}

}  // namespace

MobilePrintProgressArea::MobilePrintProgressArea(MobilePrintProgressAreaParams params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setObjectName(QStringLiteral("mobilePrintProgressArea"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(8);
  _labelBar = progressAreaBar(this, "printProgressLabels");
  column->addWidget(_labelBar);
  _bleBar = progressAreaBar(this, "printProgressBle");
  column->addWidget(_bleBar);
  _bleLabel = new QLabel(this);
  _bleLabel->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: 12px;"));
  column->addWidget(_bleLabel);
  auto *row = new QHBoxLayout();
  _count = new QLabel(this);
  _count->setObjectName(QStringLiteral("printProgressCount"));
  _count->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
  row->addWidget(_count, 1);
  _cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")), this);
  _cancel->setObjectName(QStringLiteral("printProgressCancel"));
  // The handler reads _params at the time of the click, so it uses the callback of the latest
  // setParams.
  connect(_cancel, &QPushButton::clicked, this, [this] {
    // A press on a disabled button never gets here; a queued second one is ignored.
    if (!_params.cancelRequested && _params.onCancel)
      _params.onCancel();
  });
  row->addWidget(_cancel);
  column->addLayout(row);
  // Comes last because rebuild writes to each of the widgets created above.
  rebuild();
}

// Replaces the callback along with the numbers: params without onCancel leave Cancel with nothing
// to call.
void MobilePrintProgressArea::setParams(MobilePrintProgressAreaParams params) {
  _params = std::move(params);
  rebuild();
}

// Units are powers of 1024 with one decimal from KB upwards, so 1536 gives "1.5 KB".
QString MobilePrintProgressArea::_formatBytes(qint64 bytes) {
  if (bytes > 1048575)
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
  if (bytes < 1024)
    return QString::number(bytes) + QStringLiteral(" B");
  return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QString MobilePrintProgressArea::bleText(qint64 sent, qint64 total) {
  if (total <= 0)
    return {};
  // Only the percentage is clamped; the byte amounts are shown as given. For 512 of 1536 bytes the
  // result is 33% (512 B / 1.5 KB).
  const double fraction = std::clamp(double(sent) / double(total), 0.0, 1.0);
  return i18n::tr(QStringLiteral("sending")) + QStringLiteral(": ") +
         QString::number(fraction * 100.0, 'f', 0) + QStringLiteral("% (") + _formatBytes(sent) +
         QStringLiteral(" / ") + _formatBytes(total) + QStringLiteral(")");
}

void MobilePrintProgressArea::rebuild() {
  // The check avoids a division by zero before the total is known. The casts avoid integer
  // division, which would turn 1 of 4 into 0 instead of 0.25.
  const double labels =
      _params.totalLabels < 1 ? 0.0 : double(_params.sentLabels) / double(_params.totalLabels);
  _labelBar->setValue(progressAreaSteps(labels));
  const bool ble = _params.bleTotalBytes > 0;
  _bleBar->setVisible(ble);
  _bleLabel->setVisible(ble);
  // The division needs a positive total. Without one, the bar and text keep their old contents but
  // are hidden.
  if (ble) {
    _bleBar->setValue(progressAreaSteps(double(_params.bleSentBytes) / double(_params.bleTotalBytes)));
    _bleLabel->setText(bleText(_params.bleSentBytes, _params.bleTotalBytes));
  }
  _count->setText(QString::number(_params.sentLabels) + QStringLiteral(" / ") +
                  QString::number(_params.totalLabels));
  _cancel->setEnabled(!_params.cancelRequested);
  // The style has no rule for a disabled button, so the colours must be switched together with the
  // enabled flag.
  _cancel->setStyleSheet(
      _params.cancelRequested
          ? QStringLiteral("QPushButton { color: #9E9E9E; background: #424242; border: none;"
                           " border-radius: 8px; padding: 8px 20px; }")
          : QStringLiteral("QPushButton { color: white; background: #E53935; border: none;"
                           " border-radius: 8px; padding: 8px 20px; }"));
}
