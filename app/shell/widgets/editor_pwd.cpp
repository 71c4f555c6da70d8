#include "shell/widgets/editor_pwd.h"

#include "core/text_model.h"
#include "shell/widgets/first_show.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace ui_widgets {

namespace {

// The eye button: a grey open or crossed-out eye; pressing it never takes the focus.
class EyeButton : public QWidget {
 public:
  EyeButton(EditorTextPWD *owner) : QWidget(owner), _owner(owner) {
    setFixedSize(EditorTextPWD::EyeSize, EditorTextPWD::EyeSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF icon(QPointF(width() / 2.0 - 9, height() / 2.0 - 9), QSizeF(18, 18));
    paintIcon(p,
              _owner->isHidden() ? QStringLiteral("assets/ui_widgets/eye_off.svg")
                                 : QStringLiteral("assets/ui_widgets/eye.svg"),
              icon, QColor(0xFF9E9E9E));
  }
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton) {
      _owner->toggleHidden();
    }
  }

 private:
  EditorTextPWD *_owner;
};

}  // namespace

EditorTextPWD::EditorTextPWD(Params params, QWidget *parent)
    : QWidget(parent),
      _params(std::move(params)),
      _border(_params.showBorder.value_or(false)),
      _requestFocus(_params.requestFocus.value_or(false)),
      _field(new QLineEdit(this)),
      _eye(new EyeButton(this)),
      _model(_params.controller) {
  setFixedSize(qRound(_params.width), _border ? BorderedHeight : Height);
  const QColor text = activeWhite(_params.active);
  _field->setFrame(false);
  _field->setFont(uiFont(12));
  // 8226 is the bullet that stands for each hidden character.
  _field->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; border: none; color: rgba(%1,%2,%3,%4);"
                     " selection-background-color: #516685; lineedit-password-character: 8226; }")
          .arg(text.red())
          .arg(text.green())
          .arg(text.blue())
          .arg(text.alpha()));
  const QMargins padding = _params.padding.value_or(QMargins(10, 6, 2, 0));
  // The box centres its one line; the horizontal insets are what the padding sets.
  _field->setTextMargins(padding.left(), 0, padding.right(), 0);
  _field->setAlignment(_params.textAlign | Qt::AlignVCenter);
  _field->setPlaceholderText(_params.placeholder);
  _field->setEchoMode(QLineEdit::Password);
  const bool readonly = _params.readonly.value_or(false);
  _field->setReadOnly(readonly);
  _field->setCursor(readonly ? Qt::ForbiddenCursor : Qt::IBeamCursor);
  if (_model) {
    _field->setText(_model->text());
    connect(_model, &TextModel::textChanged, this, [this](const QString &t) {
      if (_field->text() != t) {
        _field->setText(t);
      }
    });
  }
  if (!_params.inputFormatters.empty()) {
    _field->setValidator(new FilterValidator(_field, _params.inputFormatters));
  }
  connect(_field, &QLineEdit::textEdited, this, [this](const QString &t) {
    if (_model) {
      _model->setText(t);
    }
    if (auto onChanged = _params.onChanged) {
      onChanged(t);
    }
  });
  connect(_field, &QLineEdit::returnPressed, this, [this] {
    if (auto onSubmitted = _params.onSubmitted) {
      onSubmitted(_field->text());
    }
  });
  layoutParts();
}

void EditorTextPWD::toggleHidden() {
  _hidden = !_hidden;
  const int cursor = _field->cursorPosition();
  const int selStart = _field->selectionStart();
  const int selLength = _field->selectionLength();
  _field->setEchoMode(_hidden ? QLineEdit::Password : QLineEdit::Normal);
  if (selStart >= 0) {
    _field->setSelection(selStart, selLength);
  } else {
    _field->setCursorPosition(cursor);
  }
  _eye->update();
}

void EditorTextPWD::layoutParts() {
  const int inset = _border ? 1 : 0;
  const int inner = height() - 2 * inset;
  _field->setGeometry(inset, inset, qMax(0, width() - 30), inner);
  _eye->move(width() - inset - EyeSize, inset + (inner - EyeSize) / 2);
}

void EditorTextPWD::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutParts();
}

void EditorTextPWD::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (_requestFocus && !_focusRequested) {
    _focusRequested = true;
    requestFocusAfterFirstFrame(_field);
  }
}

void EditorTextPWD::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor::fromRgba(colors::fieldBack));
  if (_border) {
    p.setPen(QPen(QColor(0xFF757575), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  } else {
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(rect()), 5, 5);
  }
}

}  // namespace ui_widgets
