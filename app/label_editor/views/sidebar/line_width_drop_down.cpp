/*
 * Builds a drop-down that sets an element's border width from a list or a typed value, both in
 * millimetres and both passed to updateBorder in canvas units. makeLineWidthDropDown is
 * makeBorderDropDown with a fixed caption.
 */
#include "label_editor/views/sidebar/line_width_drop_down.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/strict_decimal.h"

LabelEditorDropDown *makeLineWidthDropDown(WidgetSpecificController *element, qreal height, qreal width,
                                           QWidget *parent) {
  return makeBorderDropDown(element, QStringLiteral("lineWidth"), QStringLiteral(":  "), height, width,
                            parent);
}

LabelEditorDropDown *makeBorderDropDown(WidgetSpecificController *element, const QString &captionKey,
                                        const QString &separator, qreal height, qreal width,
                                        QWidget *parent) {
  // The callbacks may run after the element is gone, so they hold a QPointer, which then turns
  // null and makes them do nothing. A null element likewise gives a list without effect.
  QPointer<WidgetSpecificController> guarded(element);
  LabelEditorDropDownOptions options;
  options.leadingText = i18n::tr(captionKey) + separator;
  options.trailingText = QStringLiteral(" mm");
  options.svgPath = QStringLiteral("assets/pages/lab_editor/icon_borderThickness.svg");
  options.textController = element ? element->borderTextController() : nullptr;
  options.textControllerHintText = i18n::tr(captionKey) + QStringLiteral(" (mm)");
  options.onTextControllerChange = [guarded](const QString &text) {
    // Surrounding spaces are dropped before the strict read; no range is checked here.
    if (const auto mm = label_editor::readStrictDecimal(text.trimmed()); mm && guarded)
      guarded->updateBorder(*mm * canvas_units::perMm);
  };
  QStringList widths;
  for (int i = 1; i <= 9; ++i)
    widths << QStringLiteral("%1 ").arg(i);
  return new LabelEditorDropDown(
      widths,
      [guarded](int index) {
        // Indexes start at 0 and widths at 1 mm, so index 2 sets 3 mm.
        if (guarded)
          guarded->updateBorder((index + 1) * canvas_units::perMm);
      },
      height, width, options, parent);
}
