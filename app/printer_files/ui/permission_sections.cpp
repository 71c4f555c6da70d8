/*
 * Shows a user's permission groups as boxes of check-box rows and edits the controller's flag
 * lists in place. A click inverts the flag through the list pointer and index in the selector's
 * parameters, then the callback passes the group to the controller. The controller's changed
 * signal runs the section's rebuild, which reads the group again, hands new parameters to the
 * title, the selectors and "Select All", and lays them out. Layout may change the section's
 * height, and the resize that follows lays it out a second time. Both kinds of row share the same
 * painting and size helpers, so they stay alike.
 */
#include "printer_files/ui/permission_sections.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/widgets/title.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace printer_files_ui {

namespace {

// These measures serve both painting and size calculation; a change to one of them moves the text
// and widens the row together.
constexpr qreal kSelectorBoxSize = 12;
constexpr qreal kSelectorBoxScale = 0.8;
constexpr qreal kSelectorPadding = 8;
constexpr qreal kSelectorGap = 6;
constexpr qreal kSelectorFontSize = 12;

QFont selectorFont() {
  return ui_widgets::uiFont(kSelectorFontSize);
}

// A check box drawn at 0.8 scale in a 12 by 12 area at the row's left.
void paintSelectorCheck(QPainter &painter, const QRectF &area, bool checked, bool active) {
  // The box side is 12 * 0.8 = 9.6, which leaves a margin of 1.2 on each side of the 12 by 12
  // area.
  const qreal side = kSelectorBoxSize * kSelectorBoxScale;
  const QRectF box(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
  const QColor line = ui_widgets::activeWhite(active);
  if (checked) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui_widgets::withOpacity(QColor::fromRgba(ui_widgets::colors::orange), active ? 1 : 0.5));
    painter.drawRoundedRect(box, 2, 2);
    QPainterPath tick;
    // The tick's three points are fractions of the side, so the tick scales with the box: a short
    // stroke down to the right, then a long one up.
    tick.moveTo(box.left() + side * 0.2, box.top() + side * 0.52);
    tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.74);
    tick.lineTo(box.left() + side * 0.8, box.top() + side * 0.28);
    painter.setPen(QPen(line, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
  } else {
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 2, 2);
  }
}

// The row both controls share: a rounded border, the check box, then the text.
void paintSelectorRow(QWidget &row, bool checked, bool active, const QString &text) {
  QPainter painter(&row);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half pixel inset puts the centre of the 1 px pen on pixel centres, so the border stays
  // sharp and is not cut off at the widget's edge.
  const QRectF frame = QRectF(row.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(ui_widgets::activeWhite(active), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(frame, 5, 5);
  const QRectF checkArea(kSelectorPadding, (row.height() - kSelectorBoxSize) / 2, kSelectorBoxSize,
                         kSelectorBoxSize);
  paintSelectorCheck(painter, checkArea, checked, active);
  painter.setFont(selectorFont());
  painter.setPen(ui_widgets::activeWhite(active));
  // The text starts at 8 + 12 + 6 = 26. QRectF::right() is the true right edge, without the one
  // pixel difference that QRect::right() has.
  const qreal textLeft = checkArea.right() + kSelectorGap;
  painter.drawText(QRectF(textLeft, 0, row.width() - textLeft - kSelectorPadding, row.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text);
}

// The width is both paddings, the box, the gap and the text, plus 1 so that rounding does not clip
// the last letter. A text 50.3 wide gives 34 + 50.3 + 1 = 85.3, rounded up to 86. It must use the
// same font as the painting.
QSize selectorRowSize(const QString &text) {
  const qreal textWidth = QFontMetricsF(selectorFont()).horizontalAdvance(text);
  return QSize(qCeil(kSelectorPadding * 2 + kSelectorBoxSize + kSelectorGap + textWidth + 1),
               SingleSelector::Height);
}

}  // namespace

SingleSelector::SingleSelector(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  setCursor(Qt::PointingHandCursor);
  resize(sizeHint());
}

// The label may have changed, so the widget takes its new preferred size here; the owning section
// positions it afterwards.
void SingleSelector::setParams(Params params) {
  _params = std::move(params);
  resize(sizeHint());
  update();
}

// A missing list or an index outside it reads as unticked, so an option for which the controller
// holds no flag can still be drawn.
bool SingleSelector::value() const {
  return _params.values && _params.index >= 0 && _params.index < _params.values->size() &&
         (*_params.values)[_params.index];
}

QString SingleSelector::shownLabel() const {
  QString text = _params.label;
  return text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

QRect SingleSelector::checkBoxRect() const {
  return QRect(int(kSelectorPadding), int((Height - kSelectorBoxSize) / 2), int(kSelectorBoxSize),
               int(kSelectorBoxSize));
}

QSize SingleSelector::sizeHint() const {
  return selectorRowSize(shownLabel());
}

void SingleSelector::paintEvent(QPaintEvent *) {
  paintSelectorRow(*this, value(), _params.isHighlight, shownLabel());
}

void SingleSelector::mouseReleaseEvent(QMouseEvent *event) {
  // Qt sends the release to the widget that was pressed, even when the pointer has left it;
  // letting go outside the row cancels the click.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    return;
  }
  // This is the same range check as in value(): a row without a flag behind it ignores clicks and
  // reports nothing.
  if (!_params.values || _params.index < 0 || _params.index >= _params.values->size()) {
    return;
  }
  // The reference reaches into the controller's list, so the flag is already inverted there when
  // the callback runs.
  bool &flag = (*_params.values)[_params.index];
  flag = !flag;
  const bool now = flag;
  update();
  if (_params.onChanged) {
    _params.onChanged(now);
  }
}

SelectAll::SelectAll(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  setCursor(Qt::PointingHandCursor);
  resize(sizeHint());
}

void SelectAll::setParams(Params params) {
  _params = std::move(params);
  resize(sizeHint());
  update();
}

QSize SelectAll::sizeHint() const {
  return selectorRowSize(i18n::tr(QStringLiteral("selectAll")));
}

void SelectAll::paintEvent(QPaintEvent *) {
  paintSelectorRow(*this, _params.value, _params.isHighlight, i18n::tr(QStringLiteral("selectAll")));
}

void SelectAll::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    return;
  }
  // This value is the row's own copy. The group's flags are changed by whoever receives the
  // callback, and the next setParams overwrites the copy.
  _params.value = !_params.value;
  const bool now = _params.value;
  update();
  if (_params.onChanged) {
    _params.onChanged(now);
  }
}

// Rows are looked up by position with the group as the index, so their order must follow the
// values of the group enum.
const std::array<PermissionSectionRow, UsersController::GroupCount> &permissionSectionTable() {
  static const std::array<PermissionSectionRow, UsersController::GroupCount> table{{
      {UsersController::General, "DEF_LANG_GENERAL", "assets/pages/utility/general.svg", 140},
      {UsersController::Communication, "DEF_LANG_COMM", "assets/pages/utility/network.svg", 130},
      {UsersController::RFID, "DEF_LANG_RFID", "assets/pages/utility/RFID.svg", 130},
      {UsersController::Management, "DEF_LANG_MANAGEMENT", "assets/pages/utility/management.svg", 130},
      {UsersController::Advanced, "DEF_LANG_ADVANCED", "assets/pages/utility/menu_advanced.svg", 240},
  }};
  return table;
}

// The language flag is read on each call, so a layout made after a language change uses the height
// for that language.
int permissionSectionHeight(UsersController::Group group) {
  if (group == UsersController::Advanced && !globals::isNonChineseLanguage) {
    return 200;
  }
  return permissionSectionTable()[group].height;
}

UserPermissionSection::UserPermissionSection(UsersController &users, UsersController::Group group,
                                             QWidget *parent)
    : QWidget(parent), _users(&users), _group(group) {
  // The title and "Select All" must exist before the rebuild at the end of the constructor, which
  // fills both; "Select All" starts with empty parameters until then.
  const PermissionSectionRow &row = permissionSectionTable()[group];
  _title = new ui_widgets::WidgetTitle({.active = false,
                                        .iconAsset = QString::fromLatin1(row.icon),
                                        .title = i18n::tr(QLatin1String(row.titleKey))},
                                       this);
  _selectAll = new SelectAll({}, this);
  setMinimumWidth(LeftSpace + MinWidth);
  setMaximumWidth(LeftSpace + Width);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // This is the starting height; layoutControls() replaces it when wrapped options need more room.
  setFixedHeight(permissionSectionHeight(_group));
  connect(&users, &UsersController::changed, this, &UserPermissionSection::rebuild);
  rebuild();
}

QSize UserPermissionSection::sizeHint() const {
  return QSize(LeftSpace + Width, permissionSectionHeight(_group));
}

QRectF UserPermissionSection::boxRect() const {
  return QRectF(LeftSpace + 0.5, BoxTop + 0.5, width() - LeftSpace - 1, height() - BoxTop - 1);
}

bool UserPermissionSection::isHighlighted() const {
  return _users && _users->groups[_group].isChanged;
}

// RFID with 5 options and 3 flags gets 3 controls. Other groups show every option, and one beyond
// the flag list stays unticked and ignores clicks. The controller must still exist when this is
// called.
int UserPermissionSection::controlCount() const {
  const UsersController::PermissionGroup &g = _users->groups[_group];
  const int options = int(g.options.size());
  return _group == UsersController::RFID ? std::min(options, int(g.permission.size())) : options;
}

void UserPermissionSection::rebuild() {
  if (!_users) {
    return;
  }
  UsersController &users = *_users;
  UsersController::PermissionGroup &g = users.groups[_group];
  const bool changed = g.isChanged;
  const int count = controlCount();
  // The controls are kept and given new values; only a different option count makes
  // new ones (the old ones go once the event that changed them is over).
  while (_selectors.size() > count) {
    SingleSelector *extra = _selectors.takeLast();
    extra->hide();
    extra->deleteLater();
  }
  // The callbacks capture the group and a guarded pointer by value, so they do not depend on this
  // section and do nothing once the controller is gone.
  const UsersController::Group group = _group;
  QPointer<UsersController> guarded = _users;
  for (int i = 0; i < count; ++i) {
    QString label = users.optionLabel(g.options[i]);
    // An option without a label in the interface language shows its English one, and
    // one without language columns at all (a printer's plain option table) its name:
    // no box goes without saying what it grants.
    for (const char *column : {"lang_en", "name"}) {
      if (!label.isEmpty()) {
        break;
      }
      // A column that is absent or holds something other than a string leaves the label empty,
      // which sends the loop on to the next column.
      const auto text = g.options[i].find(column);
      label = text != g.options[i].end() && text->is_string()
                  ? QString::fromStdString(text->get<std::string>())
                  : QString();
    }
    // The selector gets the address of the controller's flag list and a position in it, not a
    // copy, so option i and flag i must stay in the same order.
    SingleSelector::Params params{.isHighlight = changed,
                                  .label = label,
                                  .onChanged =
                                      [guarded, group](bool) {
                                        if (guarded) {
                                          guarded->onChanged(group);
                                        }
                                      },
                                  .values = &g.permission,
                                  .index = i};
    if (i < _selectors.size()) {
      _selectors[i]->setParams(std::move(params));
    } else {
      auto *selector = new SingleSelector(std::move(params), this);
      selector->show();
      _selectors << selector;
    }
  }
  _selectAll->setParams(
      {.value = g.selectedAll, .isHighlight = changed, .onChanged = [guarded, group](bool value) {
         if (guarded) {
           guarded->onChangedAll(group, value);
         }
       }});
  const PermissionSectionRow &row = permissionSectionTable()[_group];
  _title->setParams({.active = changed,
                     .iconAsset = QString::fromLatin1(row.icon),
                     .title = i18n::tr(QLatin1String(row.titleKey))});
  // New labels can change the widths of the rows, so positions are worked out again after all
  // parameters are set.
  layoutControls();
  update();
}

// Places the selectors from left to right, then checks whether "Select All" still fits in its
// corner, and places it only when the section's height is settled.
void UserPermissionSection::layoutControls() {
  const QRectF box = boxRect();
  _title->resize(_title->sizeHint());
  _title->move(LeftSpace + ui_widgets::WidgetTitle::LeftOffset, 0);
  const qreal left = box.left() + Spacing;
  const qreal right = box.right() - Spacing;
  qreal x = left;
  qreal y = box.top() + ui_widgets::WidgetTitle::Height / 2.0 + 8;
  for (SingleSelector *selector : _selectors) {
    const QSize size = selector->sizeHint();
    // The x > left test keeps a selector that is wider than the whole box on its current row;
    // otherwise it would leave an empty row above it.
    if (x > left && x + size.width() > right) {
      x = left;
      y += SingleSelector::Height + RunSpacing;
    }
    selector->setGeometry(QRect(qRound(x), qRound(y), size.width(), size.height()));
    x += size.width() + Spacing;
  }
  const QSize all = _selectAll->sizeHint();
  auto selectAllAt = [&all](const QRectF &inBox) {
    return QRect(qRound(inBox.right() - 20 - all.width()), qRound(inBox.bottom() - 5 - all.height()),
                 all.width(), all.height());
  };
  // Rows wrapped by a narrow box make the section taller when "Select All" in its
  // corner would cover an option.
  const QRect corner =
      selectAllAt(QRectF(box.left(), box.top(), box.width(), permissionSectionHeight(_group) - BoxTop - 1));
  // The corner is computed from the table height, not from the current one. A section that has
  // grown can therefore shrink back when it gets wider, and the pass after a height change reaches
  // the same answer.
  const bool covers = std::any_of(_selectors.cbegin(), _selectors.cend(),
                                  [&corner](SingleSelector *s) { return s->geometry().intersects(corner); });
  const qreal rowsBottom = _selectors.isEmpty() ? box.top() : y + SingleSelector::Height;
  // With the last row ending at 120.5 and "Select All" 28 high, the height is 120.5 + 6 + 28 + 5 +
  // 1 = 160.5, rounded up to 161. The box then ends at 160.5 and "Select All" starts at about
  // 127.5, below the options.
  const int height =
      covers ? qCeil(rowsBottom + RunSpacing + all.height() + 5 + 1) : permissionSectionHeight(_group);
  if (height != this->height()) {
    setFixedHeight(height);  // laid out again by the resize
    return;
  }
  _selectAll->setGeometry(selectAllAt(box));
  // Selectors created later are stacked above their older siblings, so "Select All" is brought to
  // the front again.
  _selectAll->raise();
}

void UserPermissionSection::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ui_widgets::activeWhite(isHighlighted()), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(boxRect(), 15, 15);
}

void UserPermissionSection::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutControls();
}

}  // namespace printer_files_ui
