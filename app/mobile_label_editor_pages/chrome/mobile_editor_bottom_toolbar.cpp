#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"

#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_stand_in_actions.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const kToolIcons[] = {"tool_text",  "tool_shape", "tool_barcode", "tool_code2d",
                                  "tool_image", "tool_rfid",  "tool_table"};

QIcon toolIcon(const char *name, int side, QColor tint) {
  QPixmap pixmap(side * 2, side * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(
      painter, QStringLiteral("assets/mobile/labelEditor/") + QLatin1String(name) + QStringLiteral(".svg"),
      QRectF(0, 0, side, side), tint);
  return QIcon(pixmap);
}
}  // namespace

MobileEditorBottomToolbar::MobileEditorBottomToolbar(MobileLabelContentEditorController &controller,
                                                     QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("mobileEditorBottomToolbar"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  const auto u = ui_widgets::DesignUnits::of(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *rowHost = new QWidget;
  rowHost->setObjectName(QStringLiteral("mobileEditorToolRow"));
  rowHost->setFixedHeight(qRound(u.h(73)));
  auto *row = new QHBoxLayout(rowHost);
  row->setContentsMargins(qRound(u.w(8)), 0, qRound(u.w(8)), 0);
  for (int i = 0; i < kToolCount; ++i) {
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("mobileEditorTool%1").arg(i));
    button->setAutoRaise(true);
    button->setFixedSize(qRound(u.w(44)), qRound(u.w(44)));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; }"
                                         "QToolButton:checked { background: #3a3f48; }")
                              .arg(qRound(u.r(8))));
    button->setCheckable(true);
    const int side = qRound(u.sp(24));
    button->setIconSize(QSize(side, side));
    connect(button, &QToolButton::clicked, this, [this, i] {
      if (_controller) {
        _controller->setActiveToolIndex(i);
      }
      refresh();
    });
    _tools.append(button);
    row->addWidget(button);
  }
  column->addWidget(rowHost);
  column->addWidget(new MobileEditorStandInActions(controller, this), 1);
  connect(&controller, &MobileLabelContentEditorController::activeToolIndexChanged, this,
          &MobileEditorBottomToolbar::refresh);
  refresh();
}

QToolButton *MobileEditorBottomToolbar::toolButton(int index) const {
  return index >= 0 && index < _tools.size() ? _tools[index] : nullptr;
}

void MobileEditorBottomToolbar::refresh() {
  const int active = _controller ? _controller->activeToolIndex() : -1;
  const int side = _tools.isEmpty() ? 24 : _tools.first()->iconSize().width();
  for (int i = 0; i < _tools.size(); ++i) {
    _tools[i]->setChecked(i == active);
    _tools[i]->setIcon(toolIcon(kToolIcons[i], side, i == active ? Qt::white : QColor(0x9a, 0x9e, 0xa6)));
  }
}

void MobileEditorBottomToolbar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x22, 0x24, 0x28));
  painter.fillRect(QRect(0, 0, width(), 1), QColor(0x33, 0x36, 0x3b));
}
