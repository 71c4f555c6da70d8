#include "mobile_label_editor_pages/rendering/canvas_with_function_buttons.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_canvas_view_policy.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_selection_toolbar_layout.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QTouchEvent>

#include <algorithm>

namespace {
constexpr double kFunctionButtonSide = 40;
constexpr double kFunctionGap = 12;
constexpr double kLeastFunctionGap = 8;

QIcon functionIcon(const QString &asset, int side) {
  QPixmap pixmap(side * 2, side * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(painter, asset, QRectF(0, 0, side, side), Qt::white);
  return QIcon(pixmap);
}
}  // namespace

CanvasWithFunctionButtons::CanvasWithFunctionButtons(MobileLabelContentEditorController &controller,
                                                     QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("canvasWithFunctionButtons"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AcceptTouchEvents);
  const auto u = ui_widgets::DesignUnits::of(parent);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const int side = qRound(u.w(kFunctionButtonSide));
  const int icon = qRound(u.sp(20));
  struct Spec {
    QToolButton **slot;
    const char *name;
    const char *asset;
    const char *key;
    void (MobileLabelContentEditorController::*action)();
  };
  const Spec specs[] = {
      {&_delete, "canvasFunctionDelete", "icon_delete", "delete",
       &MobileLabelContentEditorController::deleteSelectedShape},
      {&_rotate, "canvasFunctionRotate", "icon_rotate90", "mobileLabelEditorRotation",
       &MobileLabelContentEditorController::rotateSelectedShape90},
      {&_duplicate, "canvasFunctionDuplicate", "icon_duplicate", "duplicate",
       &MobileLabelContentEditorController::duplicateSelectedShape},
  };
  for (const Spec &spec : specs) {
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(spec.name));
    button->setAutoRaise(true);
    button->setFixedSize(side, side);
    button->setIconSize(QSize(icon, icon));
    button->setIcon(functionIcon(
        QStringLiteral("assets/mobile/labelEditor/") + QLatin1String(spec.asset) + QStringLiteral(".svg"),
        icon));
    button->setAccessibleName(i18n::tr(QString::fromLatin1(spec.key)));
    button->setToolTip(button->accessibleName());
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(button, &QToolButton::clicked, this, [this, action = spec.action, name = spec.name] {
      if (_controller) {
        panel_callback_guard::run(name, [&] { (_controller.data()->*action)(); });
      }
    });
    *spec.slot = button;
    row->addWidget(button);
  }
  setFixedSize(side * 3, side);
  hide();
  connect(&controller, &MobileLabelContentEditorController::isMultiTouchActiveChanged, this,
          &CanvasWithFunctionButtons::replace);
  connect(&controller, &MobileLabelContentEditorController::isMultiSelectModeChanged, this,
          &CanvasWithFunctionButtons::replace);
}

void CanvasWithFunctionButtons::place(double scale, int quarterTurns, QSizeF, const QRectF &safeRect,
                                      QPointF labelOrigin) {
  _scale = scale;
  _quarterTurns = quarterTurns;
  _safeRect = safeRect;
  _labelOrigin = labelOrigin;
  replace();
}

void CanvasWithFunctionButtons::replace() {
  const MobileLabelContentEditorController *c = _controller;
  const int index = c ? c->selectedShapeIndex() : -1;
  if (!c || c->isDisposed || index < 0 || index >= int(c->shapes().size()) ||
      !c->shapes()[std::size_t(index)] || c->isMultiTouchActive() || c->isMultiSelectMode() ||
      !(_scale > 0)) {
    hide();
    return;
  }
  const MobileShape &shape = *c->shapes()[std::size_t(index)];
  const QSizeF content(c->labelWidth() * _scale, c->labelHeight() * _scale);
  const QPointF center = _labelOrigin + MobileCanvasViewPolicy::contentPointToView(
                                            content, QPointF(shape.x, shape.y) * _scale, _quarterTurns);
  const double crossMm = shape.type == MobileShapeType::line ? std::max(shape.thickness, 0.5) : shape.height;
  const QRectF selection = MobileSelectionToolbarLayout::rotatedBounds(
      center, QSizeF(shape.width * _scale, crossMm * _scale), shape.rotation + 90.0 * _quarterTurns);
  const auto u = ui_widgets::DesignUnits::of(parentWidget());
  const double gap = std::max(kLeastFunctionGap, u.w(kFunctionGap));
  const QRectF rect = MobileSelectionToolbarLayout::place(_safeRect, selection, QSizeF(size()), gap).rect;
  if (rect.isEmpty() || rect.width() < width() || rect.height() < height()) {
    hide();
    return;
  }
  move(qRound(rect.left()), qRound(rect.top()));
  show();
  raise();
}

bool CanvasWithFunctionButtons::event(QEvent *event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto *touch = static_cast<QTouchEvent *>(event);
      event->accept();
      if (touch->points().isEmpty()) {
        return true;
      }
      const QPoint at = touch->points().first().position().toPoint();
      auto *under = qobject_cast<QToolButton *>(childAt(at));
      if (event->type() == QEvent::TouchBegin) {
        _touchedButton = under;
      } else if (event->type() == QEvent::TouchEnd) {
        QPointer<QToolButton> pressed = _touchedButton;
        _touchedButton = nullptr;
        // Only one finger, lifted on the button it went down on.
        if (pressed && pressed == under && touch->points().size() == 1 && pressed->isEnabled()) {
          pressed->click();
        }
      } else if (event->type() == QEvent::TouchCancel) {
        _touchedButton = nullptr;
      }
      return true;
    }
    default:
      return QWidget::event(event);
  }
}

void CanvasWithFunctionButtons::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  const double radius = height() / 2.0;
  pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.fillPath(pill, QColor(0x2b, 0x2e, 0x34, 235));
  painter.setPen(QPen(QColor(0x44, 0x48, 0x50), 1));
  painter.drawPath(pill);
}
