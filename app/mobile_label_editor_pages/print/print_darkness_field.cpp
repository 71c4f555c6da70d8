/*
 * Shows a darkness value between a minus and a plus button, with a drop-down of whole levels in
 * the middle. A click or a chosen row only reports the new value through onChanged; the display
 * changes when the caller hands it back through setParams, which rebuilds the rows and button
 * states. Reads of the darkness go through current, so the steps and the display start from the
 * same normalised value.
 */
#include "mobile_label_editor_pages/print/print_darkness_field.h"

#include "label_editor/models/editor_print_settings.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "shell/widgets/design_units.h"

#include <QToolButton>

#include <cmath>

namespace {
constexpr double kButtonWidth = 40;
constexpr double kGap = 4;
constexpr double kRowWidth = 200;
constexpr double kRowHeight = 42;

QToolButton *darknessButton(const QString &key, const QString &glyph, QWidget *parent) {
  auto *button = new QToolButton(parent);
  button->setObjectName(key);
  button->setText(glyph);
  button->setStyleSheet(QStringLiteral(
      "QToolButton { color: white; background: #2C2C2C; border: 1px solid #4A4A4A; border-radius: 6px;"
      " font-size: 18px; } QToolButton:disabled { color: #555555; }"));
  return button;
}
}  // namespace

PrintDarknessField::PrintDarknessField(PrintDarknessFieldParams params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  _minus = darknessButton(QStringLiteral("printDarknessMinus"), QStringLiteral("−"), this);
  _plus = darknessButton(QStringLiteral("printDarknessPlus"), QStringLiteral("+"), this);
  _dropdown = new LabelEditorDropdownOriginal(LabelEditorDropdownParams{}, std::nullopt, this);
  _dropdown->setObjectName(QStringLiteral("printDarknessDropdown"));
  // The fixed policy makes sizeHint binding, so a layout neither stretches nor squeezes the field.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The step is worked out at the click, from the parameters held then, not from those at
  // construction.
  connect(_minus, &QToolButton::clicked, this, [this] { report(down()); });
  connect(_plus, &QToolButton::clicked, this, [this] { report(up()); });
  rebuild();
}

void PrintDarknessField::setParams(PrintDarknessFieldParams params) {
  _params = std::move(params);
  rebuild();
}

double PrintDarknessField::current() const {
  return EditorPrintSettings::normalizeDarkness(_params.darkness, EditorPrintSettings::defaultDarkness,
                                                _params.maxDarkness);
}

double PrintDarknessField::down() const {
  return EditorPrintSettings::stepDarkness(-1, current(), _params.maxDarkness);
}

double PrintDarknessField::up() const {
  return EditorPrintSettings::stepDarkness(1, current(), _params.maxDarkness);
}

void PrintDarknessField::report(double value) const {
  if (_params.onChanged)
    _params.onChanged(value);
}

void PrintDarknessField::rebuild() {
  const double c = current();
  // A step that yields no smaller or larger value means the limit is reached, so that button is
  // disabled.
  _minus->setEnabled(down() < c);
  _plus->setEnabled(up() > c);
  LabelEditorDropdownParams rows;
  // The row count is cut to 1000 before the conversion to int, as a huge double would not fit. A
  // maximum of 15.7 gives levels 0 to 15; one that is infinite, NaN, zero or negative leaves the
  // single row 0.
  const int levels = std::isfinite(_params.maxDarkness) && _params.maxDarkness > 0
                         ? int(std::min(std::floor(_params.maxDarkness), 1000.0))
                         : 0;
  for (int level = 0; level <= levels; ++level)
    rows.items << QString::number(level);
  // Row index and level are the same number: 10 selects row 10, while 10.3 matches no row and
  // gives -1. The text set below still shows such a value.
  rows.selectedIndex = c == std::trunc(c) ? int(c) : -1;
  // This leaves 200 - 2 * (40 + 4) = 112 units between the buttons.
  rows.width = kRowWidth - 2 * (kButtonWidth + kGap);
  rows.height = kRowHeight;
  const double max = _params.maxDarkness;
  rows.onChanged = [this, max](int row) {
    report(EditorPrintSettings::normalizeDarkness(double(row), EditorPrintSettings::defaultDarkness, max));
  };
  _dropdown->setParams(std::move(rows));
  _dropdown->setValueText(EditorPrintSettings::formatDarkness(c));
  updateGeometry();
}

QSize PrintDarknessField::sizeHint() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  // The drop-down's own field height, so that its frame is never cut.
  const int h = std::max(int(std::round(units.w(kRowHeight))), _dropdown->sizeHint().height());
  return QSize(int(std::round(units.w(kRowWidth))), h);
}

void PrintDarknessField::resizeEvent(QResizeEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const int button = int(std::round(units.w(kButtonWidth)));
  const int gap = int(std::round(units.w(kGap)));
  const int h = height();
  _minus->setGeometry(0, 0, button, h);
  // At one pixel per unit and 200 px the drop-down spans 44 to 156 and plus starts at 160. The
  // lower bound of 0 keeps a very narrow field from giving a negative width.
  _dropdown->setGeometry(button + gap, 0, std::max(0, width() - 2 * (button + gap)), h);
  _plus->setGeometry(width() - button, 0, button, h);
}
