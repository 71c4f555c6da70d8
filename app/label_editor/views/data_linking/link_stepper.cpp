/*
 * Puts a text field between two buttons and keeps it in step with a text model in both directions.
 * What is typed passes the validator, goes into the model and then to the owner's callback, while
 * a model change made elsewhere comes back into the field. Button presses change nothing here:
 * they run the owner's callbacks, which may be empty.
 */
#include "label_editor/views/data_linking/link_stepper.h"

#include "core/text_model.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace link_panel_style {

QString fieldStyle(bool editable) {
  return editable ? QStringLiteral(
                        "QLineEdit { background: #4A4948; color: #F2F2F2; border: 1px solid #5C5B5A;"
                        " border-radius: 4px; padding: 0 6px; }")
                  : QStringLiteral(
                        "QLineEdit { background: #3A3938; color: #8E8E8E; border: 1px solid #4A4948;"
                        " border-radius: 4px; padding: 0 6px; }");
}

QString hintStyle() {
  return QStringLiteral("color: #8E8E8E;");
}

}  // namespace link_panel_style

namespace {

QPushButton *stepperButton(const QString &sign, QWidget *parent) {
  auto *button = new QPushButton(sign, parent);
  button->setFixedSize(LinkStepper::ButtonSize, LinkStepper::ButtonSize);
  // With no focus policy, pressing a button leaves the keyboard focus in the field.
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(ui_widgets::uiFont(14, 500));
  button->setStyleSheet(QStringLiteral(
      "QPushButton { background: #3A3938; color: #F2F2F2; border: 1px solid #5C5B5A; border-radius: 4px; }"
      "QPushButton:pressed { background: #4A4948; }"));
  return button;
}

}  // namespace

// _text is read from _params because params has been moved from by then; this relies on _params
// being declared first.
LinkStepper::LinkStepper(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)), _text(_params.text) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  _minus = stepperButton(QStringLiteral("−"), this);
  _plus = stepperButton(QStringLiteral("+"), this);
  _field = new QLineEdit(_text ? _text->text() : QString(), this);
  _field->setFixedSize(_params.fieldWidth, Height);
  _field->setAlignment(Qt::AlignCenter);
  _field->setFont(ui_widgets::uiFont(12));
  _field->setMaxLength(_params.maxLength);
  _field->setStyleSheet(link_panel_style::fieldStyle(true));
  // The group makes the anchors cover the whole pattern: "a|b" becomes \A(?:a|b)\z, while without
  // it "ax" would match through the first branch.
  const QRegularExpression allowed(QStringLiteral("\\A(?:") + _params.allowedPattern +
                                   QStringLiteral(")\\z"));
  _field->setValidator(
      new ui_widgets::FilterValidator(_field, {[allowed](const QString &old, const QString &next) {
                                        // With the pattern [0-9]*, a change from "12" to "12x"
                                        // gives back "12". Emptying the field is accepted only if
                                        // the pattern matches the empty text.
                                        return allowed.match(next).hasMatch() ? next : old;
                                      }}));
  row->addWidget(_minus);
  row->addWidget(_field);
  row->addWidget(_plus);
  setFixedHeight(Height);

  if (_text)
    connect(_text, &ui_widgets::TextModel::textChanged, _field, [this](const QString &value) {
      if (_field->text() != value)
        _field->setText(value);
    });
  // textEdited fires for typing and not for setText, so model changes do not loop. The model is
  // written before onEdited runs, so the callback finds the new value there.
  connect(_field, &QLineEdit::textEdited, this, [this](const QString &value) {
    if (_text)
      _text->setText(value);
    if (_params.onEdited)
      _params.onEdited(value);
  });
  connect(_field, &QLineEdit::returnPressed, this, [this] {
    if (_params.onSubmitted)
      _params.onSubmitted(_field->text());
  });
  connect(_minus, &QPushButton::clicked, this, [this] {
    if (_params.onMinus)
      _params.onMinus();
  });
  connect(_plus, &QPushButton::clicked, this, [this] {
    if (_params.onPlus)
      _params.onPlus();
  });
}
