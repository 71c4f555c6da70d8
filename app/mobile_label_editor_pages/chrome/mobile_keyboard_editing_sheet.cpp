/*
 * Shows the phone editor's text field at the bottom of its parent and keeps it in step with the
 * text sheet state held by the controller. The open and height signals, keyboard inset changes and
 * parent resizes all lead to build(), which decides visibility, inset and height and hands the
 * last two to place(). Edits travel the other way: onFieldEdited() filters them and reports what
 * was accepted. Drags and snaps write the height to the controller, and its change signal brings
 * the new geometry back. Losing the keyboard or the focus starts a fade whose delayed close is
 * tied to a generation number, so a later event can cancel it.
 */
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kSheetFill(0x26, 0x26, 0x26);
const QColor kSheetInputFill(0x3A, 0x3A, 0x3A);
const QColor kSheetPill(0x6A, 0x6A, 0x6A);
const QColor kSheetButtonFrame(0x66, 0x66, 0x66);

// The widget is much taller than the pill it paints, 28 design units against 4, so the area that
// takes a drag is larger than the mark.
class SheetHandle : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF pill(units.w(40), units.h(4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSheetPill);
    painter.drawRoundedRect(
        QRectF(QPointF((width() - pill.width()) / 2, (height() - pill.height()) / 2), pill),
        pill.height() / 2, pill.height() / 2);
  }
};

// Supplies the field's visible background, because the text edit inside it is styled transparent.
class SheetInputBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSheetInputFill);
    painter.drawRoundedRect(QRectF(rect()), units.r(10), units.r(10));
  }
};

// The discard (x) and confirm (upward arrow) buttons.
class SheetActionButton : public QToolButton {
 public:
  SheetActionButton(bool confirm, QWidget *parent) : QToolButton(parent), _confirm(confirm) {
    setFocusPolicy(Qt::NoFocus);  // a tap leaves the field its focus
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kSheetButtonFrame, 1));
    painter.setBrush(isDown() ? QColor(255, 255, 255, 30) : QColor(Qt::transparent));
    // The half-pixel inset puts the one-pixel frame on pixel centres, so it is not cut off at the
    // widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), units.r(8), units.r(8));
    const qreal icon = units.w(22);
    const QPointF c = QRectF(rect()).center();
    // Half the glyph's extent: with an icon of 22 pixels h is 7.92, so the cross or arrow spans
    // about 16 pixels around the centre.
    const qreal h = icon * 0.36;
    QPainterPath path;
    if (_confirm) {
      path.moveTo(c.x(), c.y() + h);
      path.lineTo(c.x(), c.y() - h);
      path.moveTo(c.x() - h * 0.8, c.y() - h * 0.2);
      path.lineTo(c.x(), c.y() - h);
      path.lineTo(c.x() + h * 0.8, c.y() - h * 0.2);
    } else {
      path.moveTo(c.x() - h, c.y() - h);
      path.lineTo(c.x() + h, c.y() + h);
      path.moveTo(c.x() + h, c.y() - h);
      path.lineTo(c.x() - h, c.y() + h);
    }
    painter.setPen(
        QPen(Qt::white, std::max<qreal>(1.5, units.w(2)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }

 private:
  bool _confirm;
};

// A length limit as the keyboard applies it: a full text takes no more characters; a
// longer edit is cut to the limit.
QString sheetLengthLimited(const QString &oldText, const QString &nextText, int maxLength) {
  // A negative limit means no limit. Lengths are QString sizes, that is UTF-16 units.
  if (maxLength < 0 || nextText.size() <= maxLength) {
    return nextText;
  }
  // With a limit of 5, typing X into the middle of "abcde" gives back "abcde" rather than "abXcd",
  // so the tail is not pushed out. Pasting that turns "abc" into "abcdefg" falls through to the
  // cut and gives "abcde".
  if (oldText.size() == maxLength) {
    return oldText;
  }
  return nextText.left(maxLength);
}

}  // namespace

MobileKeyboardEditingSheet::MobileKeyboardEditingSheet(QWidget *parent)
    : MobileKeyboardEditingSheet(
          core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>(), parent) {}

MobileKeyboardEditingSheet::MobileKeyboardEditingSheet(MobileLabelContentEditorController &controller,
                                                       QWidget *parent)
    : MobileKeyboardEditingSheet(&controller, parent) {}

// The public constructors both end here. The controller may be null; the sheet then stays hidden,
// since build() treats that as closed.
MobileKeyboardEditingSheet::MobileKeyboardEditingSheet(MobileLabelContentEditorController *controller,
                                                       QWidget *parent)
    : QWidget(parent), _controller(controller) {
  setObjectName(QStringLiteral("mobileKeyboardEditingSheet"));

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _handle = new SheetHandle(this);
  _handle->setObjectName(QStringLiteral("mobileKeyboardSheetHandle"));
  _handle->setCursor(Qt::SizeVerCursor);
  // The handle has no mouse code of its own; its drags are read in eventFilter().
  _handle->installEventFilter(this);
  column->addWidget(_handle);

  _inputBox = new SheetInputBox(this);
  _inputBox->setObjectName(QStringLiteral("mobileKeyboardSheetInput"));
  auto *boxLayout = new QVBoxLayout(_inputBox);
  _field = new QPlainTextEdit(_inputBox);
  _field->setObjectName(QStringLiteral("mobileKeyboardSheetField"));
  _field->setFrameShape(QFrame::NoFrame);
  _field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _field->setCursorWidth(2);
  _field->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: transparent; color: white; "
                     "selection-background-color: #2F80ED; }"));
  // The style sheet names no placeholder colour, so that one is set through the palette.
  QPalette palette = _field->palette();
  palette.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x8A, 0x8A));
  _field->setPalette(palette);
  _field->installEventFilter(this);
  boxLayout->addWidget(_field);
  // This row has to remain the second item of the column, because place() reaches it as itemAt(1)
  // to set its margins.
  auto *inputRow = new QHBoxLayout;
  inputRow->addWidget(_inputBox);
  column->addLayout(inputRow);

  _actionRow = new QWidget(this);
  auto *actions = new QHBoxLayout(_actionRow);
  actions->addStretch(1);
  _discard = new SheetActionButton(false, _actionRow);
  _discard->setObjectName(QStringLiteral("mobileKeyboardSheetDiscard"));
  _confirm = new SheetActionButton(true, _actionRow);
  _confirm->setObjectName(QStringLiteral("mobileKeyboardSheetConfirm"));
  actions->addWidget(_discard);
  actions->addWidget(_confirm);
  column->addWidget(_actionRow);

  auto *opacity = new QGraphicsOpacityEffect(this);  // the sheet's own layer
  opacity->setOpacity(1);
  setGraphicsEffect(opacity);
  _fade = new ui_widgets::ClockAnimation(1, this);
  connect(_fade, &ui_widgets::ClockAnimation::valueChanged, this,
          [opacity](qreal value) { opacity->setOpacity(value); });
  _snapCtrl = new ui_widgets::ClockAnimation(0, this);
  // Height is written only while a snap runs, so a setValue() that merely stops or seeds the
  // animation does not count as a new height.
  connect(_snapCtrl, &ui_widgets::ClockAnimation::valueChanged, this, [this](qreal value) {
    if (_controller && _snapCtrl->isRunning()) {
      _controller->editing().setTextSheetHeight(value);
    }
  });
  // The end value is written here as well, so the height lands on the target even if the animation
  // no longer counts as running at its last step.
  connect(_snapCtrl, &ui_widgets::ClockAnimation::finished, this, [this] {
    if (_controller) {
      _controller->editing().setTextSheetHeight(_snapCtrl->value());
    }
  });

  connect(_discard, &QToolButton::clicked, this, [this] {
    if (_controller) {
      panel_callback_guard::run("MobileKeyboardEditingSheet cancel",
                                [this] { _controller->editing().cancelTextSheet(); });
    }
  });
  connect(_confirm, &QToolButton::clicked, this, [this] {
    if (_controller) {
      panel_callback_guard::run("MobileKeyboardEditingSheet commit",
                                [this] { _controller->editing().commitTextSheet(); });
    }
  });
  connect(_field, &QPlainTextEdit::textChanged, this, [this] { onFieldEdited(); });

  if (_controller) {
    // The text is loaded before build() shows the sheet, so it never appears with the text of an
    // earlier opening.
    connect(&_controller->editing(), &MobileLabelEditing::isTextSheetOpenChanged, this, [this] {
      if (_controller && _controller->editing().isTextSheetOpen()) {
        loadOpening();
      }
      build();
    });
    connect(&_controller->editing(), &MobileLabelEditing::textSheetHeightChanged, this, [this] { build(); });
    connect(&_controller->editing(), &MobileLabelEditing::textSheetHintChanged, this,
            [this] { applyConfiguration(); });
  }
  connect(&MobileKeyboardInset::instance(), &MobileKeyboardInset::bottomChanged, this, [this] { build(); });
  // The sheet places itself by geometry rather than through the parent's layout, so it has to
  // watch the parent's size.
  if (parent) {
    parent->installEventFilter(this);
  }
  hide();
  if (_controller) {
    _controller->editing().setTextSheetHeightUnit(ui_widgets::DesignUnits::of(this).h(1));
  }
  // A text sheet opened before this widget existed sends no further open signal, so its state is
  // picked up here.
  if (_controller && _controller->editing().isTextSheetOpen()) {
    loadOpening();
  }
  build();
}

// The child widgets are deleted later, by the base destructor, when this class's members are
// already gone. The flag and the removed filters keep late events, such as the field losing focus,
// from being handled here.
MobileKeyboardEditingSheet::~MobileKeyboardEditingSheet() {
  _disposing = true;
  _field->removeEventFilter(this);
  if (parentWidget()) {
    parentWidget()->removeEventFilter(this);
  }
}

double MobileKeyboardEditingSheet::restInputHeight() const {
  return ui_widgets::DesignUnits::of(this).h(kRestInputHeight);
}

double MobileKeyboardEditingSheet::opacity() const {
  return _fade->value();
}

// A negative stored height means none has been chosen, and the rest height stands in for it. Zero
// is a real choice, the collapsed sheet, and is returned as it is.
double MobileKeyboardEditingSheet::requestedHeight() const {
  const double stored = _controller ? _controller->editing().textSheetHeight() : -1;
  return stored < 0 ? restInputHeight() : stored;
}

// Callers check the controller first. The flag is up while the text is set, because setPlainText()
// emits textChanged and the opening text would otherwise be reported back as an edit.
void MobileKeyboardEditingSheet::loadOpening() {
  const QString text = _controller->editing().textSheetController().text;
  _settingText = true;
  _field->setPlainText(text);
  QTextCursor cursor = _field->textCursor();
  cursor.movePosition(QTextCursor::End);
  _field->setTextCursor(cursor);
  _settingText = false;
  // This is the baseline that formatters and the length limit compare the first edit with.
  _acceptedText = text;
  applyConfiguration();
}

// The hints only steer what the on-screen keyboard offers. What the field takes is decided in
// onFieldEdited().
void MobileKeyboardEditingSheet::applyConfiguration() {
  if (!_controller) {
    return;
  }
  _field->setPlaceholderText(_controller->editing().textSheetHint());
  Qt::InputMethodHints hints = Qt::ImhNone;
  switch (_controller->editing().keyboardType()) {
    case MobileKeyboardType::multiline:
      hints = Qt::ImhMultiLine;
      break;
    case MobileKeyboardType::number:
      // A sign or decimal key needs the formatted-numbers layout, since the digits-only hint
      // offers neither.
      hints =
          Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText |
          (_controller->editing().keyboardNumberSignKey() || _controller->editing().keyboardNumberDecimalKey()
               ? Qt::ImhFormattedNumbersOnly
               : Qt::ImhDigitsOnly);
      break;
    case MobileKeyboardType::text:
      break;
  }
  _field->setInputMethodHints(hints);
}

// Works on the whole text after each change rather than on single keys, so pasting and input
// method commits take the same path as typing. Changes made by the sheet itself are skipped
// through _settingText.
void MobileKeyboardEditingSheet::onFieldEdited() {
  if (_settingText || _disposing || !_controller || !_controller->editing().isTextSheetOpen()) {
    return;
  }
  const QString next = _field->toPlainText();
  QString accepted = next;
  // Each formatter sees the last accepted text as the old one and the result of the formatter
  // before it as the new one, so their order matters.
  for (const MobileTextInputFormatter &formatter : _controller->editing().inputFormatters()) {
    if (formatter) {
      accepted = formatter(_acceptedText, accepted);
    }
  }
  // The limit comes last, so a formatter that lengthens the text cannot carry it past the maximum.
  accepted = sheetLengthLimited(_acceptedText, accepted, _controller->editing().maxLength().value_or(-1));
  // The cursor is worked out before setPlainText() resets it. With a limit of 5, typing X after
  // "ab" in "abcde" leaves the cursor at 3 in a text of 6; one character is refused, so it goes
  // back to 2. The clamp covers formatters that change the length by more than the cursor can
  // follow.
  if (accepted != next) {
    // A refused or cut edit: the field shows what was taken.
    const int position = std::clamp(_field->textCursor().position() - int(next.size() - accepted.size()), 0,
                                    int(accepted.size()));
    _settingText = true;
    _field->setPlainText(accepted);
    QTextCursor cursor = _field->textCursor();
    cursor.setPosition(position);
    _field->setTextCursor(cursor);
    _settingText = false;
  }
  // A refused edit ends here, with the field restored and nothing reported.
  if (accepted == _acceptedText) {
    return;
  }
  // Stored before the report, so whatever the controller triggers in turn already compares with
  // the new text.
  _acceptedText = accepted;
  QPointer<MobileLabelContentEditorController> controller = _controller;
  panel_callback_guard::run("MobileKeyboardEditingSheet edit", [&] {
    if (controller) {
      controller->editing().onTextSheetChanged(accepted);
    }
  });
}

// Brings the widget in line with the controller, the keyboard inset and the parent's size. It may
// be called at any time and repeatedly: focus and stacking change only on the step from closed to
// open.
void MobileKeyboardEditingSheet::build() {
  if (_disposing) {
    return;
  }
  const bool open = _controller && _controller->editing().isTextSheetOpen();
  if (!open) {
    _resetKeyboardDismissState();
    if (_wasOpen && _field->hasFocus()) {
      _field->clearFocus();  // the keyboard goes with the sheet
    }
    _wasOpen = false;
    // Stops a running snap, which would otherwise go on writing heights for a closed sheet.
    _snapCtrl->setValue(_snapCtrl->value());
    hide();
    return;
  }
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  _controller->editing().setTextSheetHeightUnit(units.h(1));
  double inset = MobileKeyboardInset::instance().bottom();
  // An inset of 1 pixel or less counts as no keyboard.
  if (inset > 1) {
    if (_dismissFading) {
      _dismissFading = false;
      ++_dismissGeneration;  // the keyboard came back: no close
    }
    _keyboardWasVisible = true;
    _lastKeyboardInset = inset;
  } else if (_keyboardWasVisible) {
    // The keyboard was up in an earlier build and is gone now. The rest of this build already
    // starts the fade, so no extra build is asked for, and clearing the flag below keeps the next
    // one from starting over.
    _startKeyboardDismissFade(/*fromBuild=*/true);
    _keyboardWasVisible = false;
  }
  if (_dismissFading) {
    inset = _lastKeyboardInset;  // it fades where it was
  }
  const double screenHeight = window() ? window()->height() : units.root().height();
  const double topInset = 0;
  // Leaves room for the app bar, the keyboard and a free strip. With one pixel per unit, a window
  // 800 high and an inset of 300 leave 800 - 57 - 300 - 120 = 323. A window 500 high would leave
  // 23, so the lower bound of 80 applies. The outer min keeps that bound from exceeding the
  // window.
  _maxInputHeight =
      std::min(std::max(screenHeight - (topInset + kAppBarAllowancePx) - inset - units.h(kFreeAbove),
                        units.h(kLeastMaxInputHeight)),
               screenHeight);
  // Only the shown height is clamped. The stored one stays, so the sheet grows back when there is
  // room again.
  double height = std::clamp(requestedHeight(), 0.0, _maxInputHeight);
  // During a fade the height of the last build before it is kept, so the sheet does not change
  // size on its way out. A frozen height of 0 counts as none.
  if (_dismissFading && _frozenInputHeight > 0) {
    height = _frozenInputHeight;
  } else if (!_dismissFading) {
    _frozenInputHeight = height;
  }
  place(inset, height);
  // A fading sheet lets clicks through to what lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents, _dismissFading);
  const double targetOpacity = _dismissFading ? 0 : 1;
  // The fade is started only when it is not already heading for this target, or when it has
  // stopped short of it. Without the test, each build during a fade would start it afresh.
  if (_fade->target() != targetOpacity || (!_fade->isRunning() && _fade->value() != targetOpacity)) {
    _fade->animateTo(targetOpacity, kFadeMs, ui_widgets::easeOutCubic());
  }
  const bool opening = !_wasOpen;
  // Set before show() and setFocus(), so a build() they cause does not take the sheet for newly
  // opening.
  _wasOpen = true;
  if (opening) {
    show();
    raise();
    _field->setFocus(Qt::OtherFocusReason);
  }
}

void MobileKeyboardEditingSheet::place(double inset, double inputHeight) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  _shownInputHeight = inputHeight;
  const bool collapsed = inputHeight <= 0;
  const int side = qRound(units.w(16));
  // A collapsed box keeps its rest size while hidden; the sheet's own height leaves it out.
  const int boxHeight = qRound(collapsed ? restInputHeight() : inputHeight);
  _handle->setFixedHeight(qRound(units.h(kHandleHeight)));
  if (auto *row = qobject_cast<QBoxLayout *>(layout()->itemAt(1)->layout())) {
    row->setContentsMargins(side, qRound(units.h(4)), side, qRound(units.h(12)));
  }
  _inputBox->setFixedHeight(boxHeight);
  _inputBox->layout()->setContentsMargins(qRound(units.w(14)), qRound(units.h(12)), qRound(units.w(14)),
                                          qRound(units.h(12)));
  QFont text = _field->font();
  text.setPixelSize(std::max(1, qRound(units.sp(15))));
  _field->setFont(text);
  _actionRow->layout()->setContentsMargins(side, 0, side, qRound(units.h(12)));
  static_cast<QHBoxLayout *>(_actionRow->layout())->setSpacing(qRound(units.w(12)));
  for (QToolButton *button : {_discard, _confirm}) {
    button->setFixedSize(qRound(units.w(52)), qRound(units.h(44)));
  }
  // Collapsed: the handle alone; the field is neither shown nor tappable.
  _inputBox->setVisible(!collapsed);
  _actionRow->setVisible(!collapsed);
  layout()->activate();
  QWidget *body = parentWidget();
  if (!body) {
    return;
  }
  // The sum repeats the margins set above with the same rounding. With one pixel per unit it is 28
  // + 4 + 108 + 12 + 44 + 12 = 208 at rest height, and 28 when collapsed.
  const int sheetHeight =
      _handle->height() + (collapsed ? 0
                                     : qRound(units.h(4)) + boxHeight + qRound(units.h(12)) +
                                           _discard->height() + qRound(units.h(12)));
  // The bottom edge sits one inset above the body's bottom: a body 800 high, an inset of 300 and a
  // sheet of 208 give a top of 292.
  setGeometry(0, body->height() - qRound(inset) - sheetHeight, body->width(), sheetHeight);
}

void MobileKeyboardEditingSheet::_startKeyboardDismissFade(bool fromBuild) {
  if (_dismissFading) {
    return;
  }
  _dismissFading = true;
  // The delayed close remembers this number. If the fade starts as 5 and the keyboard returns or
  // the sheet closes, the counter moves to 6 and the callback for 5 does nothing.
  const int generation = ++_dismissGeneration;
  QPointer<MobileKeyboardEditingSheet> self(this);
  // Outside a build nothing has started the opacity animation yet, so a build one frame later does
  // it, unless the fade was called off by then.
  if (!fromBuild) {
    core::clock().callAfter(ui_widgets::ClockAnimation::FrameMs, this, [this] {
      if (_dismissFading) {
        build();
      }
    });
  }
  core::clock().callAfter(kFadeMs, this, [this, generation] {
    if (_disposing || generation != _dismissGeneration || !_controller ||
        !_controller->editing().isTextSheetOpen()) {
      return;
    }
    // Lowered before closing, so a build() triggered by the close does not take the fade for still
    // running.
    _dismissFading = false;
    panel_callback_guard::run("MobileKeyboardEditingSheet close",
                              [this] { _controller->editing().closeTextSheet(); });
  });
}

// Leaves a clean start for the next opening: full opacity, clicks accepted, no remembered inset or
// height, and a pending delayed close made void by the new generation.
void MobileKeyboardEditingSheet::_resetKeyboardDismissState() {
  _keyboardWasVisible = false;
  _dismissFading = false;
  _lastKeyboardInset = 0;
  _frozenInputHeight = 0;
  ++_dismissGeneration;
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  _fade->setValue(1);
}

void MobileKeyboardEditingSheet::_onFocusChange(bool focused) {
  if (!focused && _controller && _controller->editing().isTextSheetOpen()) {
    _startKeyboardDismissFade();
  }
}

// The animation is first set to the current height, because its own value may date from an earlier
// snap while drags have moved the sheet since.
void MobileKeyboardEditingSheet::_animateHeightTo(double target) {
  _snapCtrl->setValue(requestedHeight());
  _snapCtrl->animateTo(target, kSnapMs, ui_widgets::easeOutCubic());
}

void MobileKeyboardEditingSheet::dragStart() {
  _snapCtrl->setValue(_snapCtrl->value());  // stops a running snap
}

void MobileKeyboardEditingSheet::dragUpdate(double dy) {
  if (!_controller) {
    return;
  }
  // Moving down is positive and makes the sheet lower: from 108, a move of 10 gives 98.
  _controller->editing().setTextSheetHeight(std::clamp(requestedHeight() - dy, 0.0, _maxInputHeight));
}

void MobileKeyboardEditingSheet::dragEnd() {
  if (!_controller) {
    return;
  }
  const double rest = std::clamp(restInputHeight(), 0.0, _maxInputHeight);
  const double now = _controller->editing().textSheetHeight();
  // The sheet settles either at rest or collapsed. With a rest height of 108 the border is 37.8:
  // let go at 37 it collapses, at 38 it springs back to 108, and anything above 108 also returns
  // to 108.
  const double target = now >= rest ? rest : (now <= kCollapseShare * rest ? 0 : rest);
  _animateHeightTo(target);
}

bool MobileKeyboardEditingSheet::eventFilter(QObject *watched, QEvent *event) {
  if (_disposing) {
    return false;
  }
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    if (_controller) {
      _controller->editing().setTextSheetHeightUnit(ui_widgets::DesignUnits::of(this).h(1));
    }
    build();
  } else if (watched == _handle &&
             (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
              event->type() == QEvent::MouseButtonRelease)) {
    // The handle gets polish, paint and other events too: only mouse events are read as such.
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      // Global coordinates are needed because the handle itself moves with the sheet during the
      // drag; positions relative to it would shift along.
      _dragLastY = mouse->globalPosition().y();
      dragStart();
      return true;
    }
    if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
      const double y = mouse->globalPosition().y();
      // Each move passes on only the distance since the last event, which is why the last position
      // is updated right after.
      dragUpdate(y - _dragLastY);
      _dragLastY = y;
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      dragEnd();
      return true;
    }
  } else if (watched == _field) {
    if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      // Escape is the close button; it must not reach the page, which would leave the editor.
      if (key->key() == Qt::Key_Escape && _controller && _controller->editing().isTextSheetOpen()) {
        _controller->editing().cancelTextSheet();
        return true;
      }
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      // In a multiline text Enter goes on to the field and breaks the line. Otherwise dropping the
      // focus leads through the FocusOut branch to the fade, which closes the sheet with its text
      // kept.
      if (enter && _controller && _controller->editing().keyboardType() != MobileKeyboardType::multiline) {
        _field->clearFocus();  // "done" ends the editing
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      // A context menu or a switch to another window takes the focus only for a while and does not
      // end the editing.
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        _onFocusChange(false);
      }
    }
  }
  return false;
}

void MobileKeyboardEditingSheet::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = units.r(12);
  QPainterPath panel;
  // The path reaches one radius below the widget, so the lower rounded corners fall outside and
  // are clipped.
  panel.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);  // round at the top only
  painter.fillPath(panel, kSheetFill);
}
