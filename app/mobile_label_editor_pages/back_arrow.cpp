/*
 * Shows either the picture or a text arrow and clears the other, so a repeated call on the same
 * button never leaves both.
 */
#include "mobile_label_editor_pages/back_arrow.h"

#include "shell/widgets/icon_asset.h"

#include <QAbstractButton>
#include <QIcon>
#include <QString>

void showBackArrow(QAbstractButton &button) {
  if (const QString file =
          ui_widgets::resolveAsset(QStringLiteral("assets/mobile/labelEditor/builtin_back.svg"));
      !file.isEmpty()) {
    button.setText(QString());
    button.setIcon(QIcon(file));
    button.setIconSize(QSize(24, 24));
  } else {
    button.setIcon(QIcon());
    button.setText(QStringLiteral("‹"));
  }
}
