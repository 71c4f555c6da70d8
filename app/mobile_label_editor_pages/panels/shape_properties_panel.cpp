/*
 * Turns _state into rows of controls and turns what the user enters there into editor calls.
 * rebuild() is the centre: it fills _state from the selected shape when that matches the tab,
 * otherwise from the shape the editor would add next, and then makes the header and body anew. A
 * typed value is limited, stored in _state and passed to the editor, while tab, kind and fill taps
 * also rebuild at once. The controls are snapshots, so a change to _state shows only after the
 * next build. With no controller, entries change _state alone.
 */
#include "mobile_label_editor_pages/panels/shape_properties_panel.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/panel_rebuild_triggers.h"
#include "mobile_label_editor_pages/panels/selected_shape.h"
#include "mobile_label_editor_pages/panels/shape_fill_color_sheet.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// This is also the highest kind: chooseRectShapeType() uses it as its upper bound, so a kind
// numbered 4 would be refused until that check changes.
constexpr int kShapePanelCircleKind = 3;
constexpr int kShapePanelRoundedKind = 1;

// A grey caption at the left and the control at the right, 12 units apart; when the
// caption on one line and the control do not fit, the caption goes on top (two lines at
// most) and the control below it, right-aligned.
class ShapeSettingRow : public QWidget {
 public:
  // trailingWidth is in design units and is the room arrange() sets aside for the control. It has
  // to agree with the width the control is given, or the row stacks too early or too late; the
  // switch and the colour button therefore pass 56 in place of the default 200.
  ShapeSettingRow(const QString &caption, QWidget *control, double trailingWidth)
      : _control(control), _trailingWidth(trailingWidth) {
    _caption = new QLabel(caption);
    _caption->setStyleSheet(QStringLiteral("color: #9E9E9E; background: transparent;"));
    // An ignored width lets the row get narrower than the caption's text. With the label's usual
    // size hint a long caption would hold the row wide, and arrange() would not see the narrow
    // width that calls for stacking.
    _caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _caption->setMinimumWidth(0);
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->addWidget(_caption, 1);
    _layout->addWidget(control, 0, Qt::AlignRight);
  }
  bool isStacked() const { return _layout->direction() == QBoxLayout::TopToBottom; }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    arrange();
  }
  // A resize does not cover a change in the size hint of the caption or the control. Qt reports
  // that with LayoutRequest, so the arrangement is tested here as well.
  bool event(QEvent *event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
      arrange();
    }
    return QWidget::event(event);
  }

 private:
  void arrange() {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QFont font = _caption->font();
    const int pixels = qRound(units.sp(14));
    // Setting a font makes Qt request a new layout, which comes back here through event(). The
    // comparison keeps that from repeating.
    if (font.pixelSize() != pixels) {
      font.setPixelSize(pixels);
      _caption->setFont(font);
    }
    const QFontMetrics metrics(font);
    // With one pixel to a unit, a 150 pixel caption beside a 200 unit field needs 150 + 12 + 200 =
    // 362, so it stacks in a row 343 wide. Beside a 56 unit switch it needs 218 and stays on one
    // line.
    const bool stack =
        metrics.horizontalAdvance(_caption->text()) + units.w(12) + units.w(_trailingWidth) > width();
    // The layout starts out left to right, so on the first pass a row that fits already has the
    // right direction but not yet its spacing; _arranged lets that pass through. Later the early
    // return ends the round of layout requests that the changes below set off.
    if (stack == isStacked() && _arranged) {
      return;
    }
    _arranged = true;
    _layout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    _layout->setSpacing(qRound(stack ? units.h(8) : units.w(12)));
    _caption->setWordWrap(stack);
    // Going back to one line has to lift the two-line cap again, hence the maximum widget size in
    // the other case.
    _caption->setMaximumHeight(stack ? metrics.lineSpacing() * 2 : QWIDGETSIZE_MAX);
    _layout->setAlignment(_control, Qt::AlignRight);
  }

  QLabel *_caption = nullptr;
  QWidget *_control;
  QBoxLayout *_layout = nullptr;
  double _trailingWidth;
  bool _arranged = false;
};

// Chooses the unit named in the caption and converts no value. A unit other than inch is captioned
// as mm.
QString shapePanelUnitCaption(const QString &key) {
  const bool inch = EditorUnitPreference::instance().unit() == EditorUnit::inch;
  return i18n::tr(key, {{QStringLiteral("unit"), inch ? QStringLiteral("in") : QStringLiteral("mm")}});
}

}  // namespace

// The order is part of the contract: the dropdown's index is used directly as rectShapeType, so
// index 1 must stay the rounded rectangle and index 3 the circle.
QStringList ShapePropertiesPanel::rectShapeTypes() {
  return {i18n::tr(QStringLiteral("rectangle")), i18n::tr(QStringLiteral("roundedRectangle")),
          i18n::tr(QStringLiteral("ellipse")), i18n::tr(QStringLiteral("circle"))};
}

ShapePropertiesPanel::ShapePropertiesPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("shapePropertiesPanel"));
  // The lookup may find no controller, so the methods that use _controller test it first.
  // rebuild() repeats the lookup.
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addStretch(1);  // the panel keeps its height at the top of a taller host
  // A change asks for a rebuild through scheduleRebuild() because it may be reported while a
  // field's own callback is still running, and that field belongs to the body a rebuild replaces.
  panel_rebuild_triggers::follow(this, _controller, [this] { scheduleRebuild(); });
}

// The first build waits for the first show, unless an action such as selectTab() has built the
// panel already. Showing it again does not build it twice.
void ShapePropertiesPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_rebuild.isBuilt()) {
    rebuild();
  }
}

// The pointer carries no ownership. Use it at once, as the callers here do, and fetch it again
// after an editor call that may replace or remove the shape.
const MobileShape *ShapePropertiesPanel::selectedShape() const {
  return selectedShapeOf(_controller).get();
}

// Only the fields of the shape's own kind are written. Copying a line leaves the rectangle's size,
// kind, radius and fill as they were for when that tab is shown again.
void ShapePropertiesPanel::copyFromShape(const MobileShape &shape) {
  if (shape.type == MobileShapeType::line) {
    _state.lineLength = shape.width;
    _state.lineThickness = shape.thickness;
    _state.lineRotation = shape.rotation;
  } else if (shape.type == MobileShapeType::rect) {
    _state.rectWidth = shape.width;
    _state.rectHeight = shape.height;
    _state.borderThickness = shape.thickness;
    _state.rectShapeType = shape.rectShapeType;
    _state.cornerRadius = shape.cornerRadius;
    _state.isFilled = shape.isFilled();
    _state.fillColorValue = shape.fillColorValue;
  }
}

void ShapePropertiesPanel::showNextShape() {
  if (!_controller) {
    return;
  }
  // The panel chooses only the next rectangle's kind, fill and corner radius: every other
  // field shows what "+" makes, never a value typed that the new shape would not take.
  if (_state.selectedTab == 0) {
    copyFromShape(*_controller->editing().nextLineShape());
    return;
  }
  // The four values the panel does choose go in, and the size and border the editor would use come
  // out. Nothing is added to the label by the panel here; add() does that.
  const MobileShapePtr next = _controller->editing().nextRectShape(_state.fillColorValue, _state.isFilled,
                                                                   _state.rectShapeType, _state.cornerRadius);
  _state.rectWidth = next->width;
  _state.rectHeight = next->height;
  _state.borderThickness = next->thickness;
  // The radius is read back for a rounded rectangle alone. For the other kinds _state keeps its
  // earlier radius, such as the initial 3, so a passing choice of another kind does not replace it
  // with that kind's value.
  if (_state.rectShapeType == kShapePanelRoundedKind) {
    _state.cornerRadius = next->cornerRadius;
  }
}

void ShapePropertiesPanel::scheduleRebuild() {
  _rebuild.request(this, [this] { rebuild(); });
}

// The order matters: the controller is looked up before the selection is read through it, and
// _state is complete before the header and the body are built from it. Typed values that neither
// the selected shape nor the next one takes are overwritten here.
void ShapePropertiesPanel::rebuild() {
  _rebuild.markBuilt();
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  if (hasShapeOfShownKind()) {
    copyFromShape(*selectedShape());
  } else {
    showNextShape();
  }
  // enterRectWidth() and enterRectHeight() send the editor a full size, and take the side that was
  // not typed from these two. They change at a build, not with each entry.
  _shownWidth = _state.rectWidth;
  _shownHeight = _state.rectHeight;

  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("shapePropertiesContent"));
  content->setFixedHeight(qRound(units.h(kPanelHeight)));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(qRound(units.w(16)), qRound(units.h(8)), qRound(units.w(16)), 0);
  column->setSpacing(qRound(units.h(8)));
  column->addWidget(buildHeader());
  column->addWidget(panel_content_frame::scrollBody(QStringLiteral("shapePanelBody"), buildShapeContent()),
                    1);

  panel_content_frame::replaceContent(this, _content, content);
}

QWidget *ShapePropertiesPanel::buildHeader() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *header = new QWidget;
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(qRound(units.w(12)));
  QToolButton *add = panel_content_frame::addButton(QStringLiteral("shapeAddButton"), qRound(units.w(28)),
                                                    QStringLiteral("background: #2F80ED;"),
                                                    qRound(units.r(6)), qRound(units.sp(16)));
  QPointer<ShapePropertiesPanel> self(this);
  connect(add, &QToolButton::clicked, this, [self] {
    if (self) {
      panel_callback_guard::run("ShapePropertiesPanel add", [&] { self->add(); });
    }
  });
  row->addWidget(add);
  row->addWidget(panel_content_frame::headerDivider(qRound(units.h(20))));
  const QString keys[] = {QStringLiteral("line"), QStringLiteral("rectangle")};
  for (int tab = 0; tab < 2; ++tab) {
    auto *label = new QToolButton;
    label->setObjectName(tab == 0 ? QStringLiteral("shapeTabLine") : QStringLiteral("shapeTabRectangle"));
    label->setText(i18n::tr(keys[tab]));
    label->setFocusPolicy(Qt::NoFocus);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; color: %1; "
                       "font-size: %2px; font-weight: %3; }")
            .arg(tab == _state.selectedTab ? QStringLiteral("white") : QStringLiteral("#8E8E93"))
            .arg(qRound(units.sp(15)))
            .arg(tab == _state.selectedTab ? 600 : 400));
    // The tab number is captured by value because the click comes long after the loop has ended.
    connect(label, &QToolButton::clicked, this, [self, tab] {
      if (self) {
        self->selectTab(tab);
      }
    });
    row->addWidget(label);
  }
  row->addStretch(1);
  return header;
}

void ShapePropertiesPanel::addSettingRow(QVBoxLayout *column, const QString &captionKey, QWidget *control,
                                         double trailingWidth) {
  auto *row = new ShapeSettingRow(shapePanelUnitCaption(captionKey), control, trailingWidth);
  // Rows are named by the untranslated key, so row() finds them in any language or unit: the key
  // fillColor gives shapeRow_fillColor.
  row->setObjectName(QStringLiteral("shapeRow_") + captionKey);
  NumberInputWidget::nameUnnamedFields(control, QStringLiteral("shapeField_") + captionKey);
  column->addWidget(row);
}

QWidget *ShapePropertiesPanel::buildShapeContent() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, qRound(units.h(kBottomMargin)));
  column->setSpacing(qRound(units.h(10)));
  QPointer<ShapePropertiesPanel> self(this);
  // This helper captures by reference and must not outlive the function. The onChanged callback
  // inside it does outlive it, so that one holds copies of self and of the member pointer. Passing
  // false for lengthInUnit, as rotation does, gives a whole-number field with no unit conversion.
  const auto number = [&](double value, double min, double step,
                          void (ShapePropertiesPanel::*onChanged)(double), bool lengthInUnit = true) {
    NumberInputParams params;
    params.value = value;
    params.min = min;
    params.step = step;
    params.isInteger = !lengthInUnit;
    params.useDisplayUnit = lengthInUnit;
    // Without a shape of the tab's kind a typed value is kept for the next one: the label
    // does not change, so the typing is no undo step.
    params.recordTransaction = self->hasShapeOfShownKind();
    // Qt does not disconnect a plain std::function when the panel is destroyed, as it does a
    // connection. The QPointer makes a late call do nothing.
    params.onChanged = [self, onChanged](double v) {
      if (self) {
        panel_callback_guard::run("ShapePropertiesPanel field", [&] { (self.data()->*onChanged)(v); });
      }
    };
    auto *field = new NumberInputWidget(params);
    field->setFixedWidth(qRound(units.w(kControlWidth)));
    return field;
  };

  if (_state.selectedTab == 0) {
    addSettingRow(column, QStringLiteral("mobileLabelEditorLengthMm"),
                  number(_state.lineLength, 1, 1, &ShapePropertiesPanel::enterLineLength));
    addSettingRow(column, QStringLiteral("mobileLabelEditorThicknessMm"),
                  number(_state.lineThickness, 0.1, 0.1, &ShapePropertiesPanel::enterLineThickness));
    addSettingRow(column, QStringLiteral("mobileLabelEditorRotationDegree"),
                  number(_state.lineRotation, 0, 1, &ShapePropertiesPanel::enterLineRotation, false));
  } else if (_state.selectedTab == 1) {
    // 1. Size: a circle by its radius, the other kinds by their sides.
    if (_state.rectShapeType == kShapePanelCircleKind) {
      // A circle is stored by its side, so a width of 30 is shown as radius 15. The least radius
      // of 0.5 matches the least side of 1 used for the other kinds.
      addSettingRow(column, QStringLiteral("mobileLabelEditorRadiusMm"),
                    number(_state.rectWidth / 2, 0.5, 1, &ShapePropertiesPanel::enterCircleRadius));
    } else {
      addSettingRow(column, QStringLiteral("mobileLabelEditorWidthMm"),
                    number(_state.rectWidth, 1, 1, &ShapePropertiesPanel::enterRectWidth));
      addSettingRow(column, QStringLiteral("mobileLabelEditorHeightMm"),
                    number(_state.rectHeight, 1, 1, &ShapePropertiesPanel::enterRectHeight));
    }
    // 2. Kind.
    LabelEditorDropdownParams kinds;
    kinds.width = kControlWidth;
    kinds.height = 42;
    kinds.items = rectShapeTypes();
    kinds.selectedIndex = _state.rectShapeType;
    kinds.onChanged = [self](int kind) {
      if (self) {
        panel_callback_guard::run("ShapePropertiesPanel kind", [&] { self->chooseRectShapeType(kind); });
      }
    };
    auto *kindList = new LabelEditorDropdownOriginal(kinds);
    kindList->setObjectName(QStringLiteral("shapeKindList"));
    addSettingRow(column, QStringLiteral("mobileLabelEditorShapeType"), kindList);
    // 3. Corner radius, of a rounded rectangle only.
    if (_state.rectShapeType == kShapePanelRoundedKind) {
      addSettingRow(column, QStringLiteral("mobileLabelEditorCornerRadiusMm"),
                    number(_state.cornerRadius, 0, 1, &ShapePropertiesPanel::enterCornerRadius));
    }
    // 4. Border.
    addSettingRow(column, QStringLiteral("mobileLabelEditorBorderThicknessMm"),
                  number(_state.borderThickness, 0.1, 0.1, &ShapePropertiesPanel::enterBorderThickness));
    // 5. Fill and, while on, 6. its colour.
    auto *fill =
        new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), _state.isFilled);
    // The switch only reports the tap. tapFill() flips the state and rebuilds, which makes a new
    // switch in the new position and adds or drops the colour row.
    fill->setObjectName(QStringLiteral("shapeFillSwitch"));
    fill->onTap = [self] {
      if (self) {
        panel_callback_guard::run("ShapePropertiesPanel fill", [&] { self->tapFill(); });
      }
    };
    addSettingRow(column, QStringLiteral("mobileLabelEditorFill"), fill, kToggleWidth);
    if (_state.isFilled) {
      auto *colour = new ShapeFillColorButton(_state.fillColorValue);
      colour->setFixedSize(qRound(units.w(56)), qRound(units.h(32)));
      connect(colour, &QAbstractButton::clicked, this, [self] {
        if (self) {
          // The picker is a coroutine that goes on after this click handler has returned. The
          // colour is passed by value, so a rebuild in between does not affect it.
          self->_showFillColorPicker(self->_state.fillColorValue);
        }
      });
      addSettingRow(column, QStringLiteral("fillColor"), colour, kToggleWidth);
    }
  }
  // Takes up the spare height, so a short set of rows, such as the three of the line tab, stays at
  // the top.
  column->addStretch(1);
  return body;
}

// The result belongs to the current body. Do not keep it, since the next rebuild puts another body
// in its place. Before the first build there is none and the result is null.
QWidget *ShapePropertiesPanel::row(const QString &captionKey) const {
  return _content ? _content->findChild<QWidget *>(QStringLiteral("shapeRow_") + captionKey) : nullptr;
}

// Switching tabs leaves the editor's selection alone. With a rectangle selected, going to the line
// tab makes hasShapeOfShownKind() false, and the fields then show the next line.
void ShapePropertiesPanel::selectTab(int tab) {
  if (tab == _state.selectedTab || (tab != 0 && tab != 1)) {
    return;
  }
  _state.selectedTab = tab;
  rebuild();
}

void ShapePropertiesPanel::add() {
  if (!_controller) {
    return;
  }
  if (_state.selectedTab == 1) {
    _controller->editing().addRectShape(_state.fillColorValue, _state.isFilled, _state.rectShapeType,
                                        _state.cornerRadius);
  } else {
    _controller->editing().addLineShape();
  }
  // The values are read back from whatever is selected after the call, so _state holds what the
  // editor made and not what was asked for.
  if (const MobileShape *added = selectedShape()) {
    copyFromShape(*added);
  }
  rebuild();
}

// Decides where the fields get their values and whether typing is recorded for undo. No selection
// counts as false, and so does a shape of the other tab's kind.
bool ShapePropertiesPanel::hasShapeOfShownKind() const {
  const MobileShape *shape = selectedShape();
  return shape && shape->type == (_state.selectedTab == 0 ? MobileShapeType::line : MobileShapeType::rect);
}

void ShapePropertiesPanel::showKeptValuesWithoutAShape() {
  // With no shape of the tab's kind to take the value, the panel keeps it for the next
  // shape it adds: its fields show what they keep, not what they were built with.
  if (!hasShapeOfShownKind()) {
    scheduleRebuild();
  }
}

// The field entries follow one pattern: limit the value, store it, pass it on, then show it if no
// shape took it. Here 0.4 becomes 1. They do not rebuild directly, because the call comes from a
// field that a rebuild would replace.
void ShapePropertiesPanel::enterLineLength(double mm) {
  _state.lineLength = std::max(mm, 1.0);
  if (_controller) {
    _controller->editing().updateSelectedLineLength(_state.lineLength);
  }
  showKeptValuesWithoutAShape();
}

void ShapePropertiesPanel::enterLineThickness(double mm) {
  _state.lineThickness = std::max(mm, 0.1);
  if (_controller) {
    _controller->editing().updateSelectedLineThickness(_state.lineThickness);
  }
  showKeptValuesWithoutAShape();
}

void ShapePropertiesPanel::enterLineRotation(double degrees) {
  // NaN would pass through std::clamp unchanged and infinity would end up as 360, so both are
  // turned into 0 first. An entry of 400 becomes 360.
  _state.lineRotation = std::clamp(std::isfinite(degrees) ? degrees : 0.0, 0.0, 360.0);
  if (_controller) {
    _controller->editing().updateSelectedLineRotation(_state.lineRotation);
  }
  showKeptValuesWithoutAShape();
}

void ShapePropertiesPanel::enterCircleRadius(double mm) {
  const double radius = std::max(mm, 0.5);
  _state.rectWidth = _state.rectHeight = 2 * radius;
  _state.cornerRadius = radius;
  if (_controller) {
    _controller->editing().updateSelectedRectSize(2 * radius, 2 * radius);
    _controller->editing().updateSelectedRectCornerRadius(radius);
  }
  showKeptValuesWithoutAShape();
}

void ShapePropertiesPanel::enterRectWidth(double mm) {
  _state.rectWidth = std::max(mm, 1.0);
  if (_controller) {
    // The height sent along is the one last built into the panel, so only the width differs from
    // what the user was shown.
    _controller->editing().updateSelectedRectSize(_state.rectWidth, _shownHeight);
  }
  showKeptValuesWithoutAShape();
}

void ShapePropertiesPanel::enterRectHeight(double mm) {
  _state.rectHeight = std::max(mm, 1.0);
  if (_controller) {
    _controller->editing().updateSelectedRectSize(_shownWidth, _state.rectHeight);
  }
  showKeptValuesWithoutAShape();
}

// Kinds outside 0 to 3 are ignored before anything changes, so _state never takes a kind from here
// that the dropdown has no entry for.
void ShapePropertiesPanel::chooseRectShapeType(int kind) {
  if (kind < 0 || kind > kShapePanelCircleKind) {
    return;
  }
  _state.rectShapeType = kind;
  if (_controller) {
    _controller->editing().updateSelectedRectShapeType(kind);
    // A rounded rectangle keeps the radius it had; a plain one had none.
    if (kind == 0) {
      _controller->editing().updateSelectedRectCornerRadius(0);
    } else if (kind != kShapePanelRoundedKind) {
      // An ellipse or circle gets half of its shorter side: a shape shown as 30 by 20 gets 10. The
      // radius is not stored in _state here; if the rectangle is selected, the rebuild below
      // copies it back from the shape.
      _controller->editing().updateSelectedRectCornerRadius(std::min(_shownWidth, _shownHeight) / 2);
    }
  }
  rebuild();
}

// Zero is allowed here, unlike for sizes and strokes, and means square corners. A negative entry
// becomes 0.
void ShapePropertiesPanel::enterCornerRadius(double mm) {
  _state.cornerRadius = std::max(mm, 0.0);
  if (_controller) {
    _controller->editing().updateSelectedRectCornerRadius(_state.cornerRadius);
  }
  showKeptValuesWithoutAShape();
}

void ShapePropertiesPanel::enterBorderThickness(double mm) {
  _state.borderThickness = std::max(mm, 0.1);
  if (_controller) {
    // Any selected shape: a line's stroke too.
    _controller->editing().updateSelectedShapeThickness(_state.borderThickness);
  }
  showKeptValuesWithoutAShape();
}

// The state flips before the rebuild, which reads it to decide on the colour row. Turning the fill
// off keeps fillColorValue, so turning it on again has a colour to start from.
void ShapePropertiesPanel::tapFill() {
  _state.isFilled = !_state.isFilled;
  if (_controller) {
    _controller->editing().updateSelectedRectFill(_state.isFilled);
  }
  rebuild();
}

QCoro::Task<> ShapePropertiesPanel::_showFillColorPicker(quint32 colour) {
  // The panel may be destroyed while the sheet is open. After the co_await, members are reached
  // through this pointer and not through the implicit this.
  QPointer<ShapePropertiesPanel> self(this);
  const std::optional<quint32> chosen = co_await ShapeFillColorSheet::pick(colour);
  // Closed without Confirm, or the panel or the editor gone meanwhile: nothing changes.
  if (!chosen || !self || !self->_controller || self->_controller->isDisposed()) {
    co_return;
  }
  panel_callback_guard::run("ShapePropertiesPanel colour", [&] {
    // The state is set before the rebuild so that the colour survives when no rectangle is
    // selected: showNextShape() then passes it on for the next one.
    self->_state.fillColorValue = *chosen;
    self->_controller->editing().updateSelectedRectFillColor(*chosen);
    self->rebuild();
  });
}
