/*
 * Builds the two sidebar parts of a line element: the position panel with its five number boxes,
 * and the settings panel with the rotation and thickness lists. Neither part keeps geometry of its
 * own: an edit goes straight to the line controller, and the line's changed signal schedules a
 * refresh that brings the widgets back in step. The position panel keeps its boxes and only
 * updates them, while the settings panel throws its lists away and builds new ones when their
 * texts differ. Both hold the line through a QPointer, so their handlers do nothing once it is
 * gone. buildPanel creates the two parts and passes them to ElementPanelBuilder.
 */
#include "label_editor/views/elements/line_widget_panel_view.h"

#include "core/number_entry.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/line_width_drop_down.h"
#include "label_editor/views/sidebar/list_holders.h"
#include "label_editor/views/sidebar/side_bar_align_buttons.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/strict_decimal.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal lineListWidth = 201;
constexpr qreal lineListHeight = 28;

// Made without text; the owner's refresh fills in the translated title.
QLabel *lineTitleLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setFont(ui_widgets::uiFont(12));
  label->setStyleSheet(QStringLiteral("color: white;"));
  label->setFixedHeight(30);
  return label;
}

// Only the axis is a translation key here. The point is literal text that brings its own trailing
// space, so "1 " lands between the two translated words.
QString endPointTooltip(const char *point, const char *axis) {
  return i18n::tr(QStringLiteral("endPoint")) + QString::fromLatin1(point) +
         i18n::tr(QString::fromLatin1(axis));
}

// The typed angle: an optional minus, digits and at most three decimals, four
// characters at most; an edit that leaves that shape is refused.
const std::vector<ui_widgets::TextFilter> &lineAngleFilters() {
  // Built once and shared by every rotation list. The last filter counts the minus and the point
  // as characters too: it turns "12.75" into "12.7".
  static const std::vector<ui_widgets::TextFilter> filters{
      number_entry::decimalEdit,
      [](const QString &oldText, const QString &nextText) {
        // Each part of the pattern is optional, so an empty field, a lone "-" and "5." all match;
        // without that, typing could not pass through these half-finished states.
        static const QRegularExpression angle(QStringLiteral("^-?\\d*(\\.\\d{0,3})?$"));
        return angle.match(nextText).hasMatch() ? nextText : oldText;
      },
      [](const QString &, const QString &nextText) { return nextText.left(4); },
  };
  return filters;
}

}  // namespace

namespace line_widget {

SideBarPositionWidget::SideBarPositionWidget(LineWidgetController *line, LabelEditorController *editor,
                                             QWidget *parent)
    : QWidget(parent), _line(line), _editor(editor) {
  setObjectName(QStringLiteral("LinePositionWidget"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedWidth(Width);
  // A null line is accepted: the boxes then get no text model and stay read-only.
  _editable = line && !line->isLocked();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  _title = lineTitleLabel(this);
  column->addWidget(_title);

  struct BoxSpec {
    Box which;
    const char *label;
    QString tooltip;
    ui_widgets::TextModel *model;
  };
  // The order of the entries is the layout. x1, x2 and length each open a row, y1, y2 and length
  // each close one, which gives two rows of two boxes and a last row with the length alone.
  const std::array<BoxSpec, 5> specs{{
      {x1Box, "X\u2081", endPointTooltip("1 ", "XPosition"), line ? line->xTextController() : nullptr},
      {y1Box, "Y\u2081", endPointTooltip("1 ", "YPosition"), line ? line->yTextController() : nullptr},
      {x2Box, "X\u2082", endPointTooltip("2 ", "XPosition"), line ? line->x1TextController() : nullptr},
      {y2Box, "Y\u2082", endPointTooltip("2 ", "YPosition"), line ? line->y1TextController() : nullptr},
      {lengthBox, "L", i18n::tr(QStringLiteral("length")), line ? line->lengthTextController() : nullptr},
  }};
  QHBoxLayout *row = nullptr;
  for (const BoxSpec &spec : specs) {
    if (spec.which == x1Box || spec.which == x2Box || spec.which == lengthBox) {
      row = new QHBoxLayout();
      row->setSpacing(14);
      row->setContentsMargins(0, 0, 0, 0);
      column->addLayout(row);
    }
    UIEditBoxOptions options;
    options.textWidth = 20;
    options.editable = _editable;
    // Copied out of the loop variable because the callbacks below live as long as the box, while
    // specs ends with the constructor.
    const Box which = spec.which;
    options.onPan = [this, which](qreal delta) { panBox(which, delta); };
    auto *box = new UIEditBox(
        spec.tooltip, [this, which](const QString &text) { commitBox(which, text); }, spec.model,
        QString::fromUtf8(spec.label), options, this);
    _boxes[which] = box;
    row->addWidget(box);
    // The stretch takes the spare width at the end of the row, which keeps the boxes together on
    // the left.
    if (spec.which == y1Box || spec.which == y2Box || spec.which == lengthBox)
      row->addStretch();
  }

  // The handler refreshes directly after changing the lock, so the boxes become editable or
  // read-only at once instead of waiting for the scheduled refresh.
  _lock = new CheckboxRow(
      i18n::tr(QStringLiteral("positionLock")), line && line->isLocked(),
      [this](bool locked) {
        if (_line)
          _line->updateIsLocked(locked);
        refresh();
      },
      true, 234, 20, this);
  column->addWidget(_lock);
  column->addWidget(new SideBarListDivider(this));
  _alignTitle = lineTitleLabel(this);
  column->addWidget(_alignTitle);
  _align = new SideBarAlignButtons(editor, this);
  column->addWidget(_align);

  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (line)
    connect(line, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  refresh();
}

SideBarPositionWidget::~SideBarPositionWidget() = default;

// Sets the titles even when the line is gone. The numbers in the boxes are not touched, since each
// box was given the line's own text model.
void SideBarPositionWidget::refresh() {
  _title->setText(i18n::tr(QStringLiteral("position")) + QStringLiteral(":"));
  _alignTitle->setText(i18n::tr(QStringLiteral("align_and_spaced")) + QStringLiteral(": "));
  if (!_line)
    return;
  // commitBox and panBox test this flag as well, so a locked line refuses edits even if a box
  // still calls back.
  _editable = !_line->isLocked();
  for (UIEditBox *box : _boxes)
    box->setEditable(_editable);
  _lock->setValue(_line->isLocked());
  _align->refresh();
}

// Turns typed millimetres into the shift that the line's update methods expect; text that is not a
// number changes nothing. For the first end the target is the label's origin plus the scaled
// value, less the present position. If k were 8, with the label at 100 and the line at 140, typing
// 10 gives 80 + 100 - 140, a shift of 40.
void SideBarPositionWidget::commitBox(Box which, const QString &text) {
  if (!_line || !_editable)
    return;
  const std::optional<double> mm = label_editor::readStrictDecimal(text.trimmed());
  if (!mm)
    return;
  const double k = canvas_units::perMm;
  const QPointF label =
      _editor ? _editor->settingsManager()->getLabelPosition() : QPointF(_line->xPos(), _line->yPos());
  switch (which) {
    case x1Box:
      _line->updateStartPoint(*mm * k + label.x() - _line->xPos(), 0);
      break;
    case y1Box:
      _line->updateStartPoint(0, *mm * k + label.y() - _line->yPos());
      break;
    case x2Box:
      // The shown position is already in millimetres, so it is subtracted before scaling: shown 20
      // and typed 25 give a shift of 5 * k.
      _line->updateEndPoint((*mm - _line->displayX1Pos()) * k, 0);
      break;
    case y2Box:
      _line->updateEndPoint(0, (*mm - _line->displayY1Pos()) * k);
      break;
    case lengthBox:
      // Unlike the end points, the length is passed as a new total and not as a shift.
      _line->updateLineLength(*mm * k);
      break;
  }
}

// The delta is already in canvas units and goes through unscaled. The length case adds it to the
// current length, so each call must bring only the newest step of the drag.
void SideBarPositionWidget::panBox(Box which, qreal delta) {
  if (!_line || !_editable)
    return;
  switch (which) {
    case x1Box:
      _line->updateStartPoint(delta, 0);
      break;
    case y1Box:
      _line->updateStartPoint(0, delta);
      break;
    case x2Box:
      _line->updateEndPoint(delta, 0);
      break;
    case y2Box:
      _line->updateEndPoint(0, delta);
      break;
    case lengthBox:
      // A drag that would take the length to nothing or below leaves the line.
      if (_line->length() + delta > 0)
        _line->updateLineLength(_line->length() + delta);
      break;
  }
}

}  // namespace line_widget

LineWidgetPanel::LineWidgetPanel(LineWidgetController *line, QWidget *parent) : QWidget(parent), _line(line) {
  setObjectName(QStringLiteral("LineWidgetPanel"));
  // As tall as its rows, however much room the panel has.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFixedWidth(SideBarSectionTitle::Width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  // The holders stay in the column for the panel's whole life. A rebuilt list goes back into its
  // own holder, so rotation stays above thickness.
  for (QWidget **holder : {&_rotationHolder, &_thicknessHolder}) {
    *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(*holder);
    layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(*holder);
  }
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (line)
    connect(line, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  buildLists();
}

LineWidgetPanel::~LineWidgetPanel() = default;

// Works for negative angles and for several turns: -90 becomes 270 and gives index 3, 450 becomes
// 90 and gives 1, while 45 is half a quarter and gives -1.
int LineWidgetPanel::rotationIndexFor(double angle) {
  if (!std::isfinite(angle))
    return -1;
  // std::fmod keeps the sign of its first argument, so 360 is added and the remainder taken again
  // to land in 0..360.
  const double turned = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
  const double quarter = turned / 90.0;
  if (std::abs(quarter - std::round(quarter)) > 1e-9)
    return -1;
  // An angle a hair below 360 rounds to quarter 4; the remainder brings it back to index 0.
  return int(std::lround(quarter)) % 4;
}

void LineWidgetPanel::submitRotation(const QString &typed) {
  const std::optional<double> degrees = label_editor::readStrictDecimal(typed.trimmed());
  if (_line && degrees)
    _line->updateLineRotation(*degrees);
}

// The separator keeps different pairs apart: without it "1" and "23" would give the same key as
// "12" and "3".
QString LineWidgetPanel::listsKey() const {
  if (!_line)
    return {};
  return _line->lineRotationTextController()->text() + QLatin1Char('|') +
         _line->borderTextController()->text();
}

void LineWidgetPanel::refresh() {
  if (!_line)
    return;
  // Must come before the rebuild, because buildLists deletes the very lists that are asked about
  // here.
  if (refreshWhenListClosed({_rotation, _thickness}, *_refresh))
    return;
  // Changes of the line that leave both texts alone, such as a move, do not cost a rebuild.
  if (listsKey() != _shownKey)
    buildLists();
}

void LineWidgetPanel::buildLists() {
  delete _rotation;
  delete _thickness;
  // Cleared before the early return, so the accessors and refresh never see a deleted list when
  // the line is gone.
  _rotation = _thickness = nullptr;
  if (!_line)
    return;
  // The selection callback holds this weak pointer and not the panel, so it depends only on the
  // line still being there.
  QPointer<LineWidgetController> guarded(_line);

  const QString caption = i18n::tr(QStringLiteral("printDirectionTips"));
  LabelEditorDropDownOptions rotation;
  rotation.leadingText = caption + QStringLiteral(": ");
  rotation.trailingText = QStringLiteral("°");
  rotation.svgPath = QStringLiteral("assets/pages/lab_editor/icon_angle.svg");
  rotation.textController = _line->lineRotationTextController();
  rotation.textControllerHintText = caption + QStringLiteral(": (°)");
  rotation.inputFormatters = lineAngleFilters();
  // An angle off the quarter turns gives -1 here; the text controller still carries the angle
  // itself.
  rotation.initialSelectedIndex = rotationIndexFor(_line->lineAngle());
  rotation.onTextControllerChange = [this](const QString &typed) { submitRotation(typed); };
  _rotation = new LabelEditorDropDown(
      {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°")},
      [guarded](int i) {
        if (guarded && i >= 0 && i <= 3)
          guarded->updateLineRotation(i * 90.0);
      },
      lineListHeight, lineListWidth, rotation, _rotationHolder);
  _rotationHolder->layout()->addWidget(_rotation);
  // A child created while its parent is already on screen starts hidden, so a rebuilt list has to
  // be shown.
  _rotation->show();

  _thickness = makeBorderDropDown(_line, QStringLiteral("thickness"), QStringLiteral(": "), lineListHeight,
                                  lineListWidth, _thicknessHolder);
  _thicknessHolder->layout()->addWidget(_thickness);
  _thickness->show();
  // Taken last, so the next refresh compares against the texts these lists were built with.
  _shownKey = listsKey();
}

QWidget *LineWidgetPanel::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  // For an element that is not a line the cast gives null, and the panel is built without the two
  // line parts.
  auto *line = qobject_cast<LineWidgetController *>(&element);
  ElementPanelParts parts;
  if (line) {
    parts.endPoints = new line_widget::SideBarPositionWidget(line, element.labelEditorController());
    parts.ownSettings = new LineWidgetPanel(line);
  }
  return ElementPanelBuilder::build(element, parts, parent);
}
