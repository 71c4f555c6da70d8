/*
 * Builds the outlined button with the checklist icon, sized in the design units of the overlay
 * root, and passes each click to the caller's callback through the panel guard.
 */
#include "mobile_label_editor_pages/panels/gs1_builder_entry_button.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QPushButton>

namespace gs1_builder_entry_button {

// The button comes back without a parent, so the caller has to place it in a layout or otherwise
// own it. The overlay root supplies the units because no parent widget is known here, and the
// sizes are worked out once, when it is built. An empty onTap is allowed: the click then does
// nothing.
QPushButton *build(std::function<void()> onTap) {
  QWidget *root = shell::overlay_host::root();
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(root);
  auto *button = new QPushButton(i18n::tr(QStringLiteral("mobileGs1BuilderEntry")));
  button->setAccessibleName(button->text());
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setMinimumHeight(qRound(units.h(40)));
  const int icon = qRound(units.sp(18));
  button->setIcon(ui_widgets::tintedIcon(QStringLiteral("assets/mobile/labelEditor/builtin_checklist.svg"),
                                         icon, QColor(0x51, 0x66, 0x85).lighter(160)));
  button->setIconSize(QSize(icon, icon));
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: #A9BCD8; background: transparent; border: 1px solid "
                     "#516685; border-radius: %1px; font-size: %2px; padding: 0 %3px; }")
          .arg(qRound(units.r(8)))
          .arg(qRound(units.sp(14)))
          .arg(qRound(units.w(12))));
  QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] {
    if (onTap) {
      panel_callback_guard::run("GS1 builder entry", onTap);
    }
  });
  return button;
}

}  // namespace gs1_builder_entry_button
