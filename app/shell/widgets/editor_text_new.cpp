/*
 * Draws a rounded box with an optional unit at its right and keeps a transparent QLineEdit inside
 * it in step with a TextModel. An edit passes the validator first, then reaches edited(), which
 * writes the model and calls onChanged. A change of the model comes back through modelChanged(),
 * which touches the field only when the texts differ. The input filter and the size are both
 * settled at construction.
 */
#include "shell/widgets/editor_text_new.h"

#include "core/number_entry.h"
#include "core/text_model.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/first_show.h"
#include "shell/widgets/ui_style.h"

#include <QLineEdit>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

namespace {

// A frameless, transparent line edit over the painted box.
void styleField(QLineEdit *field, bool active) {
  const QColor text = activeWhite(active);
  field->setFrame(false);
  field->setFont(uiFont(12));
  field->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; border: none; color: rgba(%1,%2,%3,%4);"
                     " selection-background-color: #516685; }")
          .arg(text.red())
          .arg(text.green())
          .arg(text.blue())
          .arg(text.alpha()));
  QPalette pal = field->palette();
  pal.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 90));
  field->setPalette(pal);
}

}  // namespace

EditorTextNew::EditorTextNew(Params params, QWidget *parent)
    : QWidget(parent),
      _params(std::move(params)),
      _filter(input_filters::chooseInputFilter({.isNumber = _params.isNumber.value_or(false),
                                                .isUnsignedInt = _params.isUnsignedInt.value_or(false),
                                                .isUnsignedDouble = _params.isUnsignedDouble.value_or(false),
                                                .isIPV4 = _params.isIPV4.value_or(false),
                                                .isIPV6 = _params.isIPV6.value_or(false),
                                                .isDomain = _params.isDomain.value_or(false)})),
      _requestFocus(_params.requestFocus.value_or(false)),
      _field(new QLineEdit(this)),
      _model(_params.controller) {
  setFixedSize(qRound(_params.width), Height);
  styleField(_field, _params.active);
  _field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  _field->setTextMargins(_params.padding);
  _field->setPlaceholderText(_params.placeholder);
  if (_params.maxLength) {
    _field->setMaxLength(qMax(0, *_params.maxLength));
  }
  const bool readonly = _params.readonly.value_or(false);
  _field->setReadOnly(readonly);
  const Qt::CursorShape cursor = readonly ? Qt::ForbiddenCursor : Qt::IBeamCursor;
  setCursor(cursor);
  _field->setCursor(cursor);
  // One geometry is enough because the size is fixed. A box too narrow for its unit gets a field
  // of width 0: width 40 with a 40-pixel unit works out at 40 - 40 - 12 - 8 = -20.
  _field->setGeometry(QRect(qRound(leftInset()), 0, qMax(0, qRound(fieldWidth())), Height));
  if (_model) {
    _field->setText(_model->text());
    connect(_model, &TextModel::textChanged, this, &EditorTextNew::modelChanged);
  }
  const input_filters::InputFilterKind kind = _filter;
  // The validator takes the field's current text as the accepted one, so it is made after the
  // model's text is in. The lambda holds only the filter kind, no pointer to this widget.
  _field->setValidator(new FilterValidator(_field, {[kind](const QString &oldText, const QString &next) {
                                             return input_filters::applyInputFilter(kind, oldText, next);
                                           }}));
  if (kind == input_filters::InputFilterKind::Ipv4 || kind == input_filters::InputFilterKind::Ipv6) {
    number_entry::markAddressField(_field);
  }
  connect(_field, &QLineEdit::textEdited, this, &EditorTextNew::edited);
  connect(_field, &QLineEdit::returnPressed, this, [this] {
    // The copy keeps the function object alive for the whole call, even if _params goes away
    // meanwhile.
    if (auto onSubmitted = _params.onSubmitted) {
      onSubmitted();
    }
  });
}

qreal EditorTextNew::leftInset() const {
  return _params.leftSpace.value_or(true) ? 12 : 0;
}

qreal EditorTextNew::unitWidth() const {
  if (_params.unitLength) {
    return *_params.unitLength;
  }
  return _params.unit.isEmpty() ? 0 : 40;
}

// With width 200, a unit and no unitLength this is 200 - 40 - 12 - 8 = 140; the unit box then runs
// from 152 to 192, leaving the trailing gap free.
qreal EditorTextNew::fieldWidth() const {
  return _params.width - unitWidth() - leftInset() - TrailingGap;
}

// Runs only for the user's edits: textEdited stays silent on setText, so the write-backs below
// cannot call this again. onChanged receives the text as typed, even when a repaired number has
// gone into the model.
void EditorTextNew::edited(const QString &typed) {
  if (_model) {
    _model->setText(typed);
  }
  if (_filter == input_filters::InputFilterKind::SignedNumber) {
    if (const std::optional<QString> repaired = input_filters::repairNumber(typed)) {
      if (_model) {
        _model->setText(*repaired);
      } else {
        _field->setText(*repaired);
      }
    }
  }
  if (auto onChanged = _params.onChanged) {
    onChanged(typed);
  }
}

void EditorTextNew::modelChanged(const QString &text) {
  // setText would move the cursor to the end and drop the selection, so the echo of the user's own
  // typing is skipped.
  if (_field->text() != text) {
    _field->setText(text);
  }
}

void EditorTextNew::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (_requestFocus && !_focusRequested) {
    _focusRequested = true;
    requestFocusAfterFirstFrame(_field);
  }
}

void EditorTextNew::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(colors::fieldBack));
  p.drawRoundedRect(QRectF(rect()), 5, 5);
  if (!_params.unit.isEmpty()) {
    p.setFont(uiFont(12));
    p.setPen(QColor(255, 255, 255, 128));
    const QRectF unit(leftInset() + fieldWidth(), 0, unitWidth(), Height);
    p.drawText(unit, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, _params.unit);
  }
}

}  // namespace ui_widgets
