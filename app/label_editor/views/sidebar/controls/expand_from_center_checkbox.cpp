/*
 * Ties a CheckboxRow to one element in both directions: a click sets the element's value, and the
 * element's changed signal brings the value back into the row.
 */
#include "label_editor/views/sidebar/controls/expand_from_center_checkbox.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"

#include <QVBoxLayout>

ExpandFromCenterCheckbox::ExpandFromCenterCheckbox(std::shared_ptr<WidgetSpecificController> controller,
                                                   QWidget *parent)
    : QWidget(parent), _controller(controller) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, GapBelow);
  column->setSpacing(0);
  // The row stores this callback, so a shared pointer in it would keep the element alive as long
  // as the widget.
  std::weak_ptr<WidgetSpecificController> weak = controller;
  _row = new CheckboxRow(
      i18n::tr(QStringLiteral("expandFromCenter")), controller && controller->expandFromCenter(),
      [weak](bool on) {
        if (auto element = weak.lock()) {
          element->setExpandFromCenter(on);
        }
      },
      true, RowWidth, RowHeight, this);
  column->addWidget(_row);
  setFixedSize(RowWidth, RowHeight + GapBelow);
  if (controller) {
    connect(controller.get(), &WidgetSpecificController::changed, this, [this] {
      if (auto element = _controller.lock()) {
        // setValue() does not report back, so following the element cannot set it again.
        _row->setValue(element->expandFromCenter());
      }
    });
  }
}

ExpandFromCenterCheckbox::~ExpandFromCenterCheckbox() = default;
