/*
 * Builds the widget column that edits one input source: a prompt field, a default value field, the
 * rules editor and a description. The small fields share one cell holding the source they last
 * produced; an edit copies it, changes the copy, puts that back in the cell and passes it to the
 * profile's apply. The rules editor reports through its own callback straight to apply. A null
 * source is replaced by a fresh one, so the controls have values to show.
 */
#include "mobile_label_editor_pages/panels/input_source_editor.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor_pages/panels/mobile_input_validation_editor.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace input_source_editor {

namespace {

int inputEditorPx(qreal v) {
  return int(std::lround(v));
}

}  // namespace

std::shared_ptr<MobileInputLinker> freshSource() {
  auto source = std::make_shared<MobileInputLinker>(QString(), QStringLiteral("12345678"));
  source->requiredInput = true;
  source->validationPattern.clear();
  source->minLength.reset();
  source->maxLength.reset();
  return source;
}

// The returned widget has no parent, so the caller takes it over, usually by putting it in a
// layout.
QWidget *build(const std::shared_ptr<const MobileInputLinker> &source, const SourceEditorProfile &profile,
               const std::function<QWidget *()> &defaultField) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  // The rules editor holds the shown source while the editor stands (a fresh one lives
  // only here until an edit stores it). Each edit changes a copy of the latest source,
  // which the host stores.
  const std::shared_ptr<const MobileInputLinker> shown = source ? source : freshSource();
  // Copied out because the callbacks below run after this call has returned, while profile is only
  // a reference.
  const auto apply = profile.apply;
  // A pointer to a pointer, so that the fields' callbacks share one cell: after a new prompt is
  // typed, an edit of the default value starts from a copy that already has that prompt.
  const auto latest = std::make_shared<std::shared_ptr<const MobileInputLinker>>(shown);
  const auto edit = [latest, apply](const std::function<void(MobileInputLinker &)> &set) {
    auto next = std::static_pointer_cast<MobileInputLinker>((*latest)->copyWith());
    set(*next);
    *latest = next;
    // The cell already holds the new source here, so an edit set off from inside apply builds on
    // it.
    if (apply) {
      apply(next);
    }
  };

  auto *editor = new QWidget;
  editor->setObjectName(QStringLiteral("inputSourceEditor"));
  auto *column = new QVBoxLayout(editor);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(inputEditorPx(units.h(8)));

  column->addWidget(
      source_editor_blocks::panelLabel(i18n::tr(QStringLiteral("mobileLabelEditorPromptName"))));
  QWidget *prompt = source_editor_blocks::smallField(
      profile, shown->varName, i18n::tr(QStringLiteral("mobileLabelEditorInputPromptHint")),
      [edit](const QString &text) { edit([&text](MobileInputLinker &s) { s.varName = text; }); }, {},
      profile.holders.inputPrompt);
  prompt->setObjectName(QStringLiteral("inputPromptField"));
  column->addWidget(prompt);

  column->addSpacing(inputEditorPx(units.h(4)));
  column->addWidget(
      source_editor_blocks::panelLabel(i18n::tr(QStringLiteral("defaultValue")) + QLatin1Char(':')));
  // A host's own field stores its text in its own way; edit is then wired to the prompt alone.
  QWidget *defaultValue = defaultField
                              ? defaultField()
                              : source_editor_blocks::smallField(
                                    profile, shown->defaultValue, i18n::tr(QStringLiteral("defaultValue")),
                                    [edit](const QString &text) {
                                      edit([&text](MobileInputLinker &s) { s.defaultValue = text; });
                                    },
                                    {}, profile.holders.inputDefault);
  defaultValue->setObjectName(QStringLiteral("inputDefaultField"));
  column->addWidget(defaultValue);

  column->addSpacing(inputEditorPx(units.h(4)));
  auto *rules = new MobileInputValidationEditor(profile.controller, shown,
                                                [apply](const std::shared_ptr<MobileInputLinker> &changed) {
                                                  if (apply) {
                                                    apply(changed);
                                                  }
                                                });
  rules->setObjectName(QStringLiteral("inputValidationEditor"));
  column->addWidget(rules);

  column->addSpacing(inputEditorPx(units.h(4)));
  QWidget *description =
      source_editor_blocks::hintBox(i18n::tr(QStringLiteral("mobileLabelEditorInputVariableDescription")));
  description->setObjectName(QStringLiteral("inputDescription"));
  column->addWidget(description);

  return editor;
}

}  // namespace input_source_editor
