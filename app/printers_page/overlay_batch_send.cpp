/*
 * Turns the printers connected at construction into a fixed list, and keeps _shown, _btns and
 * _rows parallel to it, so one index names a printer, its tick and its row. A press on a row runs
 * its callback into OverlayBatchSend::onPressed, which flips the tick and hands a new copy of the
 * flags to each row. Confirming maps those ticks onto the list as it is by then and stores them
 * before the caller's callback runs. Confirm and a backdrop press share _closing, so whichever
 * comes first closes the window and the other does nothing.
 */
#include "printers_page/overlay_batch_send.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "printers_page/popup_window_parts.h"
#include "settings_pages/batch_send.h"
#include "shell/widgets/buttons_single.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace overlays_batch_send {

SinglePrinter::SinglePrinter(Params params, PrinterEntry originalItem, QWidget *parent)
    : GrowingPrinterRow(std::move(originalItem),
                        {.pictureBox = QRectF(LeftMargin + 40, (Height - 38) / 2.0, 38, 38),
                         .nameWidth = 180,
                         .nameLetterSpacing = -0.3,
                         .divider = QRectF(LeftMargin + 60, Height, 290, 1.5)},
                        QStringLiteral("OverlayBatchSend.row"), true, parent) {
  setParams(std::move(params));
}

// The marker gets the same index, flags and callback as the row, so a press on either has the same
// result. The flags are a copy: a toggle shows only after the picker calls this again.
void SinglePrinter::setParams(Params params) {
  _params = std::move(params);
  ui_widgets::WidgetButtonSingle::Params marker;
  marker.selectedFlags = _params.tickFlags;
  marker.index = _params.index;
  marker.onChanged = _params.onPressed;
  setMarker(marker);
}

// An index outside the flags counts as not ticked.
bool SinglePrinter::isTicked() const {
  return _params.index >= 0 && _params.index < _params.tickFlags.size() && _params.tickFlags[_params.index];
}

// Accepting the event keeps Qt from passing the press on to the parent widget; other buttons are
// swallowed without a toggle.
void SinglePrinter::mousePressEvent(QMouseEvent *event) {
  event->accept();
  if (event->button() == Qt::LeftButton && _params.onPressed) {
    _params.onPressed(_params.index);
  }
}

ConfirmButton::ConfirmButton(QString label, std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _label(std::move(label)), _onPressed(std::move(onPressed)) {
  setFixedSize(244, 30);
}

// Repaints only on a real change, as the picker calls this after each press on a row.
void ConfirmButton::setBright(bool bright) {
  if (_bright != bright) {
    _bright = bright;
    update();
  }
}

void ConfirmButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath back;
  back.addRoundedRect(QRectF(rect()), 6, 6);
  painter.fillPath(back, QColor::fromRgba(_bright ? AccentFill : DarkFill));
  painter.setFont(ui_widgets::uiFont(12, 500));
  painter.setPen(_bright ? QColor(Qt::white) : QColor(0x8A, 0x89, 0x88));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(_label, Qt::ElideRight, width() - 16));
}

void ConfirmButton::mousePressEvent(QMouseEvent *event) {
  event->accept();
  if (event->button() == Qt::LeftButton && _onPressed) {
    _onPressed();
  }
}

}  // namespace overlays_batch_send

namespace overlay_batch_send_local {

// A lookup that throws is logged and becomes null, which the picker treats as an empty list of
// printers.
PrintersController *pickerPrinters() {
  try {
    return &PrintersController::find(QStringLiteral("pc"));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[batchSend] no printer list: ") + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

}  // namespace overlay_batch_send_local

OverlayBatchSend::OverlayBatchSend(shell::OverlayControllers &controllers, std::function<void()> onConfirm,
                                   QString confirmLabel, QWidget *parent)
    : PrinterOverlayFrame(controllers, QSize(CardWidth, CardHeight), parent),
      _onConfirm(std::move(onConfirm)),
      _pc(overlay_batch_send_local::pickerPrinters()) {
  if (_pc) {
    // A copy, not a reference: the controller's list may change while the picker is open, and the
    // row indexes must keep their meaning.
    _shown = _pc->connectedPrinterList;
  }
  _btns = QList<bool>(_shown.size(), false);

  _scroll = popup_window_parts::slimList(this);
  _content = new QWidget;
  _content->setAutoFillBackground(false);
  _content->setObjectName(QStringLiteral("batchSendRows"));
  _content->setStyleSheet(QStringLiteral("#batchSendRows { background: transparent; }"));
  _layout = new QVBoxLayout(_content);
  _layout->setContentsMargins(0, 10, 0, 0);
  _layout->setSpacing(0);
  _scroll->setWidget(_content);
  for (int i = 0; i < _shown.size(); ++i) {
    overlays_batch_send::SinglePrinter::Params params;
    params.index = i;
    params.tickFlags = _btns;
    // The callback holds a bare this; the rows are children of _content and go with the picker.
    params.onPressed = [this](int index) { onPressed(index); };
    auto *row = new overlays_batch_send::SinglePrinter(std::move(params), _shown[i], _content);
    _rows.push_back(row);
    _layout->addWidget(row);
  }
  // The stretch takes the spare height, so a few rows stay together at the top.
  _layout->addStretch(1);

  _confirm = new overlays_batch_send::ConfirmButton(
      std::move(confirmLabel), [this] { confirm(); }, this);
  // What "Learn more" leads to is not given: it is drawn as a link and does nothing.
  _checkLine = new popup_window_parts::LinkedText(
      i18n::tr(QStringLiteral("checkMessage")), i18n::tr(QStringLiteral("moreInfo")), 300, 2, [] {}, this);
}

QString OverlayBatchSend::title() const {
  // Drops each colon of the translated text, since it stands alone as a heading here.
  return i18n::tr(QStringLiteral("connectedDevices")).remove(QLatin1Char(':'));
}

// Flips one tick, then refreshes all rows. An index out of range changes no tick.
void OverlayBatchSend::onPressed(int index) {
  if (index != -1 && index >= 0 && index < _btns.size()) {
    _btns[index] = !_btns[index];
  }
  // Holds the last pressed index while at least one tick is left, so it may name a row just
  // unticked. With rows 0 and 2 ticked, pressing 2 leaves row 0 ticked and stores 2; pressing 0
  // next leaves none and stores -1, which darkens the button.
  _lastToggled = _btns.contains(true) ? index : -1;
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    overlays_batch_send::SinglePrinter::Params params;
    params.index = int(i);
    params.tickFlags = _btns;
    params.onPressed = [this](int row) { onPressed(row); };
    _rows[i]->setParams(std::move(params));
  }
  _confirm->setBright(_lastToggled != -1);
  update();
}

// Matches by printer, not by position. For shown A, B, C with ticks false, true, true and a
// present list of C, A, the tick of B finds no partner and that of C lands at 0, giving true,
// false.
QList<bool> OverlayBatchSend::ticksForList(const QList<PrinterEntry> &shown, const QList<bool> &ticks,
                                           const QList<PrinterEntry> &now) {
  QList<bool> flags(now.size(), false);
  for (int i = 0; i < shown.size() && i < ticks.size(); ++i) {
    if (!ticks[i]) {
      continue;
    }
    for (int j = 0; j < now.size(); ++j) {
      // The same printer: the same entry, or the same identity (any case of letters).
      if (isSamePrinter(shown[i], now[j])) {
        flags[j] = true;
        // Each tick marks one entry at most, the first that matches.
        break;
      }
    }
  }
  return flags;
}

void OverlayBatchSend::confirm() {
  if (_closing) {
    return;
  }
  _closing = true;
  // The ticks were taken against the list of the opening: printers may have left or
  // moved since (a USB printer pruned, a takeover), so they are matched again.
  const QList<PrinterEntry> now = _pc ? _pc->connectedPrinterList : QList<PrinterEntry>{};
  // Must come before the callback, so that the flags are in place when it runs. Without a
  // controller the stored list is empty.
  globals::multiSelected = ticksForList(_shown, _btns, now);
  std::function<void()> then = _onConfirm;
  if (then) {
    then();
  }
  printer_hooks::runDetached(builtOutDelay(), QStringLiteral("OverlayBatchSend.builtOutDelay"));
}

// The picker can be destroyed while the coroutine waits, so self is checked before a member is
// used again. After the last wait nothing is touched, so no check follows it.
QCoro::Task<> OverlayBatchSend::buildIn() {
  QPointer<OverlayBatchSend> self(this);
  setVisibleFlag(true);
  co_await core::clock().delay(1);
  if (!self) {
    co_return;
  }
  _controller.animateTo(1, ControllerMs);
  co_await core::clock().delay(100);
}

void OverlayBatchSend::buildOut() {
  _controller.animateTo(0, ControllerMs);
  QPointer<OverlayBatchSend> self(this);
  // The visible flag drops after 70 ms, while the controller still runs to its 280 ms end. The
  // guarded pointer and the isOnScreen test cover a picker that has gone or been hidden by then.
  core::clock().callAfter(70, this, [self] {
    if (self && self->isOnScreen()) {
      self->setVisibleFlag(false);
    }
  });
}

QCoro::Task<> OverlayBatchSend::builtOutDelay() {
  QPointer<OverlayBatchSend> self(this);
  buildOut();
  // Waits as long as the controller animates, so the picker is hidden only after the fade has run
  // out.
  co_await core::clock().delay(ControllerMs);
  if (self) {
    self->hideSelf();
  }
}

// Closes without writing globals::multiSelected or calling _onConfirm.
void OverlayBatchSend::backdropPressed() {
  if (_closing) {
    return;
  }
  _closing = true;
  buildOut();
  hideSelfAfter(FadeMs);
}

void OverlayBatchSend::showEvent(QShowEvent *event) {
  PrinterOverlayFrame::showEvent(event);
  // Qt can send more than one show event to a widget; the entry animation runs for the first only.
  if (!_started) {
    _started = true;
    printer_hooks::runDetached(buildIn(), QStringLiteral("OverlayBatchSend.buildIn"));
  }
}

void OverlayBatchSend::layoutCard(const QRectF &card) {
  const int left = qRound(card.left());
  const int top = qRound(card.top());
  // The list is as tall as its rows up to 309, beyond which it scrolls. What stands below moves
  // with it: a list of 100 puts the button at 65 + 100 + 22 = 187 from the card's top, a full one
  // at 396 and the check line at 396 + 30 + 59 = 485.
  const int listHeight = qMin(ListMaxHeight, _content->sizeHint().height());
  _scroll->setGeometry(left + 8, top + 65, CardWidth - 12, qMax(listHeight, 0));
  const int confirmTop = top + 65 + listHeight + 22;
  _confirm->move(left + (CardWidth - _confirm->width()) / 2, confirmTop);
  const QSize check = _checkLine->sizeHint();
  _checkLine->setGeometry(left + (CardWidth - 300) / 2, confirmTop + _confirm->height() + 59, 300,
                          check.height());
}

void OverlayBatchSend::paintCard(QPainter &painter, const QRectF &card) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor::fromRgba(BorderColor), 1));
  painter.setBrush(QColor::fromRgba(CardColor));
  // The half pixel inset centres the 1 pixel border on whole pixels and keeps it inside the card.
  painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
  painter.setFont(ui_widgets::uiFont(16, 500));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(card.left(), card.top(), card.width(), 65), Qt::AlignCenter | Qt::TextSingleLine,
                   title());
}

namespace printers_page {

void showBatchSendPicker(const QString &confirmLabel, std::function<void()> onConfirm) {
  const shell::Completion shown = shell::showInOwnSlot([&](shell::OverlayControllers &controllers) {
    return std::make_unique<OverlayBatchSend>(controllers, onConfirm, confirmLabel);
  });
  // With no window to show it in, the picker is only logged as failed, and onConfirm is not called
  // from here.
  if (shown.isFailed()) {
    sdk_func::info(QStringLiteral("[batchSend] no window to show the printer picker in"));
  }
}

void installBatchSendPicker() {
  batch_send::setBatchPrinterPicker(&showBatchSendPicker);
}

}  // namespace printers_page
