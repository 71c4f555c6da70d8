/*
 * Builds the button that pastes the process-wide shape clipboard into one editor. Whether it is
 * enabled comes from static clipboard state, read once at creation and again on each notifier
 * signal, while a click goes to the one controller it was made for.
 */
#include "mobile_label_editor_pages/chrome/mobile_editor_paste_button.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape_clipboard_notifier.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

QToolButton *makeMobileEditorPasteButton(MobileLabelContentEditorController &controller, QWidget *parent) {
  const auto u = ui_widgets::DesignUnits::of(parent);
  auto *button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("mobileEditorPasteButton"));
  const int icon = qRound(u.sp(22));
  QIcon states;
  for (const auto &[mode, tint] :
       {std::pair{QIcon::Normal, QColor(Qt::white)}, std::pair{QIcon::Disabled, QColor(0x5c, 0x60, 0x68)}}) {
    // Twice the pixels at a ratio of 2: an icon of 22 gets a 44 pixel pixmap but is still painted
    // in 0 to 22 coordinates.
    QPixmap pixmap(icon * 2, icon * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/icon_paste.svg"),
                          QRectF(0, 0, icon, icon), tint);
    // Ended before the icon takes its copy, so no painter is active on the pixmap by then.
    painter.end();
    states.addPixmap(pixmap, mode);
  }
  button->setIcon(states);
  button->setIconSize(QSize(icon, icon));
  button->setFixedSize(qRound(u.w(44)), qRound(u.w(44)));
  button->setAutoRaise(true);
  button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  button->setAccessibleName(i18n::tr("mobileLabelEditorPasteComponent"));
  button->setToolTip(button->accessibleName());
  // The signal tells of later changes only, so the state at creation is read here.
  button->setEnabled(MobileLabelContentEditorController::shapeClipboardAvailable());
  // The button is the context object: the connection ends with it, and the lambda can't reach a
  // deleted button.
  QObject::connect(&MobileLabelContentEditorController::shapeClipboardNotifier(),
                   &MobileShapeClipboardNotifier::shapeClipboardAvailableChanged, button, [button] {
                     button->setEnabled(MobileLabelContentEditorController::shapeClipboardAvailable());
                   });
  // The button may outlive the editor; a click then does nothing.
  QPointer<MobileLabelContentEditorController> target(&controller);
  QObject::connect(button, &QToolButton::clicked, button, [target] {
    if (target) {
      panel_callback_guard::run("paste", [&] { target->pasteShapeFromClipboard(); });
    }
  });
  return button;
}
