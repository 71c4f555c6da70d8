/*
 * Draws the settings menu as a column of clickable rows over one sliding highlight, both fed from
 * a constant table. A click only tells the menu controller which index was chosen. The new state
 * comes back through refresh(), which hands every item the controller's selection flags and starts
 * the slide to its indicator offset. Items paint no background, so the highlight that the selector
 * paints beneath them shows through.
 */
#include "settings_pages/utility_menus.h"

#include "i18n/app_localization.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace settings_pages {

namespace {

// entry counts from 1 and index from 0, so index is entry − 1 in each row. The selector stores a
// row's item at _items[entry − 1], so entries must stay within 1 to 6.
constexpr std::array<MenuRow, 6> kMenuRows{{
    {1, "DEF_LANG_GENERAL", "assets/pages/utility/general.svg", 0},
    {2, "DEF_LANG_COMM", "assets/pages/utility/network.svg", 1},
    {3, "DEF_LANG_RFID", "assets/pages/utility/RFID.svg", 2},
    {4, "DEF_LANG_ADVANCED", "assets/pages/utility/menu_advanced.svg", 3},
    {5, "DEF_LANG_MANAGEMENT", "assets/pages/utility/management.svg", 4},
    {6, "sendCommands", "assets/pages/utility/icon_func_menu/command.svg", 5},
}};

const QColor kSelectedColor(0xFF, 0xFF, 0xFF);
const QColor kIdleColor(0x8A, 0x8A, 0x8A);
const QColor kHighlightColor(0x51, 0x66, 0x85);

}  // namespace

const std::array<MenuRow, 6> &utilityMenuTable() {
  return kMenuRows;
}

UtilityMenuItems::UtilityMenuItems(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setFixedSize(Width, Height);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
}

QFont UtilityMenuItems::labelFont(const QString &label) {
  return ui_widgets::uiFontFitting(label, LabelWidth, 12, QFont::Normal, 10);
}

void UtilityMenuItems::setParams(Params params) {
  _params = std::move(params);
  update();
}

// Entry 3 reads selectionFlags[2]. A list too short for the entry counts as not selected, so the
// item is drawn grey.
bool UtilityMenuItems::isSelected() const {
  const int flag = _params.entry - 1;
  return flag >= 0 && flag < _params.selectionFlags.size() && _params.selectionFlags[flag];
}

QColor UtilityMenuItems::contentColor() const {
  return isSelected() ? kSelectedColor : kIdleColor;
}

void UtilityMenuItems::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = contentColor();
  ui_widgets::paintIcon(painter, _params.iconAsset, QRectF(9, 7, 14, 14), color);
  painter.setFont(labelFont(_params.label));
  painter.setPen(color);
  const QRectF labelBox(LabelLeft, 0, LabelWidth, Height);
  // A label still too long at the smallest font is cut with an ellipsis at 94 px (145 − 15 − 4 −
  // 32). The box ends at x = 126 and the arrow starts at 130.
  painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(_params.label, Qt::ElideRight, int(labelBox.width())));
  // The arrow turned a quarter anticlockwise.
  painter.save();
  // Moving the origin to the arrow's centre before rotating turns it in place, which is why the
  // icon's box is centred on 0, 0.
  painter.translate(Width - 10, Height / 2.0);
  painter.rotate(-90);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/arrow.svg"), QRectF(-5, -5, 10, 10), color);
  painter.restore();
}

// The release must land inside the item, so dragging off before letting go cancels the press. An
// empty onPressed is skipped because calling it would throw.
void UtilityMenuItems::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      _params.onPressed) {
    _params.onPressed(_params.entry - 1);
  }
}

UtilityMenuSelector::UtilityMenuSelector(MenuPageController &menu, QWidget *parent)
    : QWidget(parent), _menu(menu), _highlight(menu.utilityMenuIndicatorOffset) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const MenuRow &row : kMenuRows) {
    auto *item = new UtilityMenuItems({.iconAsset = QString::fromLatin1(row.icon),
                                       .label = i18n::tr(QString::fromLatin1(row.labelKey)),
                                       .selectionFlags = menu.utilityMenu,
                                       .entry = row.entry,
                                       .onPressed = [this](int index) { onPressed(index); }},
                                      this);
    _items[row.entry - 1] = item;
    layout->addWidget(item);
  }
  layout->addStretch(1);
  setFixedWidth(UtilityMenuItems::Width);
  connect(&_highlight, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  refresh();
}

void UtilityMenuSelector::onPressed(int index) {
  _menu.update_utilityMenu(index);
}

void UtilityMenuSelector::refresh() {
  for (const MenuRow &row : kMenuRows) {
    _items[row.entry - 1]->setParams({.iconAsset = QString::fromLatin1(row.icon),
                                      .label = i18n::tr(QString::fromLatin1(row.labelKey)),
                                      .selectionFlags = _menu.utilityMenu,
                                      .entry = row.entry,
                                      .onPressed = [this](int index) { onPressed(index); }});
  }
  // refresh() also runs for changes that leave the offset alone; the test keeps those from
  // starting the slide again.
  if (_highlight.target() != _menu.utilityMenuIndicatorOffset) {
    _highlight.animateTo(_menu.utilityMenuIndicatorOffset, SlideMs, ui_widgets::easeInOutQuint());
  }
  update();
}

void UtilityMenuSelector::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The offset is the highlight's top edge. Items are 28 px high with no spacing, so an offset of
  // 56 covers the third one, from 56 to 84.
  path.addRoundedRect(QRectF(0, _highlight.value(), UtilityMenuItems::Width, UtilityMenuItems::Height), 6, 6);
  painter.fillPath(path, kHighlightColor);
}

}  // namespace settings_pages
