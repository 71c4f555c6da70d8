/*
 * Runs the chat's input bar: text edits, focus changes and controller updates come in, and
 * geometry, the button's symbol and controller calls go out. Text changes and each step of the
 * slot animation end in relayout, which derives all positions from the scale units, the slot value
 * and the field's line count. The controller's updated signal ends in refreshButton, which picks
 * the symbol from the controller's flags. The controller may be absent, so its uses are guarded.
 */
#include "assistant_pages/omi_text_box.h"

#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_fonts.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QUuid>

#include <algorithm>

namespace {

// A round button drawing one picture in its middle.
class OmiBoxButton : public QAbstractButton {
 public:
  // With round set, a filled disc is painted behind the picture; without it the picture stands
  // alone.
  OmiBoxButton(QWidget *parent, bool round) : QAbstractButton(parent), _round(round) {}
  void setPicture(const QString &svg, QSizeF size) {
    _svg = svg;
    // paintEvent tries the glyph first, so an old one left here would hide the new picture.
    // setGlyph clears the path in turn, and one source is set at a time.
    _glyph = QPixmap();
    _size = size;
    update();
  }
  void setGlyph(const QPixmap &glyph) {
    _glyph = glyph;
    _svg.clear();
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_round) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x2F, 0x34, 0x3F));
      // The shorter side is the diameter: a button 50 wide and 40 high gets a disc of 40 starting
      // at x 5.
      const qreal side = std::min(width(), height());
      p.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
    if (!_glyph.isNull()) {
      // The size in logical units, since a pixmap with a higher device pixel ratio has more pixels
      // than it covers on screen.
      const QSizeF size = _glyph.deviceIndependentSize();
      p.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), _glyph);
    } else if (!_svg.isEmpty()) {
      QSvgRenderer svg(_svg);
      svg.render(&p, QRectF((width() - _size.width()) / 2, (height() - _size.height()) / 2, _size.width(),
                            _size.height()));
    }
  }

 private:
  bool _round;
  QString _svg;
  QPixmap _glyph;
  QSizeF _size;
};

// The field stops growing at this many visual lines; longer text moves inside it.
constexpr int kMaxLines = 6;

}  // namespace

namespace omi_text_box {

QPixmap omiStopGlyph(const QWidget *context) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(context);
  const qreal side = std::min(u.w(14), u.h(14));
  // Rounded up so that a fractional side is not cut off: 13.3 gives a pixmap of 14 pixels.
  QPixmap glyph(QSize(int(std::ceil(side)), int(std::ceil(side))));
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(0, 0, side, side), 3, 3);
  return glyph;
}

}  // namespace omi_text_box

OmiTextBox::OmiTextBox(QWidget *parent) : QWidget(parent) {
  _controller = core::ServiceLocator::instance().tryFind<OmiChatController>();
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  auto *newChat = new OmiBoxButton(this, true);
  newChat->setPicture(QStringLiteral(":/assets/OMI_page/trash.svg"), QSizeF(u.w(20), u.h(20)));
  newChat->setCursor(Qt::PointingHandCursor);
  newChat->setAccessibleName(i18n::tr(QStringLiteral("startNewChat")));
  _newChat = newChat;
  connect(_newChat, &QAbstractButton::clicked, this, &OmiTextBox::askNewChat);

  _field = new QPlainTextEdit(this);
  _field->setFrameShape(QFrame::NoFrame);
  _hint = i18n::tr(QStringLiteral("chatPrompt"));
  _field->setFont(omiInterFont(omiSp(this, 15)));
  _field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  _field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: white; }"));
  QPalette palette = _field->palette();
  palette.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x8F, 0x99));
  _field->setPalette(palette);
  // Enter and focus changes arrive at the field, not at the box, so the box listens in through
  // eventFilter.
  _field->installEventFilter(this);
  connect(_field, &QPlainTextEdit::textChanged, this, &OmiTextBox::onTextChanged);

  auto *send = new OmiBoxButton(this, false);
  _send = send;
  // The choice is made from the controller's state at the click, not from the symbol last drawn.
  connect(_send, &QAbstractButton::clicked, this, [this] {
    if (_controller && _controller->canStopGenerating()) {
      _stopRequest();
    } else {
      _sendRequest();
    }
  });

  // The slot's value runs between 1, new-chat button fully open, and 0, closed.
  _slot = new ui_widgets::ClockAnimation(1, this);
  connect(_slot, &ui_widgets::ClockAnimation::valueChanged, this, [this] { relayout(); });
  if (_controller) {
    _controller->setFocusPort(this);
    connect(_controller, &OmiChatController::updated, this, &OmiTextBox::refreshButton);
  }
  refreshButton();
  // relayout uses both buttons, the field and the slot, so its first call has to wait until all
  // four exist.
  relayout();
}

OmiTextBox::~OmiTextBox() {
  if (_controller) {
    // Withdraws the port so that the controller is not left pointing at a destroyed box.
    _controller->setFocusPort(nullptr);
  }
}

int OmiTextBox::newChatSlotWidth() const {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  // The gap shrinks along with the button: at scale 1 the slot is 55 wide when open and 27 at half
  // value.
  return int((u.w(50) + u.w(5)) * _slot->value());
}

QString OmiTextBox::symbol() const {
  return _symbol;
}

int OmiTextBox::fieldHeight() const {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  const QFontMetricsF metrics(_field->font());
  const qreal line = metrics.height() * 1.2;
  // The plain text layout measures its document in visual lines.
  const int lines = std::clamp(int(std::ceil(_field->document()->size().height())), 1, kMaxLines);
  const qreal margins = _field->document()->documentMargin() * 2 + _field->contentsMargins().top() +
                        _field->contentsMargins().bottom();
  // With a font height of 18 and margins of 8 at scale 1, one line needs 29.6 and is raised to 40,
  // while three lines give 64.8 + 8, cut to 72.
  return int(std::max<qreal>(u.h(40), lines * line + margins));
}

void OmiTextBox::relayout() {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  // The units follow the scale root the box was placed under.
  const QFont font = omiInterFont(omiSp(this, 15));
  if (_field->font() != font) {
    _field->setFont(font);
  }
  const int marginX = int(u.w(10));
  const int marginY = int(u.h(10));
  const int buttonSlot = int(u.w(50));
  const int slot = newChatSlotWidth();
  const int fieldH = fieldHeight();
  const int capsuleH = std::max<int>(fieldH, int(u.h(40)));
  // The row must also hold the new-chat button. At scale 1 a 40 high field gives a row of 50 and a
  // box of 70; a 72 high field gives 72 and 92.
  const int rowH = std::max<int>(capsuleH, int(u.h(50)));
  const int height = rowH + 2 * marginY;
  // Changing the height leads through resizeEvent back into this method; the comparison ends that
  // loop once the height fits.
  if (this->height() != height) {
    setFixedHeight(height);
    if (parentWidget()) {
      // Keeps the box on the parent's bottom edge, so it grows upwards: in a parent 800 high, a
      // box of 92 starts at 708.
      setGeometry(0, parentWidget()->height() - height, parentWidget()->width(), height);
    }
  }
  const int bottom = height - marginY;
  const qreal roundSide = std::min(u.w(50), u.h(50));
  _newChat->setVisible(slot > 0);
  // The width follows the slot while it closes, and since the disc takes the shorter side, it
  // shrinks instead of being cut off.
  _newChat->setGeometry(marginX, bottom - int(u.h(50)), std::min<int>(buttonSlot, slot), int(roundSide));
  const int capsuleX = marginX + slot;
  // The capsule takes the room the slot gives up: in a box 400 wide at scale 1 it is 325 wide with
  // the slot open and 380 with it closed.
  const int capsuleW = width() - marginX - capsuleX;
  const int sendW = int(u.w(40));
  const int padL = int(u.w(15));
  _field->setGeometry(capsuleX + padL, bottom - capsuleH + (capsuleH - fieldH) / 2,
                      std::max(0, capsuleW - padL - sendW - int(u.w(5)) - int(u.w(5))), fieldH);
  _send->setGeometry(capsuleX + capsuleW - sendW - int(u.w(5)),
                     bottom - capsuleH + (capsuleH - int(u.h(40))) / 2, sendW, int(u.h(40)));
  _field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The hint stays on the field's one line: cut short with an ellipsis where narrower.
  const QMargins frame = _field->contentsMargins();
  const qreal room =
      _field->width() - frame.left() - frame.right() - 2 * _field->document()->documentMargin() - 2;
  // Shortened from the full _hint each time, so a field that widens again gets the longer text
  // back.
  const QString hint =
      QFontMetricsF(_field->font()).elidedText(_hint, Qt::ElideRight, std::max<qreal>(0, room));
  if (_field->placeholderText() != hint) {
    _field->setPlaceholderText(hint);
  }
  update();
}

void OmiTextBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  const int marginX = int(u.w(10));
  const int marginY = int(u.h(10));
  const int capsuleX = marginX + newChatSlotWidth();
  const QRect field = _field->geometry();
  const int capsuleH = std::max<int>(field.height(), int(u.h(40)));
  // Repeats the capsule arithmetic of relayout, so a change to margins or minimum height has to be
  // made in both places.
  const QRectF capsule(capsuleX, height() - marginY - capsuleH, width() - marginX - capsuleX, capsuleH);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2F, 0x34, 0x3F));
  // Half the height makes round ends, capped at 25 units: a capsule of 40 gets 20, one of 72 gets
  // 25.
  const qreal radius = std::min<qreal>(capsule.height() / 2, u.h(25));
  p.drawRoundedRect(capsule, radius, radius);
}

void OmiTextBox::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  relayout();
}

bool OmiTextBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _field) {
    if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      // Enter sends; Shift+Enter breaks the line; the keypad's Enter is typed.
      const bool enter = key->key() == Qt::Key_Return && !(key->modifiers() & Qt::KeypadModifier);
      // Shift is the one modifier that prevents sending; Ctrl+Enter sends too.
      if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
        _sendRequest();
        // Swallows the key, otherwise the field would also insert a line break.
        return true;
      }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      // The event still goes on to the field, which needs it for its own cursor.
      onFocusChanged();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void OmiTextBox::onFocusChanged() {
  _slot->animateTo(_field->hasFocus() ? 0 : 1, 200, QEasingCurve::OutCubic);
}

void OmiTextBox::onTextChanged() {
  // The text is not trimmed, so a single blank already counts as something to send.
  const bool highlight = !_field->toPlainText().isEmpty();
  if (_controller && highlight != _controller->sendButtonHighlight) {
    _controller->setSendButtonHighlight(highlight);
  }
  _field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The edit may have changed the number of visual lines, and with it the height of the whole box.
  relayout();
}

void OmiTextBox::refreshButton() {
  auto *send = static_cast<OmiBoxButton *>(_send);
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  const bool stop = _controller && _controller->canStopGenerating();
  const bool highlight = _controller && _controller->sendButtonHighlight;
  const bool loading = _controller && _controller->showLoading;
  // Stop outranks the highlight, so text typed during a reply does not hide the stop symbol.
  const QString next = stop        ? QStringLiteral("stop")
                       : highlight ? QStringLiteral("send_highlight")
                                   : QStringLiteral("send");
  // The picture is replaced just when the symbol changes; _symbol starts empty, so the first call
  // always sets one.
  if (next != _symbol) {
    _symbol = next;
    if (stop) {
      send->setGlyph(omi_text_box::omiStopGlyph(this));
    } else {
      send->setPicture(QStringLiteral(":/assets/OMI_page/%1.svg").arg(next), QSizeF(u.w(25), u.h(25)));
    }
  }
  send->setAccessibleName(stop ? i18n::tr(QStringLiteral("omiStopGenerating")) : QString());
  // While loading, the hand stays even without text, because a click is then answered with a
  // notice.
  send->setCursor(stop || highlight || loading ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void OmiTextBox::_sendRequest() {
  if (!_controller) {
    return;
  }
  // Tested before the text, so the notice appears even when the field is empty.
  if (_controller->showLoading) {
    ToastManager::instance().showInfo(i18n::tr(QStringLiteral("omiReplyInProgress")));
    return;
  }
  const QString text = _field->toPlainText();
  if (text.isEmpty()) {
    return;
  }
  auto sending = _controller->sendChatText(text, true);
  // The text was copied out above. Clearing runs onTextChanged, which drops the highlight and
  // shrinks the box to one line.
  _field->clear();
  _field->setFocus();
}

void OmiTextBox::_stopRequest() {
  if (_controller) {
    auto stopping = _controller->stopGenerating();
  }
}

void OmiTextBox::unfocus() {
  // Losing focus reaches eventFilter as FocusOut, which opens the new-chat slot again.
  _field->clearFocus();
}

void OmiTextBox::askNewChat() {
  ShowMobileDialogTips request;
  request.title = i18n::tr(QStringLiteral("startNewChat"));
  request.message = i18n::tr(QStringLiteral("startNewChatConfirm"));
  request.confirmText = i18n::tr(QStringLiteral("confirm"));
  request.iconType = DialogIconType::warning;
  // The confirmation comes at some later time, so the callback holds a guarded pointer to the
  // controller and nothing of this box.
  QPointer<OmiChatController> controller(_controller);
  request.onConfirm = [controller] {
    if (!controller) {
      return;
    }
    // Read before the cleanup and written back as the last step, so the new chat keeps this value
    // whatever the calls in between do to it.
    const QString serial = controller->printerSeriesNumber;
    controller->cleanUp();
    auto loading = controller->initOmiChatHistory();
    controller->clearOmiSystemText();
    // A fresh random id separates the new conversation from the one before.
    controller->sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (DoubaoClient *client = controller->doubaoManager()) {
      client->cancelCurrentRequest();
    }
    controller->printerSeriesNumber = serial;
  };
  auto dialog = ShowMobileDialogTips::showWithContext(std::move(request), this);
}
