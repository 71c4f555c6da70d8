#include "shell/widgets/function_card.h"

#include "shell/widgets/button_svg.h"
#include "shell/widgets/custom_border_decoration.h"
#include "shell/widgets/follow_mouse_tooltip.h"
#include "shell/widgets/settings_sources.h"
#include "shell/widgets/title.h"
#include "shell/widgets/ui_style.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ui_widgets {

FunctionCard::FunctionCard(Params params, SettingsFunctionSource &settings, QuickAccessSource &quickAccess,
                           QWidget *parent)
    : QWidget(parent), _params(std::move(params)), _settings(settings), _quickAccess(quickAccess) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, FrameTop + ContentTop, RightRoom, ContentBottom);
  layout->setSpacing(0);
  _contentArea = new FollowMouseTooltip(_params.content, QString(), 0, this);
  layout->addWidget(_contentArea);

  _marker = new WidgetButtonSVG({.onChanged = [](int) {},
                                 .index = _params.functionIndex,
                                 .tooltip = _params.texts.notSupportOption,
                                 .iconAsset = QStringLiteral("assets/forbidden.svg")},
                                this);
  _star = new WidgetButtonSVG({.onChanged = [this](int i) { toggleStar(i); },
                               .index = _params.functionIndex,
                               .iconAsset = QStringLiteral("assets/pages/utility/like.svg")},
                              this);
  _title = new WidgetTitle({.active = _params.active, .iconAsset = _params.iconAsset, .title = _params.title},
                           this);
  _title->move(WidgetTitle::LeftOffset, 0);
  if (QuickAccessNotifier *notifier = _quickAccess.notifier()) {
    connect(notifier, &QuickAccessNotifier::changed, this, &FunctionCard::refresh);
  }
  refresh();
}

bool FunctionCard::isSupported() const {
  return _settings.isFunctionSupported(_params.functionIndex);
}

bool FunctionCard::isInQuickAccess() const {
  const QList<bool> &flags = _quickAccess.quickAccessFlags();
  const int i = _params.functionIndex;
  return i >= 0 && i < flags.size() && flags[i];
}

QColor FunctionCard::borderColor() const {
  const QColor c = QColor::fromRgba(colors::iconOff);
  return _params.active ? c : withOpacity(c, 0.5);
}

void FunctionCard::refresh() {
  const bool supported = isSupported();
  const QList<bool> flags = _quickAccess.quickAccessFlags();
  if (_params.content) {
    _params.content->setAttribute(Qt::WA_TransparentForMouseEvents, !supported);
  }
  _contentArea->setCursor(supported ? Qt::ArrowCursor : Qt::ForbiddenCursor);
  _contentArea->setMessage(supported ? QString() : _params.texts.notSupportOption);

  _marker->setParams({.onChanged = [](int) {},
                      .selectedFlags = flags,
                      .index = _params.functionIndex,
                      .tooltip = _params.texts.notSupportOption,
                      .iconAsset = QStringLiteral("assets/forbidden.svg")});
  _marker->setVisible(!supported);
  _star->setParams(
      {.onChanged = [this](int i) { toggleStar(i); },
       .selectedFlags = flags,
       .index = _params.functionIndex,
       .tooltip = isInQuickAccess() ? _params.texts.removeFromQuickAccess : _params.texts.addToQuickAccess,
       .iconAsset = QStringLiteral("assets/pages/utility/like.svg")});
  placeButtons();
  _title->raise();
  update();
}

void FunctionCard::toggleStar(int index) {
  QList<bool> &flags = _quickAccess.quickAccessFlags();
  if (index < 0 || index >= flags.size()) {
    return;
  }
  flags[index] = !flags[index];
  const bool added = flags[index];
  refresh();
  if (added) {
    _quickAccess.saveQuickAccess(index);
  } else {
    _quickAccess.deleteQuickAccess(index);
  }
}

void FunctionCard::placeButtons() {
  const int size = WidgetButtonSVG::Size;
  _marker->move(width() - StarRightSupported - size, ButtonTop);
  const int starRight = isSupported() ? StarRightSupported : StarRightUnsupported;
  _star->move(width() - starRight - size, ButtonTop);
  _marker->raise();
  _star->raise();
}

void FunctionCard::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeButtons();
}

void FunctionCard::paintEvent(QPaintEvent *) {
  QPainter p(this);
  CustomBorderDecoration border{.style = isSupported() ? BorderStyleC::solid : BorderStyleC::dashed,
                                .color = borderColor(),
                                .width = 1,
                                .borderRadius = 15};
  border.createPainter().paint(p, QPointF(0, FrameTop), QSizeF(width(), height() - FrameTop));
}

}  // namespace ui_widgets
