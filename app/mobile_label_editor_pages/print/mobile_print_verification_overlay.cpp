#include "mobile_label_editor_pages/print/mobile_print_verification_overlay.h"

#include "i18n/app_localization.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class VerificationSpinner : public QWidget {
 public:
  VerificationSpinner(ui_widgets::ClockAnimation &turn, QWidget *parent) : QWidget(parent), _turn(turn) {
    setFixedSize(40, 40);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(&_turn, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = 4;
    painter.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.drawArc(box, int(90 - _turn.value() * 360) * 16, -270 * 16);
  }

 private:
  ui_widgets::ClockAnimation &_turn;
};

}  // namespace

MobilePrintVerificationOverlay::MobilePrintVerificationOverlay(std::function<void()> onCancel,
                                                               QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("printVerificationOverlay"));
  auto *column = new QVBoxLayout(this);
  column->setSpacing(16);
  column->addStretch(1);
  _spinner = new VerificationSpinner(_turn, this);
  column->addWidget(_spinner, 0, Qt::AlignHCenter);
  _text = new QLabel(this);
  _text->setWordWrap(true);
  _text->setAlignment(Qt::AlignCenter);
  _text->setStyleSheet(QStringLiteral("color: white;"));
  column->addWidget(_text);
  _cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")), this);
  _cancel->setObjectName(QStringLiteral("printVerificationCancel"));
  _cancel->setFlat(true);
  _cancel->setStyleSheet(QStringLiteral("QPushButton { color: #8AB4F8; border: none; padding: 8px 16px; }"));
  connect(_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
    if (onCancel)
      onCancel();
  });
  column->addWidget(_cancel, 0, Qt::AlignHCenter);
  column->addStretch(1);
  connect(&_turn, &ui_widgets::ClockAnimation::finished, this, [this] {
    if (!isVisible())
      return;
    _turn.setValue(0);
    _turn.animateTo(1, kTurnMs);
  });
  parent->installEventFilter(this);
  hide();
}

void MobilePrintVerificationOverlay::showFor(int barcodeCount) {
  _text->setText(i18n::tr(QStringLiteral("mobilePrintQualityVerifying"))
                     .replace(QStringLiteral("@count"), QString::number(barcodeCount)));
  setGeometry(parentWidget()->rect());
  raise();
  show();
  if (!_turn.isRunning()) {
    _turn.setValue(0);
    _turn.animateTo(1, kTurnMs);
  }
}

QString MobilePrintVerificationOverlay::text() const {
  return _text->text();
}

bool MobilePrintVerificationOverlay::eventFilter(QObject *watched, QEvent *event) {
  // The layer follows the screen it covers.
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void MobilePrintVerificationOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 160));
}
