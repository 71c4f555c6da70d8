/*
 * Builds a column of drop-down lists for one box and writes the user's picks straight back to it.
 * The constructor builds the column once; after that the box's changed signal goes through
 * _refresh to refresh(), which compares the box with the _shown values and calls rebuild() only on
 * a difference. rebuild() deletes the lists, makes them again from the box's current state and
 * records what they show. The callbacks reach the box through a guarded pointer, so a panel that
 * outlives its box does nothing.
 */
#include "label_editor/views/sidebar/box_settings_panel.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/line_width_drop_down.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/strict_decimal.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal boxListWidth = 201;
constexpr qreal boxListHeight = 28;

// The fill list's entry: none while the fill is transparent, black for any other.
int boxFillIndex(QRgb fill) {
  // Only the alpha byte decides: 0x00FFFFFF gives 0, while 0xFF000000 and 0x80FF0000 both give 1.
  return qAlpha(fill) == 0 ? 0 : 1;
}

}  // namespace

BoxSettingsPanel::BoxSettingsPanel(FillBoxesController *box, QWidget *parent) : QWidget(parent), _box(box) {
  setObjectName(QStringLiteral("BoxSettingsPanel"));
  setFixedWidth(SideBarSectionTitle::Width);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(10);
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (box)
    connect(box, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  rebuild();
}

BoxSettingsPanel::~BoxSettingsPanel() = default;

bool BoxSettingsPanel::anyListOpen() const {
  // The pointers are null for a panel without a box, and _cornerRadius also for shapes other than
  // the rounded rectangle.
  for (LabelEditorDropDown *list : {_lineWidth, _shape, _cornerRadius, _fill})
    if (list && list->state().helper())
      return true;
  return false;
}

void BoxSettingsPanel::refresh() {
  // Rebuilding deletes the lists, so it must not happen while one is open. The _shown values stay
  // as they were, and the next refresh() still finds the difference.
  if (!_box || anyListOpen())
    return;
  const int fill = boxFillIndex(_box->fillColor());
  if (int(_box->boxShape()) != _shownShape || fill != _shownFill || _box->cornerRadius() != _shownRadius)
    rebuild();
}

void BoxSettingsPanel::rebuild() {
  // Deleting a child widget also takes it out of the layout, and deleting null does nothing, so
  // the first build takes the same path.
  for (LabelEditorDropDown *list : {_lineWidth, _shape, _cornerRadius, _fill})
    delete list;
  _lineWidth = _shape = _cornerRadius = _fill = nullptr;
  if (!_box)
    return;
  FillBoxesController *box = _box;
  QPointer<FillBoxesController> guarded(box);

  _lineWidth = makeLineWidthDropDown(box, boxListHeight, boxListWidth, this);
  _column->addWidget(_lineWidth);

  LabelEditorDropDownOptions shape;
  shape.leadingText = i18n::tr(QStringLiteral("shape")) + QStringLiteral(":   ");
  shape.initialSelectedIndex = std::clamp(int(box->boxShape()), 0, 3);
  _shape = new LabelEditorDropDown(
      {i18n::tr(QStringLiteral("rectangle")), i18n::tr(QStringLiteral("roundedRectangle")),
       i18n::tr(QStringLiteral("ellipse")), i18n::tr(QStringLiteral("circle"))},
      [guarded](int index) {
        if (guarded && index >= 0 && index <= 3)
          guarded->updateBoxShape(BoxShapeType(index));
      },
      boxListHeight, boxListWidth, shape, this);
  _column->addWidget(_shape);

  // The text model goes only now, after the corner radius list that was given a pointer to it has
  // been deleted.
  _radiusText.reset();
  if (box->boxShape() == BoxShapeType::roundedRectangle) {
    // The field shows whole millimetres: a radius of 7.8 reads "7", and one that is not finite
    // reads "10".
    const double radius = box->cornerRadius();
    _radiusText = std::make_unique<ui_widgets::TextModel>(
        std::isfinite(radius) ? QString::number((long long)std::trunc(radius)) : QStringLiteral("10"));
    // Every change of the typed radius applies; an unreadable text stands for 10.
    connect(_radiusText.get(), &ui_widgets::TextModel::textChanged, this, [guarded](const QString &text) {
      if (guarded)
        guarded->updateCornerRadius(label_editor::readStrictDecimal(text.trimmed()).value_or(10));
    });
    LabelEditorDropDownOptions corner;
    corner.leadingText = i18n::tr(QStringLiteral("cornerRadius")) + QStringLiteral(":   ");
    corner.trailingText = QStringLiteral(" mm");
    corner.textController = _radiusText.get();
    corner.textControllerHintText = QStringLiteral("Corner Radius (mm)");
    // The entries 5 to 10 sit at indexes 0 to 5. A radius of 7.8 gives 7 - 5 = 2, the entry "7"; a
    // radius of 12 gives 7, which is past the list, so nothing is selected. The callback reverses
    // this with i + 5.
    const int index = int(radius) - 5;
    corner.initialSelectedIndex = index >= 0 && index <= 5 ? index : -1;
    _cornerRadius = new LabelEditorDropDown(
        {"5", "6", "7", "8", "9", "10"},
        [guarded](int i) {
          if (guarded)
            guarded->updateCornerRadius(i + 5);
        },
        boxListHeight, boxListWidth, corner, this);
    _column->addWidget(_cornerRadius);
  }

  const int fill = boxFillIndex(box->fillColor());
  LabelEditorDropDownOptions fillOptions;
  fillOptions.leadingText = i18n::tr(QStringLiteral("fillColor")) + QStringLiteral(":   ");
  fillOptions.initialSelectedIndex = fill;
  _fill = new LabelEditorDropDown(
      {i18n::tr(QStringLiteral("none")), i18n::tr(QStringLiteral("black"))},
      [guarded](int index) {
        if (guarded)
          guarded->updateFillColor(index == 1 ? 0xFF000000u : 0x00000000u);
      },
      boxListHeight, boxListWidth, fillOptions, this);
  _column->addWidget(_fill);

  // These must match what the lists were built from, since refresh() decides by them whether to
  // build again.
  _shownShape = int(box->boxShape());
  _shownFill = fill;
  _shownRadius = box->cornerRadius();
}

// An element that is not a FillBoxesController casts to null, and the panel then stays an empty
// column.
QWidget *BoxSettingsPanel::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  ElementPanelParts parts;
  parts.ownSettings = new BoxSettingsPanel(qobject_cast<FillBoxesController *>(&element));
  return ElementPanelBuilder::build(element, parts, parent);
}
