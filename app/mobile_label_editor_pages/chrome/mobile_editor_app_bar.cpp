#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

MobileEditorAppBar::MobileEditorAppBar(MobileLabelContentEditorController &controller,
                                       std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("mobileEditorAppBar"));
  const auto u = ui_widgets::DesignUnits::of(parent);
  setFixedHeight(sizeHint().height());
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(qRound(u.w(4)), 0, qRound(u.w(16)), 0);
  _back = new QToolButton;
  _back->setObjectName(QStringLiteral("mobileEditorBackButton"));
  const int icon = qRound(u.sp(22));
  QPixmap pixmap(icon * 2, icon * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/builtin_back.svg"),
                          QRectF(0, 0, icon, icon), Qt::white);
  }
  _back->setIcon(QIcon(pixmap));
  _back->setIconSize(QSize(icon, icon));
  _back->setFixedSize(qRound(u.w(44)), qRound(u.w(44)));
  _back->setAutoRaise(true);
  _back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  connect(_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] {
    if (onBack) {
      onBack();
    }
  });
  _title = new QLabel;
  _title->setObjectName(QStringLiteral("mobileEditorTitle"));
  _title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(u.sp(17))));
  row->addWidget(_back);
  row->addWidget(_title, 1);
  const auto showName = [this] {
    if (_controller) {
      _title->setText(_controller->labelName());
    }
  };
  connect(&controller, &MobileLabelContentEditorController::labelNameChanged, this, showName);
  showName();
}

QSize MobileEditorAppBar::sizeHint() const {
  const auto u = ui_widgets::DesignUnits::of(parentWidget());
  return QSize(qRound(u.w(360)), std::max(48, qRound(u.h(48))));
}

void MobileEditorAppBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x18, 0x19, 0x1c));
}
