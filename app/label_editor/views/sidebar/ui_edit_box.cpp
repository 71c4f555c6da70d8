/*
 * Runs a small number field whose text lives in three places: the line edit, an optional shared
 * text model and the last valid text kept as fallback. Typing is filtered and written to the
 * model, whose change signal writes back to the field only if the two differ. Focus events of the
 * line edit pass through the event filter to the focus node, whose signal starts the commit or the
 * fallback. Enter takes the same path by giving up the focus.
 */
#include "label_editor/views/sidebar/ui_edit_box.h"

#include "core/number_entry.h"
#include "label_editor/views/sidebar/strict_decimal.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

void PanelFocusNode::requestFocus() {
  // A field that takes no focus (read-only) stays out of reach.
  if (_field && _field->focusPolicy() != Qt::NoFocus)
    _field->setFocus(Qt::OtherFocusReason);
}

void PanelFocusNode::unfocus() {
  if (_field && _field->hasFocus())
    _field->clearFocus();
}

void PanelFocusNode::bind(QWidget *field) {
  _field = field;
}

// Equal states are dropped, so focusChanged fires once per real change and a repeated focus-out
// can't commit twice.
void PanelFocusNode::setFocused(bool focused) {
  if (focused == _focused)
    return;
  _focused = focused;
  emit focusChanged(focused);
}

namespace {

constexpr int editBoxSeparatorGap = 4;
constexpr qreal editBoxFontPx = 12;

QColor editBoxFrameColour() {
  return QColor::fromRgba(ui_widgets::colors::menuBorder);
}

}  // namespace

UIEditBox::UIEditBox(QString tooltip, std::function<void(const QString &)> commit,
                     ui_widgets::TextModel *textModel, QString label, UIEditBoxOptions options,
                     QWidget *parent)
    : QWidget(parent),
      _tooltip(std::move(tooltip)),
      _commit(std::move(commit)),
      _labelText(std::move(label)),
      _options(std::move(options)) {
  setFixedSize(int(_options.marginLeft) + BoxWidth, int(_options.marginTop) + BoxHeight);
  const int left = int(_options.marginLeft);
  const int top = int(_options.marginTop);
  const int labelWidth = int(_options.textWidth);

  _label = new QLabel(_labelText, this);
  _label->setGeometry(left + 2, top, labelWidth, BoxHeight);
  _label->setAlignment(Qt::AlignCenter);
  _labelTip = new ui_widgets::TooltipHover(_label, _tooltip);
  fitLabelFont();

  _field = new QLineEdit(this);
  _field->setFrame(false);
  const int fieldLeft = left + 2 + labelWidth + editBoxSeparatorGap + 1;
  _field->setGeometry(fieldLeft, top + 2, left + BoxWidth - fieldLeft - 3, BoxHeight - 4);
  QFont font(ui_widgets::uiFontFamily());
  font.setPixelSize(int(editBoxFontPx));
  _field->setFont(font);
  _field->installEventFilter(this);
  // The program's number-entry rule before the box's own: "," or "." is the mark, kept
  // as ".", one per value.
  if (!_options.isInt)
    _field->setValidator(new ui_widgets::FilterValidator(_field, {number_entry::decimalEdit}));
  // textEdited comes from the user's edits only, so the setText calls in this class do not lead
  // back into onFieldEdited.
  connect(_field, &QLineEdit::textEdited, this, &UIEditBox::onFieldEdited);
  // Enter ends editing; the focus loss commits.
  connect(_field, &QLineEdit::returnPressed, this, [this] {
    if (_focusNode)
      _focusNode->unfocus();
  });

  // A node made here is a child of the box and goes with it; a given one is the owner's, a
  // difference the destructor relies on.
  if (_options.focusNode) {
    _focusNode = _options.focusNode;
  } else {
    _internalFocusNode = new PanelFocusNode(this);
    _focusNode = _internalFocusNode;
  }
  _focusNode->bind(_field);
  connect(_focusNode, &PanelFocusNode::focusChanged, this, &UIEditBox::_handleFocusChange);

  if (_options.onPan) {
    // Made after the label, the handle lies above it and receives its mouse events, so it needs a
    // tooltip of its own.
    _handle = new QWidget(this);
    _handle->setGeometry(left, top, HandleWidth, BoxHeight);
    _handle->setAttribute(Qt::WA_NoSystemBackground);
    _handle->installEventFilter(this);
    _handleTip = new ui_widgets::TooltipHover(_handle, _tooltip);
  }
  applyEditable();
  setTextModel(textModel);
}

UIEditBox::~UIEditBox() {
  disconnect(_modelConnection);
  // An owner's node may outlive the box, so its signal is cut before the members go. The binding
  // is cleared only while it is still this field, as another box may have bound itself to the node
  // since.
  if (_focusNode && _focusNode != _internalFocusNode) {
    disconnect(_focusNode, nullptr, this, nullptr);
    if (_focusNode->boundField() == _field)
      _focusNode->bind(nullptr);
  }
  delete _labelTip;
  delete _handleTip;
}

void UIEditBox::setTextModel(ui_widgets::TextModel *textModel) {
  if (textModel == _textModel && _modelConnection)
    return;
  disconnect(_modelConnection);
  _textModel = textModel;
  // Forgotten before the new text is shown, or a failed entry could put the old model's value into
  // the new model.
  _lastValidText.reset();
  if (_textModel)
    _modelConnection = connect(_textModel, &ui_widgets::TextModel::textChanged, this, [this] {
      showModelText();
      _syncValidTextFromController();
    });
  showModelText();
  _syncValidTextFromController();
}

void UIEditBox::setEditable(bool editable) {
  if (editable == _options.editable)
    return;
  // Must come before the flag changes: _handleFocusChange commits pending text only while the box
  // is still editable, so the other order would leave the typed text uncommitted.
  if (!editable && _focusNode)
    _focusNode->unfocus();
  _options.editable = editable;
  applyEditable();
}

void UIEditBox::setTooltip(const QString &tooltip) {
  _tooltip = tooltip;
  _labelTip->setMessage(tooltip);
  if (_handleTip)
    _handleTip->setMessage(tooltip);
}

void UIEditBox::setLabel(const QString &label) {
  _labelText = label;
  _label->setText(label);
  fitLabelFont();
}

// Keeps the text up to the first character that breaks the pattern, then cuts it to five
// characters. As a decimal "123.45" gives "123.4"; as an integer "12a3" gives "12" and "a12" gives
// an empty string. Unfinished input such as "-" passes here.
QString UIEditBox::filterInput(const QString &text, bool isInt) {
  static const QRegularExpression integerPattern(QStringLiteral("^[0-9]*"));
  static const QRegularExpression decimalPattern(QStringLiteral("^-?[0-9]*(\\.[0-9]{0,2})?"));
  const QRegularExpressionMatch match = (isInt ? integerPattern : decimalPattern).match(text);
  const QString kept = match.hasMatch() ? match.captured(0) : QString();
  return kept.left(MaxLength);
}

bool UIEditBox::isSubmittableText(const QString &text, bool isInt) {
  if (text.isEmpty())
    return false;
  return isInt ? label_editor::readStrictInteger(text).has_value()
               : label_editor::readStrictDecimal(text).has_value();
}

void UIEditBox::onFieldEdited(const QString &text) {
  if (!_options.editable)
    return;
  const QString kept = filterInput(text, _options.isInt);
  if (kept != text) {
    // setText moves the cursor to the end, so its place is read first and held within the shorter
    // text: an "a" typed after the 2 of "123" gives "12a3" with the cursor at 3, and "12" is kept
    // with the cursor at 2.
    const int cursor = std::min<int>(_field->cursorPosition(), int(kept.size()));
    _field->setText(kept);
    _field->setCursorPosition(cursor);
  }
  if (_textModel)
    _textModel->setText(kept);
}

void UIEditBox::showModelText() {
  const QString text = _textModel ? _textModel->text() : QString();
  // Setting equal text would still move the cursor to the end, which would disturb typing each
  // time the model echoes an edit.
  if (_field->text() != text)
    _field->setText(text);
}

// Gaining the focus records the text as the value to return to; losing it commits a submittable
// text or restores the recorded one. The owner's onFocusChange runs before either.
void UIEditBox::_handleFocusChange(bool focused) {
  if (_options.onFocusChange)
    _options.onFocusChange();
  const QString text = _field->text();
  if (focused) {
    _lastValidText = text;
    return;
  }
  if (!_options.editable)
    return;
  if (isSubmittableText(text, _options.isInt)) {
    // The owner's commit may destroy this box, so members are touched afterwards only if the guard
    // still holds.
    QPointer<UIEditBox> self(this);
    if (_commit)
      _commit(text);
    if (self)
      _lastValidText = text;
    return;
  }
  // The restore goes through the model when there is one, so both agree again; the model's signal
  // then updates the field.
  if (_lastValidText && *_lastValidText != text) {
    if (_textModel)
      _textModel->setText(*_lastValidText);
    else
      _field->setText(*_lastValidText);
  }
}

// A change of the model while the field is unfocused becomes the fallback if it can be submitted;
// other text leaves the earlier fallback in place.
void UIEditBox::_syncValidTextFromController() {
  // While the user types, the typed text is no fallback yet.
  if (_focusNode && _focusNode->hasFocus())
    return;
  const QString text = _textModel ? _textModel->text() : QString();
  if (isSubmittableText(text, _options.isInt))
    _lastValidText = text;
}

void UIEditBox::applyEditable() {
  const bool editable = _options.editable;
  _field->setReadOnly(!editable);
  _field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
  _field->setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
  _field->setContextMenuPolicy(editable ? Qt::DefaultContextMenu : Qt::NoContextMenu);
  const QColor ink = editable ? QColor(Qt::white) : QColor::fromRgba(ui_widgets::colors::iconOff);
  _field->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }").arg(ink.name()));
  _label->setStyleSheet(QStringLiteral("color: white;"));
  if (_handle)
    _handle->setCursor(editable ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

// Starts from 12 pixels on each call, so a shorter label gets its size back. The loop ends at 6
// even if the label is still too wide.
void UIEditBox::fitLabelFont() {
  QFont font(ui_widgets::uiFontFamily());
  qreal size = editBoxFontPx;
  font.setPixelSize(int(size));
  // Scaled down until the label fits its area.
  while (size > 6 && QFontMetricsF(font).horizontalAdvance(_labelText) > _options.textWidth) {
    size -= 1;
    font.setPixelSize(int(size));
  }
  _label->setFont(font);
}

void UIEditBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(_options.marginLeft + 0.5, _options.marginTop + 0.5, BoxWidth - 1, BoxHeight - 1);
  p.setPen(QPen(editBoxFrameColour(), 1));
  p.setBrush(QColor::fromRgba(ui_widgets::colors::fieldBack));
  p.drawRoundedRect(box, 3, 3);
  // The separator between the label and the field.
  const qreal x = _options.marginLeft + 2 + _options.textWidth + editBoxSeparatorGap / 2.0;
  p.drawLine(QPointF(x, _options.marginTop + 7), QPointF(x, _options.marginTop + BoxHeight - 7));
}

bool UIEditBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _field) {
    if (event->type() == QEvent::FocusIn && _focusNode)
      _focusNode->setFocused(true);
    else if (event->type() == QEvent::FocusOut && _focusNode)
      _focusNode->setFocused(false);
    return false;
  }
  if (watched == _handle) {
    // Null for the other events the filter sees (a property change, a paint, ...): only
    // the mouse cases below read it.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
          return false;
        _panLast = mouse->globalPosition().toPoint();
        if (_options.onPanStart)
          _options.onPanStart();
        return true;
      case QEvent::MouseMove: {
        if (!_panLast)
          return false;
        const QPoint now = mouse->globalPosition().toPoint();
        const QPoint delta = now - *_panLast;
        _panLast = now;
        // Horizontal movement wins: from (100, 50) to (103, 48) reports 3, and then to (103, 52)
        // reports 4. The last position advances with each event, so the owner gets increments, not
        // the distance from the press.
        const int movement = delta.x() != 0 ? delta.x() : delta.y();
        if (movement != 0 && _options.onPan)
          _options.onPan(movement);
        return true;
      }
      case QEvent::MouseButtonRelease:
        _panLast.reset();
        return true;
      default:
        return false;
    }
  }
  return QWidget::eventFilter(watched, event);
}
