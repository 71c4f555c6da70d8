/*
 * Builds the settings tab for the selected barcode: first the rows that do not depend on the
 * symbology, then the rows its options call for. The constructor copies the barcode's values into
 * the panel's state, and the row builders read their starting values mostly from there. An edit
 * travels the other way: a handler stores the value in the state, passes it to the controller and
 * then has the panel rebuild. The auto-fit target stays in the panel's state until its button is
 * pressed. Callbacks can run after the tab, panel or controller is gone, so they hold guarded
 * pointers and test them before use.
 */
#include "mobile_label_editor_pages/panels/barcode_symbology_tab.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes/mobile_barcode_option_changes.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/barcode_tab_controls.h"
#include "mobile_label_editor_pages/panels/gs1_ai_builder_sheet.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Both widths are in design units and become pixels only through DesignUnits::w, so they must not
// be given to a widget as they are.
constexpr double kControlWidth = 200;
constexpr double kAutoFitFieldWidth = 120;

// Rounds to the nearest pixel, halves away from zero: 10.5 gives 11, where a bare cast to int
// would give 10.
int symbologyTabPx(qreal v) {
  return int(std::lround(v));
}

// The unit is read at the time of the call, so a label already built keeps its old unit until its
// row is built again. Everything but inch is shown as millimetres.
QString unitText() {
  return EditorUnitPreference::instance().unit() == EditorUnit::inch ? QStringLiteral("in")
                                                                     : QStringLiteral("mm");
}

// The colon is added after the translation, so the translated text for these keys must not end in
// one itself.
QString withColon(const char *key) {
  return i18n::tr(QString::fromLatin1(key)) + QStringLiteral(":");
}

// The label beside its control, or above it when the row is too narrow for both; the
// choice is made again at every width the row is given.
class ResponsiveSettingRow : public QWidget {
 public:
  // Takes over both widgets by making them children: Qt deletes them with the row, and the
  // positions set in relayout() count from the row's own corner. There is no QLayout inside, so
  // the size functions and relayout() must agree on the arrangement.
  ResponsiveSettingRow(QWidget *control, const QString &text, double controlWidth) : _control(control) {
    const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
    _label = source_editor_blocks::panelLabel(text);
    // With wrapping off, the label's size hint is its full width on one line, which is the width
    // stacksAt() has to compare.
    _label->setWordWrap(false);
    _label->setParent(this);
    _control->setParent(this);
    // A control of a fixed width keeps it (200 scaled units here, and it may follow the
    // window's units later); others get the width.
    if (_control->maximumWidth() == QWIDGETSIZE_MAX) {
      _control->setFixedWidth(symbologyTabPx(units.w(controlWidth)));
    }
    _rowGap = symbologyTabPx(units.w(16));
    _columnGap = symbologyTabPx(units.h(8));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Marks the height as depending on the width, in step with the hasHeightForWidth() override,
    // so that a layout asks heightForWidth() for the width it is about to give.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  // An exact fit still counts as wide enough. With a label of 90, a gap of 16 and a control of 200
  // the row needs 306 pixels: at 306 the two stand side by side, at 305 they stack.
  bool stacksAt(int width) const { return width < _label->sizeHint().width() + _rowGap + controlWidth(); }
  bool stacked() const { return stacksAt(width()); }

  bool hasHeightForWidth() const override { return true; }
  // Must give the same height that relayout() uses. With a label 20 high, a control 36 high and a
  // gap of 8, the stacked row needs 64 and the side-by-side row 36.
  int heightForWidth(int width) const override {
    const int label = _label->sizeHint().height();
    const int control = _control->sizeHint().height();
    return stacksAt(width) ? label + _columnGap + control : std::max(label, control);
  }
  // The preferred width is exactly the one where stacksAt() turns false, so the preferred height
  // is that of the side-by-side arrangement.
  QSize sizeHint() const override {
    const int width = _label->sizeHint().width() + _rowGap + controlWidth();
    return {width, heightForWidth(width)};
  }
  // The row may shrink to the width of its control. At that width the label no longer fits beside
  // it, so the height asked for is the stacked one.
  QSize minimumSizeHint() const override { return {controlWidth(), heightForWidth(controlWidth())}; }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    relayout();
  }
  void showEvent(QShowEvent *event) override {
    QWidget::showEvent(event);
    relayout();  // the controls have taken the window's units by now
  }

 private:
  // Places both children by hand. Sizes are read anew on each call and not cached, so a control
  // whose fixed width or hint has changed since the last call is still placed correctly.
  void relayout() {
    const int w = width();
    const QSize label = _label->sizeHint();
    const int controlHeight = _control->sizeHint().height();
    if (stacksAt(w)) {
      // A label wider than the row is cut to the row's width. The control keeps to the right edge
      // in both arrangements: with a row of 280 and a control of 200 it starts at x = 80.
      _label->setGeometry(0, 0, std::min(label.width(), w), label.height());
      _control->setGeometry(w - controlWidth(), label.height() + _columnGap, controlWidth(), controlHeight);
    } else {
      // The lower of the two is centred against the higher: with a height of 36, a label 20 high
      // starts at y = 8.
      const int h = std::max(label.height(), controlHeight);
      _label->setGeometry(0, (h - label.height()) / 2, label.width(), label.height());
      _control->setGeometry(w - controlWidth(), (h - controlHeight) / 2, controlWidth(), controlHeight);
    }
    // The height the layout gives follows the arrangement.
    const int wanted = heightForWidth(w);
    // The test ends the cycle of resize and relayout: once the height is right, no new layout pass
    // is requested. The minimum is replaced and not just raised, so a row that becomes wide again
    // can go from 64 back to 36.
    if (height() != wanted) {
      setMinimumHeight(wanted);
      updateGeometry();
    }
  }

  // The maximum width is used, not width(), because a fixed width sets it at once, while width()
  // may not be meaningful before the first layout. It needs a bounded control, which the
  // constructor sees to.
  int controlWidth() const { return _control->maximumWidth(); }

  QLabel *_label = nullptr;
  QWidget *_control = nullptr;
  int _rowGap = 0;
  int _columnGap = 0;
};

// The width is in design units and is fixed here, so a ResponsiveSettingRow finds a bounded
// control and leaves its width alone. The new field has no parent until a row or layout takes it.
NumberInputWidget *numberField(NumberInputParams params, double width = kControlWidth) {
  auto *field = new NumberInputWidget(std::move(params));
  field->setFixedWidth(symbologyTabPx(source_editor_blocks::blockUnits().w(width)));
  return field;
}

// A module-width field: whole numbers 1..30.
NumberInputWidget *sizeField(int value, std::function<void(int)> onSize) {
  NumberInputParams params;
  params.value = value;
  params.min = 1;
  params.max = 30;
  params.step = 1;
  params.isInteger = true;
  // The widget reports a double, so the value is rounded and limited again before it goes on.
  // onSize therefore gets a whole number from 1 to 30 whatever arrives: 30.6 gives 30, and NaN
  // gives 1.
  params.onChanged = [onSize = std::move(onSize)](double v) {
    onSize(BarcodeSymbologyTab::wholeNumber(v, 1, 30));
  };
  return numberField(std::move(params));
}

// A guard bar descent field: 0..20 mm, shown in the display unit.
NumberInputWidget *guardBarField(double valueMm, std::function<void(double)> onHeight) {
  NumberInputParams params;
  params.value = valueMm;
  params.min = 0;
  params.max = 20;
  params.step = 0.5;
  params.useDisplayUnit = true;
  params.onChanged = [onHeight = std::move(onHeight)](double v) {
    // The finite test has to come first, because std::clamp lets NaN through unchanged. NaN and
    // the infinities become 0, and 25 becomes 20.
    onHeight(std::isfinite(v) ? std::clamp(v, 0.0, 20.0) : 0.0);
  };
  return numberField(std::move(params));
}

// The field name and the unit are put into one translated pattern, so each language can set their
// order and punctuation.
QString guardBarLabel() {
  return i18n::tr(QStringLiteral("mobileLabelEditorFieldWithUnit"),
                  {{QStringLiteral("field"), i18n::tr(QStringLiteral("guardBarHeight"))},
                   {QStringLiteral("unit"), unitText()}});
}

}  // namespace

// The position in this list is the value stored as the encoding mode, and buildSymbologyRows()
// tests for 1 to find GS1. Reordering the items would change what stored modes mean.
QStringList BarcodeSymbologyTab::code128EncodingModeItems() {
  return {i18n::tr(QStringLiteral("standard")), i18n::tr(QStringLiteral("gs1")),
          i18n::tr(QStringLiteral("hibc"))};
}

// The position is stored as the code set, with 0 for the automatic choice, so new entries belong
// at the end.
QStringList BarcodeSymbologyTab::code128CodeSetItems() {
  return {i18n::tr(QStringLiteral("auto")), QStringLiteral("Code Set A"), QStringLiteral("Code Set B"),
          QStringLiteral("Code Set C")};
}

// Here the position is not the stored value: barcodes keep the number of digits, and the two
// functions below convert between them. A change to this list has to be made in both.
QStringList BarcodeSymbologyTab::isbnSupplementItems() {
  return {i18n::tr(QStringLiteral("none")), i18n::tr(QStringLiteral("twoDigit")),
          i18n::tr(QStringLiteral("fiveDigit"))};
}

// Digits to menu position: 2 gives 1 and 5 gives 2. Every other count, such as 0 or 3, falls back
// to the first item, none.
int BarcodeSymbologyTab::supplementPosition(int digits) {
  return digits == 2 ? 1 : digits == 5 ? 2 : 0;
}

// The inverse of supplementPosition() for 0, 2 and 5 digits. A position outside the menu, such as
// -1, gives no supplement.
int BarcodeSymbologyTab::supplementDigits(int position) {
  return position == 1 ? 2 : position == 2 ? 5 : 0;
}

// Turns a typed number into an integer from lo to hi, where lo must not be above hi. The inner
// clamp comes before lround, whose result is not defined for values too large for a long. Its
// margin of 1 on each side is taken off by the outer clamp: for 1..30, 1e300 becomes 31 and then
// 30, while 7.5 rounds to 8.
int BarcodeSymbologyTab::wholeNumber(double value, int lo, int hi) {
  if (!std::isfinite(value)) {
    return lo;
  }
  return int(std::clamp<long>(std::lround(std::clamp(value, double(lo) - 1, double(hi) + 1)), lo, hi));
}

// Hands the row out as a plain QWidget, because its class exists only in this file's unnamed
// namespace.
QWidget *BarcodeSymbologyTab::_buildResponsiveSettingRow(QWidget *control, const QString &label,
                                                         double controlWidth) {
  return new ResponsiveSettingRow(control, label, controlWidth);
}

// The state has to be filled before the two build calls, since they read the controls' starting
// values from it. Without a selected barcode nothing is copied and the rows show what the state
// last held. The auto-fit target is not among the copied fields, so building the tab does not
// overwrite what the user entered.
BarcodeSymbologyTab::BarcodeSymbologyTab(BarcodePropertiesPanel &panel, QWidget *parent)
    : QWidget(parent), _panel(&panel), _controller(panel.controller()) {
  setObjectName(QStringLiteral("barcodeSymbologyTab"));
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(symbologyTabPx(units.w(16)), symbologyTabPx(units.h(8)),
                              symbologyTabPx(units.w(16)), 0);
  _column->setSpacing(symbologyTabPx(units.h(12)));

  // The controls show the selected barcode's values.
  if (const std::shared_ptr<const MobileShape> shape = panel.selectedBarcode()) {
    auto &s = panel._state;
    s.symbologyIndex = BarcodePropertiesPanel::barcodeTypeIndex(shape->barcodeType);
    // The multiplier feeds the size field of both the EAN/UPC and the codabar rows. The other
    // symbologies handled here have a size field of their own.
    s.moduleMultiplier = shape->multiplier;
    s.code128EncodingMode = shape->code128EncodingMode;
    s.code128CodeSet = shape->code128CodeSet;
    s.code128Size = shape->code128Size;
    s.code39Mod43Check = shape->code39Mod43Check;
    s.code39ShowStartStopChar = shape->code39ShowStartStopChar;
    s.code39Size = shape->code39Size;
    s.code93ShowCheck = shape->code93ShowCheck;
    s.code93Size = shape->code93Size;
    s.itfMod10Check = shape->itfMod10Check;
    s.itfSize = shape->itfSize;
    s.eanUpcAddDigitSupplement = shape->effectiveEanUpcAddDigitSupplement();
    s.eanUpcGuardBarHeightMm = shape->effectiveEanUpcGuardBarHeight();
    s.codabarMod16Check = shape->codabarMod16Check;
    s.codabarShowStartStopChar = shape->codabarShowStartStopChar;
    s.codabarStartChar = shape->codabarStartChar;
    s.codabarStopChar = shape->codabarStopChar;
    s.itf14BorderType = shape->itf14BorderType;
    s.itf14BorderWidth = shape->itf14BorderWidth;
    s.itf14Size = shape->itf14Size;
    s.matrix25Mod10Check = shape->matrix25Mod10Check;
    s.matrix25Size = shape->matrix25Size;
    s.isbnAddDigitSupplement = shape->isbnAddDigitSupplement;
    s.isbnGuardBarHeightMm = shape->isbnGuardBarHeight;
    s.isbnSize = shape->isbnSize;
  }
  buildCommonRows();
  buildSymbologyRows();
  // The stretch comes after the last row and takes up the spare height, so the rows stay together
  // at the top.
  _column->addStretch(1);
}

// The key becomes part of the row's object name, which row() searches for, and replaces any name
// the widget had. Keys such as mobileQrSizeX are used by several symbologies; they do not clash
// because one tab builds the rows of one symbology only.
void BarcodeSymbologyTab::addRow(const QString &key, QWidget *row) {
  row->setObjectName(QStringLiteral("barcodeRow_") + key);
  NumberInputWidget::nameUnnamedFields(row, QStringLiteral("barcodeField_") + key);
  _column->addWidget(row);
}

// Gives null when the current symbology or mode has no row with this key, so callers have to test
// the result.
QWidget *BarcodeSymbologyTab::row(const QString &key) const {
  return findChild<QWidget *>(QStringLiteral("barcodeRow_") + key);
}

// The change runs first, so that the rebuild shows its result. The panel pointer is copied to a
// local because the change may lead to the tab being deleted, after which _panel could not be
// read. The callers pass lambdas that capture locals by reference, so the change must be run
// before this returns and never kept for later.
void BarcodeSymbologyTab::changeAndRebuild(const char *what, const std::function<void()> &change) {
  QPointer<BarcodePropertiesPanel> panel = _panel;
  panel_callback_guard::run(what, change);
  if (panel) {
    panel->rebuild();
  }
}

void BarcodeSymbologyTab::buildCommonRows() {
  auto &state = _panel->_state;
  const std::shared_ptr<const MobileShape> shape = _panel->selectedBarcode();
  // The handlers below outlive this function, so they capture these pointers and not the state
  // reference or the plain this pointer.
  QPointer<BarcodeSymbologyTab> self(this);
  QPointer<BarcodePropertiesPanel> panel = _panel;
  QPointer<MobileLabelContentEditorController> controller = _controller;
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();

  // 1. Symbology.
  addRow(QStringLiteral("mobileBarcodeType"),
         source_editor_blocks::panelRow(
             i18n::tr(QStringLiteral("mobileBarcodeType")),
             barcode_tab_controls::menu(BarcodePropertiesPanel::symbologyNames(), state.symbologyIndex,
                                        [self, panel, controller](int i) {
                                          if (!self || !panel) {
                                            return;
                                          }
                                          self->changeAndRebuild("barcode symbology", [&] {
                                            // The index is stored even when no barcode is
                                            // selected. The menu then still decides which option
                                            // rows appear, though there is no barcode to update.
                                            panel->_state.symbologyIndex = i;
                                            if (controller && panel->selectedBarcode()) {
                                              controller->codes().updateSelectedBarcodeType(
                                                  BarcodePropertiesPanel::barcodeTypeString(i));
                                            }
                                          });
                                        })));

  // 2. Auto-fit to a width: the target is the panel's only.
  {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(symbologyTabPx(units.h(8)));
    column->addWidget(source_editor_blocks::panelLabel(
        i18n::tr(QStringLiteral("autoFitWidth")) + QStringLiteral("(") + unitText() + QStringLiteral("):")));
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(symbologyTabPx(units.w(8)));
    // The leading stretch pushes the field and its button to the right edge.
    line->addStretch(1);
    NumberInputParams params;
    // The target is kept in millimetres whatever unit is displayed. It has a minimum of 1 but no
    // maximum.
    params.value = state.autoFitTargetWidthMm;
    params.min = 1;
    params.step = 1;
    params.useDisplayUnit = true;
    auto *field = numberField(params, kAutoFitFieldWidth);
    field->setObjectName(QStringLiteral("barcodeAutoFitTarget"));
    QPointer<NumberInputWidget> fieldRef(field);
    // The callback needs a pointer to the field, which exists only once the field has been made.
    // The field is therefore created without a callback and gets it through setParams()
    // afterwards.
    NumberInputParams shown = params;
    shown.onChanged = [panel, fieldRef, params](double mm) {
      // A value that is not finite is dropped, so the last usable target stays in force.
      if (!panel || !std::isfinite(mm)) {
        return;
      }
      // Only the target changes here. There is no rebuild and no call to the controller, so
      // editing the number leaves the barcode as it is until the button is pressed.
      panel->_state.autoFitTargetWidthMm = mm;
      if (fieldRef) {
        // Starts from the field's current parameters and replaces the value alone, so the callback
        // and the limits are kept.
        NumberInputParams next = fieldRef->params();
        next.value = mm;
        fieldRef->setParams(next);
      }
    };
    field->setParams(shown);
    line->addWidget(field);
    auto *fit = new QPushButton(i18n::tr(QStringLiteral("autoFit")));
    fit->setObjectName(QStringLiteral("barcodeAutoFitButton"));
    // Without a focus policy the button leaves the keyboard focus where it was when it is clicked.
    fit->setFocusPolicy(Qt::NoFocus);
    fit->setCursor(Qt::PointingHandCursor);
    // Each arg() fills the lowest placeholder still open, so the order of the calls matters:
    // radius, font size, vertical padding, horizontal padding.
    fit->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #516685; border: none; "
                                      "border-radius: %1px; font-size: %2px; padding: %3px %4px; }")
                           .arg(symbologyTabPx(units.r(8)))
                           .arg(symbologyTabPx(units.sp(14)))
                           .arg(symbologyTabPx(units.h(8)))
                           .arg(symbologyTabPx(units.w(14))));
    // With this as the context object, Qt drops the connection when the tab is destroyed. The
    // target is read from the state at the click, not when the row was built.
    connect(fit, &QPushButton::clicked, this, [self, panel, controller] {
      if (!self || !panel) {
        return;
      }
      self->changeAndRebuild("barcode auto fit", [&] {
        if (controller) {
          // Nothing is shown when nothing could be fitted.
          [[maybe_unused]] const bool fitted =
              controller->codes().autoFitSelectedBarcodeToWidth(panel->_state.autoFitTargetWidthMm);
        }
      });
    });
    line->addWidget(fit);
    column->addLayout(line);
    addRow(QStringLiteral("autoFitWidth"), box);
  }

  // 3. Mirror: the selected barcode's own flags, off without one.
  {
    auto *controls = new QWidget;
    auto *line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(symbologyTabPx(units.w(8)));
    for (const bool horizontal : {true, false}) {
      line->addWidget(source_editor_blocks::panelLabel(
          i18n::tr(horizontal ? QStringLiteral("mobileLabelEditorHorizontal")
                              : QStringLiteral("mobileLabelEditorVertical"))));
      const bool value =
          shape && (horizontal ? shape->isBarcodeMirrorHorizontal : shape->isBarcodeMirrorVertical);
      // The callback passes on only the direction. The flag itself is flipped in the document at
      // the press, so a value captured here cannot be out of date.
      auto *flip = barcode_tab_controls::toggle(value, [self, horizontal] {
        if (self) {
          // Runs without changeAndRebuild(), because _toggleBarcodeMirror() rebuilds the panel
          // itself.
          panel_callback_guard::run("barcode mirror", [&] { self->_toggleBarcodeMirror(horizontal); });
        }
      });
      flip->setObjectName(horizontal ? QStringLiteral("barcodeMirrorHorizontal")
                                     : QStringLiteral("barcodeMirrorVertical"));
      line->addWidget(flip);
    }
    addRow(QStringLiteral("mobileLabelEditorMirror"),
           source_editor_blocks::panelRow(i18n::tr(QStringLiteral("mobileLabelEditorMirror")), controls));
  }

  // 4. Growth from the centre.
  const bool expand = controller && controller->editing().selectedExpandFromCenter();
  // The toggle reports a press without a value, so the callback sends the opposite of what was
  // read when the row was built. This relies on the rebuild after the change: the same closure
  // pressed twice would send the same value twice.
  addRow(QStringLiteral("expandFromCenter"),
         source_editor_blocks::panelRow(i18n::tr(QStringLiteral("expandFromCenter")),
                                        barcode_tab_controls::toggle(expand, [self, controller, expand] {
                                          if (!self) {
                                            return;
                                          }
                                          self->changeAndRebuild("barcode expand from centre", [&] {
                                            if (controller) {
                                              controller->editing().updateSelectedExpandFromCenter(!expand);
                                            }
                                          });
                                        })));
}

// Adds the rows for the symbology index in the state, not for the type of the selected barcode.
// The two agree while a barcode is selected, because the constructor has just copied the one from
// the other.
void BarcodeSymbologyTab::buildSymbologyRows() {
  auto &state = _panel->_state;
  const std::shared_ptr<const MobileShape> shape = _panel->selectedBarcode();
  QPointer<BarcodeSymbologyTab> self(this);
  QPointer<BarcodePropertiesPanel> panel = _panel;
  QPointer<MobileLabelContentEditorController> controller = _controller;

  // A handler: the mirror (when the row keeps one), a rebuild of the panel, then the
  // operation, which the controller ignores without a barcode of that symbology.
  using State = std::remove_reference_t<decltype(state)>;
  // Makes the callback for one option from two functions: store writes the panel's state,
  // operation calls the controller. Both are copied into the callback, as this function has
  // returned by the time it runs. The value is generic, so the same code serves menus and sizes
  // (int), guard bars (double) and toggles (bool).
  const auto handler = [self, panel, controller](const char *what, auto store, auto operation) {
    return [self, panel, controller, what, store, operation](auto value) {
      if (!self || !panel) {
        return;
      }
      self->changeAndRebuild(what, [&] {
        store(panel->_state, value);
        if (controller) {
          operation(*controller, value);
        }
      });
    };
  };
  // For options whose new value is not written to the state here: the GS1 parentheses, read
  // straight from the shape, and the shared multiplier, which the constructor copies again from
  // the selected barcode.
  const auto noMirror = [](State &, auto) {};
  const QString sizeLabel = i18n::tr(QStringLiteral("mobileQrSizeX"));
  const auto plain = [this](const char *key, const QString &label, QWidget *control) {
    addRow(QString::fromLatin1(key), source_editor_blocks::panelRow(label, control));
  };
  // Like plain, but the label moves above the control when the row is narrow. Either way the row
  // takes the control over, so each call needs a newly made widget.
  const auto responsive = [this](const char *key, const QString &label, QWidget *control) {
    addRow(QString::fromLatin1(key), _buildResponsiveSettingRow(control, label, kControlWidth));
  };
  using Controller = MobileLabelContentEditorController;

  // The rows of the options the menu's symbology brings.
  const auto &kinds = mobile_barcode_kinds::all();
  // An index outside the table leaves the tab with its common rows only. The test must come before
  // the cast to size_t below, where -1 would turn into a huge index.
  if (state.symbologyIndex < 0 || state.symbologyIndex >= int(kinds.size())) {
    return;
  }
  // The cases follow the option group and not the symbology itself, so table entries naming the
  // same group get the same rows.
  switch (kinds[std::size_t(state.symbologyIndex)].options) {
    case MobileBarcodeOptions::code128: {
      addRow(QStringLiteral("encodingMode"),
             barcode_tab_controls::stackedRow(
                 withColon("encodingMode"),
                 barcode_tab_controls::menu(
                     code128EncodingModeItems(), state.code128EncodingMode,
                     handler(
                         "code 128 encoding mode", [](State &s, int v) { s.code128EncodingMode = v; },
                         [](Controller &c, int v) { c.codes().updateSelectedCode128EncodingMode(v); }))));
      // Mode 1 is the GS1 item of code128EncodingModeItems(). A change of mode rebuilds the panel,
      // and that is what makes these two rows come and go.
      if (state.code128EncodingMode == 1) {
        // Read from the barcode because the state is not given this option; without a barcode it
        // counts as off. The same value is captured for the GS1 sheet opened further down.
        const bool parens = shape && shape->code128Gs1Parens;
        addRow(
            QStringLiteral("gs1ParensMode"),
            barcode_tab_controls::stackedRow(
                withColon("gs1ParensMode"),
                barcode_tab_controls::toggle(
                    parens,
                    [h = handler("code 128 gs1 parentheses", noMirror,
                                 [](Controller &c, bool v) { c.codes().updateSelectedCode128Gs1Parens(v); }),
                     parens] { h(!parens); })));
        const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
        auto *button =
            new QPushButton(QStringLiteral("\u2611  ") + i18n::tr(QStringLiteral("mobileGs1BuilderEntry")));
        button->setObjectName(QStringLiteral("barcodeGs1Builder"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; "
                                             "border: 1px solid #516685; border-radius: %1px; "
                                             "font-size: %2px; padding: %3px; }")
                                  .arg(symbologyTabPx(units.r(8)))
                                  .arg(symbologyTabPx(units.sp(14)))
                                  .arg(symbologyTabPx(units.h(10))));
        connect(button, &QPushButton::clicked, this, [self, controller, parens] {
          if (self) {
            // The pointers are passed as parameters, not captured, because parameters are copied
            // into the coroutine's frame, while this temporary closure is gone at the end of the
            // statement. The returned task is dropped on purpose: a QCoro task starts at once and
            // runs on without its handle.
            [](QPointer<BarcodeSymbologyTab> tab, QPointer<Controller> owner, bool mode) -> QCoro::Task<> {
              QCoro::Task<> building = tab->_openGs1Builder(owner, mode);
              co_await std::move(building);
            }(self, controller, parens);
          }
        });
        _gs1Button = button;
        addRow(QStringLiteral("mobileGs1BuilderEntry"), button);
      }
      addRow(QStringLiteral("mobileBarcodeCodeSet"),
             barcode_tab_controls::stackedRow(
                 i18n::tr(QStringLiteral("mobileBarcodeCodeSet")),
                 barcode_tab_controls::menu(
                     code128CodeSetItems(), state.code128CodeSet,
                     handler(
                         "code 128 code set", [](State &s, int v) { s.code128CodeSet = v; },
                         [](Controller &c, int v) { c.codes().updateSelectedCode128CodeSet(v); }))));
      plain("mobileQrSizeX", sizeLabel,
            sizeField(state.code128Size,
                      handler(
                          "code 128 size", [](State &s, int v) { s.code128Size = v; },
                          [](Controller &c, int v) { c.codes().updateSelectedCode128Size(v); })));
      break;
    }
    case MobileBarcodeOptions::code39:
      plain("mod43Check", withColon("mod43Check"),
            barcode_tab_controls::toggle(
                state.code39Mod43Check,
                [h = handler(
                     "code 39 check", [](State &s, bool v) { s.code39Mod43Check = v; },
                     [](Controller &c, bool v) { c.codes().updateSelectedCode39Mod43Check(v); }),
                 v = state.code39Mod43Check] { h(!v); }));
      plain("showStartStopChar", i18n::tr(QStringLiteral("showStartStopChar")),
            barcode_tab_controls::toggle(
                state.code39ShowStartStopChar,
                [h = handler(
                     "code 39 start stop", [](State &s, bool v) { s.code39ShowStartStopChar = v; },
                     [](Controller &c, bool v) { c.codes().updateSelectedCode39ShowStartStopChar(v); }),
                 v = state.code39ShowStartStopChar] { h(!v); }));
      plain("mobileQrSizeX", sizeLabel,
            sizeField(state.code39Size,
                      handler(
                          "code 39 size", [](State &s, int v) { s.code39Size = v; },
                          [](Controller &c, int v) { c.codes().updateSelectedCode39Size(v); })));
      break;
    case MobileBarcodeOptions::code93:
      plain("showCheckDigits", withColon("showCheckDigits"),
            barcode_tab_controls::toggle(
                state.code93ShowCheck,
                [h = handler(
                     "code 93 check", [](State &s, bool v) { s.code93ShowCheck = v; },
                     [](Controller &c, bool v) { c.codes().updateSelectedCode93ShowCheck(v); }),
                 v = state.code93ShowCheck] { h(!v); }));
      plain("mobileQrSizeX", sizeLabel,
            sizeField(state.code93Size,
                      handler(
                          "code 93 size", [](State &s, int v) { s.code93Size = v; },
                          [](Controller &c, int v) { c.codes().updateSelectedCode93Size(v); })));
      break;
    case MobileBarcodeOptions::itf:
      plain("checkDigit", i18n::tr(QStringLiteral("checkDigit")),
            barcode_tab_controls::toggle(
                state.itfMod10Check,
                [h = handler(
                     "itf check", [](State &s, bool v) { s.itfMod10Check = v; },
                     [](Controller &c, bool v) { c.codes().updateSelectedItfMod10Check(v); }),
                 v = state.itfMod10Check] { h(!v); }));
      responsive(
          "mobileQrSizeX", sizeLabel,
          sizeField(state.itfSize, handler(
                                       "itf size", [](State &s, int v) { s.itfSize = v; },
                                       [](Controller &c, int v) { c.codes().updateSelectedItfSize(v); })));
      break;
    case MobileBarcodeOptions::eanUpc:
      responsive("addDigitSupplement", withColon("addDigitSupplement"),
                 barcode_tab_controls::menu(
                     isbnSupplementItems(), supplementPosition(state.eanUpcAddDigitSupplement),
                     handler(
                         "ean upc supplement",
                         [](State &s, int p) { s.eanUpcAddDigitSupplement = supplementDigits(p); },
                         [](Controller &c, int p) {
                           // Only the option being edited is set; the other members keep the
                           // defaults of a new change object. A new supplement therefore does not
                           // carry the guard bar height shown in the panel along with it.
                           MobileEanUpcOptionChange change;
                           change.supplement = supplementDigits(p);
                           c.codes().updateSelectedEanUpcOptions(change);
                         })));
      responsive(
          "guardBarHeight", guardBarLabel(),
          guardBarField(state.eanUpcGuardBarHeightMm,
                        handler(
                            "ean upc guard bar", [](State &s, double mm) { s.eanUpcGuardBarHeightMm = mm; },
                            [](Controller &c, double mm) {
                              MobileEanUpcOptionChange change;
                              change.guardBarHeight = mm;
                              c.codes().updateSelectedEanUpcOptions(change);
                            })));
      responsive(
          "mobileQrSizeX", sizeLabel,
          sizeField(state.moduleMultiplier, handler("ean upc size", noMirror, [](Controller &c, int v) {
                      c.codes().updateSelectedBarcodeMultiplier(v);
                    })));
      break;
    case MobileBarcodeOptions::codabar: {
      // Wraps handler() for options that travel in a MobileCodabarOptionChange, so each row needs
      // to say only which member it sets. The setter is captured by value because the callback
      // outlives this local helper.
      const auto codabar = [&](const char *what, auto store, auto set) {
        return handler(what, store, [set](Controller &c, auto v) {
          MobileCodabarOptionChange change;
          set(change, v);
          c.codes().updateSelectedCodabarOptions(change);
        });
      };
      plain("checkDigit", i18n::tr(QStringLiteral("checkDigit")),
            barcode_tab_controls::toggle(
                state.codabarMod16Check,
                [h = codabar(
                     "codabar check", [](State &s, bool v) { s.codabarMod16Check = v; },
                     [](MobileCodabarOptionChange &o, bool v) { o.mod16Check = v; }),
                 v = state.codabarMod16Check] { h(!v); }));
      plain("showStartStopChar", i18n::tr(QStringLiteral("showStartStopChar")),
            barcode_tab_controls::toggle(
                state.codabarShowStartStopChar,
                [h = codabar(
                     "codabar start stop", [](State &s, bool v) { s.codabarShowStartStopChar = v; },
                     [](MobileCodabarOptionChange &o, bool v) { o.showStartStopChar = v; }),
                 v = state.codabarShowStartStopChar] { h(!v); }));
      // The stored start and stop characters are positions in this list and not letters: C is kept
      // as 2.
      const QStringList characters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D")};
      responsive("startChar", withColon("startChar"),
                 barcode_tab_controls::menu(
                     characters, state.codabarStartChar,
                     codabar(
                         "codabar start char", [](State &s, int v) { s.codabarStartChar = v; },
                         [](MobileCodabarOptionChange &o, int v) { o.startChar = v; })));
      responsive(
          "stopChar", withColon("stopChar"),
          barcode_tab_controls::menu(characters, state.codabarStopChar,
                                     codabar(
                                         "codabar stop char", [](State &s, int v) { s.codabarStopChar = v; },
                                         [](MobileCodabarOptionChange &o, int v) { o.stopChar = v; })));
      responsive(
          "mobileQrSizeX", sizeLabel,
          sizeField(state.moduleMultiplier, handler("codabar size", noMirror, [](Controller &c, int v) {
                      c.codes().updateSelectedBarcodeMultiplier(v);
                    })));
      break;
    }
    case MobileBarcodeOptions::border: {
      plain("mobileBarcodeBorderType", i18n::tr(QStringLiteral("mobileBarcodeBorderType")),
            barcode_tab_controls::menu(
                {QStringLiteral("Box"), QStringLiteral("Bind")}, state.itf14BorderType,
                handler(
                    "itf14 border type", [](State &s, int v) { s.itf14BorderType = v; },
                    [](Controller &c, int v) { c.codes().updateSelectedItf14BorderType(v); })));
      // Built by hand because sizeField() is bound to 1..30, while a border runs from 0 to 16 and
      // may be zero.
      NumberInputParams border;
      border.value = state.itf14BorderWidth;
      border.min = 0;
      border.max = 16;
      border.step = 1;
      border.isInteger = true;
      // The limits given to wholeNumber() have to match min and max above. 16.4 becomes 16, and a
      // value that is not finite becomes 0.
      border.onChanged = [h = handler(
                              "itf14 border width", [](State &s, int v) { s.itf14BorderWidth = v; },
                              [](Controller &c, int v) { c.codes().updateSelectedItf14BorderWidth(v); })](
                             double v) { h(wholeNumber(v, 0, 16)); };
      plain("mobileBarcodeBorderWidth", i18n::tr(QStringLiteral("mobileBarcodeBorderWidth")),
            numberField(std::move(border)));
      plain("mobileQrSizeX", sizeLabel,
            sizeField(state.itf14Size,
                      handler(
                          "itf14 size", [](State &s, int v) { s.itf14Size = v; },
                          [](Controller &c, int v) { c.codes().updateSelectedItf14Size(v); })));
      break;
    }
    case MobileBarcodeOptions::matrix25:
      plain("mobileBarcodeModulo10Check", i18n::tr(QStringLiteral("mobileBarcodeModulo10Check")),
            barcode_tab_controls::toggle(
                state.matrix25Mod10Check,
                [h = handler(
                     "matrix 2 of 5 check", [](State &s, bool v) { s.matrix25Mod10Check = v; },
                     [](Controller &c, bool v) { c.codes().updateSelectedMatrix25Mod10Check(v); }),
                 v = state.matrix25Mod10Check] { h(!v); }));
      plain("mobileQrSizeX", sizeLabel,
            sizeField(state.matrix25Size,
                      handler(
                          "matrix 2 of 5 size", [](State &s, int v) { s.matrix25Size = v; },
                          [](Controller &c, int v) { c.codes().updateSelectedMatrix25Size(v); })));
      break;
    // ISBN has its own supplement, guard bar height and size in the state, separate from the
    // EAN/UPC values, so switching between the two symbologies does not mix them. Each option also
    // has its own controller call and needs no change object.
    case MobileBarcodeOptions::isbn:
      responsive(
          "addDigitSupplement", withColon("addDigitSupplement"),
          barcode_tab_controls::menu(
              isbnSupplementItems(), supplementPosition(state.isbnAddDigitSupplement),
              handler(
                  "isbn supplement", [](State &s, int p) { s.isbnAddDigitSupplement = supplementDigits(p); },
                  [](Controller &c, int p) {
                    c.codes().updateSelectedIsbnAddDigitSupplement(supplementDigits(p));
                  })));
      responsive("guardBarHeight", guardBarLabel(),
                 guardBarField(
                     state.isbnGuardBarHeightMm,
                     handler(
                         "isbn guard bar", [](State &s, double mm) { s.isbnGuardBarHeightMm = mm; },
                         [](Controller &c, double mm) { c.codes().updateSelectedIsbnGuardBarHeight(mm); })));
      responsive(
          "mobileQrSizeX", sizeLabel,
          sizeField(state.isbnSize, handler(
                                        "isbn size", [](State &s, int v) { s.isbnSize = v; },
                                        [](Controller &c, int v) { c.codes().updateSelectedIsbnSize(v); })));
      break;
  }
}

// Flips one mirror flag of the selected barcode, and does nothing without a barcode or a
// controller.
void BarcodeSymbologyTab::_toggleBarcodeMirror(bool horizontal) {
  const QPointer<BarcodePropertiesPanel> panel = _panel;
  const QPointer<MobileLabelContentEditorController> controller = _controller;
  const std::shared_ptr<const MobileShape> shape = panel ? panel->selectedBarcode() : nullptr;
  if (!controller || !shape) {
    return;
  }
  // The shape held here is const, so the edit is made by a function the document applies to a
  // shape that can be changed. The flag is inverted from the value found there.
  controller->document().changeShape(*shape, [horizontal](MobileShape &barcode) {
    bool &flag = horizontal ? barcode.isBarcodeMirrorHorizontal : barcode.isBarcodeMirrorVertical;
    flag = !flag;
  });
  // A rebuild may delete this tab, so from here on only the local pointers are used and no member
  // is touched.
  panel->rebuild();
  controller->document().refreshShapes();
}

// Opens the GS1 sheet with the barcode's present text and writes the result back. It is a member
// coroutine whose tab may disappear while the sheet is open, so after the wait it works with its
// parameters and locals only.
QCoro::Task<> BarcodeSymbologyTab::_openGs1Builder(QPointer<MobileLabelContentEditorController> controller,
                                                   bool parentheses) {
  // Copied into the coroutine's frame before the first suspension; reading _panel after the wait
  // would go through a tab that may no longer exist.
  QPointer<BarcodePropertiesPanel> panel = _panel;
  if (!panel || !controller) {
    co_return;
  }
  // The caller drops its task, so an exception that left this function would reach nobody. The
  // block also covers the wait, because co_await rethrows what the sheet's task threw.
  try {
    const std::shared_ptr<const MobileShape> shape = panel->selectedBarcode();
    if (!shape) {
      co_return;
    }
    // The text the barcode shows: processed, then templated.
    const QString shown = shape->displayCharTemplateDataFor(shape->barcodeData);
    QCoro::Task<std::optional<QString>> asking = Gs1AiBuilderSheet::show(panel, shown, parentheses);
    const std::optional<QString> built = co_await std::move(asking);
    // No value means there is nothing to write. The test is on the optional and not on the text,
    // so an empty string is still applied. The panel and the controller are tested again because
    // either can go away during the wait.
    if (!built || !panel || !controller) {
      co_return;
    }
    // No rebuild is called on this path, so the panel's text field is given the new text directly.
    panel->_state.dataField.setText(*built);
    // The selection is read again, as the shape fetched before the wait may be out of date by now.
    const std::shared_ptr<const MobileShape> target = panel->selectedBarcode();
    // The order of the tests matters: a barcode must be there and have at least one linker before
    // the list is indexed. For a linker of another kind the dynamic_cast gives null, so constant
    // is false.
    const bool constant =
        target && !target->dataLinkers.empty() &&
        dynamic_cast<const MobileConstLinker *>(
            target->dataLinkers[std::size_t(controller->codes().selectedLinkerIndexFor(*target))].get());
    if (constant) {
      // A new constant takes the segment's place: the undo step the store records holds
      // the segment as it was (written in place, the step held the new string already).
      controller->codes().updateBarcodeDataLinker(std::make_shared<MobileConstLinker>(*built));
    } else {
      // Taken when the barcode has no linkers or when the selected one is not a constant; the text
      // is then passed on as the barcode's data, and no linker is created here.
      controller->codes().updateSelectedBarcodeData(*built);
    }
  } catch (const std::exception &e) {
    panel_callback_guard::report("barcode gs1 assistant", QString::fromUtf8(e.what()));
  }
}
