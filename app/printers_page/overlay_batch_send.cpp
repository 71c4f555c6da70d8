#include "printers_page/overlay_batch_send.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "settings_pages/utility_top_bar.h"
#include "shell/widgets/button_custom.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <exception>
#include <memory>

namespace overlay_batch_send_local {

QList<PrinterEntry> connectedPrinters() {
  try {
    return PrintersController::find(QStringLiteral("pc")).connectedPrinterList;
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[batchSend] no printer list: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

int cardHeight(qsizetype rows) {
  return int(40 + 30 + 12 + rows * OverlayBatchSend::RowHeight + 16 + 35 + 30);
}

}  // namespace overlay_batch_send_local

OverlayBatchSend::OverlayBatchSend(shell::OverlayControllers &controllers, QString confirmLabel,
                                   std::function<void()> onConfirm, QWidget *parent)
    : shell::OverlayDialog(controllers, QSize(Width, overlay_batch_send_local::cardHeight(0)), parent),
      _onConfirm(std::move(onConfirm)) {
  _heading = new QLabel(confirmLabel, this);
  QFont headingFont = _heading->font();
  headingFont.setPixelSize(18);
  headingFont.setBold(true);
  _heading->setFont(headingFont);
  _heading->setStyleSheet(QStringLiteral("color: #F2F2F2; background: transparent;"));
  const QList<PrinterEntry> printers = overlay_batch_send_local::connectedPrinters();
  for (const PrinterEntry &printer : printers) {
    QString text = printer.text("name");
    const QString address = printer.text("IP");
    if (!address.isEmpty() && address != QLatin1String("nothing")) {
      text += QStringLiteral("  (") + address + QLatin1Char(')');
    }
    auto *tick = new QCheckBox(text, this);
    tick->setStyleSheet(QStringLiteral("color: #E0E0E0; background: transparent;"));
    _ticks << tick;
  }
  setCardSize(QSize(Width, overlay_batch_send_local::cardHeight(_ticks.size())));
  QPointer<OverlayBatchSend> self(this);
  _confirm = new ui_widgets::Button({.onPressed =
                                         [self] {
                                           if (self) {
                                             self->confirm();
                                           }
                                         },
                                     .width = 150,
                                     .height = 35,
                                     .label = confirmLabel,
                                     .color = QColor(0x51, 0x66, 0x85),
                                     .enabled = true},
                                    this);
  _cancel = new ui_widgets::Button({.onPressed =
                                        [self] {
                                          if (self && !self->_closing) {
                                            self->_closing = true;
                                            self->startClose();
                                          }
                                        },
                                    .width = 150,
                                    .height = 35,
                                    .label = i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")),
                                    .color = QColor(0x4A, 0x4A, 0x4A),
                                    .enabled = true},
                                   this);
  startFadeIn();
}

void OverlayBatchSend::confirm() {
  if (_closing) {
    return;
  }
  _closing = true;
  QList<bool> ticked;
  for (QCheckBox *tick : _ticks) {
    ticked << tick->isChecked();
  }
  globals::multiSelected = ticked;
  std::function<void()> then = _onConfirm;
  startClose();
  if (then) {
    then();
  }
}

void OverlayBatchSend::layoutCard(const QRectF &card) {
  const int left = qRound(card.left() + 30);
  int top = qRound(card.top() + 30);
  _heading->setFixedWidth(Width - 60);
  _heading->move(left, top);
  top += 30 + 12;
  for (QCheckBox *tick : _ticks) {
    tick->setFixedWidth(Width - 60);
    tick->move(left, top);
    top += RowHeight;
  }
  top += 16;
  _confirm->move(qRound(card.center().x()) - 150 - 8, top);
  _cancel->move(qRound(card.center().x()) + 8, top);
}

void OverlayBatchSend::paintCard(QPainter &painter, const QRectF &card) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x5A, 0x5A, 0x5A), 1));
  painter.setBrush(QColor::fromRgba(CardColor));
  painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
}

namespace printers_page {

namespace {
QCoro::Task<> showBatchSendPickerTask(QString confirmLabel, std::function<void()> onConfirm) {
  auto controllers = std::make_shared<shell::OverlayControllers>();
  shell::Completion removed = controllers->showOverlay(
      std::make_unique<OverlayBatchSend>(*controllers, std::move(confirmLabel), std::move(onConfirm)));
  co_await removed;
}
}  // namespace

void showBatchSendPicker(const QString &confirmLabel, std::function<void()> onConfirm) {
  printer_hooks::runDetached(showBatchSendPickerTask(confirmLabel, std::move(onConfirm)),
                             QStringLiteral("OverlayBatchSend"));
}

void installBatchSendPicker() {
  utility_top_bar::setBatchPrinterPicker(&showBatchSendPicker);
}

namespace {
// The program's library keeps every module whole, so this runs when it is loaded.
const bool kBatchSendPickerInstalled = (installBatchSendPicker(), true);
}  // namespace

}  // namespace printers_page
