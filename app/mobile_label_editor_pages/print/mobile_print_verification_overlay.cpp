/*
 * Covers its parent with a translucent layer holding a spinner, a text and a cancel button. It
 * starts hidden; showFor fills in the text, fits the layer to the parent and raises it, and an
 * event filter on the parent keeps the size matched afterwards. Pressing cancel only runs the
 * callback, so hiding the layer is left to the owner.
 */
#include "mobile_label_editor_pages/print/mobile_print_verification_overlay.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor_pages/print/mobile_print_spinner.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

MobilePrintVerificationOverlay::MobilePrintVerificationOverlay(std::function<void()> onCancel,
                                                               QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("printVerificationOverlay"));
  auto *column = new QVBoxLayout(this);
  column->setSpacing(16);
  column->addStretch(1);
  _spinner = new MobilePrintSpinner(this);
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
  // The callback may be empty; calling an empty std::function would throw, hence the test.
  connect(_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
    if (onCancel)
      onCancel();
  });
  column->addWidget(_cancel, 0, Qt::AlignHCenter);
  column->addStretch(1);
  // The parent is dereferenced here and in showFor, so it must not be null.
  parent->installEventFilter(this);
  hide();
}

void MobilePrintVerificationOverlay::showFor(int barcodeCount) {
  _text->setText(i18n::tr(QStringLiteral("mobilePrintQualityVerifying"))
                     .replace(QStringLiteral("@count"), QString::number(barcodeCount)));
  // The geometry is set anew and the layer raised on each showing, so siblings created after it do
  // not stay on top.
  setGeometry(parentWidget()->rect());
  raise();
  show();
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
