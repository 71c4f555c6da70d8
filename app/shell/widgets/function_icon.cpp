#include "shell/widgets/function_icon.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/settings_sources.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace ui_widgets {

FunctionIconsHelper::FunctionIconsHelper(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setFixedSize(Width, Height);
  setMouseTracking(true);
  setParams(_params);
}

void FunctionIconsHelper::setParams(Params params) {
  _params = std::move(params);
  setCursor(_params.enabled.value_or(false) ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  update();
}

void FunctionIconsHelper::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (_hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colors::disabledFill));
    p.drawRoundedRect(rect(), 4, 4);
  }
  paintIcon(p, _params.iconAsset, QRectF(rect()).marginsRemoved(_params.padding),
            QColor::fromRgba(colors::iconGrey));
}

void FunctionIconsHelper::mouseMoveEvent(QMouseEvent *event) {
  if (!_hovered) {
    _hovered = true;
    update();
  }
  QWidget::mouseMoveEvent(event);
}

void FunctionIconsHelper::leaveEvent(QEvent *event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void FunctionIconsHelper::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      _params.onPressed) {
    auto onPressed = _params.onPressed;
    onPressed();
  }
}

QHBoxLayout *iconRowLayout(QWidget *row) {
  row->setFixedHeight(FunctionIconsHelper::Height);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

QWidget *iconRowSeparator(QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setFixedSize(1, 20);
  line->setAutoFillBackground(true);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(colors::disabledFill));
  line->setPalette(pal);
  return line;
}

FunctionIcons::FunctionIcons(SettingsFunctionSource &settings, Texts texts, QWidget *parent)
    : QWidget(parent), _settings(settings) {
  QHBoxLayout *row = iconRowLayout(this);
  const QString assets[4] = {
      QStringLiteral("assets/pages/utility/delete.svg"), QStringLiteral("assets/pages/utility/import.svg"),
      QStringLiteral("assets/pages/utility/export1.svg"), QStringLiteral("assets/pages/utility/export2.svg")};
  const QString tips[4] = {texts.deleteText, texts.importText, texts.exportText, texts.exportCurrentText};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      row->addWidget(iconRowSeparator(this), 0, Qt::AlignVCenter);
    }
    _icons[i] = new FunctionIconsHelper({.padding = QMarginsF(6, 6, 6, 6), .iconAsset = assets[i]});
    row->addWidget(new TooltipCustom(tips[i], _icons[i], this));
  }
  refresh();
}

FunctionIconEnables functionIconEnables(bool batchSending, int pendingSectionCount) {
  return {.discard = !batchSending,
          .import = !batchSending,
          .exportAll = true,
          .exportCurrent = pendingSectionCount >= 1};
}

void FunctionIcons::refresh() {
  const FunctionIconEnables rule =
      functionIconEnables(_settings.isBatchSending(), _settings.pendingSectionCount());
  const bool enabled[4] = {rule.discard, rule.import, rule.exportAll, rule.exportCurrent};
  const std::function<void()> actions[4] = {
      [this] { _settings.deleteModifiedProperty(); }, [this] { _settings.importSettings(); },
      [this] { _settings.exportSettings(); }, [this] { _settings.exportCurrentModify(); }};
  const QString assets[4] = {
      QStringLiteral("assets/pages/utility/delete.svg"), QStringLiteral("assets/pages/utility/import.svg"),
      QStringLiteral("assets/pages/utility/export1.svg"), QStringLiteral("assets/pages/utility/export2.svg")};
  for (int i = 0; i < 4; ++i) {
    // A disabled entry gets no action as well.
    _icons[i]->setParams({.padding = QMarginsF(6, 6, 6, 6),
                          .iconAsset = assets[i],
                          .onPressed = enabled[i] ? actions[i] : std::function<void()>(),
                          .enabled = enabled[i]});
  }
}

}  // namespace ui_widgets
