/*
 * Builds one reply option as a button and turns its click into calls on the chat controller found
 * through the service locator. The button paints nothing itself: a child panel draws the face, so
 * the entrance can move the face while the button keeps its place in the layout. A click that
 * passes the guards either answers a permission question or sends the option's reply as chat text.
 */
#include "assistant_pages/omi_option_list.h"

#include "assistant/omi_chat_controller.h"
#include "assistant/omi_option_text.h"
#include "assistant/printer_interaction_view_model.h"
#include "assistant_pages/omi_entrance.h"
#include "assistant_pages/omi_fonts.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

namespace {

// The option's panel: the whole button face, moved by the entrance.
class OptionPanel : public QWidget {
 public:
  OptionPanel(QString label, const ui_widgets::DesignUnits &u, double fontSize, QWidget *parent)
      : QWidget(parent), _label(std::move(label)), _u(u), _fontSize(fontSize) {
    // Presses on the face go to the button below, which does the click handling.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawRoundedRect(rect(), 4, 4);
    p.setFont(omiInterFont(_fontSize));
    p.setPen(Qt::white);
    // The width of 245 units must match the one the constructor measures with, or the text wraps
    // differently from the height reserved for it. The 15 units taken off the height leave 7 above
    // the text and 8 below.
    const QRectF textBox(_u.w(15), _u.h(7), _u.w(245), height() - _u.h(15));
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, _label);
    // The back arrow turned half a circle points forward.
    const QRectF arrowBox(width() - _u.w(12) - _u.w(12.5), (height() - _u.h(12.5)) / 2, _u.w(12.5),
                          _u.h(12.5));
    // Moving the origin to the arrow's centre and back makes the turn happen in place, not about
    // the panel's corner.
    p.translate(arrowBox.center());
    // QPainter::rotate takes degrees, so the half circle in radians is converted to about 180.
    p.rotate(3.14159 * 180 / 3.14159265358979323846);
    p.translate(-arrowBox.center());
    const QRectF arrow(arrowBox.center() - QPointF(_u.w(5), _u.h(5)), QSizeF(_u.w(10), _u.h(10)));
    ui_widgets::paintIcon(p, QStringLiteral("assets/OMI_page/back.svg"), arrow, QColor(Qt::white));
  }

 private:
  QString _label;
  ui_widgets::DesignUnits _u;
  double _fontSize;
};

}  // namespace

QString omiDenyRequestMessage(const QString &parameterName, int requestCode, const QString &command) {
  return PrinterInteractionViewModel::denyRequestMessage(parameterName, requestCode, command);
}

OmiOptionList::OmiOptionList(const QString &option, std::optional<double> bottomSpacing, QWidget *parent)
    : QAbstractButton(parent), _option(option), _label(omiOptionLabel(option)) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  _bottomSpacing = int(bottomSpacing.value_or(u.h(15)));
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(_label);
  const int width = int(u.w(285));
  const double fontSize = omiSp(parent, 15);
  const QFontMetrics metrics(omiInterFont(fontSize));
  // The height of 10000 is only a generous bound; the width alone decides where lines break.
  const QRect text = metrics.boundingRect(QRect(0, 0, int(u.w(245)), 10000), Qt::TextWordWrap, _label);
  const int panelHeight = text.height() + int(u.h(15));
  setFixedSize(width, panelHeight + _bottomSpacing);
  _panel = new OptionPanel(_label, u, fontSize, this);
  _panel->setGeometry(0, 0, width, panelHeight);
  _entrance = new OmiEntrance(_panel, omiAnimateChat());
  connect(this, &QAbstractButton::clicked, this, &OmiOptionList::_handleOptionClick);
}

QSize OmiOptionList::sizeHint() const {
  return size();
}

void OmiOptionList::paintEvent(QPaintEvent *) {}

void OmiOptionList::_handleOptionClick() {
  auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  // A click dropped here does not start the guard time, so the next one is judged afresh.
  if (_isHandling || !chat || chat->isRenderingResponse()) {
    return;
  }
  _isHandling = true;
  QPointer<OmiOptionList> self(this);
  core::clock().callAfter(kClickGuardMs, this, [self] {
    if (self) {
      self->_isHandling = false;
    }
  });
  // Started, not awaited.
  switch (omiPermissionChoice(_option).value_or(OmiPermissionChoice(-1))) {
    case OmiPermissionChoice::allowThisTime: {
      // The controller is passed as an argument, not captured: arguments are copied into the
      // coroutine's frame, while captures would die with the temporary lambda at the first
      // suspension.
      [](OmiChatController *c) -> QCoro::Task<> {
        // The permission is set before the exchange with the printer goes on.
        co_await c->setAllowOMISendCommand(true);
        co_await c->commuteWithPrinter();
      }(chat);
      return;
    }
    case OmiPermissionChoice::allowAlways: {
      chat->setHasRequiredCommutePermission(true);
      [](OmiChatController *c) -> QCoro::Task<> {
        co_await c->setAllowOMISendCommand(true, true);
        co_await c->commuteWithPrinter();
      }(chat);
      return;
    }
    case OmiPermissionChoice::denyThisTime:
    case OmiPermissionChoice::denyAlways: {
      const bool always = omiPermissionChoice(_option) == OmiPermissionChoice::denyAlways;
      // Composed before the request code is reset to -1 below, since the text is built from that
      // code.
      const QString message =
          omiDenyRequestMessage(chat->parameterName(), chat->requestCode(), chat->sendingCommand());
      chat->setRequestCode(-1);
      // Only the one-time denial sets this flag; the lasting one is recorded by the persistent
      // argument below.
      if (!always) {
        chat->setHasRequiredCommutePermission(true);
      }
      [](OmiChatController *c, bool persistent, QString text) -> QCoro::Task<> {
        co_await c->setAllowOMISendCommand(false, persistent);
        co_await c->addOmiSystemText(text);
      }(chat, always, message);
      return;
    }
  }
  // Reached by options that are no permission choice: they become -1, which matches no case. A
  // QCoro task starts at once and runs on after its handle is dropped.
  auto sending = chat->sendChatText(omiOptionReply(_option));
}
