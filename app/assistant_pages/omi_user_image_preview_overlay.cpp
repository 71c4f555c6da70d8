#include "assistant_pages/omi_user_image_preview_overlay.h"

#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_local_picture.h"
#include "i18n/app_localization.h"

#include <QLabel>

DesktopUserImagePreviewOverlay::DesktopUserImagePreviewOverlay(const QString &path, QWidget *parent)
    : OmiPictureViewer(parent), _path(path) {
  setObjectName(QStringLiteral("DesktopUserImagePreview"));
  QImage picture = omi_local_picture::decodeWithin(path, DecodeWidth);
  if (picture.isNull()) {
    _errorText = new QLabel(i18n::tr(QStringLiteral("imageErrorCorrupt")), this);
    _errorText->setTextFormat(Qt::PlainText);
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setFont(omiInterFont(14));
    QPalette grey = _errorText->palette();
    grey.setColor(QPalette::WindowText, QColor(Qt::lightGray));
    _errorText->setPalette(grey);
  }
  setPicture(std::move(picture));
}

void DesktopUserImagePreviewOverlay::placeChildren() {
  OmiPictureViewer::placeChildren();
  if (_errorText) {
    const QRect box = boxRect();
    QRect area(QPoint(), QSize(std::min(box.width() - 40, 420), box.height() - 40));
    area.moveCenter(box.center());
    _errorText->setGeometry(area);
  }
}
