/*
 * Builds the controls once, empty, and fills them from the parameters and the print controller at
 * every refresh. A change made in a control runs the callback that refresh gave it, which goes
 * through apply to the matching MobilePrintParameters method and then to the owner's onChanged.
 * The rows keep no copy of a setting apart from what the controls show, so a value limited on the
 * way is seen corrected only after the next refresh. Before the first refresh with a controller
 * the rows are disabled and changes are ignored.
 */
#include "mobile_label_editor_pages/print/mobile_print_parameter_rows.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/models/editor_print_settings.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/print/mobile_print_parameters.h"
#include "mobile_label_editor_pages/print/mobile_print_row.h"
#include "mobile_label_editor_pages/print/print_darkness_field.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString text(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Same order as speedOptions, because the index chosen in the dropdown is used by changeSpeed as
// an index into that array.
QStringList speedItems() {
  QStringList items;
  for (const double speed : EditorPrintSettings::speedOptions)
    items << EditorPrintSettings::formatSpeed(speed);
  return items;
}

// The quantity, start record and copies fields: whole numbers from 0.
NumberInputParams countParams(double value, std::function<void(double)> onChanged) {
  NumberInputParams p;
  p.value = value;
  p.onChanged = std::move(onChanged);
  p.min = 0;
  p.step = 1;
  p.isInteger = true;
  p.useSheet = false;
  p.dismissKeyboardOnTapOutside = true;
  return p;
}

// Starts from the count field's settings and loosens them: fractions are accepted and the range
// reaches down to -99.
NumberInputParams offsetParams(double value, std::function<void(double)> onChanged) {
  NumberInputParams p = countParams(value, std::move(onChanged));
  p.isInteger = false;
  p.min = -99;
  p.allowNegative = true;
  return p;
}

}  // namespace

// The parameters are kept by reference, so they must outlive this widget.
MobilePrintParameterRows::MobilePrintParameterRows(MobilePrintParameters &parameters,
                                                   std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), _parameters(parameters), _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("printParameterRows"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Both factories make controls without a callback; values, choices and callbacks arrive with
  // refresh, so nothing reports while the rows are being built.
  const auto dropdown = [this](const char *name) {
    auto *d = new LabelEditorDropdown({200, 42, {}, -1, {}, std::nullopt, std::nullopt}, this);
    d->setObjectName(QString::fromLatin1(name));
    return d;
  };
  const auto number = [this](const char *name) {
    auto *n = new NumberInputWidget(countParams(0, {}), this);
    n->setObjectName(QString::fromLatin1(name));
    return n;
  };
  const auto row = [this, column](const QString &label, QWidget *control) {
    auto *r = new MobilePrintRow(label, control, this);
    column->addWidget(r);
    return r;
  };
  _mode = dropdown("printParamMode");
  _separate = dropdown("printParamSeparate");
  _direction = dropdown("printParamDirection");
  _quantity = number("printParamQuantity");
  _start = number("printParamStartRecord");
  _copies = number("printParamCopies");
  _speed = dropdown("printParamSpeed");
  _darkness = new PrintDarknessField({}, this);
  _darkness->setObjectName(QStringLiteral("printParamDarkness"));
  _top = number("printParamTopOffset");
  _left = number("printParamLeftOffset");

  row(text("mobilePrintMode"), _mode);
  row(text("mobilePrintTearCutter"), _separate);
  row(text("mobilePrintDirection"), _direction);
  row(text("mobilePrintQuantity"), _quantity);
  // Built without a caption because its text carries the record count, which refresh puts in.
  _startRow = row(QString(), _start);
  _exhausted = new QLabel(this);
  _exhausted->setObjectName(QStringLiteral("printStartRecordExhausted"));
  _exhausted->setWordWrap(true);
  _exhausted->setStyleSheet(QStringLiteral("color: #F2A33A;"));
  column->addWidget(_exhausted);
  row(text("mobilePrintCopies"), _copies);
  row(text("mobilePrintSpeed"), _speed);
  _darknessRow = row(text("mobilePrintDensity"), _darkness);
  row(text("mobilePrintTopOffset"), _top);
  row(text("mobilePrintLeftOffset"), _left);
  // Puts the rows in their state without a controller: disabled, with the start record row and its
  // notice hidden.
  refresh(nullptr);
}

// The change comes first and onChanged last, so that an owner that refreshes the rows from
// onChanged reads the new values. Without a controller neither of them runs.
void MobilePrintParameterRows::apply(const std::function<void(PrintAndPreviewController &)> &change) {
  if (!_print)
    return;
  change(*_print);
  if (_onChanged)
    _onChanged();
}

void MobilePrintParameterRows::refresh(PrintAndPreviewController *print) {
  // Only the pointer is kept and apply uses it later, so the controller must stay alive until
  // another refresh replaces it or refresh(nullptr) clears it.
  _print = print;
  setEnabled(print != nullptr);
  // The other controls keep their last values here, but disabled.
  if (!print) {
    _startRow->hide();
    _exhausted->hide();
    return;
  }
  QPointer<MobilePrintParameterRows> self(this);
  // Each control reports to the parameters through the rows, which may be gone or
  // rebuilt by the time a late report arrives.
  const auto on = [self](void (MobilePrintParameters::*change)(PrintAndPreviewController &, int)) {
    return [self, change](int index) {
      if (self)
        self->apply([&](PrintAndPreviewController &p) { (self->_parameters.*change)(p, index); });
    };
  };
  const auto onValue = [self](void (MobilePrintParameters::*change)(PrintAndPreviewController &, double)) {
    return [self, change](double value) {
      if (self)
        self->apply([&](PrintAndPreviewController &p) { (self->_parameters.*change)(p, value); });
    };
  };
  const MobilePrintParameters &m = _parameters;
  _mode->setParams({200,
                    42,
                    {text("mobilePrintThermal"), text("mobilePrintThermalTransfer")},
                    m.printMode(),
                    on(&MobilePrintParameters::changePrintMode),
                    std::nullopt,
                    std::nullopt});
  // Items and index both come from the parameters' list of modes, so the position chosen here is a
  // position in that list and not a mode number.
  _separate->setParams({200, 42, m._separateModeItems(), m._findSeparateModeIndex(m.separateType()),
                        on(&MobilePrintParameters::changeSeparateMode), std::nullopt, std::nullopt});
  // The dropdown has two entries, so a direction outside them is shown as the nearer one: 3
  // appears as entry 1, -1 as entry 0.
  _direction->setParams({200,
                         42,
                         {text("mobilePrintForward"), text("mobilePrintReverse")},
                         std::clamp(m.printDirection(), 0, 1),
                         on(&MobilePrintParameters::changeDirection),
                         std::nullopt,
                         std::nullopt});
  _speed->setParams({200, 42, speedItems(), EditorPrintSettings::speedOptionIndex(print->printSpeed()),
                     on(&MobilePrintParameters::changeSpeed), std::nullopt, std::nullopt});
  // The number fields get fresh callbacks each time, together with the value the controller holds
  // now, which may be lower than the one typed; changing the start record, for example, can reduce
  // the quantity.
  _quantity->setParams(countParams(print->printAmount(), onValue(&MobilePrintParameters::changeQuantity)));
  _copies->setParams(countParams(print->copies(), onValue(&MobilePrintParameters::changeCopies)));
  _top->setParams(offsetParams(print->offsetTop(), onValue(&MobilePrintParameters::changeTopOffset)));
  _left->setParams(offsetParams(print->offsetLeft(), onValue(&MobilePrintParameters::changeLeftOffset)));
  // The maximum is asked for again at each refresh, as it depends on the printer and not on the
  // document.
  _darkness->setParams({print->printDensity(), MobilePrintParameters::darknessMaximum(),
                        onValue(&MobilePrintParameters::changeDarkness)});
  const int records = m._excelRecordCount();
  // Without spreadsheet records there is nothing to start from, so the row goes; its caption and
  // value are still set below, which is harmless while it is hidden.
  _startRow->setVisible(records > 0);
  _startRow->label()->setText(
      text("mobilePrintStartRecord").replace(QStringLiteral("@total"), QString::number(records)));
  // The field itself accepts 0, but changeStartRecord limits the value to 1 up to the record
  // count, so a 0 entered is kept as 1.
  _start->setParams(countParams(m.startRecord(), onValue(&MobilePrintParameters::changeStartRecord)));
  // False when there are no records, so the notice is hidden whenever the row above it is.
  _exhausted->setVisible(m.startRecordExhausted());
  _exhausted->setText(
      text("mobilePrintStartRecordExhausted").replace(QStringLiteral("@total"), QString::number(records)));
}
