/*
 * Builds the panel section that shows a shared variable and lets the user change the source inside
 * it. build picks one of two layouts by host.barcodeLayout, and both end in the same kind selector
 * and in buildInternalConfig, which picks an editor by the source's class. Constant and Excel
 * edits and kind changes run through storeSource, which asks the controller for the change and
 * calls host.store if it worked. The name and value lines are filled once during building, so a
 * new value shows after the next build.
 */
#include "mobile_label_editor_pages/panels/shared_variable_source_view.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_label_editor_parts.h"
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/shared_variable_picker.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace shared_variable_source_view {

namespace {

// Style sheets and layouts take whole pixels here. Halves round away from zero, so 10.5 becomes
// 11.
int sharedViewPx(qreal v) {
  return int(std::lround(v));
}

// Accepts a null variable, which affects just the button's text: it then offers to select a
// variable instead of changing one.
QWidget *pickerRow(const MobileConstSharedVariableLinkerPtr &variable, const SharedVariableViewHost &host) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *button =
      new QPushButton(i18n::tr(variable ? QStringLiteral("mobileDataSourceChange")
                                        : QStringLiteral("mobileLabelEditorSelectSharedVariable")));
  button->setObjectName(QStringLiteral("sharedVariablePickButton"));
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #516685; border: none; "
                                       "border-radius: %1px; font-size: %2px; padding: %3px %4px; }")
                            .arg(sharedViewPx(units.r(6)))
                            .arg(sharedViewPx(units.sp(13)))
                            .arg(sharedViewPx(units.h(7)))
                            .arg(sharedViewPx(units.w(14))));
  // Copies the one callback it needs, since the host reference may be gone by the time of a click.
  // With the button as context, the connection ends when the button is deleted.
  QObject::connect(button, &QPushButton::clicked, button, [pick = host.pickAnother] {
    if (pick) {
      pick();
    }
  });
  QWidget *row =
      source_editor_blocks::panelRow(i18n::tr(QStringLiteral("mobileDataSourceSharedVariableLabel")), button);
  row->setObjectName(QStringLiteral("sharedVariablePickerRow"));
  return row;
}

// The value editor of a constant source, or of a new empty one for a class outside the
// kinds, which takes the variable's place at the first edit.
QWidget *valueEditor(const MobileConstSharedVariableLinkerPtr &variable, const SharedVariableViewHost &host) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  // Null both for a source of another class and for no source at all. The field then starts empty,
  // and the old source stays until the field reports an edit.
  const auto held = std::dynamic_pointer_cast<const MobileConstLinker>(variable->internalLinker);
  const QString shown = held ? held->constData : QString();
  auto *editor = new QWidget;
  editor->setObjectName(QStringLiteral("sharedValueEditor"));
  auto *column = new QVBoxLayout(editor);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(sharedViewPx(units.h(8)));
  if (!host.barcodeLayout) {
    column->addWidget(source_editor_blocks::panelLabel(i18n::tr(QStringLiteral("mobileLabelEditorValue"))));
  }
  // The variable reference cannot outlive this call, and a shared pointer would let the widget
  // keep the variable alive. With the weak one, an edit that comes after the variable is gone is
  // dropped.
  const std::weak_ptr<const MobileSharedVariableLinker> weakVariable = variable;
  QWidget *field = source_editor_blocks::smallField(
      host.fieldProfile, shown, host.valueHint, [weakVariable, host](const QString &text) {
        // The held source is const, so an edit wraps the whole text in a new constant source.
        // Typing AB into an in-place field stores two sources, first A and then AB.
        if (const auto target = weakVariable.lock()) {
          storeSource(target, std::make_shared<MobileConstLinker>(text), host);
        }
      });
  field->setObjectName(QStringLiteral("sharedValueField"));
  column->addWidget(field);
  return editor;
}

// Needs a non-null variable. The item order, the selected index and the kind numbers taken by
// createSharedInternalLinker must agree, because the number from onChanged is passed on unchanged.
LabelEditorDropdownParams kindParams(const MobileConstSharedVariableLinkerPtr &variable,
                                     const SharedVariableViewHost &host) {
  LabelEditorDropdownParams kinds;
  kinds.width = host.barcodeLayout ? 180 : 200;
  kinds.height = 42;
  kinds.items = shared_variable_picker::sharedInternalTypeNames();
  kinds.selectedIndex = shared_variable_picker::internalKindIndex(variable->internalLinker.get());
  const std::weak_ptr<const MobileSharedVariableLinker> weakVariable = variable;
  kinds.onChanged = [weakVariable, host](int kind) {
    if (const auto target = weakVariable.lock()) {
      changeInternalType(target, kind, host);
    }
  };
  return kinds;
}

// Wraps, since the text can hold a variable name or value of any length.
QLabel *greyLine(const QString &text, const QString &id) {
  QLabel *line = source_editor_blocks::panelLabel(text);
  line->setObjectName(id);
  line->setWordWrap(true);
  return line;
}

QWidget *buildBarcodeView(const MobileConstSharedVariableLinkerPtr &variable,
                          const SharedVariableViewHost &host) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *view = new QWidget;
  view->setObjectName(QStringLiteral("sharedVariableView"));
  view->setAttribute(Qt::WA_StyledBackground);
  // Widgets are created here without a parent. Adding them to a layout already set on view makes
  // view their owner, so they are deleted with it.
  auto *column = new QVBoxLayout(view);
  column->setSpacing(sharedViewPx(units.h(10)));
  // Must come before the rest, which reads the variable's name, value and source. The notice
  // carries its own background, so this case returns without padding or the box style.
  if (!variable) {
    column->setContentsMargins(0, 0, 0, 0);
    QWidget *notice =
        source_editor_blocks::hintBox(i18n::tr(QStringLiteral("mobileBarcodeNoSharedVariableHint")));
    notice->setObjectName(QStringLiteral("sharedVariableNoneHint"));
    column->addWidget(notice);
    return view;
  }
  const int pad = sharedViewPx(units.w(12));
  column->setContentsMargins(pad, pad, pad, pad);
  // The id selector keeps the background and rounding on the outer box. Bare declarations would
  // pass down to the child widgets as well.
  view->setStyleSheet(QStringLiteral("#sharedVariableView { background: #252525; border-radius: %1px; }")
                          .arg(sharedViewPx(units.r(10))));
  // The name is shown with an at sign in front, so a variable named batch reads @batch.
  column->addWidget(greyLine(i18n::tr(QStringLiteral("mobileBarcodeSharedVariableValue"),
                                      {{QStringLiteral("value"), QLatin1Char('@') + variable->name}}),
                             QStringLiteral("sharedVariableCurrent")));
  auto *preview = greyLine(i18n::tr(QStringLiteral("mobileLabelEditorPreviewValue"),
                                    {{QStringLiteral("value"), variable->getDisplayData(0)}}),
                           QStringLiteral("sourceEditorPreview"));
  preview->setStyleSheet(preview->styleSheet() + QStringLiteral(" QLabel { color: white; }"));
  column->addWidget(preview);

  auto *change =
      new QPushButton(QStringLiteral("⇄  ") + i18n::tr(QStringLiteral("mobileBarcodeChangeManage")));
  change->setObjectName(QStringLiteral("sharedVariablePickButton"));
  change->setFocusPolicy(Qt::NoFocus);
  change->setCursor(Qt::PointingHandCursor);
  change->setStyleSheet(QStringLiteral("QPushButton { color: #7FA6E0; background: transparent; border: none; "
                                       "font-size: %1px; text-align: left; padding: 0; }")
                            .arg(sharedViewPx(units.sp(14))));
  QObject::connect(change, &QPushButton::clicked, change, [pick = host.pickAnother] {
    if (pick) {
      pick();
    }
  });
  column->addWidget(change, 0, Qt::AlignLeft);
  column->addWidget(greyLine(i18n::tr(QStringLiteral("mobileSharedVariableAffectsAllHint")),
                             QStringLiteral("sharedVariableScopeHint")));

  // Takes the same parameters as the selector in build, so both layouts change the kind through
  // changeInternalType.
  auto *selector = new LabelEditorDropdownOriginal(kindParams(variable, host));
  selector->setObjectName(host.kindDropdownKey);
  column->addWidget(
      source_editor_blocks::panelRow(i18n::tr(QStringLiteral("mobileLabelEditorInternalType")), selector));
  column->addWidget(buildInternalConfig(variable, host));
  return view;
}

}  // namespace

// Returns false, without calling the host, when the variable is null, the controller has been
// deleted or the operation refuses the source. True means that the operation succeeded, even if
// the host gave no store callback.
bool storeSource(const MobileConstSharedVariableLinkerPtr &variable, const MobileDataLinkerPtr &source,
                 const SharedVariableViewHost &host) {
  // The order of the tests matters: the variable and the controller are dereferenced in the last
  // one, after both null checks.
  if (!variable || !host.controller ||
      !host.controller->codes().changeSharedVariableSource(*variable, source)) {
    return false;
  }
  // Runs after the change, so a host that refreshes and rebuilds in this callback works from the
  // new source.
  if (host.store) {
    host.store(variable);
  }
  return true;
}

bool changeInternalType(const MobileConstSharedVariableLinkerPtr &variable, int kind,
                        const SharedVariableViewHost &host) {
  // Choosing the kind already in place stops here. Otherwise a fresh source would replace the
  // current one and its settings, and an undo step would be spent on it.
  if (!variable || kind == shared_variable_picker::internalKindIndex(variable->internalLinker.get())) {
    return false;
  }
  // Taken from the old source before it is replaced. If that source displays 42, the new kind is
  // created with the text 42; without a source the seed is empty.
  const QString seed = variable->internalLinker ? variable->internalLinker->getDisplayData(0) : QString();
  if (!storeSource(variable, shared_variable_picker::createSharedInternalLinker(kind, seed), host)) {
    return false;
  }
  // Reached after a successful store, so the host's follow-up does not run for a refused change or
  // for the same kind.
  if (host.afterKindChange) {
    host.afterKindChange();
  }
  return true;
}

// Needs a non-null variable, though its source may be null: all the casts then fail and the
// constant editor is used.
QWidget *buildInternalConfig(const MobileConstSharedVariableLinkerPtr &variable,
                             const SharedVariableViewHost &host) {
  const MobileDataLinker *internal = variable->internalLinker.get();
  if (auto sheet = std::dynamic_pointer_cast<const MobileExcelLinker>(variable->internalLinker)) {
    const std::weak_ptr<const MobileSharedVariableLinker> weakVariable = variable;
    return new ExcelSourceConfigView(sheet,
                                     [weakVariable, host](const ExcelSourceConfigView::Linker &changed) {
                                       // Changes are stored while the variable still exists; a
                                       // null linker from the view is ignored instead of replacing
                                       // the source.
                                       if (const auto target = weakVariable.lock(); target && changed) {
                                         storeSource(target, changed, host);
                                       }
                                     });
  }
  // These kinds need the host's own editor. If the host gives none, they fall through to the value
  // editor: a serial source then shows an empty field, and typing 7 replaces it with the constant
  // 7.
  if ((dynamic_cast<const MobileInputLinker *>(internal) ||
       dynamic_cast<const MobileDateTimeLinker *>(internal) ||
       dynamic_cast<const MobileSerialLinker *>(internal)) &&
      host.wrappedEditor) {
    return host.wrappedEditor(variable);
  }
  return valueEditor(variable, host);
}

QWidget *build(const MobileConstSharedVariableLinkerPtr &variable, const SharedVariableViewHost &host) {
  if (host.barcodeLayout) {
    return buildBarcodeView(variable, host);
  }
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  auto *view = new QWidget;
  view->setObjectName(QStringLiteral("sharedVariableView"));
  auto *column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(sharedViewPx(units.h(12)));
  // Added before the null check, so that a first variable can be picked while none is set.
  column->addWidget(pickerRow(variable, host));
  // Everything below dereferences the variable, including kindParams and buildInternalConfig.
  if (!variable) {
    return view;
  }
  auto *current = source_editor_blocks::panelLabel(
      i18n::tr(QStringLiteral("mobileDataSourceCurrentSharedVariable"),
               {{QStringLiteral("value"), QLatin1Char('@') + variable->name}}));
  current->setObjectName(QStringLiteral("sharedVariableCurrent"));
  column->addWidget(current);
  column->addWidget(source_editor_blocks::previewBox(variable->getDisplayData(0)));
  QWidget *scope =
      source_editor_blocks::hintBox(i18n::tr(QStringLiteral("mobileSharedVariableAffectsAllHint")));
  scope->setObjectName(QStringLiteral("sharedVariableScopeHint"));
  column->addWidget(scope);

  auto *selector = new LabelEditorDropdown(kindParams(variable, host));
  selector->setObjectName(host.kindDropdownKey);
  column->addWidget(
      source_editor_blocks::panelRow(i18n::tr(QStringLiteral("mobileLabelEditorInternalType")), selector));
  column->addWidget(buildInternalConfig(variable, host));
  return view;
}

}  // namespace shared_variable_source_view
