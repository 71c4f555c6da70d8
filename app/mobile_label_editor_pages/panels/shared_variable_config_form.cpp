#include "mobile_label_editor_pages/panels/shared_variable_config_form.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

SharedVariableConfigForm::SharedVariableConfigForm(MobileDataLinkerPtr source,
                                                   std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), _source(std::move(source)), _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("sharedVariableConfigForm"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(source_editor_blocks::blockUnits().h(8)));
  if (auto constant = std::dynamic_pointer_cast<MobileConstLinker>(_source)) {
    buildConst(*constant);
  } else if (auto input = std::dynamic_pointer_cast<MobileInputLinker>(_source)) {
    buildInputVariable(*input);
  } else if (std::dynamic_pointer_cast<MobileExcelLinker>(_source)) {
    buildExcelHint();
  }
  // Dates, times and serial numbers are set in the component's own editor for now.
}

void SharedVariableConfigForm::apply() {
  const QPointer<SharedVariableConfigForm> self(this);
  panel_callback_guard::run("SharedVariableConfigForm.apply", [&] {
    if (_onChanged) {
      _onChanged();
    }
  });
  if (self) {
    self->refresh();
  }
}

void SharedVariableConfigForm::buildConst(MobileConstLinker &source) {
  layout()->addWidget(source_editor_blocks::label(i18n::tr(QStringLiteral("mobileLabelEditorValue"))));
  const QPointer<SharedVariableConfigForm> self(this);
  _constValue =
      new DialogField(source.constData, i18n::tr(QStringLiteral("inputData")), [self](const QString &text) {
        if (auto *form = self.data()) {
          std::static_pointer_cast<MobileConstLinker>(form->_source)->constData = text;
          form->apply();
        }
      });
  _constValue->setObjectName(QStringLiteral("shared_cfg_const_value"));
  layout()->addWidget(_constValue);
}

void SharedVariableConfigForm::buildInputVariable(MobileInputLinker &source) {
  const QPointer<SharedVariableConfigForm> self(this);
  layout()->addWidget(source_editor_blocks::label(i18n::tr(QStringLiteral("mobileLabelEditorPromptName"))));
  _inputName = new DialogField(source.varName, i18n::tr(QStringLiteral("mobileLabelEditorInputPromptHint")),
                               [self](const QString &text) {
                                 if (auto *form = self.data()) {
                                   std::static_pointer_cast<MobileInputLinker>(form->_source)->varName = text;
                                   form->apply();
                                 }
                               });
  _inputName->setObjectName(QStringLiteral("shared_cfg_input_name"));
  layout()->addWidget(_inputName);
  layout()->addWidget(
      source_editor_blocks::label(i18n::tr(QStringLiteral("defaultValue")) + QLatin1Char(':')));
  _inputDefault = new DialogField(
      source.defaultValue, i18n::tr(QStringLiteral("defaultValue")), [self](const QString &text) {
        if (auto *form = self.data()) {
          std::static_pointer_cast<MobileInputLinker>(form->_source)->defaultValue = text;
          form->apply();
        }
      });
  _inputDefault->setObjectName(QStringLiteral("shared_cfg_input_default"));
  layout()->addWidget(_inputDefault);
  layout()->addWidget(
      source_editor_blocks::hintBox(i18n::tr(QStringLiteral("mobileLabelEditorInputVariableDescription"))));
}

void SharedVariableConfigForm::buildExcelHint() {
  layout()->addWidget(
      source_editor_blocks::hintBox(i18n::tr(QStringLiteral("mobileSharedVariableDetailConfigHint"))));
}

void SharedVariableConfigForm::refresh() {
  if (auto constant = std::dynamic_pointer_cast<MobileConstLinker>(_source); constant && _constValue) {
    _constValue->setValue(constant->constData);
  }
  if (auto input = std::dynamic_pointer_cast<MobileInputLinker>(_source);
      input && _inputName && _inputDefault) {
    _inputName->setValue(input->varName);
    _inputDefault->setValue(input->defaultValue);
  }
}
