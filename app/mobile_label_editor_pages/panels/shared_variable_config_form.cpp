/*
 * Edits the data source of a shared variable in place, with controls picked by the source's
 * run-time type. Constant and input fields write their text straight into _source, while date and
 * serial sources get an editor widget whose result takeEdit() copies in. Both ways end in apply(),
 * which calls the owner's callback and then brings the controls in line with the source. An editor
 * widget is replaced in a later turn of the event loop; plain fields are given their values again
 * by refresh().
 */
#include "mobile_label_editor_pages/panels/shared_variable_config_form.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor_pages/panels/date_time_source_editor.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/serial_source_editor.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

// The kind is tested once, here, and _source is not pointed at another object afterwards, which
// the casts in the field callbacks rely on. A null source, or one of a kind not handled, falls
// through to buildSourceEditor(), which then adds nothing.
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
  } else {
    buildSourceEditor();
  }
}

// Made anew for each editor build, with the same ids each time. apply() finds the field to focus
// again by its object name, so the names in a rebuilt editor have to match those in the one
// before.
SourceEditorProfile SharedVariableConfigForm::editorProfile() {
  SourceEditorProfile profile;
  profile.dateOffsetId = QStringLiteral("shared_cfg_date_offset");
  profile.hourOffsetId = QStringLiteral("shared_cfg_time_offset_h");
  profile.minuteOffsetId = QStringLiteral("shared_cfg_time_offset_m");
  profile.serialStepId = QStringLiteral("shared_cfg_serial_step");
  profile.regionId = QStringLiteral("shared_cfg_date_region");
  profile.formatId = QStringLiteral("shared_cfg_date_format");
  profile.zoneId = QStringLiteral("shared_cfg_date_timezone");
  profile.customFormatId = QStringLiteral("shared_cfg_date_custom_format");
  profile.serialSeedId = QStringLiteral("shared_cfg_serial_seed");
  profile.serialTypeId = QStringLiteral("shared_cfg_serial_type");
  profile.serialCharsetId = QStringLiteral("shared_cfg_serial_charset");
  profile.resetThresholdId = QStringLiteral("shared_cfg_serial_reset_threshold");
  profile.resetValueId = QStringLiteral("shared_cfg_serial_reset_value");
  profile.dropdownWidth = 150;
  profile.dropdownHeight = 38;
  profile.formStyle = true;
  profile.smallField = SourceEditorProfile::SmallField::inPlace;
  profile.numbersInSheet = false;
  profile.timeCustomHint = QStringLiteral("H:mm");
  profile.resetAlwaysShown = true;
  profile.resetChecked = false;
  profile.datePreview = SourceEditorProfile::Preview::linker;
  profile.serialPreview = SourceEditorProfile::Preview::linker;
  const QPointer<SharedVariableConfigForm> self(this);
  // The edit is copied in before apply() runs, because the owner's callback may read the source.
  // An empty edit is ignored, as is a call that arrives after the form is gone.
  profile.apply = [self](const MobileDataLinkerPtr &edited) {
    if (self && edited) {
      self->takeEdit(*edited);
      self->apply();
    }
  };
  return profile;
}

void SharedVariableConfigForm::takeEdit(const MobileDataLinker &edited) {
  // The editors change a copy; the form's own source (a draft, never the label's) takes it
  // in place, so the dialog that holds the source sees the edit.
  if (auto date = std::dynamic_pointer_cast<MobileDateTimeLinker>(_source)) {
    // The source and the edit must be of the same kind. A serial edit for a date source is dropped
    // without changing anything. On a match the whole object is assigned, so _source stays the
    // same object for others who hold it.
    if (const auto *changed = dynamic_cast<const MobileDateTimeLinker *>(&edited)) {
      *date = *changed;
    }
  } else if (auto serial = std::dynamic_pointer_cast<MobileSerialLinker>(_source)) {
    if (const auto *changed = dynamic_cast<const MobileSerialLinker *>(&edited)) {
      *serial = *changed;
    }
  }
}

// _editor stays null for kinds without an editor widget, and apply() uses that to choose between
// replacing the editor and calling refresh().
void SharedVariableConfigForm::buildSourceEditor() {
  if (auto date = std::dynamic_pointer_cast<MobileDateTimeLinker>(_source)) {
    _editor = date_time_source_editor::build(date, editorProfile());
  } else if (auto serial = std::dynamic_pointer_cast<MobileSerialLinker>(_source)) {
    _editor = serial_source_editor::build(serial, editorProfile());
  } else {
    return;
  }
  layout()->addWidget(_editor);
}

void SharedVariableConfigForm::apply() {
  const QPointer<SharedVariableConfigForm> self(this);
  panel_callback_guard::run("SharedVariableConfigForm.apply", [&] {
    if (_onChanged) {
      _onChanged();
    }
  });
  // The owner's callback may have closed and destroyed the form. Members must not be touched after
  // it until this test has passed.
  if (!self) {
    return;
  }
  if (_editor) {
    // The editor shows what the change allows next; made after this tap or keystroke
    // has returned, keeping the field being typed in focused where it was.
    QMetaObject::invokeMethod(
        this,
        [self] {
          // The editor is tested again because this runs later, when things may have changed since
          // the call was queued. Two edits in quick succession queue two rebuilds, and each one
          // replaces the editor it finds.
          if (!self || !self->_editor) {
            return;
          }
          QString focusedName;
          int cursor = -1;
          // The focus is noted before the old editor is hidden, since hiding a widget takes the
          // focus from it. Only a line edit placed directly in a DialogField inside this editor
          // counts; otherwise the name stays empty and no focus is set afterwards.
          if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
              edit && self->_editor->isAncestorOf(edit)) {
            if (auto *field = qobject_cast<DialogField *>(edit->parentWidget())) {
              focusedName = field->objectName();
              cursor = edit->cursorPosition();
            }
          }
          self->layout()->removeWidget(self->_editor);
          self->_editor->hide();
          // deleteLater() leaves the old editor alive for a while, so it is taken out of the
          // layout and hidden first; otherwise it could still be seen next to the new one.
          self->_editor->deleteLater();
          self->_editor = nullptr;
          self->buildSourceEditor();
          if (!focusedName.isEmpty() && self->_editor) {
            // A cursor at position 3 in 1234 is put back at 3, so typing goes on in the middle of
            // the text. If the change removed the field, nothing is found and the focus is left
            // alone.
            if (auto *field = self->_editor->findChild<DialogField *>(focusedName)) {
              field->editor()->setFocus();
              field->editor()->setCursorPosition(cursor);
            }
          }
        },
        Qt::QueuedConnection);
    return;
  }
  refresh();
}

void SharedVariableConfigForm::buildConst(MobileConstLinker &source) {
  layout()->addWidget(source_editor_blocks::label(i18n::tr(QStringLiteral("mobileLabelEditorValue"))));
  const QPointer<SharedVariableConfigForm> self(this);
  _constValue =
      new DialogField(source.constData, i18n::tr(QStringLiteral("inputData")), [self](const QString &text) {
        if (auto *form = self.data()) {
          // The static cast holds because this field is made only after the constructor has found
          // a constant source. The callback goes through _source and not the source parameter,
          // which serves just for the first text.
          std::static_pointer_cast<MobileConstLinker>(form->_source)->constData = text;
          form->apply();
        }
      });
  _constValue->setObjectName(QStringLiteral("shared_cfg_const_value"));
  layout()->addWidget(_constValue);
}

// Both fields work alike: each writes its own member of the source and calls apply(), so the owner
// is told about a change of the prompt name and of the default value separately.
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

// An Excel source has nothing to edit here. The hint has no callback, so apply() is not reached
// and the source stays as it came.
void SharedVariableConfigForm::buildExcelHint() {
  layout()->addWidget(
      source_editor_blocks::hintBox(i18n::tr(QStringLiteral("mobileSharedVariableDetailConfigHint"))));
}

// This runs inside apply(), which a field's callback has started. A setValue() that reported the
// text back as a new edit would therefore go round in a loop.
void SharedVariableConfigForm::refresh() {
  if (auto constant = std::dynamic_pointer_cast<MobileConstLinker>(_source); constant && _constValue) {
    _constValue->setValue(constant->constData);
  }
  // One form has either the constant field or the two input fields, so the pointers are tested
  // along with the kind.
  if (auto input = std::dynamic_pointer_cast<MobileInputLinker>(_source);
      input && _inputName && _inputDefault) {
    _inputName->setValue(input->varName);
    _inputDefault->setValue(input->defaultValue);
  }
}
