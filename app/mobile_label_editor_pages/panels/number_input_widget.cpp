/*
 * Runs a number field whose value lives in _params.value and whose shown text lives in _text. An
 * edit goes from text through _parseToMm and _clamp to _report, while a step starts from the
 * stored value and skips the parsing. The stored value changes only in setParams, which rewrites
 * the text when it no longer stands for that value. _applyMode decides whether the middle of the
 * row is an inline line edit or a tappable text, and may swap them during the widget's life.
 * Callbacks can destroy or reconfigure the widget, so code that goes on after one checks a
 * QPointer and _disposing first.
 */
#include "mobile_label_editor_pages/panels/number_input_widget.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/number_input_rules.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/filter_validator.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace {

const QColor kNumberFieldFill(0x2B, 0x2B, 0x2B);
const QColor kNumberFieldFrame(0x55, 0x55, 0x55);

// The inline field: its keyboard's action key is "done".
class NumberLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (query == Qt::ImEnterKeyType) {
      return int(Qt::EnterKeyDone);
    }
    return QLineEdit::inputMethodQuery(query);
  }
};

// Hands every event of the application to a function: taps outside the focused field.
class NumberTapWatcher : public QObject {
 public:
  NumberTapWatcher(QObject *parent, std::function<void(QObject *, QEvent *)> onEvent)
      : QObject(parent), _onEvent(std::move(onEvent)) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    _onEvent(watched, event);
    // False lets the event travel on to its receiver: the watcher observes and never swallows a
    // tap.
    return false;
  }

 private:
  std::function<void(QObject *, QEvent *)> _onEvent;
};

// The value of the sheet mode: one line, shrunk to fit, a tap opens the sheet.
class NumberSheetValue : public QWidget {
 public:
  explicit NumberSheetValue(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("numberInputSheetValue"));
    setCursor(Qt::PointingHandCursor);
  }
  void setText(const QString &text) {
    if (_text != text) {
      _text = text;
      update();
    }
  }
  const QString &text() const { return _text; }
  std::function<void()> onTap;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont shown = font();
    const qreal room = width() - 4;
    const qreal wide = QFontMetricsF(shown).horizontalAdvance(_text);
    if (wide > room && wide > 0 && room > 0) {
      shown.setPointSizeF(std::max<qreal>(1, shown.pointSizeF() * room / wide));
    }
    painter.setFont(shown);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, _text);
  }
  // QWidget ignores a press by default, which would pass it to the parent together with the
  // release. Accepting it makes this widget the one that gets the release.
  void mousePressEvent(QMouseEvent *event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // A finger that slides off the value before lifting cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
      auto tap = onTap;  // the tap may rebuild this widget away
      tap();
    }
  }

 private:
  QString _text;
};

number_input_rules::Kind numberKindOf(const NumberInputParams &params) {
  return {.isInteger = params.isInteger,
          .useDisplayUnit = params.useDisplayUnit,
          .allowNegative = params.allowNegative};
}

QToolButton *numberStepButton(const QString &name, const QString &glyph, QWidget *parent) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(glyph);
  button->setFocusPolicy(Qt::NoFocus);  // a tap keeps the inline field's focus
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QToolButton { color: white; border: none; background: transparent; }"
                     "QToolButton:pressed { background: rgba(255,255,255,30); }"));
  return button;
}

}  // namespace

NumberInputWidget::NumberInputWidget(NumberInputParams params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setObjectName(QLatin1String(kDefaultObjectName));
  setAttribute(Qt::WA_StyledBackground, false);
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(1, 1, 1, 1);
  _row->setSpacing(0);
  _minus = numberStepButton(QStringLiteral("numberInputMinus"), QStringLiteral("−"), this);
  _plus = numberStepButton(QStringLiteral("numberInputPlus"), QStringLiteral("+"), this);
  connect(_minus, &QToolButton::clicked, this, [this] { _stepBy(-1); });
  connect(_plus, &QToolButton::clicked, this, [this] { _stepBy(+1); });
  _row->addWidget(_minus);
  // The stretch holds index 1 until _applyMode takes it out and puts the value there, so the order
  // minus, middle, plus must stay.
  _row->addStretch(1);
  _row->addWidget(_plus);
  // Set before _applyMode, which fills a new inline field from _text.
  _text = _format(_params.value);
  _subscribeUnit();
  _applyMode();
  _applyUnits();
}

NumberInputWidget::~NumberInputWidget() {
  // Going away with the focus commits nothing: the caller may be going away too.
  _disposing = true;
  disconnect(_unitSubscription);
  delete _tapWatcher.data();
  if (_field) {
    // The field is a child, so ~QWidget deletes it after this class's members are gone. Cutting
    // the filter and the connections here keeps its last events and signals from reaching them.
    _field->removeEventFilter(this);
    _field->disconnect(this);
  }
}

void NumberInputWidget::nameUnnamedFields(QWidget *row, const QString &key) {
  QList<NumberInputWidget *> fields = row->findChildren<NumberInputWidget *>();
  if (auto *self = qobject_cast<NumberInputWidget *>(row)) {
    // findChildren looks only below row, so a row that is itself a number field has to be added by
    // hand. It goes first and gets the plain key.
    fields.prepend(self);
  }
  int count = 0;
  for (NumberInputWidget *field : fields) {
    // Fields that already have a name are skipped and do not use up a number: with key "width", an
    // unnamed, a named and another unnamed field end up as width, their own name and width2.
    if (field->objectName() == QLatin1String(kDefaultObjectName)) {
      field->setObjectName(++count == 1 ? key : key + QString::number(count));
    }
  }
}

QSize NumberInputWidget::sizeHint() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  return QSize(qRound(units.w(200)), qRound(units.h(43)));
}

EditorUnit NumberInputWidget::_unit() const {
  return number_input_rules::unitOf(numberKindOf(_params), EditorUnitPreference::instance().unit());
}

QString NumberInputWidget::_format(double value) const {
  return number_input_rules::format(numberKindOf(_params), _unit(), value);
}

std::optional<double> NumberInputWidget::_parseToMm(const QString &text) const {
  return number_input_rules::parseToMm(numberKindOf(_params), _unit(), text);
}

double NumberInputWidget::_clamp(double value) const {
  return number_input_rules::clamp(
      {.min = _params.min, .max = _params.max, .allowNegative = _params.allowNegative}, value);
}

bool NumberInputWidget::_useSheet() const {
  // Only an explicit false rules the sheet out here. Both an unset useSheet and true go on to ask
  // for a live controller, and without one the field is inline.
  if (_forceInline || _params.useSheet == std::optional<bool>(false)) {
    return false;
  }
  auto *controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  return controller && !controller->isDisposed();
}

void NumberInputWidget::_applyMode() {
  const bool sheet = _useSheet();
  if (_field && _field->hasFocus() && sheet) {
    return;  // the field that holds the focus stays until it lets go
  }
  // Nothing to rebuild when the mode is unchanged and its widget exists. The pointer test matters
  // on the first call: _sheetMode starts as false, so an inline field would otherwise never be
  // built. An inline text is left alone here, since setParams has already decided whether to
  // replace it.
  if (sheet == _sheetMode && (_field || _sheetValue)) {
    if (_sheetValue) {
      static_cast<NumberSheetValue *>(_sheetValue.data())->setText(_format(_params.value));
    }
    return;
  }
  _sheetMode = sheet;
  const int middle = 1;
  // takeAt hands the layout item over to the caller, hence the delete below, which does not delete
  // the widget in it. On the first run the item is the stretch and has no widget.
  if (QLayoutItem *item = _row->takeAt(middle)) {
    if (QWidget *old = item->widget()) {
      old->removeEventFilter(this);
      old->disconnect(this);
      old->hide();
      // Deferred because the switch can start inside the old widget's own mouse release, by way of
      // onTap and _openNumberSheet. The QPointer to it turns null once the deletion has run.
      old->deleteLater();
    }
    delete item;
  }
  if (sheet) {
    auto *value = new NumberSheetValue(this);
    value->setText(_format(_params.value));
    value->onTap = [self = QPointer<NumberInputWidget>(this)] {
      if (self) {
        self->_openNumberSheet();
      }
    };
    _sheetValue = value;
    _row->insertWidget(middle, value, 1);
  } else {
    auto *field = new NumberLineEdit(this);
    field->setObjectName(QStringLiteral("numberInputField"));
    field->setFrame(false);
    field->setAlignment(Qt::AlignCenter);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { color: white; background: transparent; border: none; }"));
    Qt::InputMethodHints hints = Qt::ImhNoPredictiveText | Qt::ImhPreferNumbers;
    // The digits-only keyboard is for whole numbers without a sign; a field that takes a minus or
    // a decimal point needs the formatted one. Hints only choose the keyboard, while the validator
    // below does the filtering.
    hints |= (_params.isInteger && !_params.allowNegative) ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly;
    field->setInputMethodHints(hints);
    field->setText(_text);
    field->setCursorPosition(int(_text.size()));
    field->setValidator(new ui_widgets::FilterValidator(
        field, {[this](const QString &oldText, const QString &nextText) {
          // The kind is read from _params at each edit, so a field kept across setParams follows
          // the new settings.
          return number_input_rules::filterEdit(numberKindOf(_params), oldText, nextText);
        }}));
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { _text = text; });
    connect(field, &QLineEdit::returnPressed, this, [this] { _handleSubmitted(); });
    field->installEventFilter(this);
    _field = field;
    _row->insertWidget(middle, field, 1);
  }
  _applyUnits();
}

void NumberInputWidget::setParams(NumberInputParams params) {
  const bool wasDisplayUnit = _params.useDisplayUnit;
  const double oldValue = _params.value;
  _params = std::move(params);
  // The subscription depends on this flag alone, so it is renewed only when the flag flips.
  if (wasDisplayUnit != _params.useDisplayUnit) {
    _subscribeUnit();
  }
  // An unchanged value leaves the text alone, so a rebuild for some other reason does not wipe a
  // half-typed number.
  if (_params.value != oldValue) {
    const std::optional<double> typed = _parseToMm(_text);
    // Text that already stands for the new value, within the display tolerance, stays as the user
    // typed it. If the text parses to 5 and the caller hands back 5, nothing is rewritten; text
    // that does not parse is replaced.
    const bool closeEnough =
        typed && std::abs(*typed - _params.value) <= number_input_rules::displayEpsilonMm(_unit());
    if (!closeEnough) {
      _updateControllerText(_format(_params.value));
    }
  }
  _applyMode();
}

void NumberInputWidget::_subscribeUnit() {
  // Dropping the old connection first keeps at most one alive, however often this is called.
  disconnect(_unitSubscription);
  _unitSubscription = {};
  if (_params.useDisplayUnit) {
    _unitSubscription =
        connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, this, [this] {
          // The stored value stays in millimetres and only its text changes with the unit. Typing
          // not yet committed gives way to the stored value.
          _updateControllerText(_format(_params.value));
          // _updateControllerText reaches the inline field only, so the sheet value needs its own
          // update.
          if (_sheetValue) {
            static_cast<NumberSheetValue *>(_sheetValue.data())->setText(_format(_params.value));
          }
        });
  }
}

void NumberInputWidget::_updateControllerText(const QString &text) {
  if (_text == text) {
    return;
  }
  // Stored before the field is touched: setText emits textChanged, whose slot then writes the same
  // text again.
  _text = text;
  if (_field && _field->text() != text) {
    _field->setText(text);  // a text the field is given is not filtered
    _field->setCursorPosition(int(text.size()));
  }
}

void NumberInputWidget::_report(double value) {
  // Called through a copy because the callback may call setParams, which replaces the function
  // held in _params, or may delete this widget. Nothing after the call touches a member.
  auto onChanged = _params.onChanged;
  panel_callback_guard::run("NumberInputWidget onChanged", [&] {
    if (onChanged) {
      onChanged(value);
    }
  });
}

void NumberInputWidget::_handleSubmitted() {
  if (_disposing) {
    return;
  }
  const std::optional<double> typed = _parseToMm(_text);
  if (!typed) {
    // Text that is no number reverts to the stored value, and nothing is reported.
    _updateControllerText(_format(_params.value));
    return;
  }
  // With a maximum of 300, a typed 500 is reported as 300 and the text then shows 300, while
  // _params.value waits for setParams.
  const double value = _clamp(*typed);
  QPointer<NumberInputWidget> self(this);
  _report(value);
  if (self && !_disposing) {
    _updateControllerText(_format(value));
  }
}

void NumberInputWidget::_updateValue(double value) {
  _report(_clamp(value));
}

void NumberInputWidget::_stepBy(int direction) {
  if (_params.onStep) {
    auto onStep = _params.onStep;
    panel_callback_guard::run("NumberInputWidget onStep", [&] { onStep(direction); });
    // With onStep set, the caller does the whole step: no clamp is applied and onChanged is not
    // called from here.
    return;
  }
  // Steps from the stored value, not from uncommitted text. With an effective step of 1 and a
  // maximum of 300, plus at 299.5 reports 300. Two taps before the caller answers with setParams
  // both start from the same value.
  _updateValue(_params.value + direction * number_input_rules::effectiveStep(_unit(), _params.step));
}

void NumberInputWidget::_openNumberSheet() {
  auto *controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  if (!controller || controller->isDisposed()) {
    // The editor went away after this row was built: inline from now on.
    _forceInline = true;
    _applyMode();
    // A layout shows a newly inserted child on a later turn of the event loop, so the focus is
    // asked for a frame later, and _field is checked again by then.
    core::clock().callAfter(ui_widgets::ClockAnimation::FrameMs, this, [this] {
      if (_field) {
        _field->setFocus(Qt::OtherFocusReason);
      }
    });
    return;
  }
  controller->editing().openTextSheet(MobileKeyboardType::number, _numberSheetOptions());
}

MobileTextSheetOptions NumberInputWidget::_numberSheetOptions() {
  MobileTextSheetOptions options;
  options.initialText = _format(_params.value);
  // The sheet can outlive this widget. The filter then falls back to the kind captured when the
  // sheet was opened.
  options.inputFormatters = {[self = QPointer<NumberInputWidget>(this), kind = numberKindOf(_params)](
                                 const QString &oldText, const QString &nextText) {
    return number_input_rules::filterEdit(self ? numberKindOf(self->_params) : kind, oldText, nextText);
  }};
  options.recordTransaction = _params.recordTransaction;
  options.numberSignKey = _params.allowNegative;
  options.numberDecimalKey = !_params.isInteger;
  // The sheet's own text stays as typed; each number in it is reported at once.
  options.onChanged = [self = QPointer<NumberInputWidget>(this)](const QString &text) {
    if (!self || self->_disposing) {
      return;
    }
    // Text that does not parse is ignored here rather than reverted, so an emptied or half-typed
    // entry leaves the last value. In a plain field with minimum 8, typing 12 reports 8 for "1"
    // and then 12.
    if (const std::optional<double> typed = self->_parseToMm(text)) {
      self->_updateValue(*typed);
    }
  };
  options.fieldKey = _sheetKey();
  return options;
}

QString NumberInputWidget::_sheetKey() const {
  // Only a field its panel named can be told from its neighbours after a rebuild.
  const QString name = objectName();
  return name == QLatin1String(kDefaultObjectName) ? QString() : name;
}

void NumberInputWidget::_takeOverOpenSheet() {
  const QString key = _sheetKey();
  // An empty key means an unnamed field, which could match the wrong sheet, so it never takes one
  // over.
  if (key.isEmpty() || !_sheetMode) {
    return;
  }
  auto *controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  if (controller && controller->editing().isTextSheetOpen() &&
      controller->editing().textSheetFieldKey() == key) {
    // The options carry closures bound to one widget, and those stop reporting once that widget is
    // gone. Rebinding points the open sheet at this one.
    controller->editing().rebindTextSheet(_numberSheetOptions());
  }
}

void NumberInputWidget::_onFocusChange(bool focused) {
  if (_disposing) {
    return;
  }
  QPointer<NumberInputWidget> self(this);
  if (auto onFocusChanged = _params.onFocusChanged) {
    panel_callback_guard::run("NumberInputWidget onFocusChanged", [&] { onFocusChanged(focused); });
  }
  // onFocusChanged runs before the commit and may have deleted the widget, so members are read
  // again only after this check.
  if (!self || _disposing) {
    return;
  }
  if (focused && _params.dismissKeyboardOnTapOutside && !_tapWatcher) {
    _tapWatcher =
        new NumberTapWatcher(this, [this](QObject *watched, QEvent *event) { _onAppEvent(watched, event); });
    qApp->installEventFilter(_tapWatcher);
  }
  if (!focused) {
    delete _tapWatcher.data();
    _handleSubmitted();
    if (self && !_disposing) {
      // Put off so that the field is not swapped while its focus-out event is still being
      // delivered.
      core::clock().callAfter(0, this, [this] { _applyMode(); });  // a switch held back while focused
    }
  }
}

bool NumberInputWidget::eventFilter(QObject *watched, QEvent *event) {
  if (_disposing) {
    return false;
  }
  if (watched == _field) {
    // A pop-up menu or another window taking the keyboard for a while is no loss of
    // focus within the screen.
    const auto passing = [](QEvent *e) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
      return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    };
    if (event->type() == QEvent::FocusIn && !passing(event)) {
      _onFocusChange(true);
    } else if (event->type() == QEvent::FocusOut && !passing(event)) {
      _onFocusChange(false);
    }
    return false;
  }
  return false;
}

void NumberInputWidget::_onAppEvent(QObject *watched, QEvent *event) {
  if (_disposing || event->type() != QEvent::MouseButtonPress || !_field || !_field->hasFocus()) {
    return;
  }
  auto *target = qobject_cast<QWidget *>(watched);
  // A filter on the application also sees objects that are not widgets, which the cast turns into
  // null. Presses in another window, such as a pop-up, leave the focus alone. The minus and plus
  // buttons count as outside: the filter runs before the button gets the press, so typed text is
  // committed before the step.
  if (target && target != _field && !_field->isAncestorOf(target) && target->window() == _field->window()) {
    _field->clearFocus();  // the loss of focus commits
  }
}

void NumberInputWidget::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole frame inside the
  // widget: at width 200 it runs from 0.5 to 199.5.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(kNumberFieldFrame, 1));
  painter.setBrush(kNumberFieldFill);
  painter.drawRoundedRect(box, units.r(6), units.r(6));
  // Separators between the buttons and the value.
  painter.setPen(QPen(kNumberFieldFrame, 1));
  const qreal inset = height() * 0.22;
  for (const QWidget *button : {static_cast<QWidget *>(_minus), static_cast<QWidget *>(_plus)}) {
    // QRect::right() is the last column inside the rectangle: a minus button at x 1 and 43 wide
    // gives 43, so its line is drawn at 43.5.
    const qreal x = button == _minus ? button->geometry().right() + 0.5 : button->geometry().left() - 0.5;
    painter.drawLine(QPointF(x, inset), QPointF(x, height() - inset));
  }
}

void NumberInputWidget::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // The design units are taken from this widget, so sizes worked out under the old parent are
  // computed again.
  if (event->type() == QEvent::ParentChange) {
    _applyUnits();
  }
}

void NumberInputWidget::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  _applyUnits();
  // A field built in place of the one the open sheet edits takes the typing over.
  _takeOverOpenSheet();
}

void NumberInputWidget::_applyUnits() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const int rowHeight = qRound(units.h(43));
  setFixedHeight(rowHeight);
  setMinimumWidth(qRound(units.w(120)));
  QFont text = font();
  // setPixelSize does not accept zero or less, so a very small scale is held at 1.
  text.setPixelSize(std::max(1, qRound(units.sp(15))));
  QFont glyph = font();
  glyph.setPixelSize(std::max(1, qRound(units.sp(22))));
  for (QToolButton *button : {_minus, _plus}) {
    // Two less than the row, for the layout's 1 px margins above and below: a row of 43 has
    // buttons 41 high.
    button->setFixedSize(qRound(units.w(43)), rowHeight - 2);
    button->setFont(glyph);
  }
  if (_field) {
    _field->setFont(text);
  }
  if (_sheetValue) {
    _sheetValue->setFont(text);
  }
}
