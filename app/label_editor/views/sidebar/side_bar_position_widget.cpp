/*
 * Draws the position panel and turns what the user does in it into calls on one element. Typed
 * numbers pass through commitBox, drags through panBox, and every way of turning ends in rotateTo.
 * The element's changed signal comes back through a coalesced refresh, which sets the boxes, angle
 * list, lock and mirror buttons from the element. The element is held weakly and the editor is
 * reached through it, so handlers test for null before acting. The small icon button used for
 * turning and mirroring is defined here as well.
 */
#include "label_editor/views/sidebar/side_bar_position_widget.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_align_buttons.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/strict_decimal.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

AlignButton::AlignButton(QString icon, QString tooltip, std::function<void()> action, bool enabled,
                         bool selected, QWidget *parent)
    : QWidget(parent),
      _icon(std::move(icon)),
      _tooltip(std::move(tooltip)),
      _action(std::move(action)),
      _enabled(enabled),
      _selected(selected) {
  setObjectName(QStringLiteral("AlignButton"));
  setFixedSize(Width, Height);
  setCursor(_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Kept as a plain QObject pointer and set only here; setTooltip relies on that when it casts
  // back to TooltipHover.
  _tip = new ui_widgets::TooltipHover(this, _tooltip);
}

void AlignButton::setButtonEnabled(bool enabled) {
  if (enabled == _enabled)
    return;
  _enabled = enabled;
  setCursor(_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void AlignButton::setSelected(bool selected) {
  if (selected == _selected)
    return;
  _selected = selected;
  update();
}

void AlignButton::setTooltip(const QString &tooltip) {
  _tooltip = tooltip;
  static_cast<ui_widgets::TooltipHover *>(_tip)->setMessage(tooltip);
}

// The lighter back needs both enabled and selected, so a disabled button looks unselected even if
// its flag is set. The 16 x 16 icon is centred: (27 - 16) / 2 = 5.5 from the left and (28 - 16) /
// 2 = 6 from the top.
void AlignButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(
      QColor::fromRgba(_enabled && _selected ? ui_widgets::colors::iconOff : ui_widgets::colors::fieldBack));
  p.drawRoundedRect(QRectF(rect()), Radius, Radius);
  const QColor ink = _enabled ? QColor(Qt::white) : QColor::fromRgba(ui_widgets::colors::iconDisabled);
  ui_widgets::paintIcon(p, _icon, QRectF((Width - 16) / 2.0, (Height - 16) / 2.0, 16, 16), ink);
}

// Acts on release and only inside the button, so a press can be called off by dragging away before
// letting go.
void AlignButton::mouseReleaseEvent(QMouseEvent *event) {
  if (_enabled && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      _action)
    _action();
}

// The values stand in field order: width, height, typed rotation, mirror buttons. Linear codes are
// tested after the switch because they are many kinds with one answer: only the height can be
// edited. Any kind not named gets fixed sizes, no typed rotation, and mirror buttons.
PositionPanelFlags PositionPanelFlags::forKind(LabelWidgetType kind) {
  switch (kind.value()) {
    case LabelWidgetType::text:
      return {false, false, false, true};
    case LabelWidgetType::unfilledBox:
    case LabelWidgetType::sheet:
      return {true, true, true, false};
    case LabelWidgetType::media:
      return {true, true, false, true};
    case LabelWidgetType::dataMatrix:
      return {true, true, false, true};
    case LabelWidgetType::qrCode:
    case LabelWidgetType::pdf417:
    case LabelWidgetType::hanxinCode:
      return {false, false, false, true};
    default:
      break;
  }
  if (kind.isLinearCode())
    return {false, true, false, true};
  return {false, false, false, true};
}

namespace {

const QStringList &positionAngleItems() {
  static const QStringList items{QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
                                 QStringLiteral("270°")};
  return items;
}

QLabel *positionTitleLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setFont(ui_widgets::uiFont(12));
  label->setStyleSheet(QStringLiteral("color: white;"));
  label->setFixedHeight(30);
  return label;
}

long long roundHalfAwayFromZero(double value) {
  return (long long)std::llround(value);
}

}  // namespace

// Cuts down to whole quarter turns, so 135 gives trunc(1.5) = 1, the 90° item, and 450 gives 5,
// which wraps to 1. Non-finite values also give -1, as they have no item.
int SideBarPositionWidget::angleIndexFor(double rotation) {
  if (!std::isfinite(rotation) || rotation < 0)
    return -1;
  return int(std::fmod(std::trunc(rotation / 90), 4.0));
}

// Rounds to the nearest quarter turn and then adds one, so the result is always a multiple of 90:
// 30 rounds to 0 and gives item 1, 45 rounds up to 1 and gives item 2, 270 gives 4, which wraps to
// 0. The second modulo is for negative angles, since C++ keeps the sign: -270 gives -2, and (-2 +
// 4) % 4 = 2. A non-finite angle counts as no turn and gives item 1.
int SideBarPositionWidget::rotate90IndexFor(double rotation) {
  if (!std::isfinite(rotation))
    return 1;
  const long long turns = roundHalfAwayFromZero(rotation / 90) + 1;
  return int(((turns % 4) + 4) % 4);
}

// Only the mirror flag is looked up by kind here; the other three come from the caller. All of
// them are fixed for the panel's life. A null controller is allowed and gives a panel with mirror
// buttons whose actions do nothing to any element.
SideBarPositionWidget::SideBarPositionWidget(WidgetSpecificController *controller, bool widthEditable,
                                             bool heightEditable, bool typedRotation, QWidget *parent)
    : QWidget(parent),
      _element(controller),
      _widthEditable(widthEditable),
      _heightEditable(heightEditable),
      _typedRotation(typedRotation),
      _mirrorButtons(controller ? PositionPanelFlags::forKind(controller->labelWidgetType()).mirrorButtons
                                : true) {
  setObjectName(QStringLiteral("SideBarPositionWidget"));
  setFixedWidth(Width);
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  _title = positionTitleLabel(this);
  column->addWidget(_title);

  // Each row names a box, its two translation keys and the controller method that supplies its
  // text model, so one loop can build all four.
  struct BoxSpec {
    Box which;
    const char *tooltip;
    const char *label;
    ui_widgets::TextModel *(WidgetSpecificController::*model)();
  };
  const std::array<BoxSpec, 4> specs{{
      {xBox, "XPosition", "posXShort", &WidgetSpecificController::xTextController},
      {yBox, "YPosition", "posYShort", &WidgetSpecificController::yTextController},
      {widthBox, "widgetWidth", "dimWShort", &WidgetSpecificController::widthTextController},
      {heightBox, "widgetHight", "dimHShort", &WidgetSpecificController::heightTextController},
  }};
  QHBoxLayout *row = nullptr;
  for (const BoxSpec &spec : specs) {
    // X and width open a new row, and Y and height close it with a stretch, which gives X Y above
    // W H. The order of specs matters, because row is null until the first opening box.
    if (spec.which == xBox || spec.which == widthBox) {
      row = new QHBoxLayout();
      row->setSpacing(14);
      row->setContentsMargins(0, 0, 0, 0);
      column->addLayout(row);
    }
    UIEditBoxOptions options;
    options.textWidth = BoxTextWidth;
    options.editable = boxEnabled(spec.which);
    // Copied because the callbacks outlive the spec table, which is local to the constructor.
    const Box which = spec.which;
    // The undo snapshot is taken once, as the drag begins and before any value moves; panBox takes
    // none itself, so the steps of a drag do not each add one from here.
    options.onPanStart = [this, which] {
      if (boxEnabled(which))
        storeUndoSnapshotForEdit();
    };
    options.onPan = [this, which](qreal delta) { panBox(which, delta); };
    auto *box = new UIEditBox(
        i18n::tr(QString::fromLatin1(spec.tooltip)),
        [this, which](const QString &text) { commitBox(which, text); },
        controller ? (controller->*spec.model)() : nullptr, i18n::tr(QString::fromLatin1(spec.label)),
        options, this);
    _boxes[spec.which] = box;
    row->addWidget(box);
    if (spec.which == yBox || spec.which == heightBox)
      row->addStretch();
  }

  _angleRow = new QHBoxLayout();
  _angleRow->setContentsMargins(0, 0, 0, 0);
  column->addLayout(_angleRow);
  buildAngleList();

  auto *buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(6);
  column->addLayout(buttons);
  _rotate90 = new AlignButton(
      QStringLiteral("assets/label_editor/rotate90.svg"), i18n::tr(QStringLiteral("rotate90")),
      [this] { onRotate90Pressed(); }, true, false, this);
  buttons->addWidget(_rotate90);
  // Where the kind has no mirror buttons both pointers stay null, and refresh tests them for that
  // reason.
  if (_mirrorButtons) {
    _mirrorH = new AlignButton(
        QStringLiteral("assets/label_editor/mirror_horizontal.svg"),
        i18n::tr(QStringLiteral("mirrorHorizontal")),
        [this] {
          if (_element)
            _element->setIsMirrorHorizontal(!_element->isMirrorHorizontal());
          // Called directly so that the highlight follows the press at once, without waiting for
          // the element's signal.
          refresh();
        },
        true, controller && controller->isMirrorHorizontal(), this);
    _mirrorV = new AlignButton(
        QStringLiteral("assets/label_editor/mirror_vertical.svg"), i18n::tr(QStringLiteral("mirrorVertical")),
        [this] {
          if (_element)
            _element->setIsMirrorVertical(!_element->isMirrorVertical());
          refresh();
        },
        true, controller && controller->isMirrorVertical(), this);
    buttons->addWidget(_mirrorH);
    buttons->addWidget(_mirrorV);
  }
  _lock = new CheckboxRow(
      i18n::tr(QStringLiteral("positionLock")), controller && controller->isLocked(),
      [this](bool locked) {
        if (_element)
          _element->updateIsLocked(locked);
        // Brings the X and Y boxes in line with the new lock state right away.
        refresh();
      },
      true, 120, 20, this);
  buttons->addWidget(_lock);
  buttons->addStretch();

  column->addWidget(new SideBarListDivider(this));
  _alignTitle = positionTitleLabel(this);
  column->addWidget(_alignTitle);

  _alignButtons = new SideBarAlignButtons(editor(), this);
  column->addWidget(_alignButtons);

  if (controller)
    connect(controller, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  // Has to come last: refresh uses the boxes, the angle list, the lock and the align buttons
  // without checking that they exist.
  refresh();
}

SideBarPositionWidget::~SideBarPositionWidget() = default;

LabelEditorController *SideBarPositionWidget::editor() const {
  return _element ? _element->labelEditorController() : nullptr;
}

// The lock governs X and Y only. Width and height follow the flags given at construction, whether
// the element is locked or not.
bool SideBarPositionWidget::boxEnabled(Box which) const {
  switch (which) {
    case xBox:
    case yBox:
      return _element && !_element->isLocked();
    case widthBox:
      return _widthEditable;
    case heightBox:
      return _heightEditable;
  }
  return false;
}

// Replaces the angle list in place. The key is the rotation in whole degrees, so a turn from 90 to
// 90.4 keeps the same key and causes no rebuild. The typed field is attached only when the panel
// allows typed angles and an element is there.
void SideBarPositionWidget::buildAngleList() {
  const double rotation = _element ? _element->rotation() : 0;
  _angleKey = std::llround(rotation);
  delete _angle;
  LabelEditorDropDownOptions options;
  options.initialSelectedIndex = angleIndexFor(rotation);
  options.svgPath = QStringLiteral("assets/pages/lab_editor/icon_angle.svg");
  options.trailingText = QStringLiteral("°");
  if (_typedRotation && _element) {
    options.textController = _element->rotateTextController();
    options.textControllerHintText = i18n::tr(QStringLiteral("rotationHint"));
    options.onTextControllerChange = [this](const QString &text) { onTypedAngle(text); };
  }
  _angle = new LabelEditorDropDown(
      positionAngleItems(), [this](int index) { onSelectedAngleChange(index); }, 28, 88, options, this);
  _angle->setObjectName(QStringLiteral("rotation-%1").arg(_angleKey));
  _angleRow->insertWidget(0, _angle);
  // True only for the first build. Later the stretch from then is still in the row, so the count
  // is 2 after the insert and no second stretch is added.
  if (_angleRow->count() == 1)
    _angleRow->addStretch();
}

// The titles are set even without an element; the rest is then left as it was.
void SideBarPositionWidget::refresh() {
  _title->setText(i18n::tr(QStringLiteral("position")) + QStringLiteral(": "));
  _alignTitle->setText(i18n::tr(QStringLiteral("align_and_spaced")) + QStringLiteral(": "));
  if (!_element)
    return;
  for (const Box which : {xBox, yBox, widthBox, heightBox})
    _boxes[which]->setEditable(boxEnabled(which));
  // The angle list is built anew when the angle changed elsewhere (never while open).
  if (std::llround(_element->rotation()) != _angleKey && !_angle->state().helper())
    buildAngleList();
  if (_mirrorH)
    _mirrorH->setSelected(_element->isMirrorHorizontal());
  if (_mirrorV)
    _mirrorV->setSelected(_element->isMirrorVertical());
  _lock->setValue(_element->isLocked());
  _alignButtons->refresh();
}

// Call it before changing anything, as it stores the present values. A selection of one goes the
// element's own way, just like an empty one.
void SideBarPositionWidget::storeUndoSnapshotForEdit() {
  LabelEditorController *e = editor();
  if (!_element || !e)
    return;
  const QStringList &selection = e->widgetManager()->collidingWidgets;
  if (selection.size() >= 2)
    e->undoRedoController()->addMultiUpdateSnapshot(selection);
  else
    _element->storeCurrentValues();
}

void SideBarPositionWidget::rotateTo(double degrees) {
  LabelEditorController *e = editor();
  if (!_element || !e)
    return;
  // Turning the element alone records its own step; a multi-selection records here.
  if (!e->widgetManager()->collidingWidgets.isEmpty())
    storeUndoSnapshotForEdit();
  _element->updateRotation(degrees);
}

// The index doubles as the number of quarter turns, so item 3 means 270; the order of
// positionAngleItems must stay 0, 90, 180, 270. Anything outside 0 to 3, such as the -1 of no
// selection, is ignored.
void SideBarPositionWidget::onSelectedAngleChange(int index) {
  if (index < 0 || index > 3)
    return;
  rotateTo(index * 90.0);
}

// Trimmed first because the strict reader turns down spaces. Unreadable text leaves the element as
// it is. A readable angle is passed on without rounding or wrapping, so 45.5 arrives as 45.5.
void SideBarPositionWidget::onTypedAngle(const QString &text) {
  const std::optional<double> degrees = label_editor::readStrictDecimal(text.trimmed());
  if (!degrees)
    return;
  rotateTo(*degrees);
}

// Goes to a quarter turn instead of adding 90 to the present angle: from 30 the element turns to
// 90, not 120. The direct refresh then lets the angle list follow at once.
void SideBarPositionWidget::onRotate90Pressed() {
  if (!_element)
    return;
  onSelectedAngleChange(rotate90IndexFor(_element->rotation()));
  refresh();
}

// The box's state is checked again here because the lock may have changed since the text was
// typed. Text that is not a strict decimal, including an empty box, changes nothing.
void SideBarPositionWidget::commitBox(Box which, const QString &text) {
  LabelEditorController *e = editor();
  if (!_element || !e || !boxEnabled(which))
    return;
  const std::optional<double> mm = label_editor::readStrictDecimal(text);
  if (!mm)
    return;
  const double value = *mm * canvas_units::perMm;
  // X and Y are typed relative to the label, while the element keeps canvas positions, so the
  // label's own offset is added after the conversion. With the label at x = 40, typing 5 gives 5 *
  // perMm + 40. Width and height are lengths and need no offset.
  const QPointF label = e->settingsManager()->getLabelPosition();
  switch (which) {
    case xBox:
      // The setters take both coordinates, so the one not edited is passed back unchanged.
      _element->updatePosition(value + label.x(), _element->yPos());
      break;
    case yBox:
      _element->updatePosition(_element->xPos(), value + label.y());
      break;
    case widthBox:
      _element->updateDimensions(value, _element->height());
      break;
    case heightBox:
      _element->updateDimensions(_element->width(), value);
      break;
  }
}

// The delta is added as it comes, with no millimetre conversion and no label offset, since it is a
// difference and not a position. Size changes also hand over the rotation.
void SideBarPositionWidget::panBox(Box which, qreal delta) {
  if (!_element || !boxEnabled(which))
    return;
  switch (which) {
    case xBox:
      _element->addToPosition(delta, 0);
      break;
    case yBox:
      _element->addToPosition(0, delta);
      break;
    case widthBox:
      _element->addToDimensions(delta, 0, _element->rotation());
      break;
    case heightBox:
      _element->addToDimensions(0, delta, _element->rotation());
      break;
  }
}
