#include "visual_check_pages/visual_check_failed_dialog.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "visual_check/shared_outcome.h"
#include "visual_check/visual_check_controller.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kFailedCardBack = 0xF02A2624;
constexpr int kFailedButtonMinWidth = 110;
constexpr int kFailedButtonHeight = 32;
constexpr qreal kFailedBusyOpacity = 0.55;

// The printer reprints only when its setting says so with the boolean true.
bool printerReprints() {
  const auto it = globals::allProperty.find("isReprint");
  return it != globals::allProperty.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

VisualCheckFailedDialog::VisualCheckFailedDialog(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setObjectName(QStringLiteral("visualCheckFailedDialog"));
  setFixedWidth(CardWidth);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 18, 22, 18);
  layout->setSpacing(12);
  _heading =
      new QLabel(_params.title.value_or(i18n::tr(QStringLiteral("visualCheckLabelInspectionFailed"))), this);
  _heading->setAlignment(Qt::AlignCenter);
  _heading->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
  layout->addWidget(_heading);
  _message = new QLabel(
      _params.message.value_or(i18n::tr(QStringLiteral("visualCheckErrorCode"),
                                        {{QStringLiteral("code"), QString::number(_params.code)}})),
      this);
  _message->setAlignment(Qt::AlignCenter);
  _message->setWordWrap(true);
  _message->setStyleSheet(QStringLiteral("color: #E0E0E0; font-size: 13px;"));
  layout->addWidget(_message);
  layout->addStretch(1);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  buttons->addStretch(1);
  _accept = actionButton(QStringLiteral("visualCheckAccept"), false);
  connect(_accept, &QPushButton::clicked, this,
          [this] { _runOnce(_params.onAccept, i18n::tr(QStringLiteral("visualCheckAccept"))); });
  buttons->addWidget(_accept);
  if (printerReprints()) {
    _ngReprint = actionButton(QStringLiteral("visualCheckNgReprint"), false);
    connect(_ngReprint, &QPushButton::clicked, this,
            [this] { _runOnce(_params.onNgReprint, i18n::tr(QStringLiteral("visualCheckMarkNgReprint"))); });
    buttons->addWidget(_ngReprint);
  }
  _discard = actionButton(QStringLiteral("visualCheckDiscard"), true);
  connect(_discard, &QPushButton::clicked, this,
          [this] { _runOnce(_params.onDiscard, i18n::tr(QStringLiteral("visualCheckDiscard"))); });
  buttons->addWidget(_discard);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  setMinimumHeight(MinCardHeight);
  adjustSize();
}

QPushButton *VisualCheckFailedDialog::actionButton(const QString &labelKey, bool alert) {
  // "&" is a label's own text here, not a shortcut mark.
  auto *button = new QPushButton(i18n::tr(labelKey).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumSize(kFailedButtonMinWidth, kFailedButtonHeight);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: "
                     "6px; padding: 0 14px; font-size: 13px; }")
          .arg(alert ? QStringLiteral("#FF6D3B") : QStringLiteral("#546E7A")));
  auto *opacity = new QGraphicsOpacityEffect(button);
  opacity->setOpacity(1.0);
  button->setGraphicsEffect(opacity);
  return button;
}

void VisualCheckFailedDialog::setBusy(bool busy) {
  _busy = busy;
  for (QPushButton *button : {_accept, _ngReprint, _discard})
    if (button)
      static_cast<QGraphicsOpacityEffect *>(button->graphicsEffect())
          ->setOpacity(busy ? kFailedBusyOpacity : 1.0);
}

void VisualCheckFailedDialog::placeIn(const QSize &area) {
  adjustSize();
  const int h = std::max(MinCardHeight, height());
  resize(CardWidth, h);
  // Alignment 0.75 on the -1 .. 1 scale: three eighths of the free room from the bottom.
  move((area.width() - CardWidth) / 2, int((area.height() - h) * (1 + 0.75) / 2));
}

QCoro::Task<> VisualCheckFailedDialog::_runOnce(Action action, QString actionName) {
  if (_busy || !action)
    co_return;
  const QPointer<VisualCheckFailedDialog> self(this);
  const VisualCheckController *c = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  if (c && c->secondaryConfirmEnabled) {
    const bool yes = co_await _askSecondaryConfirm(actionName);
    if (!yes || !self)
      co_return;
  }
  setBusy(true);
  try {
    co_await action();
  } catch (...) {
    if (self)
      setBusy(false);
    throw;
  }
  if (self)
    setBusy(false);
}

QCoro::Task<bool> VisualCheckFailedDialog::_askSecondaryConfirm(QString actionName) {
  // Only the first answer counts; a dialog that goes unanswered (replaced by another
  // tip) answers no.
  SharedOutcome<bool> answer;
  auto decide = [answer](bool yes) mutable {
    if (!answer.done())
      answer.set(yes);
  };
  QWidget *dialog = shell::ShowDialogTips(
                        shell::Tips::customTips(QStringLiteral("0x00"), true,
                                                i18n::tr(QStringLiteral("visualCheckConfirmAction"),
                                                         {{QStringLiteral("action"), actionName}})),
                        QStringLiteral("confirm"), [decide]() mutable { decide(true); },
                        [decide]() mutable { decide(false); })
                        .showDialog();
  if (dialog)
    QObject::connect(dialog, &QObject::destroyed, [decide]() mutable { decide(false); });
  else
    decide(false);
  co_return co_await answer;
}

void VisualCheckFailedDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor::fromRgba(AlertRgb), 1.5));
  p.setBrush(QColor::fromRgba(kFailedCardBack));
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}
