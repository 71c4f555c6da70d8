/*
 * Puts a frameless line edit and a suffix label into a painted rounded box and keeps the edit in
 * step with an external text model. Typing goes from the edit to the model and then to onChanged,
 * while a change made in the model goes back into the edit without calling onChanged. The suffix
 * and its action are kept in the parameters, and the label's look is derived from them again after
 * each change.
 */
#include "cloud_pages/login_editor_text.h"

#include "core/text_model.h"
#include "shell/widgets/first_show.h"
#include "shell/widgets/ui_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace login_page {

LoginEditorText::LoginEditorText(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)), _field(new QLineEdit(this)), _suffix(new QLabel(this)) {
  setFixedSize(kWidth, kHeight);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(10, 0, 8, 0);
  row->setSpacing(4);
  _field->setFrame(false);
  _field->setFont(ui_widgets::uiFont(12));
  _field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
  _field->setPlaceholderText(_params.placeholder);
  _field->setReadOnly(_params.readonly);
  if (_params.controller) {
    _field->setText(_params.controller->text());
    connect(_params.controller, &ui_widgets::TextModel::textChanged, _field, [this](const QString &text) {
      // After the user's own typing the model reports the text the edit already has. Setting it
      // again would throw the cursor to the end of the line.
      if (_field->text() != text) {
        _field->setText(text);
      }
    });
  }
  // textEdited reports user input only, so the setText calls above do not come back here as edits.
  connect(_field, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (_params.controller) {
      _params.controller->setText(text);
    }
    if (_params.onChanged) {
      _params.onChanged(text);
    }
  });
  connect(_field, &QLineEdit::returnPressed, this, [this] {
    if (_params.onSubmitted) {
      _params.onSubmitted();
    }
  });
  row->addWidget(_field, 1);
  _suffix->setFont(ui_widgets::uiFont(12));
  _suffix->installEventFilter(this);
  row->addWidget(_suffix);
  if (_params.readonly) {
    // Pointer input goes nowhere; the cursor says so.
    _field->setAttribute(Qt::WA_TransparentForMouseEvents);
    _field->setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ForbiddenCursor);
  }
  applySuffix();
}

void LoginEditorText::setSuffix(const QString &suffix, std::function<void()> onSuffixTap) {
  _params.suffix = suffix;
  _params.onSuffixTap = std::move(onSuffixTap);
  applySuffix();
}

QString LoginEditorText::suffix() const {
  return _params.suffix;
}

void LoginEditorText::tapSuffix() {
  if (_params.onSuffixTap) {
    // The action may replace the suffix (and this function object) as it runs.
    std::function<void()> tap = _params.onSuffixTap;
    tap();
  }
}

void LoginEditorText::applySuffix() {
  _suffix->setText(_params.suffix);
  _suffix->setVisible(!_params.suffix.isEmpty());
  const bool tappable = suffixTappable();
  _suffix->setStyleSheet(tappable ? QStringLiteral("color: #2F80ED;")
                                  : QStringLiteral("color: rgba(255,255,255,128);"));
  _suffix->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool LoginEditorText::eventFilter(QObject *watched, QEvent *event) {
  // On a read-only field the press is passed on and the suffix action does not run; a direct call
  // of tapSuffix is not held back by this test.
  if (watched == _suffix && event->type() == QEvent::MouseButtonPress && !_params.readonly) {
    tapSuffix();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void LoginEditorText::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The flag limits the focus request to the first show, so hiding and showing the field again
  // does not pull the focus back.
  if (_params.requestFocus && !_focusRequested) {
    _focusRequested = true;
    ui_widgets::requestFocusAfterFirstFrame(_field);
  }
}

void LoginEditorText::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(ui_widgets::colors::fieldBack));
  painter.drawRoundedRect(QRectF(rect()), 5, 5);
}

}  // namespace login_page
